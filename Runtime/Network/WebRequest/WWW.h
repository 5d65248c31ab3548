// WWW: the engine's web request: one URL, an optional body and request headers; on the way back the bytes,
// the response headers, progress, the remaining time and an error text. Made by WWW::Create, counted
// atomically. A download that turns out to be a bundle archive feeds a bundle download stream as it arrives;
// a callback can wait, frame by frame, for the request to be done.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/Network/WebRequest/HeaderMaps.h"

class AssetBundleDownloadStream;
class AudioClip;
class Object;

class WWW
{
public:
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    /// A started request for `url` (a body is sent, with "POST", when `body` is set and `length` is at
    /// least 1) with a copy of `headers`; a URL beginning exactly "http" gets "X-Quarn-Version". The use-cache
    /// flag, hash and CRC matter only for a bundle archive. One reference, the caller's.
    static WWW* Create(const char* url, const void* body, int32_t length, const HeaderMap& headers,
                       bool useCache = false, const Hash128& cacheHash = Hash128{}, uint32_t crc = 0);
    static void Retain(WWW* request);
    /// The last reference destroys the request (aborting its transfer).
    static void Release(WWW* request);

    using DoneCallback = void (*)(Object* behaviour, void* userData);
    using DoneCleanup = void (*)(void* userData);
    /// Runs `callback(behaviour, userData)` once on the main thread, in a frame after the request is done
    /// (never at once); `cleanup(userData)` when the pending call goes. Tied to the behaviour's InstanceID.
    static void CallWhenDone(WWW* request, DoneCallback callback, Object* behaviour, void* userData,
                             DoneCleanup cleanup);

    /// Cancels the pending CallWhenDone calls of `behaviour` whose user data the predicate accepts (all when
    /// the predicate is null), running their clean-ups.
    static void CancelCallsWhenDone(int32_t behaviour, bool (*predicate)(void* userData, void* argument), void* argument);

    virtual const uint8_t* GetData() = 0;
    virtual const uint8_t* GetPartialData() = 0;
    virtual uint64_t GetSize() = 0;
    virtual uint64_t GetPartialSize() = 0;
    virtual double GetETA() = 0;
    /// Between these the partial data stays where it is and does not grow.
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    /// With a bundle stream, the stream's done state; else IsDownloadingDone.
    virtual bool IsDone();
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    /// Null while there is no error.
    virtual const char* GetError();
    virtual void SetError(const std::string& text);
    virtual std::string GetUrl() = 0;
    virtual std::string GetResponseHeaders();
    virtual bool IsContentComplete() = 0;
    virtual void BlockUntilDone() = 0;
    /// Set on the thread that delivers data, once.
    AssetBundleDownloadStream* GetBundleStream() const { return m_BundleStream.load(std::memory_order_acquire); }
    bool UsesCache() const;
    int32_t GetPriority() const { return m_Priority.load(std::memory_order_acquire); }
    void SetPriority(int32_t priority);
    AudioClip* GetAudioClip() const { return m_AudioClip; }
    void SetAudioClip(AudioClip* clip) { m_AudioClip = clip; }
    virtual bool IsDownloadingDone() = 0;

    /// On the thread that delivers data, after each chunk (and once with `finished` after the last): tests
    /// the first data for a bundle archive and hands a stream the bytes it has not seen.
    void FeedBundleStream(bool finished);
    /// The archive's size as its header states it; 0 without a stream.
    uint64_t GetBundleExpectedSize() const;

protected:
    WWW(bool useCache, const Hash128& cacheHash, uint32_t crc);
    virtual ~WWW();

    /// Ends a bundle stream that never got its final piece (a cancelled download), so it reports done.
    void EndBundleStream();

    std::string m_ErrorText;
    std::string m_ResponseHeaderText;

private:
    std::atomic<AssetBundleDownloadStream*> m_BundleStream{nullptr};
    bool m_SignatureTested = false;
    bool m_StreamEnded = false;
    uint64_t m_BytesFed = 0;
    AudioClip* m_AudioClip = nullptr;
    bool m_UseCache;
    Hash128 m_CacheHash;
    uint32_t m_Crc;
    std::atomic<int32_t> m_Priority{2};
    std::atomic<int32_t> m_ReferenceCount{1};
};
