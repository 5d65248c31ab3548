#include "Runtime/Network/WebRequest/WebRequestConnection.h"

#include "Platform/Shell/WWWConnection.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Network/WebRequest/DownloadHandler.h"
#include "Runtime/Network/WebRequest/StatusHelper.h"
#include "Runtime/Network/WebRequest/UploadHandler.h"

namespace
{
const QuarnWWWConnectionCallbacks kEntryPoints = {QuarnWWWOnResponse, QuarnWWWOnData, QuarnWWWOnBodySent,
                                                  QuarnWWWOnError, QuarnWWWOnFinished};

WebRequestConnection* Of(void* userData)
{
    return static_cast<WebRequestConnection*>(userData);
}
} // namespace

void QuarnWWWOnResponse(void* userData, int64_t status, uint64_t expectedLength, const char* headerText)
{
    Of(userData)->OnResponse(status, expectedLength, headerText);
}

void QuarnWWWOnData(void* userData, const void* bytes, uint64_t length, uint64_t expectedLength)
{
    Of(userData)->OnReceiveData(bytes, length, expectedLength);
}

void QuarnWWWOnBodySent(void* userData, uint64_t written, uint64_t expected)
{
    Of(userData)->OnBytesSent(written, expected);
}

void QuarnWWWOnError(void* userData, int64_t code, const char* message)
{
    Of(userData)->OnError(code, message);
}

void QuarnWWWOnFinished(void* userData)
{
    Of(userData)->OnFinished();
}

WebRequestConnection::~WebRequestConnection()
{
    if (m_Connection != nullptr)
        QuarnDestroyWWWConnection(m_Connection);
}

int WebRequestConnection::Start(const std::string& url, int32_t method, const char* customVerb,
                                const CaseInsensitiveHeaderMap& headers, UploadHandler* upload,
                                DownloadHandler* download, WebRequestStatusRecord* status)
{
    if (IsAborted())
        return kStartRefused;
    QuarnSetWWWConnectionCallbacks(&kEntryPoints);
    QuarnHeaderDictionary* dictionary = QuarnCreateHeaderDictionary(static_cast<uint32_t>(headers.size()));
    for (const auto& [name, value] : headers)
        QuarnAddHeaderToDictionary(dictionary, name.c_str(), value.c_str());
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        m_Upload = upload;
        m_Download = download;
        m_Status = status;
        m_CompleteOnFinish = download != nullptr;
    }
    m_Connection = QuarnCreateWWWConnection(this, WebRequestMethodVerb(method, customVerb), dictionary, url.c_str());
    QuarnDestroyHeaderDictionary(dictionary);

    dynamic_array<uint8_t> body(kMemWebRequest);
    if (upload != nullptr)
    {
        const uint64_t remaining = upload->GetRemaining();
        if (!body.resize_uninitialized(remaining))
            return kStartRefused;
        uint64_t filled = 0;
        while (filled < remaining)
        {
            const uint64_t wanted = remaining - filled;
            const uint32_t got = upload->Read(body.data() + filled, 1,
                                              static_cast<uint32_t>(wanted < UploadHandler::kReadFailed ? wanted : UploadHandler::kReadFailed - 1u));
            if (got == UploadHandler::kReadFailed)
                return kStartRefused;
            if (got == 0)
                break;
            filled += got;
        }
        body.resize_uninitialized(filled);
    }
    QuarnStartWWWConnection(m_Connection, body.empty() ? nullptr : body.data(), static_cast<uint32_t>(body.size()), false);
    return 0;
}

void WebRequestConnection::OnResponse(int64_t status, uint64_t expectedLength, const char* headerText)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_Status == nullptr)
        return;
    m_Status->status->SetStatusCode(status);
    if (headerText != nullptr)
        ParseHeaderText(*m_Status->headers, headerText);
    if (expectedLength != 0 && m_Download != nullptr)
        m_Download->OnReceiveContentLength(expectedLength);
}

void WebRequestConnection::OnReceiveData(const void* bytes, uint64_t length, uint64_t expectedLength)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (IsAborted() || m_Download == nullptr)
        return;
    if (m_Status != nullptr && m_Status->status->IsRedirect())
        return;
    if (expectedLength != 0)
        m_Download->OnReceiveContentLength(expectedLength);
    m_Download->OnReceiveData(bytes, length);
}

void WebRequestConnection::OnError(int64_t code, const char* text)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_Status != nullptr)
        m_Status->status->SetStatusCode(code);
    if (text != nullptr)
        m_ErrorText = text;
}

void WebRequestConnection::OnFinished()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_CompleteOnFinish && m_Download != nullptr)
    {
        m_CompleteOnFinish = false;
        m_Download->OnCompleteContent();
    }
    m_Download = nullptr;
}

void WebRequestConnection::OnBytesSent(uint64_t written, uint64_t)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_Upload != nullptr)
        m_Upload->OnBytesSent(written);
}

void WebRequestConnection::Abort()
{
    if (m_Connection == nullptr)
        return;
    QuarnAbortWWWConnection(m_Connection);
    m_Aborted.store(true, std::memory_order_release);
}

bool WebRequestConnection::IsDone()
{
    return QuarnIsWWWConnectionDone(m_Connection);
}

void WebRequestConnection::Wait()
{
    QuarnWaitForWWWConnection(m_Connection);
}
