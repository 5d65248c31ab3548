// AssetBundleDownloadStream: feeding the streamed bundle load, the live list and its per-frame walk.
#include "Runtime/Loading/AssetBundles/AssetBundleDownloadStream.h"

#include <new>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Loading/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Loading/AssetBundles/DownloadCacheAccess.h"

namespace
{
/// Guards the list links and every stream's reference count. Recursive: a stream completed during the walk
/// unlinks itself under the walk's lock.
Mutex g_ListMutex;
/// Head of the circular live list; null outside the runtime statics' lifetime.
AssetBundleDownloadStreamLink* g_Head = nullptr;

void CreateListStatic(void*)
{
    CreateAssetBundleDownloadStreamList();
}

void DestroyListStatic(void*)
{
    DestroyAssetBundleDownloadStreamList();
}

[[maybe_unused]] const bool g_ListRegistered =
    (RegisterRuntimeStatic(&CreateListStatic, &DestroyListStatic, 0, nullptr), true);

const LabelledString& EmptyText()
{
    static const LabelledString kEmpty;
    return kEmpty;
}
} // namespace

void CreateAssetBundleDownloadStreamList()
{
    AutoLock lock(g_ListMutex);
    if (g_Head != nullptr)
        return;
    g_Head = new AssetBundleDownloadStreamLink;
    g_Head->previous = g_Head;
    g_Head->next = g_Head;
}

void DestroyAssetBundleDownloadStreamList()
{
    AutoLock lock(g_ListMutex);
    if (g_Head == nullptr)
        return;
    // The list takes no reference of the streams it lists: they are only unlinked, and their holders'
    // releases free them.
    for (AssetBundleDownloadStreamLink* link = g_Head->next; link != g_Head;)
    {
        AssetBundleDownloadStreamLink* next = link->next;
        link->previous = nullptr;
        link->next = nullptr;
        link = next;
    }
    g_Head->previous = g_Head;
    g_Head->next = g_Head;
    delete g_Head;
    g_Head = nullptr;
}

AssetBundleDownloadStream::AssetBundleDownloadStream(const char* url, const Hash128& hash, uint32_t crc,
                                                     bool useCache)
{
    m_Operation = new AssetBundleLoadFromStreamAsyncOperation(url);
    if (useCache)
    {
        if (const IDownloadCache* cache = GetCurrentDownloadCache())
            m_Operation->SetCacheEntryName(cache->GetEntryName(url, hash).c_str());
    }
    m_Operation->SetCRC(crc);
    m_Operation->SetConvertInBackground(true);

    AutoLock lock(g_ListMutex);
    if (g_Head == nullptr)
    {
        // Outside the runtime statics no per-frame walk sees the stream; only WaitForCompletion finishes it.
        ErrorString("AssetBundleDownloadStream created while the download stream list does not exist");
        return;
    }
    previous = g_Head->previous;
    next = g_Head;
    g_Head->previous->next = this;
    g_Head->previous = this;
}

AssetBundleDownloadStream::~AssetBundleDownloadStream()
{
    if (m_Operation != nullptr)
    {
        // The stream owns both references the operation was created with.
        m_Operation->Release();
        m_Operation->Release();
        m_Operation = nullptr;
    }
}

void AssetBundleDownloadStream::Retain()
{
    AutoLock lock(g_ListMutex);
    ++m_ReferenceCount;
}

void AssetBundleDownloadStream::Release()
{
    g_ListMutex.Lock();
    if (--m_ReferenceCount > 0)
    {
        g_ListMutex.Unlock();
        return;
    }
    Unlink();
    g_ListMutex.Unlock();
    this->~AssetBundleDownloadStream();
    FreeLabelled(this, kMemFile);
}

void AssetBundleDownloadStream::Unlink()
{
    if (previous == nullptr)
        return;
    previous->next = next;
    next->previous = previous;
    previous = nullptr;
    next = nullptr;
}

bool AssetBundleDownloadStream::IsListed() const
{
    AutoLock lock(g_ListMutex);
    return previous != nullptr;
}

void AssetBundleDownloadStream::SetFailedFromOperation()
{
    // The first failure's text stays: readers on other threads may hold it once the flag is seen.
    if (IsFailed())
        return;
    const char* text = m_Operation != nullptr ? m_Operation->GetErrorMessage() : nullptr;
    m_ErrorText = text != nullptr ? text : "";
    m_Failed.store(true, std::memory_order_release);
}

void AssetBundleDownloadStream::Feed(const void* bytes, int32_t length, bool done)
{
    if (m_Operation == nullptr)
        return;
    if (length < 0)
    {
        ErrorString("AssetBundleDownloadStream: a received piece has a negative length");
        if (!IsFailed())
        {
            m_ErrorText = "Received a piece of negative length";
            m_Failed.store(true, std::memory_order_release);
        }
    }
    else if (!m_Operation->FeedData(bytes, size_t(length)))
        SetFailedFromOperation();

    if (!IsFailed() && done)
    {
        if (m_Operation->FinishData())
            m_Cached.store(!m_Operation->GetCacheEntryName().empty(), std::memory_order_release);
        else
            SetFailedFromOperation();
    }
    if (done)
        m_AllDataReceived.store(true, std::memory_order_release);
}

bool AssetBundleDownloadStream::IsDone() const
{
    if (IsFailed())
        return true;
    return m_AllDataReceived.load(std::memory_order_acquire) && m_Finished.load(std::memory_order_acquire);
}

const LabelledString& AssetBundleDownloadStream::GetErrorText() const
{
    return IsFailed() ? m_ErrorText : EmptyText();
}

uint64_t AssetBundleDownloadStream::GetExpectedSize() const
{
    return m_Operation != nullptr ? m_Operation->GetArchiveSize() : 0;
}

void AssetBundleDownloadStream::SetPriority(int32_t priority)
{
    if (m_Operation != nullptr)
        m_Operation->SetPriority(priority);
}

void AssetBundleDownloadStream::CompleteIfDone()
{
    if (IsFailed() || m_Operation == nullptr || !m_AllDataReceived.load(std::memory_order_acquire))
        return;
    m_Finished.store(true, std::memory_order_release);
    // Whether it is still listed is asked under the lock: a release on another thread may unlink it too.
    AutoLock lock(g_ListMutex);
    Unlink();
}

void AssetBundleDownloadStream::WaitForCompletion()
{
    while (!m_AllDataReceived.load(std::memory_order_acquire))
        Thread::Sleep(0.001);
    CompleteIfDone();
}

void CompleteFinishedAssetBundleDownloads()
{
    AutoLock lock(g_ListMutex);
    if (g_Head == nullptr)
        return;
    for (AssetBundleDownloadStreamLink* link = g_Head->next; link != g_Head;)
    {
        AssetBundleDownloadStreamLink* next = link->next;
        AssetBundleDownloadStream::FromLink(link)->CompleteIfDone();
        link = next;
    }
}
