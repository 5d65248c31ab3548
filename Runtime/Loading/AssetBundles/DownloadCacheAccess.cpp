// The installed download-cache access.
#include "Runtime/Loading/AssetBundles/DownloadCacheAccess.h"

#include <atomic>

namespace
{
std::atomic<const DownloadCacheHooks*> gHooks{nullptr};
} // namespace

void SetDownloadCacheHooks(const DownloadCacheHooks* hooks)
{
    // Only the pointer is stored, so the table must outlive its use. The release store pairs with
    // the acquire loads below: a reader that sees the pointer also sees the fields filled in
    // before it.
    gHooks.store(hooks, std::memory_order_release);
}

IDownloadCache* GetCurrentDownloadCache()
{
    // Loaded once, so the null tests and the call use the same table even if another is installed
    // meanwhile.
    const DownloadCacheHooks* hooks = gHooks.load(std::memory_order_acquire);
    return hooks != nullptr && hooks->getCurrentCache != nullptr ? hooks->getCurrentCache() : nullptr;
}

bool IsDownloadCacheCompressionOn()
{
    const DownloadCacheHooks* hooks = gHooks.load(std::memory_order_acquire);
    return hooks == nullptr || hooks->getCompression == nullptr || hooks->getCompression();
}

void ReleaseDownloadCacheEntry(const char* path)
{
    const DownloadCacheHooks* hooks = gHooks.load(std::memory_order_acquire);
    if (hooks != nullptr && hooks->releaseEntry != nullptr && path != nullptr)
        hooks->releaseEntry(path);
}
