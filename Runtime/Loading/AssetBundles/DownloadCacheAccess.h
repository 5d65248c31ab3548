// The download cache as the streamed asset-bundle loads use it: the cache in use, its folders, the naming of
// entries and the move of a finished entry into place. The networking code installs the access; without it
// there is no cache and downloaded bundles are kept in memory.
#pragma once

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Math/Hash128.h"

class IDownloadCache
{
public:
    /// The cache's folder joined with `relativeName` (the folder itself for an empty name); with `create` the
    /// folder is made when missing. Empty when that fails.
    virtual LabelledString GetFolderPath(const char* relativeName, bool create) const = 0;
    /// A new uniquely named folder to write an entry in; empty when none can be made.
    virtual LabelledString GetTempFolderPath() const = 0;
    /// Moves a written entry folder into place, refusing an existing destination; failures are logged.
    virtual bool MoveFolder(const char* from, const char* to) const = 0;
    /// The entry name of a download: always a single path component.
    virtual LabelledString GetEntryName(const char* url, const Hash128& hash) const = 0;

protected:
    ~IDownloadCache() = default;
};

struct DownloadCacheHooks
{
    /// The cache in use; null when there is none.
    IDownloadCache* (*getCurrentCache)();
    /// Whether entries are stored recompressed.
    bool (*getCompression)();
};

/// Installs the access; null removes it.
void SetDownloadCacheHooks(const DownloadCacheHooks* hooks);
/// The cache in use, or null.
IDownloadCache* GetCurrentDownloadCache();
/// Whether cached entries are stored recompressed (on when no access is installed).
bool IsDownloadCacheCompressionOn();
