#include "Runtime/Network/WebRequest/WWW.h"

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Utilities/PlayerIdentity.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Loading/AssetBundles/AssetBundleDownloadStream.h"
#include "Runtime/Network/WebRequest/ShellWWW.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Scripting/Core/Coroutines/CoroutineDownloadHooks.h"

namespace
{
void InstallCoroutineDownloadHooks();
}

WWW* WWW::Create(const char* url, const void* body, int32_t length, const HeaderMap& headers, bool useCache,
                 const Hash128& cacheHash, uint32_t crc)
{
    InstallCoroutineDownloadHooks();
    HeaderMap copy = headers;
    if (url != nullptr && std::strncmp(url, "http", 4) == 0)
        copy["X-Quarn-Version"] = kQuarnVersion;
    return new ShellWWW(url != nullptr ? url : "", body, length, copy, useCache, cacheHash, crc);
}

void WWW::Retain(WWW* request)
{
    request->m_ReferenceCount.fetch_add(1, std::memory_order_seq_cst);
}

void WWW::Release(WWW* request)
{
    if (request->m_ReferenceCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete request;
}

WWW::WWW(bool useCache, const Hash128& cacheHash, uint32_t crc) : m_UseCache(useCache), m_CacheHash(cacheHash), m_Crc(crc)
{
}

WWW::~WWW()
{
    if (AssetBundleDownloadStream* stream = GetBundleStream())
        stream->Release();
}

bool WWW::IsDone()
{
    AssetBundleDownloadStream* stream = GetBundleStream();
    return stream != nullptr ? stream->IsDone() : IsDownloadingDone();
}

const char* WWW::GetError()
{
    if (m_ErrorText.empty())
    {
        AssetBundleDownloadStream* stream = GetBundleStream();
        if (stream == nullptr || !stream->IsFailed())
            return nullptr;
        m_ErrorText = std::string(stream->GetErrorText().c_str()) + " URL: " + GetUrl();
    }
    return m_ErrorText.c_str();
}

void WWW::SetError(const std::string& text)
{
    m_ErrorText = text;
}

std::string WWW::GetResponseHeaders()
{
    return m_ResponseHeaderText;
}

bool WWW::UsesCache() const
{
    AssetBundleDownloadStream* stream = GetBundleStream();
    return stream != nullptr ? stream->IsCached() : m_UseCache;
}

void WWW::SetPriority(int32_t priority)
{
    m_Priority.store(priority, std::memory_order_release);
    if (AssetBundleDownloadStream* stream = GetBundleStream())
        stream->SetPriority(priority);
}

uint64_t WWW::GetBundleExpectedSize() const
{
    AssetBundleDownloadStream* stream = GetBundleStream();
    return stream != nullptr ? stream->GetExpectedSize() : 0;
}

void WWW::FeedBundleStream(bool finished)
{
    if (m_StreamEnded)
        return;
    if (!m_SignatureTested)
    {
        m_SignatureTested = true;
        LockPartialData();
        // The received bytes read in place as a file.
        FileEntry entry = CreateMemoryFileEntry(kMemTempAlloc, 0, const_cast<uint8_t*>(GetPartialData()), GetPartialSize(), false);
        FileAccessor accessor;
        const bool archive = accessor.Open(entry, 0) && IsArchiveFile(accessor);
        accessor.Close();
        UnlockPartialData();
        if (archive)
        {
            auto* stream = QUARN_NEW(AssetBundleDownloadStream, kMemFile)(GetUrl().c_str(), m_CacheHash, m_Crc, m_UseCache);
            stream->SetPriority(GetPriority());
            stream->Retain();
            m_BundleStream.store(stream, std::memory_order_release);
        }
    }
    AssetBundleDownloadStream* stream = GetBundleStream();
    if (stream == nullptr)
        return;
    LockPartialData();
    const uint64_t size = GetPartialSize();
    stream->Feed(GetPartialData() + m_BytesFed, static_cast<int32_t>(size - m_BytesFed), finished);
    m_BytesFed = size;
    UnlockPartialData();
    m_StreamEnded = finished;
}

void WWW::EndBundleStream()
{
    if (GetBundleStream() != nullptr && !m_StreamEnded)
        FeedBundleStream(true);
}

namespace
{
struct DoneRecord
{
    WWW* request;
    WWW::DoneCallback callback;
    InstanceID behaviourID;
    void* userData;
    WWW::DoneCleanup cleanup;
};

void PollDone(Object* behaviour, void* userData);

bool IsRecord(void* userData, void* record)
{
    return userData == record;
}

void DisposeDone(void* userData)
{
    auto* record = static_cast<DoneRecord*>(userData);
    WWW::Release(record->request);
    if (record->cleanup != nullptr)
        record->cleanup(record->userData);
    QuarnDelete(record, kMemWebRequest);
}

struct CancelSelection
{
    DelayedCallPredicate predicate;
    void* argument;
};

bool IsSelected(void* userData, void* selection)
{
    const auto* chosen = static_cast<const CancelSelection*>(selection);
    return chosen->predicate == nullptr || chosen->predicate(static_cast<DoneRecord*>(userData)->userData, chosen->argument);
}

void WaitForDownload(void* download, DelayedCallFunction continuation, Object* behaviour, void* userData,
                     DelayedCallCleanupFunction cleanup)
{
    WWW::CallWhenDone(static_cast<WWW*>(download), continuation, behaviour, userData, cleanup);
}

const CoroutineDownloadHooks kCoroutineDownloadHooks = {WaitForDownload, WWW::CancelCallsWhenDone};

void InstallCoroutineDownloadHooks()
{
    SetCoroutineDownloadHooks(&kCoroutineDownloadHooks);
}

void PollDone(Object* behaviour, void* userData)
{
    auto* record = static_cast<DoneRecord*>(userData);
    if (!record->request->IsDone())
        return;
    record->callback(behaviour, record->userData);
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelCalls(record->behaviourID, PollDone, IsRecord, record);
}
} // namespace

void WWW::CancelCallsWhenDone(int32_t behaviour, bool (*predicate)(void* userData, void* argument), void* argument)
{
    CancelSelection selection{predicate, argument};
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelCalls(behaviour, PollDone, IsSelected, &selection);
}

void WWW::CallWhenDone(WWW* request, DoneCallback callback, Object* behaviour, void* userData, DoneCleanup cleanup)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
    {
        if (cleanup != nullptr)
            cleanup(userData);
        return;
    }
    Retain(request);
    const InstanceID id = behaviour != nullptr ? behaviour->GetInstanceID() : InstanceID(0);
    DoneRecord* record = QUARN_NEW(DoneRecord, kMemWebRequest){request, callback, id, userData, cleanup};
    manager->ScheduleCall(PollDone, id, record, DisposeDone, 10, 0.0f, -1.0f);
}
