// AssetBundleLoadFromStreamAsyncOperation: feeding the converter, choosing the data folder, committing it to
// the download cache and opening the stored archive.
#include "Runtime/Loading/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"

#include <cstring>

#include "Platform/Shell/NoBackupFlag.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/Archive/ArchiveStorageConverter.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Compression/CompressionType.h"
#include "Runtime/Files/DirectoryHelpers.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileTypes.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Loading/AssetBundles/AssetBundleNames.h"
#include "Runtime/Loading/AssetBundles/DownloadCacheAccess.h"
#include "Runtime/Loading/Preload/PreloadManager.h"

namespace
{
/// Attempts at a unique memory folder name.
constexpr int kMemoryFolderAttempts = 100;
/// Longest name taken from the archive for its memory folder.
constexpr size_t kMaxMemoryFolderName = 128;
/// Flags of a data folder: no backup, temporary.
constexpr uint32_t kDataFolderFlags = kFileFlagDontBackup | kFileFlagTemporary;

/// A cache entry name must stay one component inside the cache folder.
bool IsSinglePathComponent(const LabelledString& name)
{
    if (name.empty() || name.size() > 255 || name == "." || name == "..")
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0' || c == ':')
            return false;
    return true;
}

/// The memory folder's name from the archive's first file: separators and other unusual characters become
/// '_', so the folder lies directly under "mem:/".
LabelledString MemoryFolderName(const ArchiveStorageConverter& converter)
{
    const ArchiveNodeList& nodes = converter.GetNodes();
    if (nodes.empty() || nodes[0].path.empty())
        return LabelledString("QuarnAssetBundle");
    LabelledString name = nodes[0].path;
    if (name.size() > kMaxMemoryFolderName)
        name.resize(kMaxMemoryFolderName);
    for (char& c : name)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (!plain)
            c = '_';
    }
    return name;
}
} // namespace

AssetBundleLoadFromStreamAsyncOperation::AssetBundleLoadFromStreamAsyncOperation(const char* url)
    : AssetBundleLoadFromAsyncOperation(url)
{
}

AssetBundleLoadFromStreamAsyncOperation::~AssetBundleLoadFromStreamAsyncOperation()
{
    ArchiveStorageConverter* converter = nullptr;
    {
        AutoLock lock(m_ConverterMutex);
        converter = m_Converter;
        m_Converter = nullptr;
    }
    QuarnDelete(converter, kMemFile);
    m_LockFile.Close();
}

void AssetBundleLoadFromStreamAsyncOperation::SetPriority(int32_t priority)
{
    AutoLock lock(m_ConverterMutex);
    AssetBundleLoadFromAsyncOperation::SetPriority(priority);
    if (m_Converter != nullptr)
        m_Converter->SetWorkerPriority(priority);
}

float AssetBundleLoadFromStreamAsyncOperation::GetProgress() const
{
    AutoLock lock(m_ConverterMutex);
    return m_Converter != nullptr ? m_Converter->GetProgress() : AssetBundleLoadFromAsyncOperation::GetProgress();
}

bool AssetBundleLoadFromStreamAsyncOperation::FeedData(const void* bytes, size_t length)
{
    if (GetResult() != 0 || m_ArchiveStorage != nullptr)
        return false;
    // Held over the feed too: the converter may start its worker, whose priority SetPriority also sets.
    AutoLock lock(m_ConverterMutex);
    if (m_Converter == nullptr)
    {
        m_Converter = QUARN_NEW(ArchiveStorageConverter, kMemFile)(this, m_ConvertInBackground);
        if (m_Converter == nullptr)
        {
            SetResult(kAssetBundleLoadDecompressFailed);
            return false;
        }
        m_Converter->SetWorkerPriority(GetPriority());
    }
    if (bytes != nullptr && length != 0 && m_Converter->Feed(bytes, length) < 0)
    {
        SetResult(kAssetBundleLoadDecompressFailed);
        return false;
    }
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::FinishData()
{
    if (GetResult() != 0 || m_ArchiveStorage != nullptr)
        return false;
    if (FinishConversion())
    {
        // The archive is open: the main thread makes the bundle when the preload manager completes this.
        GetPreloadManager()->QueueOperation(this);
        return true;
    }
    // Keeps a more specific result recorded earlier.
    SetResult(kAssetBundleLoadDecompressFailed);
    return false;
}

void AssetBundleLoadFromStreamAsyncOperation::RemoveUncommittedFolder()
{
    if (m_ArchiveFilePath.empty() || m_ArchiveFileInCache || m_ArchiveStorage != nullptr)
        return;
    RemoveLockFile();
    DeletePathRecursive(m_ArchiveFilePath.c_str());
    m_ArchiveFilePath.clear();
}

bool AssetBundleLoadFromStreamAsyncOperation::FinishConversion()
{
    // A load that fails here leaves nothing on disk: its folder goes at once, not with the operation.
    if (ConvertAndCommit())
        return true;
    RemoveUncommittedFolder();
    return false;
}

bool AssetBundleLoadFromStreamAsyncOperation::ConvertAndCommit()
{
    ArchiveStorageConverter* converter = nullptr;
    {
        AutoLock lock(m_ConverterMutex);
        converter = m_Converter;
        m_Converter = nullptr;
    }
    if (converter == nullptr)
    {
        ErrorString(FormatString("No data was received for the AssetBundle '%s'", GetPath().c_str()));
        return false;
    }
    uint32_t crc = 0;
    const bool finished = converter->Finish(crc);
    QuarnDelete(converter, kMemFile);
    if (!finished || GetResult() != 0)
        return false;

    if (m_CRC != 0 && crc != 0)
    {
        if (m_CRC != crc)
        {
            SetResult(kAssetBundleLoadInvalidCRC,
                      FormatString("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'",
                                   m_CRC, crc, GetPath().c_str())
                          .c_str());
            return false;
        }
        // Checked while converting: the stored file is not read back for it.
        m_CRC = 0;
    }
    if (m_CRC != 0 && !m_CacheEntryName.empty())
    {
        // Not checked while converting: the written file is checked before it may replace a cached entry.
        if (OpenArchiveFromFile(JoinPath(m_ArchiveFilePath, "__data").c_str()) != 0)
            return false;
        DestroyArchive();
        m_CRC = 0;
    }
    if (!CommitToCache())
        return false;
    return OpenArchiveFromFile(JoinPath(m_ArchiveFilePath, "__data").c_str()) == 0;
}

bool AssetBundleLoadFromStreamAsyncOperation::CreateOutputFile(ArchiveStorageConverter& converter,
                                                               ArchiveStorageReader& reader)
{
    m_ArchiveSize.store(reader.GetHeader().totalSize, std::memory_order_release);
    int32_t failure = kAssetBundleLoadCacheFailed;
    if (PrepareCacheFolder(converter) || PrepareMemoryFolder(converter))
    {
        SetPathFlags(m_ArchiveFilePath.c_str(), kDataFolderFlags, kDataFolderFlags);
        const LabelledString lockPath = JoinPath(m_ArchiveFilePath, "__lock");
        if (m_LockFile.Open(lockPath.c_str(), kFileOpenWrite, 0))
        {
            m_LockFile.Lock(kFileLockExclusive);
            const int codec = IsDownloadCacheCompressionOn() ? kCompressionLz4 : kCompressionNone;
            const LabelledString dataPath = JoinPath(m_ArchiveFilePath, "__data");
            if (converter.BeginArchiveFile(dataPath.c_str(), codec, kStoredChunkSize))
                return true;
            failure = kAssetBundleLoadDecompressFailed;
        }
    }
    SetResult(failure);
    return false;
}

bool AssetBundleLoadFromStreamAsyncOperation::ValidateDirectory(ArchiveStorageConverter& converter)
{
    bool serialized = false;
    for (const ArchiveNode& node : converter.GetNodes())
    {
        // The first path names the mount folder and every path a file under it.
        if (!IsSafeArchiveName(node.path))
        {
            SetResult(kAssetBundleLoadNotValid);
            return false;
        }
        serialized = serialized || (node.flags & kArchiveNodeSerializedFile) != 0;
    }
    if (serialized)
        return true;
    SetResult(kAssetBundleLoadNotValid);
    return false;
}

bool AssetBundleLoadFromStreamAsyncOperation::PrepareCacheFolder(ArchiveStorageConverter& converter)
{
    if (m_CacheEntryName.empty())
        return false;
    if (!IsSinglePathComponent(m_CacheEntryName))
    {
        // The entry folder is the cache folder joined with the name: anything else could leave the cache.
        WarningString(FormatString("Refusing cache entry name '%s': it is not a single path component",
                                   m_CacheEntryName.c_str()));
        return false;
    }
    IDownloadCache* cache = GetCurrentDownloadCache();
    if (cache == nullptr)
        return false;
    const LabelledString entryFolder = cache->GetFolderPath(m_CacheEntryName.c_str(), false);
    if (entryFolder.empty())
        return false;
    // An entry a loaded bundle reads from is kept: this download is not cached. Any other existing entry is
    // replaced only once this one is committed.
    if (cache->IsInUse(entryFolder.c_str()))
        return false;
    const uint64_t needed = converter.GetExpectedArchiveSize();
    if (cache->GetFreeSpace() < needed && !cache->FreeSpace(needed))
    {
        WarningString("Not enough space in cache to write file.");
        return false;
    }
    const LabelledString folder = cache->GetTempFolderPath();
    if (folder.empty())
    {
        WarningString(FormatString("Couldn't create temporary cache directory '%s'!", folder.c_str()));
        return false;
    }
    // Until it is committed the folder is this load's own: released or failed, the load removes it.
    m_ArchiveFilePath = folder;
    m_ArchiveFileInCache = false;
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::PrepareMemoryFolder(ArchiveStorageConverter& converter)
{
    // This download will not be cached.
    m_CacheEntryName.clear();
    GetFileSystem().GetMemoryFileSystem();
    const LabelledString base = JoinPath("mem:/", MemoryFolderName(converter));
    const LabelledString folder = CreateTemporaryCacheDirectory(base.c_str(), kMemoryFolderAttempts);
    if (folder.empty())
        return false;
    m_ArchiveFilePath = folder;
    m_ArchiveFileInCache = false;
    return true;
}

void AssetBundleLoadFromStreamAsyncOperation::RemoveLockFile()
{
    if (!m_LockFile.IsOpen())
        return;
    m_LockFile.Lock(kFileLockUnlock);
    m_LockFile.Close();
    DeletePathRecursive(JoinPath(m_ArchiveFilePath, "__lock").c_str());
}

bool AssetBundleLoadFromStreamAsyncOperation::CommitToCache()
{
    if (m_CacheEntryName.empty())
        return true;
    IDownloadCache* cache = GetCurrentDownloadCache();
    const char* const files[] = {"__data"};
    const uint64_t headerBytes = cache != nullptr ? cache->WriteEntryInfo(m_ArchiveFilePath.c_str(), files, 1) : 0;
    if (headerBytes == 0)
    {
        SetResult(kAssetBundleLoadCacheFailed,
                  FormatString("Couldn't write cache header file when caching AssetBundle '%s'.", GetPath().c_str())
                      .c_str());
        return false;
    }
    const uint64_t dataBytes = GetFileLength(JoinPath(m_ArchiveFilePath, "__data").c_str());
    RemoveLockFile();
    const LabelledString cacheFolder = cache->GetFolderPath("", true);
    if (cacheFolder.empty())
    {
        SetResult(kAssetBundleLoadCacheFailed,
                  FormatString("Couldn't create cache folder '%s' when caching AssetBundle '%s'.",
                               m_ArchiveFilePath.c_str(), GetPath().c_str())
                      .c_str());
        return false;
    }
    const LabelledString entryFolder = JoinPath(cacheFolder, m_CacheEntryName);
    if (cache->IsInUse(entryFolder.c_str()))
    {
        // A bundle loaded from the entry meanwhile: it is kept, and this load reads its own folder uncached.
        m_CacheEntryName.clear();
        return true;
    }
    if (DirectoryExistsAtPath(entryFolder.c_str()) && !DeletePathRecursive(entryFolder.c_str()))
    {
        SetResult(kAssetBundleLoadCacheFailed,
                  FormatString("Couldn't remove existing cached file '%s'.", entryFolder.c_str()).c_str());
        return false;
    }
    if (!cache->MoveFolder(m_ArchiveFilePath.c_str(), entryFolder.c_str()))
    {
        SetResult(kAssetBundleLoadCacheFailed,
                  FormatString("Couldn't move cache data '%s' into place '%s' when caching AssetBundle '%s'.",
                               m_ArchiveFilePath.c_str(), entryFolder.c_str(), GetPath().c_str())
                      .c_str());
        return false;
    }
    QuarnSetNoBackupFlag(JoinPath(entryFolder, "__data").c_str(), true);
    cache->MarkInUse(entryFolder.c_str());
    cache->AddEntry(entryFolder.c_str(), headerBytes + dataBytes);
    m_ArchiveFilePath = entryFolder;
    m_ArchiveFileInCache = true;
    return true;
}
