// PersistentManager: producing and reading objects (on the main thread or the loading thread), the
// threaded-load table and the integration of loaded objects into the instance-ID registry.
#include <algorithm>
#include <cinttypes>
#include <limits>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/LoadedObjectQueues.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Registry/RefCountedString.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Runtime/Serialize/PersistentManager/ScriptComponentReadAhead.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"

namespace
{
/// Every load through the manager reads with the threaded-load transfer flag.
constexpr int32_t kManagerLoadMode = 1;
constexpr int32_t kAwakeFromLoad = 3;
/// A preallocated load keeps its entries in the table's slot array when its local IDs leave at most this many
/// slots per object (plus the slack); sparser files use the hash map, so a file cannot claim a huge array.
constexpr size_t kMaximumRangeSlotsPerObject = 4;
// With 100 objects the limit is 4 * 100 + 64 = 464 slots: a largest local ID of 463 still gets the
// slot array, 464 does not. The slack lets a file with few objects qualify even when its IDs are
// spread out.
constexpr size_t kRangeSlack = 64;

/// Sets the active read file for the scope of one read. A read nested in another (a script loaded ahead of
/// the component that produced it) gives the outer read its file back.
class ActiveReadScope
{
public:
    // The previous index is copied before the body overwrites the shared one. If file 5 is read
    // while file 3 is being read, the index goes 3, 5 and back to 3 when the inner scope ends.
    ActiveReadScope(int32_t& active, int32_t fileIndex) : m_Active(active), m_Previous(active) { m_Active = fileIndex; }
    ~ActiveReadScope() { m_Active = m_Previous; }
    // A copy would restore the index a second time, possibly in the middle of another read, so
    // copying is ruled out.
    ActiveReadScope(const ActiveReadScope&) = delete;
    ActiveReadScope& operator=(const ActiveReadScope&) = delete;

private:
    int32_t& m_Active;
    int32_t m_Previous;
};
} // namespace

// ---- Producing and reading ----

Object* PersistentManager::ProduceObject(SerializedFile& file, int32_t fileIndex, int64_t localID, InstanceID id)
{
    // Creates the object without reading its data. The result is null when the file does not
    // describe the local ID or the class cannot be produced; only the second case is logged.
    ClassIDType classID = -1;
    LocalSerializedObjectIdentifier scriptType{-1, 0};
    MemoryLabel label = kMemBaseObject;
    if (!file.GetObjectInfo(localID, classID, scriptType, label))
        return nullptr;
    Object* object = Object::Produce(classID, id, label, kCreateObjectUnmapped);
    if (object == nullptr)
    {
        ErrorString(FormatString("Could not produce class with ID %d.\nThis could be caused by a class being stripped "
                                 "from the build even though it is needed. Try disabling 'Strip Engine Code' in Player "
                                 "Settings.",
                                 classID));
        return nullptr;
    }
    // This can load a script through the manager before the new object has an entry in the
    // threaded-load table, so callers insert their entry only after this method returns.
    ReadScriptReferenceAhead(*this, file, fileIndex, localID, *object);
    return object;
}

// Look-up and production happen under one hold of the integration mutex, so two callers cannot
// both produce an object for the same ID. With markStarted the caller takes on the read; without
// it the entry stays a placeholder for LoadPendingObjects.
ThreadedLoadEntry* PersistentManager::FindOrProduceForLoad(SerializedFile& file, int32_t fileIndex, int64_t localID,
                                                          InstanceID id, bool markStarted)
{
    AutoLock lock(m_IntegrationMutex);
    if (ThreadedLoadEntry* found = m_ThreadedLoads.Find(id))
    {
        if (markStarted)
            found->loadStarted = true;
        return found;
    }
    return ProduceForLoad(file, fileIndex, localID, id, markStarted);
}

// Expects the integration mutex to be held and the ID to be absent from the table, since it does
// not look for an existing entry. The returned pointer is valid only until the table changes
// again.
ThreadedLoadEntry* PersistentManager::ProduceForLoad(SerializedFile& file, int32_t fileIndex, int64_t localID,
                                                    InstanceID id, bool markStarted)
{
    Object* object = ProduceObject(file, fileIndex, localID, id);
    if (object == nullptr)
        return nullptr;
    ThreadedLoadEntry entry;
    entry.instanceID = id;
    entry.object = object;
    entry.classID = object->GetClassID();
    entry.loadStarted = markStarted;
    // Until the insertion succeeds nothing else refers to the object, so a refused insertion has
    // to destroy it here.
    ThreadedLoadEntry* inserted = m_ThreadedLoads.Insert(entry);
    if (inserted == nullptr)
        Object::DestroyDetached(object);
    return inserted;
}

// Runs the loading-thread awake call first and sets the loaded flag last, all under the
// integration mutex. Another thread that sees the flag can therefore rely on the awake call having
// finished and the type tree being recorded.
void PersistentManager::MarkThreadedObjectLoaded(InstanceID id, const TypeTree* typeTree, bool readTolerantly)
{
    AutoLock lock(m_IntegrationMutex);
    ThreadedLoadEntry* found = m_ThreadedLoads.Find(id);
    if (found == nullptr)
        return;
    if (found->object != nullptr)
        found->object->AwakeOnLoadingThread();
    // The awake call may have added entries, so the entry is looked up again.
    found = m_ThreadedLoads.Find(id);
    if (found == nullptr)
        return;
    found->typeTree = typeTree;
    found->readTolerantly = readTolerantly;
    found->loaded = true;
}

void PersistentManager::ReadAndMarkLoaded(SerializedFile& file, int32_t fileIndex, int64_t localID, InstanceID id,
                                          Object& object, bool persistent)
{
    const TypeTree* storedTree = nullptr;
    bool readTolerantly = false;
    {
        // The scope closes before the object is marked loaded, so the loading-thread awake call
        // made there already sees the previous active file again.
        ActiveReadScope scope(m_ActiveReadFile, fileIndex);
        file.ReadObject(localID, kManagerLoadMode, persistent, storedTree, readTolerantly, object);
    }
    MarkThreadedObjectLoaded(id, storedTree, readTolerantly);
}

// Produces and reads one object but leaves it in the threaded-load table; entering the registry
// and the final awake call are left to integration. Null means that the ID has no file key, that
// its file or object is unavailable, or that production failed.
Object* PersistentManager::LoadObject(InstanceID id)
{
    AutoLock lock(m_ManagerMutex);
    {
        AutoLock integration(m_IntegrationMutex);
        ThreadedLoadEntry* found = m_ThreadedLoads.Find(id);
        // Testing for a started read rather than a finished one ends reference cycles: if A is
        // being read and leads back to A, the half-read object is returned instead of being read
        // again.
        if (found != nullptr && found->loadStarted)
            return found->object;
    }
    FileObjectKey key;
    if (!m_IDMap->FindKey(id, key))
        return nullptr;
    SerializedFile* file = GetFileIfObjectAvailable(key.serializedFileIndex, key.localIdentifierInFile);
    if (file == nullptr)
        return nullptr;
    ThreadedLoadEntry* entry = FindOrProduceForLoad(*file, key.serializedFileIndex, key.localIdentifierInFile, id, true);
    if (entry == nullptr)
        return nullptr;
    // Reading may add entries and move this one, so only the object is kept.
    Object* object = entry->object;
    ReadAndMarkLoaded(*file, key.serializedFileIndex, key.localIdentifierInFile, id, *object, true);
    return object;
}

// Reads placeholders until none is left, because each read may produce more. If B refers to C, the
// first pass reads B and produces C, the second reads C, and the third finds nothing and returns.
void PersistentManager::LoadPendingObjects()
{
    AutoLock lock(m_ManagerMutex);
    dynamic_array<InstanceID> pending(kMemSerialization);
    pending.reserve(100);
    for (;;)
    {
        pending.clear();
        {
            AutoLock integration(m_IntegrationMutex);
            // The IDs are copied out before anything is read, since LoadObject adds entries to the
            // table and must not do so during the iteration.
            m_ThreadedLoads.ForEach([&pending](const ThreadedLoadEntry& entry) {
                if (!entry.loadStarted)
                    pending.push_back(entry.instanceID);
            });
        }
        if (pending.empty())
            return;
        for (InstanceID id : pending)
        {
            if (LoadObject(id) != nullptr)
                continue;
            // A placeholder that cannot be read stays unread; it must not be collected again.
            AutoLock integration(m_IntegrationMutex);
            if (ThreadedLoadEntry* found = m_ThreadedLoads.Find(id))
                found->loadStarted = true;
        }
    }
}

// Replaces by 0 the IDs that need no loading, leaving the array's length and order alone so that
// it still lines up with a parallel array of local IDs. With 12 in the table, {10, 12, 14} becomes
// {10, 0, 14} before the registry is consulted.
void PersistentManager::FilterIDsToLoad(InstanceID* instanceIDs, int32_t count)
{
    if (instanceIDs == nullptr || count <= 0)
        return;
    {
        AutoLock integration(m_IntegrationMutex);
        dynamic_array<InstanceID> loading(kMemSerialization);
        loading.reserve(m_ThreadedLoads.size());
        // Placeholders that have not been read count as loading too. Both callers finish with
        // LoadPendingObjects, which reads them.
        m_ThreadedLoads.ForEach([&loading](const ThreadedLoadEntry& entry) { loading.push_back(entry.instanceID); });
        std::sort(loading.begin(), loading.end());
        for (int32_t i = 0; i < count; ++i)
            if (std::binary_search(loading.begin(), loading.end(), instanceIDs[i]))
                instanceIDs[i] = 0;
    }
    LockInstanceIDMap();
    Object::ClearLoadedInstanceIDs(instanceIDs, size_t(count));
    UnlockInstanceIDMap();
}

// Loads the listed objects and whatever they refer to, leaving them in the table for a later
// integration. An ID that cannot be resolved or produced is skipped without stopping the batch.
void PersistentManager::LoadObjectBatch(const InstanceID* instanceIDs, int32_t count, LoadProgress& progress)
{
    if (count <= 0 || instanceIDs == nullptr)
        return;
    AutoLock lock(m_ManagerMutex);
    dynamic_array<InstanceID> ids(kMemSerialization);
    if (!ids.resize_uninitialized(size_t(count)))
    {
        ErrorString("Could not allocate the instance IDs of a batch load.");
        return;
    }
    // The filter overwrites entries with 0, so it works on a copy and the caller's array stays as
    // it was.
    std::copy(instanceIDs, instanceIDs + count, ids.begin());
    FilterIDsToLoad(ids.data(), count);
    // Objects of one batch named alike share their name text.
    RefCountedStringShareScope sharedNames;
    for (InstanceID id : ids)
    {
        // Progress advances for skipped IDs as well, so a batch of count IDs makes count steps;
        // Notify is called only for objects read in this loop.
        progress.Step();
        if (id == 0)
            continue;
        FileObjectKey key;
        if (!m_IDMap->FindKey(id, key))
            continue;
        SerializedFile* file = GetFileIfObjectAvailable(key.serializedFileIndex, key.localIdentifierInFile);
        if (file == nullptr)
            continue;
        ThreadedLoadEntry* entry =
            FindOrProduceForLoad(*file, key.serializedFileIndex, key.localIdentifierInFile, id, true);
        if (entry == nullptr)
            continue;
        Object* object = entry->object;
        ReadAndMarkLoaded(*file, key.serializedFileIndex, key.localIdentifierInFile, id, *object, true);
        progress.Notify(object);
    }
    LoadPendingObjects();
}

// Returns 0 on success and 1 when the load cannot be set up; a single object that cannot be
// produced is skipped and still gives 0. A count of -1 loads everything in the file and fills both
// arrays, otherwise the first count local IDs are used. The objects stay in the table until they
// are integrated.
int PersistentManager::LoadFileObjects(const char* path, dynamic_array<int64_t>& localIDs,
                                       dynamic_array<InstanceID>& instanceIDs, int32_t count, bool preallocate,
                                       LoadProgress& progress)
{
    AutoLock lock(m_ManagerMutex);
    const int32_t index = InsertPathName(path, true);
    SerializedFileSlot* slot = GetFileSlot(index);
    if (slot == nullptr || slot->file == nullptr)
        return 1;
    SerializedFile* file = slot->file;

    if (count == -1)
    {
        localIDs.clear();
        ListLocalIDsAtPath(path, localIDs);
        count = int32_t(localIDs.size());
        // The number of objects is known only after listing them, so the expected total grows
        // here; when the caller supplies the IDs it is left untouched.
        progress.total += float(count);
        if (!instanceIDs.resize_uninitialized(size_t(count)))
            return 1;
        std::fill(instanceIDs.begin(), instanceIDs.end(), 0);
    }
    else
    {
        if (count < 0 || localIDs.size() < size_t(count))
        {
            ErrorString(FormatString("LoadFileObjects: %d objects requested from '%s' but %d local IDs given.", count,
                                     path, int(localIDs.size())));
            return 1;
        }
        if (instanceIDs.size() < size_t(count))
        {
            // Only the added tail is zeroed and existing entries are kept: growing from 2 to 5
            // fills indices 2 to 4.
            const size_t previous = instanceIDs.size();
            if (!instanceIDs.resize_uninitialized(size_t(count)))
                return 1;
            std::fill(instanceIDs.begin() + previous, instanceIDs.end(), 0);
        }
    }

    int64_t largestLocalID = 0;
    if (preallocate)
    {
        // All local IDs are checked before the range is activated, so a rejected file returns
        // without leaving a range that would have to be cleared.
        for (int32_t i = 0; i < count; ++i)
        {
            if (localIDs[size_t(i)] < 0 || localIDs[size_t(i)] > std::numeric_limits<int32_t>::max())
            {
                ErrorString(FormatString("Failed to load '%s': local ID %" PRId64 " cannot be given a preallocated "
                                         "instance ID.",
                                         path, localIDs[size_t(i)]));
                return 1;
            }
            largestLocalID = std::max(largestLocalID, localIDs[size_t(i)]);
        }
        if (!m_IDMap->ActivateRange(index, largestLocalID))
        {
            ErrorString(FormatString("Failed to load '%s': its objects cannot be given preallocated instance IDs.",
                                     path));
            return 1;
        }
        const InstanceID start = m_IDMap->GetRangeStart();
        // Instance IDs advance by two for each local ID: with a range start of 1000, local ID 7
        // becomes 1014. The sum is formed in 64 bits because twice a large local ID no longer fits
        // in 32.
        for (int32_t i = 0; i < count; ++i)
            instanceIDs[size_t(i)] = InstanceID(int64_t(start) + 2 * localIDs[size_t(i)]);
    }
    else
    {
        // These IDs may belong to objects that already exist or are being loaded, so they are
        // filtered afterwards; the preallocated branch skips that step.
        for (int32_t i = 0; i < count; ++i)
            instanceIDs[size_t(i)] = m_IDMap->GetOrCreate(index, localIDs[size_t(i)]);
        FilterIDsToLoad(instanceIDs.data(), count);
    }

    // The table holds every object of the load until it is integrated; sized once, it is not rebuilt while
    // it fills. Preallocated IDs of local IDs that are not too sparse index its slot array directly.
    {
        AutoLock integration(m_IntegrationMutex);
        const size_t slots = size_t(largestLocalID) + 1;
        // Without preallocation dense is false and the range start is never asked for. If the slot
        // array cannot be reserved, the load falls back to an ordinary reservation by object
        // count.
        const bool dense = preallocate && slots <= kMaximumRangeSlotsPerObject * size_t(count) + kRangeSlack;
        if (!dense || !m_ThreadedLoads.ReserveRange(m_IDMap->GetRangeStart(), slots))
            m_ThreadedLoads.Reserve(size_t(count));
    }
    // Objects of one file named alike share their name text.
    RefCountedStringShareScope sharedNames;
    for (int32_t i = 0; i < count; ++i)
    {
        progress.Step();
        const InstanceID id = instanceIDs[size_t(i)];
        if (id == 0)
            continue;
        const int64_t localID = localIDs[size_t(i)];
        Object* object = nullptr;
        {
            // Held for the object's production and read, so that the many references the read resolves
            // re-enter it instead of taking it afresh; released between objects.
            AutoLock integration(m_IntegrationMutex);
            ThreadedLoadEntry* entry = FindOrProduceForLoad(*file, index, localID, id, true);
            if (entry == nullptr)
                continue;
            object = entry->object;
            // Objects with preallocated IDs are read as non-persistent, unlike those read through
            // LoadObject or LoadObjectBatch.
            ReadAndMarkLoaded(*file, index, localID, id, *object, !preallocate);
        }
        progress.Notify(object);
    }
    // Placeholders are resolved through the ID map, so the preallocated range stays active until
    // they have been read and is cleared only afterwards.
    LoadPendingObjects();
    if (preallocate)
        m_IDMap->ClearRange();
    return 0;
}

// Integration runs even when the load reports failure, and it empties the whole threaded-load
// table, including entries left there by other loads.
int PersistentManager::LoadFileCompletely(const char* path)
{
    AutoLock lock(m_ManagerMutex);
    dynamic_array<int64_t> localIDs(kMemSerialization);
    dynamic_array<InstanceID> instanceIDs(kMemSerialization);
    LoadProgress progress;
    const int result = LoadFileObjects(path, localIDs, instanceIDs, -1, false, progress);
    IntegrateAllThreadedObjects();
    return result;
}

// Reads the stored data into the existing object, so its address and instance ID stay the same and
// it never passes through the threaded-load table. The awake steps that integration would perform
// are therefore done here by hand.
bool PersistentManager::ReloadObjectFromDisk(Object* object)
{
    if (object == nullptr)
        return false;
    AutoLock lock(m_ManagerMutex);
    const InstanceID id = object->GetInstanceID();
    FileObjectKey key;
    if (!m_IDMap->FindKey(id, key))
    {
        ErrorStringObject("Trying to reload asset from disk that is not stored on disk", id);
        return false;
    }
    SerializedFile* file = GetFileIfObjectAvailable(key.serializedFileIndex, key.localIdentifierInFile);
    if (file == nullptr)
    {
        ErrorStringObject("Trying to reload asset but can't find object on disk", id);
        return false;
    }
    const TypeTree* storedTree = nullptr;
    bool readTolerantly = false;
    {
        ActiveReadScope scope(m_ActiveReadFile, key.serializedFileIndex);
        file->ReadObject(key.localIdentifierInFile, kManagerLoadMode, true, storedTree, readTolerantly, *object);
        object->AwakeOnLoadingThread();
    }
    object->CheckConsistency();
    object->AwakeAfterLoad(kAwakeFromLoad);
    // The fresh data may refer to objects that were not loaded before; the read left them as
    // placeholders, which are read and integrated now.
    LoadAndIntegrateAllPending();
    return true;
}

// ---- Integration ----

Object* PersistentManager::GetOrLoadObject(InstanceID id)
{
    // Locked by hand because IntegrateThreadedObject releases the mutex on every path; a scoped
    // lock would release it twice. It has to be free before the manager mutex is taken, as other
    // methods lock the manager mutex first and the integration mutex second.
    m_IntegrationMutex.Lock();
    if (Object* integrated = IntegrateThreadedObject(id))
        return integrated;
    AutoLock lock(m_ManagerMutex);
    // Reads in this file run under the manager mutex, so an active file seen here belongs to a
    // read further up on this same thread. An object whose read had already finished was returned
    // above, even during such a read.
    if (m_ActiveReadFile != -1)
    {
        ErrorString("Recursive Serialization is not supported. You can't dereference a PPtr while loading. "
                    "(Constructors of C# classes may not load objects either eg. "
                    "EditorGUIUtility.TextContent should be moved to OnEnable. See stacktrace.)");
        return nullptr;
    }
    Object* object = LoadObject(id);
    if (object != nullptr)
        LoadAndIntegrateAllPending();
    return object;
}

// Must be entered with the integration mutex locked and returns with that lock released, whatever
// the outcome. Null covers an unknown ID, an object still being read and a refusal by the
// registry.
Object* PersistentManager::IntegrateThreadedObject(InstanceID id)
{
    ThreadedLoadEntry* found = m_ThreadedLoads.Find(id);
    if (found == nullptr || !found->loaded)
    {
        m_IntegrationMutex.Unlock();
        return nullptr;
    }
    Object* object = found->object;
    // Leaving the table and entering the registry happen under one hold of the integration mutex.
    // GetOrProduceOnLoadingThread asks both under that mutex, so it cannot miss the object in
    // between and produce a second one.
    m_ThreadedLoads.Erase(id);
    LockInstanceIDMap();
    const bool entered = Object::InsertIntoInstanceIDMap(object);
    UnlockInstanceIDMap();
    // Released before the awake call, which may run code that loads more objects and needs the
    // manager mutex first.
    m_IntegrationMutex.Unlock();
    if (!entered)
    {
        // The registry refused the object (logged); it would otherwise be lost.
        Object::DestroyDetached(object);
        return nullptr;
    }
    // Stored state is repaired before anything awakens or queries the object.
    object->CheckConsistency();
    object->AwakeAfterLoad(kAwakeFromLoad);
    return object;
}

// Takes entries whether or not they have been read, so pending placeholders should be loaded
// beforehand. All objects are registered before the first one awakens, which lets awake code find
// the others of its batch.
void PersistentManager::IntegrateAllThreadedObjects()
{
    LoadedObjectQueues queues(kMemTempAlloc);
    const size_t taken = TakeAllThreadedObjects(queues);
    // The registry grows once for the whole batch instead of rebuilding its table as it fills.
    LockInstanceIDMap();
    if (InstanceIDMap* map = GetInstanceIDMap())
        map->resize(map->size() + taken);
    UnlockInstanceIDMap();
    queues.RegisterAll();
    queues.AwakeInInstanceIDOrder();
}

void PersistentManager::LoadAndIntegrateAllPending()
{
    AutoLock lock(m_ManagerMutex);
    AutoLock integration(m_IntegrationMutex);
    // Awake calls can request further objects and refill the table, so loading and integrating
    // repeat until it stays empty.
    while (!m_ThreadedLoads.empty())
    {
        LoadPendingObjects();
        IntegrateAllThreadedObjects();
    }
}

// Appends to the queue without clearing it, and lists placeholders as well as finished objects.
void PersistentManager::PostThreadedObjectIDs(dynamic_array<InstanceID>& queue)
{
    AutoLock integration(m_IntegrationMutex);
    m_ThreadedLoads.ForEach([&queue](const ThreadedLoadEntry& entry) { queue.push_back(entry.instanceID); });
}

// Moves the listed objects out of the table without checking that they were read. IDs without an
// entry are skipped, and a repeated ID is queued once because its entry is gone by the second
// look-up.
void PersistentManager::TakeThreadedObjects(const InstanceID* instanceIDs, int32_t count, LoadedObjectQueues& queues)
{
    if (instanceIDs == nullptr || count <= 0)
        return;
    AutoLock integration(m_IntegrationMutex);
    queues.Reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
    {
        ThreadedLoadEntry* found = m_ThreadedLoads.Find(instanceIDs[i]);
        if (found == nullptr)
            continue;
        if (found->object != nullptr)
            queues.Add(found->object);
        m_ThreadedLoads.Erase(instanceIDs[i]);
    }
}

size_t PersistentManager::TakeAllThreadedObjects(LoadedObjectQueues& queues)
{
    AutoLock integration(m_IntegrationMutex);
    // The count includes entries without an object, so it is an upper bound on what is queued; the
    // caller uses it only to size the registry.
    const size_t count = m_ThreadedLoads.size();
    queues.Reserve(count);
    m_ThreadedLoads.ForEach([&queues](const ThreadedLoadEntry& entry) {
        if (entry.object != nullptr)
            queues.Add(entry.object, entry.instanceID, entry.classID);
    });
    m_ThreadedLoads.Reset();
    return count;
}

// ---- Look-ups while loading ----

Object* PersistentManager::GetOrProduceOnLoadingThread(InstanceID id)
{
    // The caller reads under the manager mutex already; taking it first keeps the lock order.
    AutoLock lock(m_ManagerMutex);
    // Resolves a reference met during a read. An object found nowhere is produced but not read, so
    // the reference gets a valid address at once and deep chains do not nest reads;
    // LoadPendingObjects fills it in later.
    AutoLock integration(m_IntegrationMutex);
    // An object in the threaded-load table is not in the registry yet (it enters it when it leaves the
    // table), so the table is asked first: most references of a file name objects loaded with it.
    if (ThreadedLoadEntry* found = m_ThreadedLoads.Find(id))
        return found->object;
    LockInstanceIDMap();
    Object* object = Object::FindInstanceIDInMap(id);
    UnlockInstanceIDMap();
    if (object != nullptr)
        return object;
    FileObjectKey key;
    if (!m_IDMap->FindKey(id, key))
        return nullptr;
    SerializedFile* file = GetFileIfObjectAvailable(key.serializedFileIndex, key.localIdentifierInFile);
    if (file == nullptr)
        return nullptr;
    // The table was searched above and the integration mutex is still held, so the object can be
    // produced without searching again.
    ThreadedLoadEntry* entry = ProduceForLoad(*file, key.serializedFileIndex, key.localIdentifierInFile, id, false);
    return entry != nullptr ? entry->object : nullptr;
}

// Returns the object only once its read and loading-thread awake call are done; a placeholder or
// half-read object gives null.
Object* PersistentManager::FindLoadedOnLoadingThread(InstanceID id)
{
    AutoLock integration(m_IntegrationMutex);
    const ThreadedLoadEntry* found = m_ThreadedLoads.Find(id);
    return found != nullptr && found->loaded ? found->object : nullptr;
}

// Returns the object in any state, so its fields may not have been read yet.
Object* PersistentManager::FindBeingLoaded(InstanceID id)
{
    AutoLock integration(m_IntegrationMutex);
    const ThreadedLoadEntry* found = m_ThreadedLoads.Find(id);
    return found != nullptr ? found->object : nullptr;
}

// The value is a snapshot: another thread may change the table as soon as the mutex is released.
size_t PersistentManager::GetThreadedLoadCount()
{
    AutoLock integration(m_IntegrationMutex);
    return m_ThreadedLoads.size();
}
