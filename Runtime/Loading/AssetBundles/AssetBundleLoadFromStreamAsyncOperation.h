// AssetBundleLoadFromStreamAsyncOperation: the bundle load of a download, fed the received bytes piece by
// piece; its archive converter stores the bundle in the download cache or in the memory file system.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/Archive/IArchiveStorageConverterListener.h"
#include "Runtime/Files/FileHandle.h"
#include "Runtime/Loading/AssetBundles/AssetBundleLoadFromAsyncOperation.h"

class ArchiveStorageConverter;

/// FeedData and FinishData run on the thread that delivers the download; the listener calls run there or on
/// the converter's worker. SetPriority, GetProgress and GetArchiveSize may come from any thread.
class AssetBundleLoadFromStreamAsyncOperation : public AssetBundleLoadFromAsyncOperation,
                                                public IArchiveStorageConverterListener
{
public:
    /// Chunk size of the recompressed blocks written into the data folder.
    static constexpr uint32_t kStoredChunkSize = 131072;

    explicit AssetBundleLoadFromStreamAsyncOperation(const char* url);
    /// Stops and destroys the converter, then closes the lock file.
    ~AssetBundleLoadFromStreamAsyncOperation() override;

    /// Stores the priority and gives it to the converter's worker.
    void SetPriority(int32_t priority) override;
    /// The converter's progress; 0 without a converter, 1 once the bundle is made.
    float GetProgress() const override;

    /// Hands a received piece to the converter (the first call creates it; a piece of length 0 only does
    /// that). False once the load has failed or holds its archive, or when the converter refuses the piece.
    bool FeedData(const void* bytes, size_t length);
    /// Finishes the conversion, checks the CRC, commits the data folder to the download cache when an entry
    /// name is set, opens the stored archive and queues the bundle's completion on the preload manager.
    /// False, with an error recorded, on any failure.
    bool FinishData();
    /// The total archive size the archive's header states, once the converter has read it; 0 before.
    uint64_t GetArchiveSize() const { return m_ArchiveSize.load(std::memory_order_acquire); }

    /// Non-empty: store the bundle under that name in the download cache. Cleared when the bundle is kept
    /// in memory instead, so a name left after a successful finish means the bundle was cached.
    void SetCacheEntryName(const char* name) { m_CacheEntryName = name != nullptr ? name : ""; }
    const LabelledString& GetCacheEntryName() const { return m_CacheEntryName; }
    /// True: the converter runs on its own worker thread.
    void SetConvertInBackground(bool background) { m_ConvertInBackground = background; }
    bool GetConvertInBackground() const { return m_ConvertInBackground; }

    /// Chooses and opens the data folder and the converter's output file.
    bool CreateOutputFile(ArchiveStorageConverter& converter, ArchiveStorageReader& reader);
    /// Refuses an archive without a serialized file, or whose entry names would leave the mount folder.
    bool ValidateDirectory(ArchiveStorageConverter& converter);

    bool OnHeaderParsed(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) override
    {
        return CreateOutputFile(converter, reader);
    }
    bool OnDirectoryKnown(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        return ValidateDirectory(converter);
    }

private:
    /// ConvertAndCommit; on failure the folder written so far is removed.
    bool FinishConversion();
    /// Ends the conversion, checks the CRC, commits the entry to the cache and opens the archive.
    bool ConvertAndCommit();
    /// Deletes the data folder unless it is a committed cache entry or an archive is open on it.
    void RemoveUncommittedFolder();
    bool PrepareCacheFolder(ArchiveStorageConverter& converter);
    bool PrepareMemoryFolder(ArchiveStorageConverter& converter);
    bool CommitToCache();
    /// Unlocks, closes and deletes the data folder's lock file.
    void RemoveLockFile();

    /// Guards the converter pointer and every call on its worker thread record.
    mutable Mutex m_ConverterMutex;
    ArchiveStorageConverter* m_Converter = nullptr;
    FileHandle m_LockFile;
    LabelledString m_CacheEntryName;
    bool m_ConvertInBackground = false;
    std::atomic<uint64_t> m_ArchiveSize{0};
};
