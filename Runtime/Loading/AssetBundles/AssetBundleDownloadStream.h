// AssetBundleDownloadStream: a download that turned out to be a bundle archive, fed piece by piece into a
// streamed asset-bundle load while it arrives. Every live stream sits in one process-wide list, which the
// player loop walks once per frame to mark completed streams as finished.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Math/Hash128.h"

class AssetBundleLoadFromStreamAsyncOperation;

/// Links of the live list; the list's head is one too.
struct AssetBundleDownloadStreamLink
{
    AssetBundleDownloadStreamLink* previous = nullptr;
    AssetBundleDownloadStreamLink* next = nullptr;
};

/// Created by its request with QUARN_NEW under kMemFile; its last Release frees it. Feed runs on the thread
/// that delivers the data, CompleteIfDone on the main thread, the queries on any thread: the flags are
/// atomics, and the list mutex guards the list links and the reference count.
class AssetBundleDownloadStream : private AssetBundleDownloadStreamLink
{
public:
    /// Creates the load operation for `url` (cached under its download-cache entry name when `useCache`,
    /// else kept in memory; `crc` 0 means no check) and appends the stream to the live list. The reference
    /// count starts at 0: the creator retains it.
    AssetBundleDownloadStream(const char* url, const Hash128& hash, uint32_t crc, bool useCache);
    AssetBundleDownloadStream(const AssetBundleDownloadStream&) = delete;
    AssetBundleDownloadStream& operator=(const AssetBundleDownloadStream&) = delete;

    void Retain();
    /// The last reference unlinks, destroys and frees the stream.
    void Release();

    /// Hands a received piece to the load (a piece of length 0 too); `done` marks the final piece, after
    /// which the load is finished. A refused piece or a failed finish fails the stream.
    void Feed(const void* bytes, int32_t length, bool done);
    /// Failed, or all data received and marked finished by the main thread.
    bool IsDone() const;
    /// The bundle went to the download cache.
    bool IsCached() const { return m_Cached.load(std::memory_order_acquire); }
    bool IsFailed() const { return m_Failed.load(std::memory_order_acquire); }
    /// The load's error text, copied at the first failure; empty while none.
    const LabelledString& GetErrorText() const;
    /// The archive's total size as its header states it, once the load's converter has read the header; 0
    /// before that.
    uint64_t GetExpectedSize() const;
    /// Engine scale 0-4; passed to the load and its converter's worker.
    void SetPriority(int32_t priority);
    /// On the main thread: a stream whose final piece has been handled, and that has not failed, becomes
    /// finished and leaves the live list.
    void CompleteIfDone();
    /// Waits until the final piece has been handled, then CompleteIfDone.
    void WaitForCompletion();

    /// Linked in the live list.
    bool IsListed() const;
    AssetBundleLoadFromStreamAsyncOperation* GetOperation() const { return m_Operation; }

private:
    friend void CompleteFinishedAssetBundleDownloads();
    friend void CreateAssetBundleDownloadStreamList();
    friend void DestroyAssetBundleDownloadStreamList();

    static AssetBundleDownloadStream* FromLink(AssetBundleDownloadStreamLink* link)
    {
        return static_cast<AssetBundleDownloadStream*>(link);
    }

    /// Through Release only.
    ~AssetBundleDownloadStream();
    /// Copies the load's error text at the first failure and marks the stream failed.
    void SetFailedFromOperation();
    /// Under the list mutex: takes the stream out of the live list (links null); nothing when not listed.
    void Unlink();

    int32_t m_ReferenceCount = 0;
    std::atomic<bool> m_Finished{false};
    std::atomic<bool> m_AllDataReceived{false};
    std::atomic<bool> m_Failed{false};
    std::atomic<bool> m_Cached{false};
    LabelledString m_ErrorText;
    AssetBundleLoadFromStreamAsyncOperation* m_Operation = nullptr;
};

/// Once per frame, early, on the main thread: CompleteIfDone on every live stream.
void CompleteFinishedAssetBundleDownloads();

/// The live list's runtime-static callbacks (order 0): the head is made at start-up; at shutdown every
/// listed stream is unlinked (the list holds no reference; holders still release theirs) and the list is
/// dissolved.
void CreateAssetBundleDownloadStreamList();
void DestroyAssetBundleDownloadStreamList();
