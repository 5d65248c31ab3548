// PersistentManager: the owner of every open serialized file and the authority mapping their objects to
// InstanceIDs; it loads objects on the main thread or the loading thread and integrates them on the main
// thread. The global manager is a PathNamePersistentManager.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Serialize/PersistentManager/FileIDTable.h"
#include "Runtime/Serialize/PersistentManager/FileObjectIDMap.h"
#include "Runtime/Serialize/PersistentManager/ThreadedLoadTable.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileSlot.h"

class LoadedObjectQueues;
class Object;
class SerializedFile;
class TypeTree;
struct FileIdentifier;

/// Progress of a batch load, supplied by its caller.
struct LoadProgress
{
    using Callback = void (*)(Object* object, void* userData);
    struct CallbackEntry
    {
        Callback function;
        void* userData;
    };

    /// Receives the progress value; may be null.
    float* progress = nullptr;
    /// The value reached when every object is done.
    float scale = 1.0f;
    /// Objects counted for progress.
    float total = 0.0f;
    /// Objects processed so far.
    float done = 0.0f;
    /// Called for every object read, in order.
    dynamic_array<CallbackEntry> callbacks{kMemSerialization};

    void AddCallback(Callback function, void* userData) { callbacks.push_back(CallbackEntry{function, userData}); }
    /// One object processed: done advances (up to total) and the output is updated.
    void Step();
    void Notify(Object* object) const;
};

/// Side-file extensions of a serialized file, in slot order.
inline constexpr const char* kSideFileExtensions[3] = {"resG", "res", "resS"};
/// Cache block size of files opened by the manager.
inline constexpr uint64_t kPersistentManagerBlockSize = 7168;

class PersistentManager
{
public:
    PersistentManager();
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // Path operations supplied by the derived class.
    /// The file index of an external reference record's file.
    virtual int32_t InsertFileIdentifier(const FileIdentifier& identifier, bool create) = 0;
    /// The file index of `path`; -1 when unknown and `create` is false.
    virtual int32_t InsertPathName(const char* path, bool create) = 0;
    /// The path of a file index ("" when out of range).
    virtual const char* GetPathName(int32_t fileIndex) = 0;
    virtual LabelledString GetPathNameLabelled(int32_t fileIndex) = 0;

    /// The manager mutex, held around whole loads.
    void Lock() { m_ManagerMutex.Lock(); }
    void Unlock() { m_ManagerMutex.Unlock(); }
    /// The integration mutex; IntegrateThreadedObject is entered holding it.
    Mutex& GetIntegrationMutex() { return m_IntegrationMutex; }

    // Paths and files.
    /// Adds (from, to) unless `from` is remapped already (letter case ignored); an empty `to` removes it.
    void SetPathRemap(const char* from, const char* to);
    LabelledString ResolveFilePath(const char* path);
    /// The slot of a file index, opening the file when it is closed; null for an unknown index.
    SerializedFileSlot* GetFileSlot(int32_t fileIndex);
    /// The open file of a path (opened when needed; the index is created), null when it cannot be opened.
    SerializedFile* GetSerializedFile(const char* path);
    bool IsFileLoaded(const char* path);
    /// Opens a file living at `realPath` (an archive entry, for example) and registers it under `path`.
    bool LoadExternalFile(const char* path, const char* realPath, uint32_t readFlags, uint64_t offset, int64_t size);
    bool IsExternallyLoaded(const char* path);
    void UnloadFile(const char* path, bool freeDestroyedList);
    /// Closes every open file nothing keeps open and prints the count.
    void UnloadUnusedFiles();
    /// "" when the path's file opens, else the message of its load result.
    LabelledString GetLoadErrorMessage(const char* path);

    // Identifiers.
    InstanceID PathAndLocalIDToInstanceID(const char* path, int64_t localID);
    bool InstanceIDToFileObjectKey(InstanceID id, FileObjectKey& key);
    InstanceID LocalToInstanceID(int32_t fileIndex, int32_t localFileID, int64_t localPathID);
    InstanceID LocalToInstanceIDInActiveFile(int32_t localFileID, int64_t localPathID);
    /// (local file ID, local path ID) of an ID relative to the active write file.
    std::pair<int32_t, int64_t> InstanceIDToLocal(InstanceID id);
    void DetachObjectFromFile(InstanceID id, bool recordDestroyed);
    /// Logs, the first time for its file, a reference to `target` (of class `found`) from a field of class
    /// `expected`; the file is the one being read, else the target's. False when neither is known.
    bool ReportMistypedReference(InstanceID target, ClassIDType found, ClassIDType expected);
    bool ForgetInstanceIDsAtPath(const char* path);
    /// Persistent IDs continue from 10002 and runtime IDs from -10002.
    void ReserveInstanceIDRanges();

    // Queries.
    ClassIDType GetSerializedClassID(InstanceID id);
    ClassIDType GetClassIDAtPath(const char* path, int64_t localID);
    bool IsObjectAvailable(InstanceID id);
    SerializedFile* GetFileIfObjectAvailable(int32_t fileIndex, int64_t localID);
    void ListLocalIDsAtPath(const char* path, dynamic_array<int64_t>& localIDs);
    void ListLocalIDsAndClassIDsAtPath(const char* path, dynamic_array<int64_t>& localIDs,
                                       dynamic_array<ClassIDType>& classIDs);
    void GetLoadedInstanceIDsAtPath(const char* path, std::set<InstanceID>& collection);

    // Loading on the main thread.
    Object* GetOrLoadObject(InstanceID id);
    /// Entered with the integration mutex held; releases it before returning.
    Object* IntegrateThreadedObject(InstanceID id);
    void IntegrateAllThreadedObjects();
    /// Called with the manager mutex held by this thread.
    void LoadAndIntegrateAllPending();
    bool ReloadObjectFromDisk(Object* object);
    /// 1 when the path's file cannot be used, else 0.
    int LoadFileCompletely(const char* path);

    // Loading on the loading thread (also callable on the main thread).
    void LoadObjectBatch(const InstanceID* instanceIDs, int32_t count, LoadProgress& progress);
    /// Count -1 loads every object of the file and fills `localIDs` and `instanceIDs`. 1 when the path's
    /// file cannot be used (or its IDs cannot be preallocated), else 0.
    int LoadFileObjects(const char* path, dynamic_array<int64_t>& localIDs, dynamic_array<InstanceID>& instanceIDs,
                        int32_t count, bool preallocate, LoadProgress& progress);
    Object* LoadObject(InstanceID id);
    void LoadPendingObjects();
    /// Appends the ID of every table entry to an integration queue.
    void PostThreadedObjectIDs(dynamic_array<InstanceID>& queue);
    void TakeThreadedObjects(const InstanceID* instanceIDs, int32_t count, LoadedObjectQueues& queues);
    /// Hands every table entry to the queues and empties the table; returns how many entries it held.
    size_t TakeAllThreadedObjects(LoadedObjectQueues& queues);

    // Look-ups used while loading.
    Object* GetOrProduceOnLoadingThread(InstanceID id);
    Object* FindLoadedOnLoadingThread(InstanceID id);
    Object* FindBeingLoaded(InstanceID id);
    void FilterIDsToLoad(InstanceID* instanceIDs, int32_t count);

    int32_t GetActiveReadFile() const { return m_ActiveReadFile; }
    int32_t GetActiveWriteFile() const { return m_ActiveWriteFile; }
    size_t GetThreadedLoadCount();

protected:
    Object* ProduceObject(SerializedFile& file, int32_t fileIndex, int64_t localID, InstanceID id);
    /// LocalToInstanceID for a caller that holds the manager mutex.
    InstanceID LocalToInstanceIDLocked(int32_t fileIndex, int32_t localFileID, int64_t localPathID);
    ThreadedLoadEntry* FindOrProduceForLoad(SerializedFile& file, int32_t fileIndex, int64_t localID, InstanceID id,
                                            bool markStarted);
    /// Produces the object of an ID the table does not hold and enters it; the caller holds the integration
    /// mutex.
    ThreadedLoadEntry* ProduceForLoad(SerializedFile& file, int32_t fileIndex, int64_t localID, InstanceID id,
                                      bool markStarted);
    void MarkThreadedObjectLoaded(InstanceID id, const TypeTree* typeTree, bool readTolerantly);
    /// Reads one object with the file as the active read file, then marks its entry loaded.
    void ReadAndMarkLoaded(SerializedFile& file, int32_t fileIndex, int64_t localID, InstanceID id, Object& object,
                           bool persistent);
    /// Appends an empty slot and two empty tables; the derived class calls it for every new index.
    void AddFileIndex();
    /// Enters the file's external references into the file-ID tables of `fileIndex`.
    void BuildFileIDTables(int32_t fileIndex, SerializedFile& file);
    /// True when a path read from a file may be opened as an external reference (refusals are logged).
    bool IsExternalPathAllowed(const char* path);
    /// Opens a serialized file for reading; the result is 0, 1 or -1 and `file` is null unless 0.
    int OpenSerializedFile(const char* path, SerializedFile*& file, bool withSideFiles, uint32_t readFlags,
                           uint64_t offset, int64_t size);
    /// Closes the slot of an index, clearing both file-ID tables.
    void CloseFileIndex(int32_t fileIndex, bool freeDestroyedList);

    using PathPair = std::pair<LabelledString, LabelledString>;
    using FileIDTables = std::vector<FileIDTable, stl_allocator<FileIDTable, kMemSerialization>>;

    dynamic_array<SerializedFileSlot> m_Slots{kMemDynamicArray};
    FileIDTables m_GlobalToLocal;
    FileIDTables m_LocalToGlobal;
    FileObjectIDMap* m_IDMap = nullptr;
    std::vector<PathPair, stl_allocator<PathPair, kMemSerialization>> m_Remaps;
    int32_t m_ActiveReadFile = -1;
    int32_t m_ActiveWriteFile = -1;
    std::set<LabelledString, std::less<LabelledString>, stl_allocator<LabelledString, kMemSerialization>>
        m_ExternallyLoaded;
    Mutex m_ManagerMutex;
    Mutex m_IntegrationMutex;
    Mutex m_ExternalPathsMutex;
    ThreadedLoadTable m_ThreadedLoads;
};

/// Allocates the global manager (a PathNamePersistentManager, label "Manager").
void CreatePersistentManager();
/// The global manager; only valid between CreatePersistentManager and DestroyPersistentManager.
PersistentManager& GetPersistentManager();
/// The global manager, null when none exists.
PersistentManager* GetPersistentManagerPtr();
/// Destroys the global manager, then the asynchronous read manager.
void DestroyPersistentManager();
