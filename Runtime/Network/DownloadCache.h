// DownloadCache: one cache folder of downloaded entries inside the download-cache folder, the naming of
// bundle entries, the temporary area entries are written in, the move of a finished entry into place, the
// entries' headers and their sizes, the entries in use and the freeing of space.
// DownloadCacheManager: the cache in use and the cache settings.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Loading/AssetBundles/DownloadCacheAccess.h"

/// The download-cache folder: "QuarnCache" inside the shell's caches folder; empty when that is unknown.
LabelledString GetDownloadCacheFolder();

class DownloadCache final : public IDownloadCache
{
public:
    /// Default maximum size of a cache: 4 GiB.
    static constexpr uint64_t kDefaultMaximumSize = uint64_t(4) << 30;
    /// Default expiration period of an entry: 150 days.
    static constexpr uint64_t kDefaultExpirationSeconds = 12960000;

    /// A cache whose folder is `name` inside the download-cache folder. Opening a cache sweeps the "Temp"
    /// folder: what is left there is the unfinished work of an earlier run.
    explicit DownloadCache(const char* name);

    /// The cache's folder joined with `relativeName` (the folder itself for an empty name); with `create`
    /// the folder is made (with its parents) when missing. Empty when the caches folder is unknown or the
    /// folder cannot be made.
    LabelledString GetFolderPath(const char* relativeName, bool create) const override;
    /// A new uniquely named folder inside the "Temp" folder of the download-cache folder; empty, with the
    /// error "Failed to get Caching Temp directory!", when the "Temp" folder cannot be made.
    LabelledString GetTempFolderPath() const override;
    /// Moves the folder `from` to `to`, refusing an existing destination; on success the moved folder
    /// loses its no-backup flag. Failures are logged.
    bool MoveFolder(const char* from, const char* to) const override;

    /// The entry name of a download: the 40-character lower-case hexadecimal SHA-1 digest of the URL's
    /// last path component (the text after the last "/", cut at its first "?") followed, when the hash is
    /// not all zero, by the hash's 32-character hexadecimal text. Being a digest, the name is always a single
    /// path component, whatever the URL holds.
    LabelledString GetEntryName(const char* url, const Hash128& hash) const override;

    /// The maximum size minus the used size; 0 once the used size has reached the maximum.
    uint64_t GetFreeSpace() const override;
    /// Under the cache mutex: deletes recorded entry folders that are neither in use nor locked (a "__lock"
    /// file inside), oldest first, until `bytes` are free; whether they are.
    bool FreeSpace(uint64_t bytes) override;
    /// Writes "__info" into `folder`: "-1", the current time, the file count and one file name per line;
    /// the bytes written, 0 on failure.
    uint64_t WriteEntryInfo(const char* folder, const char* const* files, size_t fileCount) override;
    void MarkInUse(const char* folder) override;
    /// Reads the entry's "__info": an entry older than the expiration period is deleted; any other is
    /// recorded with its size (a folder recorded before is replaced), its version (the number after the last
    /// "@" of the folder name) and its time.
    void AddEntry(const char* folder, uint64_t size) override;
    /// The folder is no longer in use; it stays.
    void ReleaseEntry(const char* folder);

    bool IsInUse(const char* folder) const override;
    uint64_t GetUsedSize() const;
    uint64_t GetMaximumSize() const;
    void SetMaximumSize(uint64_t bytes);
    size_t GetEntryCount() const;

private:
    struct Entry
    {
        LabelledString folder;
        uint64_t size;
        int32_t version;
        uint64_t time;
    };

    LabelledString m_Name;
    mutable Mutex m_Mutex;
    std::vector<Entry, stl_allocator<Entry, kMemNetwork>> m_Entries;
    std::set<LabelledString, std::less<LabelledString>, stl_allocator<LabelledString, kMemNetwork>> m_InUse;
    uint64_t m_UsedSize = 0;
    uint64_t m_MaximumSize = kDefaultMaximumSize;
    uint64_t m_ExpirationSeconds = kDefaultExpirationSeconds;
};

class DownloadCacheManager
{
public:
    DownloadCacheManager();
    ~DownloadCacheManager();
    DownloadCacheManager(const DownloadCacheManager&) = delete;
    DownloadCacheManager& operator=(const DownloadCacheManager&) = delete;

    /// The cache in use: "Shared" inside the download-cache folder.
    DownloadCache* GetCurrentCache() { return m_CurrentCache; }
    /// Whether entries are stored recompressed (on by default).
    bool GetCompression() const { return m_Compression; }

private:
    DownloadCache* m_CurrentCache;
    bool m_Compression = true;
};

/// The download-cache manager, created on first use.
DownloadCacheManager& GetDownloadCacheManager();

/// Makes the current cache of the download-cache manager the one the streamed asset-bundle loads use.
void InstallDownloadCacheHooks();
