// AssetBundleLoadFromAsyncOperation: first-result-wins errors, opening the archive and its CRC check, the
// main-thread mount and bundle creation, and the loads of local bundle files.
#include "Runtime/Loading/AssetBundles/AssetBundleLoadFromAsyncOperation.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Archive/AssetBundleFileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Loading/AssetBundles/AssetBundle.h"
#include "Runtime/Loading/AssetBundles/AssetBundleCompatibility.h"
#include "Runtime/Loading/AssetBundles/AssetBundleManager.h"
#include "Runtime/Loading/AssetBundles/AssetBundleNames.h"
#include "Runtime/Loading/AssetBundles/DownloadCacheAccess.h"
#include "Runtime/Loading/LoadingServices.h"
#include "Runtime/Loading/Preload/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"

namespace
{
/// Piece size of the CRC read-back.
constexpr uint64_t kCRCReadPiece = 32768;

using PathList = std::vector<LabelledString, stl_allocator<LabelledString, kMemTempAlloc>>;

// Each text holds exactly one %s, because FormatErrorMessage supplies a single path argument. A
// code without its own case gets the internal-error text.
const char* StandardText(int32_t code)
{
    switch (code)
    {
    case kAssetBundleLoadCancelled: return "Cancelled loading AssetBundle '%s'.";
    case kAssetBundleLoadInvalidCRC: return "AssetBundle '%s' has invalid crc!";
    case kAssetBundleLoadCacheFailed: return "Failed to initialize cache for the AssetBundle '%s'.";
    case kAssetBundleLoadNotValid: return "The '%s' file is not a valid AssetBundle.";
    case kAssetBundleLoadNoSerializedData:
        return "The AssetBundle '%s' can't be loaded because it doesn't have serialized data.";
    case kAssetBundleLoadIncompatible:
        return "The AssetBundle '%s' can't be loaded because it was not built with the right version or build target.";
    case kAssetBundleLoadAlreadyLoaded:
        return "The AssetBundle '%s' can't be loaded because another AssetBundle with the same files is already loaded.";
    case kAssetBundleLoadReadFailed: return "Failed to read data for the AssetBundle '%s'.";
    case kAssetBundleLoadDecompressFailed: return "Failed to decompress data for the AssetBundle '%s'.";
    default: return "The AssetBundle '%s' can't be loaded because of internal error.";
    }
}

/// Every name a streamed-scene bundle gives its scenes stays one safe component.
bool HasSafeSceneNames(const AssetBundle& bundle)
{
    AssetBundle::NameList scenes;
    // A bundle without streamed scenes yields no names and passes. The names tested are the ones
    // GetSceneNames returns, already without folder and extension.
    bundle.GetSceneNames(scenes);
    for (const LabelledString& scene : scenes)
        if (!IsSafeArchiveName(scene))
            return false;
    return true;
}

void UnloadRefusedBundle(AssetBundle* bundle)
{
    // The unload is reached through an installed service. By the time this is called the bundle
    // owns the archive, so the operation's destructor no longer releases it.
    const LoadingServices& services = GetLoadingServices();
    if (services.unloadAssetBundle != nullptr)
        services.unloadAssetBundle(bundle, true);
    else
        ErrorString("No asset-bundle unload is installed: the refused bundle stays loaded");
}
} // namespace

AssetBundleLoadFromAsyncOperation::AssetBundleLoadFromAsyncOperation(const char* path)
    : m_Path(path != nullptr ? path : "")
{
    // The creator holds both references.
    Retain();
}

AssetBundleLoadFromAsyncOperation::~AssetBundleLoadFromAsyncOperation()
{
    // The reader goes first, so that the file is not deleted or its cache entry given back while
    // the archive is still held. A path that is still set means no bundle took the file over,
    // since ConvertToAssetBundle clears it at the handover.
    DestroyArchive();
    if (m_ArchiveFilePath.empty())
        return;
    if (m_ArchiveFileInCache)
        ReleaseDownloadCacheEntry(m_ArchiveFilePath.c_str());
    else
        DeletePathRecursive(m_ArchiveFilePath.c_str());
}

void AssetBundleLoadFromAsyncOperation::DestroyArchive()
{
    if (m_ArchiveStorage != nullptr)
        m_ArchiveStorage->Release(kMemFile);
    // Nulling the pointer makes repeated calls harmless, which the destructor relies on after an
    // earlier failure has already dropped the archive.
    m_ArchiveStorage = nullptr;
}

LabelledString AssetBundleLoadFromAsyncOperation::FormatErrorMessage(int32_t code, const char* path)
{
    if (code == kAssetBundleLoadOK)
        return LabelledString();
    return LabelledString(FormatString(StandardText(code), path != nullptr ? path : "").c_str());
}

void AssetBundleLoadFromAsyncOperation::SetResult(int32_t code, const char* message)
{
    LabelledString logged;
    {
        // The whole step under the mutex: two threads reporting at once keep the first code with its text.
        AutoLock lock(m_ErrorMutex);
        // The first non-zero code wins and later reports are dropped, so a specific error set deep
        // in a step survives the general one its caller sets afterwards. Code 0 never changes
        // anything.
        if (m_Result.load(std::memory_order_acquire) != 0 || code == 0)
            return;
        m_ErrorMessage = message != nullptr ? LabelledString(message) : FormatErrorMessage(code, m_Path.c_str());
        // The text is written before the code, so whoever sees a failure code can also fetch its
        // message.
        m_Result.store(code, std::memory_order_seq_cst);
        // Cancelling is recorded but not logged. The text is copied out so that the logging below
        // happens after the mutex is released.
        if (code != kAssetBundleLoadCancelled)
            logged = m_ErrorMessage;
    }
    if (!logged.empty())
        ErrorString(logged.c_str());
}

const char* AssetBundleLoadFromAsyncOperation::GetErrorMessage() const
{
    AutoLock lock(m_ErrorMutex);
    // The returned pointer is used after the lock is gone. That works because SetResult writes the
    // text for the first failure only; code that rewrites it would leave callers with a dangling
    // pointer.
    return m_ErrorMessage.empty() ? nullptr : m_ErrorMessage.c_str();
}

AssetBundle* AssetBundleLoadFromAsyncOperation::GetAssetBundle() const
{
    // The operation keeps an ID, not a pointer, so a bundle that has since left the object map
    // gives null here.
    const InstanceID id = GetResultInstanceID();
    Object* object = id != kInstanceIDNone ? Object::FindInstanceIDInMap(id) : nullptr;
    return object != nullptr && IsDerivedFromClassID(object->GetClassID(), AssetBundle::kClassID)
               ? static_cast<AssetBundle*>(object)
               : nullptr;
}

// Returns 0 when the archive is ready, -1 when opening or the CRC check fails, and 1 when the
// archive opened but its directory is unknown or it has streamed compressed blocks. With anything
// but 0 no archive is kept.
int AssetBundleLoadFromAsyncOperation::OpenArchiveFromFile(const char* path)
{
    DestroyArchive();
    m_ArchiveStorage = QUARN_NEW(ArchiveStorageReader, kMemFile)();
    if (m_ArchiveStorage == nullptr)
        return -1;
    int result = 0;
    if (m_ArchiveStorage->Open(path) != 0)
        result = -1;
    else if (!m_ArchiveStorage->IsDirectoryKnown() || m_ArchiveStorage->HasStreamedCompressedBlocks())
        result = 1;
    else if (!VerifyCRC())
        result = -1;
    if (result != 0)
    {
        DestroyArchive();
        return result;
    }
    // Until the next read the archive keeps no file open and no blocks cached.
    m_ArchiveStorage->CloseFile();
    return 0;
}

bool AssetBundleLoadFromAsyncOperation::VerifyCRC()
{
    if (m_ArchiveStorage == nullptr)
        return false;
    // A CRC of 0 means the caller asked for no check, and nothing is read.
    if (m_CRC == 0)
        return true;
    // The checksum covers the uncompressed content of all blocks, not the bytes of the archive
    // file. With 70000 bytes and full reads, the loop takes pieces of 32768, 32768 and 4464.
    uint64_t total = 0;
    for (const ArchiveStorageBlock& block : m_ArchiveStorage->GetBlocks())
        total += block.uncompressedSize;

    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    // For an empty archive the outcome of the resize does not matter: the loop never runs, and the
    // checksum of no data is compared.
    if (!buffer.resize_uninitialized(size_t(std::min(total, kCRCReadPiece))) && total != 0)
        return false;
    uint32_t state = CRC32Begin();
    for (uint64_t position = 0; position < total;)
    {
        uint64_t got = 0;
        // A read that succeeds with no bytes also ends the loop, which would otherwise never
        // advance. The checksum of what was read so far is then compared as usual.
        if (!m_ArchiveStorage->Read(position, std::min(kCRCReadPiece, total - position), buffer.data(), got) ||
            got == 0)
            break;
        state = CRC32Update(state, buffer.data(), size_t(got));
        position += got;
    }
    const uint32_t calculated = CRC32Finish(state);
    if (calculated == m_CRC)
        return true;
    // Reported here with both values, ahead of the "not valid" result that
    // LoadAssetBundleFromFileAsync sets when opening fails; the first one is kept.
    SetResult(kAssetBundleLoadInvalidCRC,
              FormatString("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'",
                           m_CRC, calculated, m_Path.c_str())
                  .c_str());
    return false;
}

void AssetBundleLoadFromAsyncOperation::CompleteOnMainThread()
{
    CompleteLoad();
    // Progress reaches 1 after a failed load too, so completion says nothing about success; the
    // result code does.
    SetProgress(1.0f);
}

// Mounts the archive, loads its serialized files, checks their types and passes the paths on to
// ConvertToAssetBundle. Each failing step undoes what was mounted or loaded before it and records
// a result code.
bool AssetBundleLoadFromAsyncOperation::CompleteLoad()
{
    // A failure or cancellation from an earlier stage ends the load here, before anything is
    // mounted.
    if (GetResult() != 0 || m_ArchiveStorage == nullptr)
    {
        DestroyArchive();
        return false;
    }
    const ArchiveNodeList& nodes = m_ArchiveStorage->GetNodes();
    if (nodes.empty())
    {
        SetResult(kAssetBundleLoadNoSerializedData);
        return false;
    }
    // Every path below is built from names the archive brings; each must stay inside the mount folder.
    for (const ArchiveNode& node : nodes)
    {
        if (!IsSafeArchiveName(node.path))
        {
            SetResult(kAssetBundleLoadNotValid);
            return false;
        }
    }
    // The first node's path names the mount for the whole archive, and every serialized file path
    // below is built under that one folder.
    const LabelledString& firstPath = nodes[0].path;
    m_ArchiveStorage->SetPrefix(GetArchiveMountName(firstPath.c_str()).c_str());
    const LabelledString mountFolder = GetArchiveMountPath(firstPath.c_str());
    PathList paths;
    // Only nodes flagged as serialized files are loaded by the persistent manager; the others are
    // merely reachable through the mount.
    for (const ArchiveNode& node : nodes)
        if ((node.flags & kArchiveNodeSerializedFile) != 0)
            paths.push_back(JoinPath(mountFolder, node.path));
    if (paths.empty())
    {
        SetResult(kAssetBundleLoadNoSerializedData);
        return false;
    }

    PersistentManager* persistent = GetPersistentManagerPtr();
    AssetBundleFileSystem* fileSystem = GetAssetBundleFileSystem();
    if (persistent == nullptr || fileSystem == nullptr)
    {
        SetResult(kAssetBundleLoadReadFailed);
        return false;
    }
    // The count is the number of files already loaded. If the third of four fails, i is 2 and
    // files 0 and 1 are unloaded. Files go before the mount because they are read through it.
    auto unloadAll = [&](size_t count) {
        for (size_t i = 0; i < count; ++i)
            persistent->UnloadFile(paths[i].c_str(), true);
        fileSystem->UnmountArchive(m_ArchiveStorage);
    };

    // Held from the already-loaded test to the end of the type checks, so that no other thread can
    // load one of these paths in between. Every early return from here on has to unlock first.
    persistent->Lock();
    for (const LabelledString& path : paths)
    {
        // All paths are tested before mounting, so this refusal has nothing to undo.
        if (persistent->IsFileLoaded(path.c_str()))
        {
            persistent->Unlock();
            SetResult(kAssetBundleLoadAlreadyLoaded);
            return false;
        }
    }
    if (!fileSystem->MountArchive(m_ArchiveStorage))
    {
        persistent->Unlock();
        SetResult(kAssetBundleLoadReadFailed);
        return false;
    }
    for (size_t i = 0; i < paths.size(); ++i)
    {
        if (!persistent->LoadExternalFile(paths[i].c_str(), paths[i].c_str(), 0, 0, -1))
        {
            unloadAll(i);
            persistent->Unlock();
            SetResult(kAssetBundleLoadIncompatible);
            return false;
        }
    }
    if (m_CheckCompatibility)
    {
        // This has to follow the loading loop: CheckAssetBundleTypeCompatibility passes a path
        // whose file is not open, so an earlier call would accept every file.
        for (const LabelledString& path : paths)
        {
            LabelledString message;
            if (!CheckAssetBundleTypeCompatibility(path.c_str(), m_Path.c_str(), message))
            {
                unloadAll(paths.size());
                persistent->Unlock();
                SetResult(kAssetBundleLoadIncompatible, message.c_str());
                return false;
            }
        }
    }
    persistent->Unlock();
    return ConvertToAssetBundle(paths.data(), paths.size());
}

// Finds or makes the bundle object, hands it the archive and the backing file, then runs the last
// checks. Only the first serialized file is searched for the object.
bool AssetBundleLoadFromAsyncOperation::ConvertToAssetBundle(const LabelledString* paths, size_t count)
{
    PersistentManager& persistent = GetPersistentManager();
    AssetBundle* bundle = nullptr;
    if (count != 0)
    {
        for (int64_t localID : {int64_t(1), int64_t(2)})
        {
            // Local ID 1 is tried before 2, and the first that has the bundle class ends the
            // search. If that object cannot be produced, the bundle stays null and a fresh one is
            // made below.
            if (persistent.GetClassIDAtPath(paths[0].c_str(), localID) != AssetBundle::kClassID)
                continue;
            Object* object = Object::IDToPointer(persistent.PathAndLocalIDToInstanceID(paths[0].c_str(), localID));
            if (object != nullptr && IsDerivedFromClassID(object->GetClassID(), AssetBundle::kClassID))
                bundle = static_cast<AssetBundle*>(object);
            break;
        }
    }
    if (bundle == nullptr)
    {
        bundle = static_cast<AssetBundle*>(Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (bundle == nullptr)
        {
            SetResult(kAssetBundleLoadReadFailed);
            return false;
        }
        bundle->Reset();
        bundle->AwakeAfterLoad(kAwakeCreatedAtRuntime);
        // A bundle made here has no stored marker to vouch for it. With the compatibility check
        // on, the 0 gets it refused a few lines further down.
        bundle->m_RuntimeCompatibility = 0;
    }
    // Ownership moves to the bundle: the reader pointer is nulled and the file path cleared, so
    // this operation's destructor neither releases the archive nor deletes the file. This precedes
    // the checks, so a refused bundle takes both along into its unload.
    bundle->m_ArchiveStorage = m_ArchiveStorage;
    m_ArchiveStorage = nullptr;
    bundle->m_ArchiveFilePath = m_ArchiveFilePath;
    bundle->m_ArchiveFileInCache = m_ArchiveFileInCache;
    m_ArchiveFilePath.clear();

    LabelledString message;
    if (m_CheckCompatibility && !CheckAssetBundleRuntimeCompatibility(*bundle, m_Path.c_str(), message))
    {
        SetResult(kAssetBundleLoadIncompatible, message.c_str());
        UnloadRefusedBundle(bundle);
        return false;
    }
    // Its scene names become paths under the mount folder.
    if (!HasSafeSceneNames(*bundle))
    {
        SetResult(kAssetBundleLoadNotValid);
        UnloadRefusedBundle(bundle);
        return false;
    }
    // Registration waits until all checks have passed, and the ID is published last, so
    // GetAssetBundle can return only a bundle that was accepted and registered.
    AssetBundleManager::Get().RegisterAssetBundle(bundle);
    m_ResultInstanceID.store(bundle->GetInstanceID(), std::memory_order_seq_cst);
    return true;
}

AssetBundleLoadFromAsyncOperation* LoadAssetBundleFromFileAsync(const char* path, uint32_t crc)
{
    AssetBundleLoadFromAsyncOperation* operation = new AssetBundleLoadFromAsyncOperation(path);
    operation->SetCRC(crc);
    // The archive is opened, and its CRC checked, on the calling thread; just the mount and bundle
    // creation are left to the queue. A failed operation is queued as well, so the caller still
    // sees it complete, with its error set.
    if (operation->OpenArchiveFromFile(path != nullptr ? path : "") != 0)
        operation->SetResult(kAssetBundleLoadNotValid);
    GetPreloadManager()->QueueOperation(operation);
    return operation;
}

AssetBundle* LoadAssetBundleFromFile(const char* path, uint32_t crc)
{
    AssetBundleLoadFromAsyncOperation* operation = LoadAssetBundleFromFileAsync(path, crc);
    // Completes every queued operation, not just this one, so other pending loads finish inside
    // this call too.
    GetPreloadManager()->CompleteAllOperations();
    // Fetched before the two releases, which give up both references from the constructor and may
    // destroy the operation. The result is null if the load failed.
    AssetBundle* bundle = operation->GetAssetBundle();
    operation->Release();
    operation->Release();
    return bundle;
}
