// PersistentManager: creation, the file slots and their opening and closing, the identifier mapping and
// the queries about files and objects.
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Objects/Registry/ClassRegistry.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Services/PersistentObjectHooks.h"
#include "Runtime/Serialize/PersistentManager/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/SerializedFile/SideFileImage.h"
#include "Runtime/Serialize/Transfer/References/PersistentReferenceConversion.h"
#include "Runtime/Serialize/Transfer/Tolerant/TypeConverters.h"

namespace
{
// Owns the open serialized files and translates between an object's place in a file and its
// InstanceID. A path becomes a file index, the index selects a slot and two file-ID tables, and
// GetFileSlot opens a closed file on demand and fills those tables. The global manager answers the
// object and reference hooks, which the constructor installs and the destructor removes.
// m_ManagerMutex guards the slots, the tables and the ID map; methods that hold it call others
// that lock it again, so it has to be recursive.
PersistentManager* gPersistentManager = nullptr;

constexpr uint32_t kBuiltinResourcesFlag = kSerializedFileIsBuiltinResources;

bool IsBuiltinResourcesPath(const char* path)
{
    return StrICmp(path, "library/quarn default resources") == 0 ||
           StrICmp(path, "library/quarn editor resources") == 0;
}

// The registry's questions, answered by the global manager.
Object* HookReadObject(InstanceID id)
{
    return gPersistentManager != nullptr ? gPersistentManager->GetOrLoadObject(id) : nullptr;
}
Object* HookReadObjectOnLoadingThread(InstanceID id)
{
    return gPersistentManager != nullptr ? gPersistentManager->GetOrProduceOnLoadingThread(id) : nullptr;
}
Object* HookFindObjectBeingLoaded(InstanceID id)
{
    return gPersistentManager != nullptr ? gPersistentManager->FindLoadedOnLoadingThread(id) : nullptr;
}
bool HookIsInstanceIDLoadable(InstanceID id)
{
    return gPersistentManager != nullptr && gPersistentManager->IsObjectAvailable(id);
}
void HookDetachInstanceID(InstanceID id, bool recordDestroyed)
{
    if (gPersistentManager != nullptr)
        gPersistentManager->DetachObjectFromFile(id, recordDestroyed);
}
InstanceID HookLocalFileIDToInstanceID(const FileAndPathID& reference)
{
    return gPersistentManager != nullptr
               ? gPersistentManager->LocalToInstanceIDInActiveFile(reference.fileID, reference.pathID)
               : 0;
}
FileAndPathID HookInstanceIDToLocalFileID(InstanceID id)
{
    if (gPersistentManager == nullptr)
        return {};
    const std::pair<int32_t, int64_t> local = gPersistentManager->InstanceIDToLocal(id);
    return FileAndPathID{local.first, local.second};
}
bool HookReportMistypedReference(InstanceID target, ClassIDType found, ClassIDType expected)
{
    return gPersistentManager != nullptr && gPersistentManager->ReportMistypedReference(target, found, expected);
}

// The entries are positional, and the first three functions have the same type, so exchanging them
// would still compile and send requests to the wrong look-up. The tables are registered by address
// and therefore have static storage.
const PersistentObjectHooks kObjectHooks = {&HookReadObject,          &HookReadObjectOnLoadingThread,
                                            &HookFindObjectBeingLoaded, &HookIsInstanceIDLoadable,
                                            &HookDetachInstanceID,    &HookReportMistypedReference};
const PersistentReferenceHooks kReferenceHooks = {&HookLocalFileIDToInstanceID, &HookInstanceIDToLocalFileID};
} // namespace

// ---- Progress ----

void LoadProgress::Step()
{
    // With total 4 and scale 0.5, the first step writes 1 x 0.5 / 4 = 0.125 and the fourth writes
    // 0.5; further steps stay there because done is capped at total. With total 0 the cap holds
    // done at 0, and the test below avoids dividing 0 by 0.
    done = std::min(done + 1.0f, total);
    if (progress != nullptr)
        *progress = total == 0.0f ? 1.0f : done * scale / total;
}

void LoadProgress::Notify(Object* object) const
{
    for (const CallbackEntry& entry : callbacks)
        if (entry.function != nullptr)
            entry.function(object, entry.userData);
}

// ---- Creation ----

PersistentManager::PersistentManager()
{
    // The map exists before the hooks are installed, because they lead to methods that use m_IDMap
    // without testing it.
    m_IDMap = QUARN_NEW(FileObjectIDMap, kMemSerialization)();
    gPersistentManager = this;
    SetPersistentObjectHooks(&kObjectHooks);
    SetPersistentReferenceHooks(&kReferenceHooks);
    RegisterBuiltinTypeConverters();
}

PersistentManager::~PersistentManager()
{
    {
        // The enclosing block releases the mutex before the members, this mutex among them, are
        // destroyed.
        AutoLock lock(m_ManagerMutex);
        for (SerializedFileSlot& slot : m_Slots)
        {
            slot.CloseFile();
            slot.FreeDestroyed();
        }
        // Objects produced for a load that nobody integrated or took would otherwise be lost.
        {
            AutoLock integration(m_IntegrationMutex);
            m_ThreadedLoads.ForEach([](ThreadedLoadEntry& entry) {
                if (entry.object != nullptr)
                    Object::DestroyDetached(entry.object);
            });
            m_ThreadedLoads.Reset();
        }
        m_IDMap->Clear();
        QuarnDelete(m_IDMap, kMemSerialization);
        m_IDMap = nullptr;
        ClearTypeConverters();
    }
    // An instance that is no longer the global one must leave the hooks alone, since they now
    // serve its successor.
    if (gPersistentManager == this)
    {
        SetPersistentObjectHooks(nullptr);
        SetPersistentReferenceHooks(nullptr);
        gPersistentManager = nullptr;
    }
}

void CreatePersistentManager()
{
    // A second manager would take over the global pointer and the hooks in its constructor, and
    // nothing would be left to destroy the first one.
    if (gPersistentManager != nullptr)
    {
        ErrorString("The persistent manager exists already.");
        return;
    }
    // The constructor installs the instance as the global one.
    QUARN_NEW(PathNamePersistentManager, kMemManager)();
}

PersistentManager& GetPersistentManager()
{
    return *gPersistentManager;
}

PersistentManager* GetPersistentManagerPtr()
{
    return gPersistentManager;
}

void DestroyPersistentManager()
{
    if (gPersistentManager != nullptr)
        QuarnDelete(gPersistentManager, kMemManager);
    gPersistentManager = nullptr;
    DestroyAsyncReadManager();
}

// ---- Paths and files ----

void PersistentManager::AddFileIndex()
{
    // One file index selects an entry in all three containers, so they must grow together. Growth
    // can move the slots, so a pointer or reference to one must not be kept across a call that may
    // create an index.
    m_Slots.push_back(SerializedFileSlot());
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
}

void PersistentManager::SetPathRemap(const char* from, const char* to)
{
    if (from == nullptr)
        return;
    // m_Remaps stays sorted by its first path with letter case ignored. ResolveFilePath searches
    // with the same comparison, and the two must agree or its binary search misses entries. The
    // iterator found here is either the match or the place where an insertion keeps the order.
    auto less = [](const PathPair& pair, const char* path) { return StrICmp(pair.first.c_str(), path) < 0; };
    auto it = std::lower_bound(m_Remaps.begin(), m_Remaps.end(), from, less);
    const bool present = it != m_Remaps.end() && StrICmp(it->first.c_str(), from) == 0;
    if (to == nullptr || to[0] == '\0')
    {
        if (present)
            m_Remaps.erase(it);
        return;
    }
    // An existing entry keeps its target; to change it, the entry must first be removed with an
    // empty `to`.
    if (!present)
        m_Remaps.insert(it, PathPair(LabelledString(from), LabelledString(to)));
}

LabelledString PersistentManager::ResolveFilePath(const char* path)
{
    auto less = [](const PathPair& pair, const char* name) { return StrICmp(pair.first.c_str(), name) < 0; };
    auto it = std::lower_bound(m_Remaps.begin(), m_Remaps.end(), path, less);
    // lower_bound yields the first entry that is not less than the path, which can be a different
    // path, so equality is tested as well. A remap target is returned as it stands: it is neither
    // made absolute nor looked up again.
    if (it != m_Remaps.end() && StrICmp(it->first.c_str(), path) == 0)
        return it->second;
    return MakeAbsolutePath(path);
}

int PersistentManager::OpenSerializedFile(const char* path, SerializedFile*& file, bool withSideFiles,
                                          uint32_t readFlags, uint64_t offset, int64_t size)
{
    // Entries stay null for side files that do not exist, for the streamed one, and for all of
    // them when the caller asks for none.
    SideFileImage* sideFiles[kResourceImageCount] = {};
    if (withSideFiles)
    {
        // "resS" is streamed on demand and never read with the file.
        for (int slot = 0; slot < kStreamedResourceImage; ++slot)
        {
            const LabelledString imagePath = AppendFileExtension(path, kSideFileExtensions[slot]);
            if (FileExistsAtPath(imagePath.c_str()))
                sideFiles[slot] = QUARN_NEW(SideFileImage, kMemFile)(imagePath.c_str());
        }
    }
    int result = -1;
    file = SerializedFile::CreateForReading(path, sideFiles, kPersistentManagerBlockSize, readFlags, offset, size,
                                            result);
    // This relies on CreateForReading giving an object even when the load fails. Releasing it here
    // leaves callers with just two cases: result 0 with a file, or another result with null.
    if (result != 0)
    {
        file->Release();
        file = nullptr;
    }
    return result;
}

SerializedFileSlot* PersistentManager::GetFileSlot(int32_t fileIndex)
{
    AutoLock lock(m_ManagerMutex);
    if (fileIndex < 0 || size_t(fileIndex) >= m_Slots.size())
        return nullptr;
    SerializedFileSlot* slot = &m_Slots[size_t(fileIndex)];
    // Only an open file ends the call here. A failed attempt is not final: the next call looks for
    // the file again and overwrites loadResult.
    if (slot->file != nullptr)
        return slot;
    const LabelledString path = GetPathNameLabelled(fileIndex);
    // There is nothing to open for an empty path, but the slot is still returned. A non-null slot
    // therefore does not mean an open file, and callers have to test both.
    if (path.empty())
        return slot;
    const LabelledString realPath = ResolveFilePath(path.c_str());
    if (!FileExistsAtPath(realPath.c_str()))
    {
        slot->loadResult = kSerializedFileLoadMissing;
        return slot;
    }
    // The registered path is tested, not realPath, because a remap or the absolute form would no
    // longer match the built-in names.
    const uint32_t flags = IsBuiltinResourcesPath(path.c_str()) ? kBuiltinResourcesFlag : 0;
    SerializedFile* file = nullptr;
    const int result = OpenSerializedFile(realPath.c_str(), file, true, flags, 0, -1);
    // Opening may have created indices (never for this call's own tables), so the slot is looked up again.
    slot = &m_Slots[size_t(fileIndex)];
    slot->loadResult = result;
    slot->file = file;
    if (file != nullptr)
        BuildFileIDTables(fileIndex, *file);
    // BuildFileIDTables inserts the paths of external files and can move the slots, so the address
    // is taken afresh.
    return &m_Slots[size_t(fileIndex)];
}

void PersistentManager::BuildFileIDTables(int32_t fileIndex, SerializedFile& file)
{
    for (size_t i = 0; i < file.GetExternalCount(); ++i)
    {
        const FileIdentifier& external = file.GetExternal(i);
        // Local file IDs start at 1 because 0 stands for the file itself. If this file has index 5
        // and its first external has index 9, m_LocalToGlobal[5] maps 1 to 9 and
        // m_GlobalToLocal[5] maps 9 to 1; the lines after the loop pair 0 with 5.
        const int32_t localFileID = int32_t(i + 1);
        if (!IsExternalPathAllowed(external.pathName.c_str()))
        {
            ErrorString(FormatString("The external reference '%s' of '%s' leaves the data folder, the built-in "
                                     "resources and the mounted archives and is not opened; references through it "
                                     "read as null.",
                                     external.pathName.c_str(), GetPathName(fileIndex)));
            // The refused entry still uses up its local file ID, so the externals after it keep
            // their numbers. LocalToInstanceIDLocked finds no global index for it and answers 0.
            continue;
        }
        const int32_t global = InsertFileIdentifier(external, true);
        if (global < 0)
            continue;
        // The outer vectors are indexed anew in each pass, because InsertFileIdentifier may have
        // added an index and reallocated them.
        m_GlobalToLocal[size_t(fileIndex)].Set(global, localFileID);
        m_LocalToGlobal[size_t(fileIndex)].Set(localFileID, global);
    }
    m_GlobalToLocal[size_t(fileIndex)].Set(fileIndex, 0);
    m_LocalToGlobal[size_t(fileIndex)].Set(0, fileIndex);
}

SerializedFile* PersistentManager::GetSerializedFile(const char* path)
{
    const int32_t index = InsertPathName(path, true);
    SerializedFileSlot* slot = GetFileSlot(index);
    return slot != nullptr ? slot->file : nullptr;
}

bool PersistentManager::IsFileLoaded(const char* path)
{
    AutoLock lock(m_ManagerMutex);
    // Asking neither registers the path nor opens the file.
    const int32_t index = InsertPathName(path, false);
    return index != -1 && m_Slots[size_t(index)].file != nullptr;
}

bool PersistentManager::LoadExternalFile(const char* path, const char* realPath, uint32_t readFlags, uint64_t offset,
                                         int64_t size)
{
    AutoLock lock(m_ManagerMutex);
    // The path may have an index already, for instance because an open file names it as an
    // external. Instance IDs created through that index then refer to the file opened here.
    const int32_t index = InsertPathName(path, true);
    if (m_Slots[size_t(index)].file != nullptr)
    {
        ErrorString("Tryng to load a stream which is already loaded.");
        return false;
    }
    if (!FileExistsAtPath(realPath))
    {
        m_Slots[size_t(index)].loadResult = kSerializedFileLoadMissing;
        return false;
    }
    SerializedFile* file = nullptr;
    const int result = OpenSerializedFile(realPath, file, false, readFlags, offset, size);
    m_Slots[size_t(index)].loadResult = result;
    if (file == nullptr)
        return false;
    m_Slots[size_t(index)].file = file;
    // The mark makes UnloadUnusedFiles pass over the file.
    file->SetExternallyLoaded(true);
    BuildFileIDTables(index, *file);
    // This mutex is taken inside the manager mutex, as in UnloadFile, and code that needs both
    // must keep that order. IsExternallyLoaded takes only this one, so it does not wait for a load
    // that holds the manager mutex.
    AutoLock external(m_ExternalPathsMutex);
    m_ExternallyLoaded.insert(LabelledString(path));
    return true;
}

bool PersistentManager::IsExternallyLoaded(const char* path)
{
    AutoLock external(m_ExternalPathsMutex);
    return m_ExternallyLoaded.find(LabelledString(path)) != m_ExternallyLoaded.end();
}

void PersistentManager::CloseFileIndex(int32_t fileIndex, bool freeDestroyedList)
{
    // The caller holds the manager mutex and passes a valid index. The slot, the index and the
    // mappings in m_IDMap survive, so InstanceIDs keep their meaning if the file is opened again.
    // The file-ID tables are emptied because BuildFileIDTables fills them on each opening.
    SerializedFileSlot& slot = m_Slots[size_t(fileIndex)];
    slot.CloseFile();
    // Once reopened, the file may log one mistyped reference again.
    slot.mistypedReferenceReported = false;
    if (freeDestroyedList)
        slot.FreeDestroyed();
    m_GlobalToLocal[size_t(fileIndex)].Clear();
    m_LocalToGlobal[size_t(fileIndex)].Clear();
}

void PersistentManager::UnloadFile(const char* path, bool freeDestroyedList)
{
    AutoLock lock(m_ManagerMutex);
    const int32_t index = InsertPathName(path, false);
    if (index == -1 || m_Slots[size_t(index)].file == nullptr)
        return;
    CloseFileIndex(index, freeDestroyedList);
    AutoLock external(m_ExternalPathsMutex);
    m_ExternallyLoaded.erase(LabelledString(path));
}

void PersistentManager::UnloadUnusedFiles()
{
    AutoLock lock(m_ManagerMutex);
    int closed = 0;
    int kept = 0;
    for (size_t i = 0; i < m_Slots.size(); ++i)
    {
        SerializedFileSlot& slot = m_Slots[i];
        if (slot.file == nullptr)
            continue;
        // GetFileSlot could not restore an externally loaded file, because it opens the registered
        // path at offset 0 and knows nothing of the real path. A slot with destroyed objects is
        // kept because closing it here would free that list, and the objects would count as
        // available again.
        if (slot.file->IsExternallyLoaded() || (slot.destroyed != nullptr && !slot.destroyed->empty()))
        {
            ++kept;
            continue;
        }
        CloseFileIndex(int32_t(i), true);
        ++closed;
    }
    ConsolePrintf("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", closed, kept);
}

LabelledString PersistentManager::GetLoadErrorMessage(const char* path)
{
    const int32_t index = InsertPathName(path, true);
    // This attempts to open a closed file, so the message describes the present attempt and not an
    // old result.
    SerializedFileSlot* slot = GetFileSlot(index);
    if (slot == nullptr || slot->file != nullptr)
        return LabelledString();
    switch (slot->loadResult)
    {
    case kSerializedFileLoadNewerVersion:
        return LabelledString(FormatString("Failed to load '%s' because its serialized file version is higher than "
                                           "what this version of Quarn supports.",
                                           path)
                                  .c_str());
    case kSerializedFileLoadFailed:
        return LabelledString(FormatString("Unknown error occurred while loading '%s'.", path).c_str());
    case kSerializedFileLoadMissing:
        return LabelledString(
            FormatString("Failed to load '%s' because the file does not exist.", path).c_str());
    default:
        return LabelledString();
    }
}

// ---- Identifiers ----

InstanceID PersistentManager::PathAndLocalIDToInstanceID(const char* path, int64_t localID)
{
    AutoLock lock(m_ManagerMutex);
    const int32_t index = InsertPathName(path, true);
    return m_IDMap->GetOrCreate(index, localID);
}

bool PersistentManager::InstanceIDToFileObjectKey(InstanceID id, FileObjectKey& key)
{
    AutoLock lock(m_ManagerMutex);
    return m_IDMap->FindKey(id, key);
}

InstanceID PersistentManager::LocalToInstanceID(int32_t fileIndex, int32_t localFileID, int64_t localPathID)
{
    // A null reference is answered without waiting for the mutex. LocalToInstanceIDLocked repeats
    // the test because LocalToInstanceIDInActiveFile does not make it.
    if (localPathID == 0)
        return 0;
    AutoLock lock(m_ManagerMutex);
    return LocalToInstanceIDLocked(fileIndex, localFileID, localPathID);
}

InstanceID PersistentManager::LocalToInstanceIDLocked(int32_t fileIndex, int32_t localFileID, int64_t localPathID)
{
    if (localPathID == 0)
        return 0;
    int32_t global = fileIndex;
    // Local file ID 0 means the file itself. If the table of file 5 maps 1 to 9, then local file
    // ID 1 names an object of file 9. With no active file, fileIndex is -1: a non-zero local file
    // ID is refused here, and 0 passes -1 on to GetOrCreate, which answers 0.
    if (localFileID != 0)
    {
        if (fileIndex < 0 || size_t(fileIndex) >= m_LocalToGlobal.size())
            return 0;
        global = m_LocalToGlobal[size_t(fileIndex)].Find(localFileID, -1);
        if (global == -1)
            return 0;
    }
    return m_IDMap->GetOrCreate(global, localPathID);
}

bool PersistentManager::ReportMistypedReference(InstanceID target, ClassIDType found, ClassIDType expected)
{
    AutoLock lock(m_ManagerMutex);
    int32_t fileIndex = m_ActiveReadFile;
    FileObjectKey key;
    if (fileIndex < 0 && m_IDMap->FindKey(target, key))
        fileIndex = key.serializedFileIndex;
    if (fileIndex < 0 || size_t(fileIndex) >= m_Slots.size())
        return false;
    SerializedFileSlot& slot = m_Slots[size_t(fileIndex)];
    // The result says that a file was identified, not that a message was logged, so repeated cases
    // also return true.
    if (slot.mistypedReferenceReported)
        return true;
    slot.mistypedReferenceReported = true;
    ErrorStringObject(FormatString("The file '%s' holds a reference to an object of class '%s' where a '%s' is "
                                   "expected. Such references are treated as null; the file is probably corrupted.",
                                   GetPathName(fileIndex), Object::ClassIDToClassName(found),
                                   Object::ClassIDToClassName(expected)),
                      target);
    return true;
}

InstanceID PersistentManager::LocalToInstanceIDInActiveFile(int32_t localFileID, int64_t localPathID)
{
    AutoLock lock(m_ManagerMutex);
    return LocalToInstanceIDLocked(m_ActiveReadFile, localFileID, localPathID);
}

std::pair<int32_t, int64_t> PersistentManager::InstanceIDToLocal(InstanceID id)
{
    AutoLock lock(m_ManagerMutex);
    FileObjectKey key;
    if (id == 0 || !m_IDMap->FindKey(id, key))
        return {0, 0};
    const int32_t w = m_ActiveWriteFile;
    if (w < 0 || size_t(w) >= m_Slots.size())
        return {0, 0};
    const int32_t g = key.serializedFileIndex;
    // Contains is asked first because 0 is a real answer, the file itself, and could not be told
    // from Find's default for a missing entry.
    if (m_GlobalToLocal[size_t(w)].Contains(g))
        return {m_GlobalToLocal[size_t(w)].Find(g, 0), key.localIdentifierInFile};
    SerializedFile* file = m_Slots[size_t(w)].file;
    if (file == nullptr)
        return {0, 0};
    const uint32_t noGuid[4] = {};
    file->AddExternal(GetPathNameLabelled(g).c_str(), noGuid, 0);
    // The new external is the last one, so the count is its 1-based local file ID, the same number
    // BuildFileIDTables would give it: with two externals present, the new one gets 3. Entering it
    // in both tables lets the next reference to that file reuse it instead of adding another
    // external.
    const int32_t localFileID = int32_t(file->GetExternalCount());
    m_GlobalToLocal[size_t(w)].Set(g, localFileID);
    m_LocalToGlobal[size_t(w)].Set(localFileID, g);
    return {localFileID, key.localIdentifierInFile};
}

void PersistentManager::DetachObjectFromFile(InstanceID id, bool recordDestroyed)
{
    // The instance-ID map is unlocked before the manager mutex is taken.
    // GetLoadedInstanceIDsAtPath locks the manager first and the map second, so holding the map
    // while waiting for the manager could deadlock.
    LockInstanceIDMap();
    Object* object = Object::FindInstanceIDInMap(id);
    UnlockInstanceIDMap();
    // An object in memory that is not persistent is left alone. An ID without an object in memory
    // goes on, because its mapping may still have to be removed and its destruction recorded.
    if (object != nullptr && !object->IsPersistent())
        return;
    {
        AutoLock lock(m_ManagerMutex);
        FileObjectKey key;
        if (recordDestroyed && m_IDMap->FindKey(id, key))
        {
            // The key has to be found before Remove drops the mapping. GetFileSlot opens a closed
            // file here, so the destruction is recorded even if the file was not in use.
            SerializedFileSlot* slot = GetFileSlot(key.serializedFileIndex);
            if (slot != nullptr && slot->file != nullptr)
                slot->RecordDestroyed(key.localIdentifierInFile);
        }
        m_IDMap->Remove(id);
    }
    if (object != nullptr)
        Object::SetIsPersistent(object, false);
}

bool PersistentManager::ForgetInstanceIDsAtPath(const char* path)
{
    AutoLock lock(m_ManagerMutex);
    const int32_t index = InsertPathName(path, false);
    if (index == -1)
        return false;
    // Only the mappings go; the path keeps its index and an open file stays open. Outside an
    // active range, a later request for one of these objects creates a new ID.
    m_IDMap->RemoveFile(index);
    return true;
}

void PersistentManager::ReserveInstanceIDRanges()
{
    {
        AutoLock lock(m_ManagerMutex);
        // The next created ID is then 10000 + 2 = 10002. A highest ID of 10000 or more is kept,
        // because lowering it would hand out IDs that are already in use.
        if (m_IDMap->GetHighestID() <= 9999)
            m_IDMap->SetHighestID(10000);
    }
    Object::ReserveRuntimeInstanceIDRange();
}

// ---- Queries ----

SerializedFile* PersistentManager::GetFileIfObjectAvailable(int32_t fileIndex, int64_t localID)
{
    if (fileIndex == -1)
        return nullptr;
    AutoLock lock(m_ManagerMutex);
    SerializedFileSlot* slot = GetFileSlot(fileIndex);
    // A destroyed object counts as absent although the file still holds its data. The returned
    // pointer is good only while the file stays open, so callers such as GetSerializedClassID hold
    // the manager mutex until they are done with it.
    if (slot == nullptr || slot->file == nullptr || !slot->file->HasObject(localID) || slot->IsDestroyed(localID))
        return nullptr;
    return slot->file;
}

ClassIDType PersistentManager::GetSerializedClassID(InstanceID id)
{
    AutoLock lock(m_ManagerMutex);
    FileObjectKey key;
    if (!m_IDMap->FindKey(id, key))
        return -1;
    SerializedFile* file = GetFileIfObjectAvailable(key.serializedFileIndex, key.localIdentifierInFile);
    return file != nullptr ? file->GetClassID(key.localIdentifierInFile) : -1;
}

ClassIDType PersistentManager::GetClassIDAtPath(const char* path, int64_t localID)
{
    AutoLock lock(m_ManagerMutex);
    const int32_t index = InsertPathName(path, true);
    SerializedFile* file = GetFileIfObjectAvailable(index, localID);
    return file != nullptr ? file->GetClassID(localID) : -1;
}

bool PersistentManager::IsObjectAvailable(InstanceID id)
{
    const ClassIDType classID = GetSerializedClassID(id);
    if (classID == -1)
        return false;
    const ClassInfo* info = Object::FindClassInfo(classID);
    // An object whose class is unregistered or abstract cannot be created, so it counts as
    // unavailable even though the file holds it.
    return info != nullptr && !info->isAbstract;
}

void PersistentManager::ListLocalIDsAndClassIDsAtPath(const char* path, dynamic_array<int64_t>& localIDs,
                                                      dynamic_array<ClassIDType>& classIDs)
{
    AutoLock lock(m_ManagerMutex);
    const int32_t index = InsertPathName(path, true);
    SerializedFileSlot* slot = GetFileSlot(index);
    if (slot == nullptr || slot->file == nullptr)
        return;
    dynamic_array<int64_t> creatable(kMemSerialization);
    slot->file->GetCreatableObjectIDs(creatable);
    for (int64_t localID : creatable)
    {
        if (slot->IsDestroyed(localID))
            continue;
        // Both arrays are appended to without being cleared. Equal positions describe the same
        // object only if the caller passes arrays of equal length.
        localIDs.push_back(localID);
        classIDs.push_back(slot->file->GetClassID(localID));
    }
}

void PersistentManager::ListLocalIDsAtPath(const char* path, dynamic_array<int64_t>& localIDs)
{
    dynamic_array<ClassIDType> classIDs(kMemSerialization);
    ListLocalIDsAndClassIDsAtPath(path, localIDs, classIDs);
}

void PersistentManager::GetLoadedInstanceIDsAtPath(const char* path, std::set<InstanceID>& collection)
{
    AutoLock lock(m_ManagerMutex);
    const int32_t index = InsertPathName(path, false);
    if (index == -1)
        return;
    const FileObjectIDMap::KeyToID& map = m_IDMap->GetKeyToID();
    // The lock covers the whole walk, since each step looks an ID up in the instance-ID map.
    // Mappings whose object is not in memory are skipped.
    LockInstanceIDMap();
    for (auto it = map.lower_bound(FileObjectKey{index, INT64_MIN});
         it != map.end() && it->first.serializedFileIndex == index; ++it)
    {
        if (Object::FindInstanceIDInMap(it->second) != nullptr)
            collection.insert(it->second);
    }
    UnlockInstanceIDMap();
}
