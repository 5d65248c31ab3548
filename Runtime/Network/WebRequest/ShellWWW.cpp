/*
 * Connects a request to its transport: the connection reports into the upload and download
 * handlers, and these update the request's progress, remaining time and bundle stream through a
 * back reference. Getters read that state under the partial-data lock. The constructor prepares
 * the handlers and the status record before it starts the connection, and the destructor stops the
 * connection before it releases them.
 */
#include "Runtime/Network/WebRequest/ShellWWW.h"

#include "Platform/Shell/MonotonicClock.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Loading/AssetBundles/AssetBundleDownloadStream.h"
#include "Runtime/Network/DownloadEstimate.h"

void ShellWWWUploadHandler::OnBytesSent(uint64_t written)
{
    const uint64_t size = GetSize();
    // For a 200-byte body, 50 bytes written give 0.25. The division is done in double so that
    // large sizes lose little precision before the result is narrowed.
    m_Request.m_UploadProgress = size != 0 ? static_cast<float>(static_cast<double>(written) / static_cast<double>(size)) : 1.0f;
}

uint64_t ShellWWWDownloadBuffer::OnReceiveData(const void* bytes, uint64_t length)
{
    m_Request.m_DataReceived = true;
    const uint64_t taken = DownloadHandlerBuffer::OnReceiveData(bytes, length);
    // Comes after the append, so the estimate counts this chunk too. The bundle stream is fed
    // last, when the new bytes are already in the buffer.
    m_Request.m_RemainingTime = EstimateRemainingDownloadSeconds(static_cast<int64_t>(GetDataLength()),
                                                                 static_cast<int64_t>(m_ExpectedLength), m_Request.m_StartTime);
    m_Request.FeedBundleStream(false);
    return taken;
}

void ShellWWWDownloadBuffer::OnReceiveContentLength(uint64_t length)
{
    // The announcement is repeated with the chunks, so a bundle size that becomes known during the
    // transfer is picked up by a later call.
    if (length == 0)
        length = m_Request.GetBundleExpectedSize();
    m_ExpectedLength = length;
    DownloadHandlerBuffer::OnReceiveContentLength(length);
}

void ShellWWWDownloadBuffer::OnCompleteContent()
{
    // The stream gets its final feed before the content is marked complete.
    m_Request.FeedBundleStream(true);
    DownloadHandlerBuffer::OnCompleteContent();
}

float ShellWWWDownloadBuffer::GetProgress() const
{
    if (IsContentComplete())
        return 1.0f;
    // 1000 of 4000 announced bytes give 0.25. The value is not clamped, so data beyond the length
    // would give more than 1.
    if (m_ExpectedLength != 0)
        return static_cast<float>(static_cast<double>(GetDataLength()) / static_cast<double>(m_ExpectedLength));
    // Without a length: half way until the first chunk, then the data over the room it took.
    const uint64_t capacity = GetCapacity();
    return capacity != 0 ? static_cast<float>(static_cast<double>(GetDataLength()) / static_cast<double>(capacity)) : 0.5f;
}

// The connection is given the lock by reference; m_Lock is declared before m_Connection, so it is
// built earlier and destroyed later.
ShellWWW::ShellWWW(const std::string& url, const void* body, int32_t length, const HeaderMap& headers, bool useCache,
                   const Hash128& cacheHash, uint32_t crc)
    : WWW(useCache, cacheHash, crc), m_Connection(m_Lock)
{
    m_StartTime = GetMonotonicSeconds();
    // A null body or a length below 1 leaves m_Upload null, and that later selects GET.
    if (body != nullptr && length >= 1)
        m_Upload = QUARN_NEW(ShellWWWUploadHandler, kMemWebRequest)(*this, body, static_cast<uint64_t>(length));
    m_Url = url;
    const CaseInsensitiveHeaderMap folded = FoldHeaderMap(headers);
    m_Download = QUARN_NEW(ShellWWWDownloadBuffer, kMemWebRequest)(*this);
    m_StatusRecord.status = &m_Status;
    m_StatusRecord.headers = &m_ResponseHeaders;
    // Starting comes last because reports may arrive on the connection thread from here on, and
    // they use the handlers and the status record.
    m_Connection.Start(m_Url, m_Upload != nullptr ? kWebRequestPost : kWebRequestGet, nullptr, folded, m_Upload,
                       m_Download, &m_StatusRecord);
}

ShellWWW::~ShellWWW()
{
    // After the abort no report of the connection runs, so the handlers can go.
    m_Connection.Abort();
    UploadHandler::Release(m_Upload);
    DownloadHandler::Release(m_Download);
}

const uint8_t* ShellWWW::GetData()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // The lock ends with this call, but the pointer goes into a buffer that moves when it grows.
    // During a transfer, hold LockPartialData for as long as the pointer is in use.
    return m_Download->GetData();
}

uint64_t ShellWWW::GetSize()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Download->GetDataLength();
}

double ShellWWW::GetETA()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Download->IsContentComplete() ? 0.0 : m_RemainingTime;
}

void ShellWWW::Cancel()
{
    // The abort comes before the lock is taken, since the connection shares that lock for its
    // reports.
    m_Connection.Abort();
    // No report runs any more: a bundle stream that never got its end gets it here, so that it is done.
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    EndBundleStream();
}

float ShellWWW::GetProgress()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Download->GetProgress();
}

float ShellWWW::GetUploadProgress()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Any response data counts as a finished upload, whatever the last upload report said.
    return m_DataReceived ? 1.0f : m_UploadProgress;
}

const char* ShellWWW::GetError()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // The text is copied into a member so that the returned pointer outlives the lock; the next
    // GetError call overwrites it.
    m_ErrorCopy = m_Connection.GetErrorText();
    return m_ErrorCopy.empty() ? nullptr : m_ErrorCopy.c_str();
}

std::string ShellWWW::GetResponseHeaders()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return FormatHeaderText(m_ResponseHeaders);
}

std::string ShellWWW::GetResponseHeader(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    const auto found = m_ResponseHeaders.find(name);
    return found != m_ResponseHeaders.end() ? found->second : std::string();
}

bool ShellWWW::IsContentComplete()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Download->IsContentComplete();
}

void ShellWWW::BlockUntilDone()
{
    // Waits without holding the lock, which the connection thread needs to deliver the rest. The
    // bundle stream is waited for second, because its input comes from that transfer.
    m_Connection.Wait();
    if (AssetBundleDownloadStream* stream = GetBundleStream())
        stream->WaitForCompletion();
}

bool ShellWWW::IsDownloadingDone()
{
    // An aborted request counts as done even if its content never became complete.
    if (m_Connection.IsAborted())
        return true;
    return m_Connection.IsDone() && IsContentComplete();
}

uint64_t ShellWWW::GetExpectedSize()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Answers 0 while no length is known, since the override does not fall back to the buffer's
    // room.
    return m_Download->GetContentLength();
}

uint64_t ShellWWW::GetBufferCapacity()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Download->GetCapacity();
}
