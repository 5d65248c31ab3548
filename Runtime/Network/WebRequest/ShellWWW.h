// ShellWWW: the web request WWW::Create makes, carried by the shell's connection layer on a thread of its
// own. The body sits in an upload handler, the received bytes in a download buffer; progress, the remaining
// time and the error come from them. One lock (the partial-data lock) orders the connection thread's writes
// with every reader.
#pragma once

#include <mutex>
#include <string>

#include "Runtime/Network/WebRequest/DownloadHandler.h"
#include "Runtime/Network/WebRequest/HeaderMaps.h"
#include "Runtime/Network/WebRequest/StatusHelper.h"
#include "Runtime/Network/WebRequest/UploadHandler.h"
#include "Runtime/Network/WebRequest/WWW.h"
#include "Runtime/Network/WebRequest/WebRequestConnection.h"

class ShellWWW;

/// The body of a request; upload reports become the request's upload progress.
class ShellWWWUploadHandler : public UploadHandlerRaw
{
public:
    ShellWWWUploadHandler(ShellWWW& request, const void* data, uint64_t length)
        : UploadHandlerRaw(data, length), m_Request(request)
    {
    }
    void OnBytesSent(uint64_t written) override;

private:
    ShellWWW& m_Request;
};

/// The received bytes; each chunk updates the remaining time and feeds a bundle stream.
class ShellWWWDownloadBuffer : public DownloadHandlerBuffer
{
public:
    explicit ShellWWWDownloadBuffer(ShellWWW& request) : m_Request(request) {}
    uint64_t OnReceiveData(const void* bytes, uint64_t length) override;
    /// 0 stands for the bundle's size once a bundle stream knows it.
    void OnReceiveContentLength(uint64_t length) override;
    void OnCompleteContent() override;
    uint64_t GetContentLength() const override { return m_ExpectedLength; }
    float GetProgress() const override;

private:
    ShellWWW& m_Request;
    uint64_t m_ExpectedLength = 0;
};

class ShellWWW : public WWW
{
public:
    /// Starts the transfer (see WWW::Create).
    ShellWWW(const std::string& url, const void* body, int32_t length, const HeaderMap& headers, bool useCache,
             const Hash128& cacheHash, uint32_t crc);
    ~ShellWWW() override;

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override { return GetData(); }
    uint64_t GetSize() override;
    uint64_t GetPartialSize() override { return GetSize(); }
    double GetETA() override;
    void LockPartialData() override { m_Lock.lock(); }
    void UnlockPartialData() override { m_Lock.unlock(); }
    /// Stops the transfer; what arrived stays readable and a bundle stream gets its end.
    void Cancel() override;
    float GetProgress() override;
    /// 1.0 once response data arrived.
    float GetUploadProgress() override;
    /// The transfer's error; null without one.
    const char* GetError() override;
    std::string GetUrl() override { return m_Url; }
    std::string GetResponseHeaders() override;
    bool IsContentComplete() override;
    void BlockUntilDone() override;
    bool IsDownloadingDone() override;

    int64_t GetStatusCode() const { return m_Status.GetStatusCode(); }
    /// A response header (name without case); empty when absent.
    std::string GetResponseHeader(const std::string& name);
    uint64_t GetExpectedSize();
    /// The download buffer's room (bounded ahead of the data).
    uint64_t GetBufferCapacity();

private:
    friend class ShellWWWUploadHandler;
    friend class ShellWWWDownloadBuffer;

    std::recursive_mutex m_Lock;
    ShellWWWUploadHandler* m_Upload = nullptr;
    ShellWWWDownloadBuffer* m_Download = nullptr;
    WebRequestStatusRecord m_StatusRecord;
    std::string m_Url;
    StatusHelper m_Status;
    CaseInsensitiveHeaderMap m_ResponseHeaders;
    WebRequestConnection m_Connection;
    double m_StartTime = 0;
    double m_RemainingTime = 0;
    float m_UploadProgress = 0;
    bool m_DataReceived = false;
    std::string m_ErrorCopy;
};
