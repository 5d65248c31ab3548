// The download cache as the streamed asset-bundle loads use it: the cache in use, its folders and free space,
// the naming of entries, the header of a committed entry, the move of a finished entry into place and the
// in-use bookkeeping. The networking code installs the access; without it there is no cache and downloaded
// bundles are kept in memory.
#pragma once

#include <cstddef>
#include <cstdint>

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
    /// The maximum size minus the used size; 0 once the used size has reached the maximum.
    virtual uint64_t GetFreeSpace() const = 0;
    /// Deletes entries that are neither in use nor locked until `bytes` are free; whether they are.
    virtual bool FreeSpace(uint64_t bytes) = 0;
    /// Writes the entry header "__info" for the listed files into `folder`; the bytes written, 0 on failure.
    virtual uint64_t WriteEntryInfo(const char* folder, const char* const* files, size_t fileCount) = 0;
    /// Marks an entry folder as in use, so that freeing space leaves it alone.
    virtual void MarkInUse(const char* folder) = 0;
    /// Whether a loaded bundle still reads from the entry folder: it must not be replaced then.
    virtual bool IsInUse(const char* folder) const = 0;
    /// Records a committed entry folder of `size` bytes.
    virtual void AddEntry(const char* folder, uint64_t size) = 0;

protected:
    ~IDownloadCache() = default;
};

struct DownloadCacheHooks
{
    /// The cache in use; null when there is none.
    IDownloadCache* (*getCurrentCache)();
    /// Whether entries are stored recompressed.
    bool (*getCompression)();
    /// Hands an entry folder back: it is no longer in use (the folder stays).
    void (*releaseEntry)(const char* path);
};

/// Installs the access; null removes it.
void SetDownloadCacheHooks(const DownloadCacheHooks* hooks);
/// The cache in use, or null.
IDownloadCache* GetCurrentDownloadCache();
/// Whether cached entries are stored recompressed (on when no access is installed).
bool IsDownloadCacheCompressionOn();
/// Hands an entry folder back to the cache; nothing without an access.
void ReleaseDownloadCacheEntry(const char* path);
