// DownloadCache: one cache folder of downloaded entries inside the download-cache folder, the naming of
// bundle entries, the temporary area entries are written in and the move of a finished entry into place.
// DownloadCacheManager: the cache in use and the cache settings.
#pragma once

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/Loading/AssetBundles/DownloadCacheAccess.h"

/// The download-cache folder: "QuarnCache" inside the shell's caches folder; empty when that is unknown.
LabelledString GetDownloadCacheFolder();

class DownloadCache final : public IDownloadCache
{
public:
    /// A cache whose folder is `name` inside the download-cache folder.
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

private:
    LabelledString m_Name;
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
