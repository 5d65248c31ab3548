// WebRequestConnection: a web request's side of the shell's HTTP connection. It starts the connection with
// the verb, headers and body, and takes the shell's reports on the connection thread: the status and header
// text into the request's status record, the chunks into the download handler, errors into its error text.
// Every report runs under the request's lock, and an abort waits for a report in progress, so none reaches
// the handlers once the request has aborted.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "Runtime/Network/WebRequest/HeaderMaps.h"

class DownloadHandler;
class StatusHelper;
class UploadHandler;
struct QuarnWWWConnection;

/// Where the status code and the parsed response headers go.
struct WebRequestStatusRecord
{
    StatusHelper* status = nullptr;
    CaseInsensitiveHeaderMap* headers = nullptr;
};

class WebRequestConnection
{
public:
    /// Answer of a refused start.
    static constexpr int kStartRefused = 17;

    /// `lock` is held by every report (the request's data lock).
    explicit WebRequestConnection(std::recursive_mutex& lock) : m_Lock(lock) {}
    ~WebRequestConnection();
    WebRequestConnection(const WebRequestConnection&) = delete;
    WebRequestConnection& operator=(const WebRequestConnection&) = delete;

    /// Creates and starts the shell connection (method codes of WebRequestMethodVerb); 0 when started,
    /// kStartRefused after an abort or when the upload handler has no data to read.
    int Start(const std::string& url, int32_t method, const char* customVerb, const CaseInsensitiveHeaderMap& headers,
              UploadHandler* upload, DownloadHandler* download, WebRequestStatusRecord* status);

    void OnResponse(int64_t status, uint64_t expectedLength, const char* headerText);
    void OnReceiveData(const void* bytes, uint64_t length, uint64_t expectedLength);
    void OnError(int64_t code, const char* text);
    void OnFinished();
    void OnBytesSent(uint64_t written, uint64_t expected);

    /// Stops the transfer: no report runs once this returns.
    void Abort();
    bool IsAborted() const { return m_Aborted.load(std::memory_order_acquire); }
    bool IsDone();
    void Wait();
    /// Under the request's lock.
    const std::string& GetErrorText() const { return m_ErrorText; }

private:
    std::recursive_mutex& m_Lock;
    UploadHandler* m_Upload = nullptr;
    DownloadHandler* m_Download = nullptr;
    WebRequestStatusRecord* m_Status = nullptr;
    std::string m_ErrorText;
    QuarnWWWConnection* m_Connection = nullptr;
    std::atomic<bool> m_Aborted{false};
    bool m_CompleteOnFinish = false;
};

/// The engine entry points the shell's connection layer calls (the user data is the WebRequestConnection).
void QuarnWWWOnResponse(void* userData, int64_t status, uint64_t expectedLength, const char* headerText);
void QuarnWWWOnData(void* userData, const void* bytes, uint64_t length, uint64_t expectedLength);
void QuarnWWWOnBodySent(void* userData, uint64_t written, uint64_t expected);
void QuarnWWWOnError(void* userData, int64_t code, const char* message);
void QuarnWWWOnFinished(void* userData);
