// The cloud services' REST layer: a client holding a URL, an optional body, request headers and, after the
// exchange, a response code and headers; a downloader receiving the body and the outcome. WWWRestClient
// runs the exchange as a web request, polled once per frame on the main thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class FileAccessor;
class WWW;

namespace QuarnEngine::CloudWebService
{
/// Header names in byte order, one value per name.
using WWWRestHeaderMap = std::map<std::string, std::string>;

class RestDownloader;

class IRestDownloaderListener
{
public:
    virtual ~IRestDownloaderListener() = default;
    virtual void OnDownloadComplete(RestDownloader* downloader) = 0;
};

/// Takes the body and the outcome; the base keeps nothing.
class RestDownloader
{
public:
    virtual ~RestDownloader() = default;
    /// The bytes accepted.
    virtual uint64_t OnReceiveData(const void* bytes, uint64_t length);
    virtual void SetExpectedSize(uint64_t) {}
    /// Done and not failed, then the listener.
    virtual void OnSuccess();
    /// Done and failed, then the listener.
    virtual void OnFailure();
    bool IsDone() const { return m_Done; }
    bool HasFailed() const { return m_Failed; }
    /// Not done; the failed flag keeps its value until the next outcome.
    void Reset() { m_Done = false; }
    void SetListener(IRestDownloaderListener* listener) { m_Listener = listener; }

private:
    bool m_Done = false;
    bool m_Failed = false;
    IRestDownloaderListener* m_Listener = nullptr;
};

/// Writes the body into a file (from empty, without device backups); the file is closed at the outcome.
class RestFileDownloader : public RestDownloader
{
public:
    ~RestFileDownloader() override;
    /// Closes a previous file, counts from 0 and makes sure `path` exists; false when it cannot be created.
    virtual bool SetDestination(const std::string& path);
    /// 0 once the file could not be opened.
    uint64_t OnReceiveData(const void* bytes, uint64_t length) override;
    void SetExpectedSize(uint64_t size) override { m_ExpectedSize = size; }
    void OnSuccess() override;
    void OnFailure() override;
    uint64_t GetBytesWritten() const { return m_BytesWritten; }
    const std::string& GetDestination() const { return m_Path; }

private:
    void Close();

    bool m_DestinationSet = false;
    bool m_Opened = false;
    bool m_WriteFailed = false;
    std::string m_Path;
    FileAccessor* m_File = nullptr;
    uint64_t m_ExpectedSize = 0;
    uint64_t m_BytesWritten = 0;
};

class IRestClient
{
public:
    virtual ~IRestClient() = default;
    virtual void SetUrl(const std::string& url) = 0;
    /// The caller keeps the bytes alive until the request ends.
    virtual void SetPostData(const void* bytes, uint64_t length) = 0;
    virtual void Reset() = 0;
    virtual bool Get() = 0;
    virtual bool Post() = 0;
    virtual bool IsDone() = 0;
    virtual void Abort() {}
    virtual bool NeedsUpdate() { return false; }
    virtual void Update() {}
    virtual uint32_t GetResponseCode() = 0;
    virtual void SetDownloader(RestDownloader* downloader) = 0;
    virtual void SetRequestHeader(const std::string& name, const std::string& value) = 0;
    virtual void ClearRequestHeaders() = 0;
    /// Null when absent (exact name).
    virtual const std::string* GetRequestHeader(const std::string& name) const = 0;
    /// The exact name, else its upper-case form; null when neither is there.
    virtual const std::string* GetResponseHeader(const std::string& name) = 0;
};

/// What the base client keeps.
template <typename HeaderMap> class RestClient : public IRestClient
{
public:
    void SetUrl(const std::string& url) override { m_Url = url; }
    void SetPostData(const void* bytes, uint64_t length) override
    {
        m_Body = bytes;
        m_BodyLength = length;
    }
    void SetDownloader(RestDownloader* downloader) override { m_Downloader = downloader; }
    void SetRequestHeader(const std::string& name, const std::string& value) override { m_RequestHeaders[name] = value; }
    void ClearRequestHeaders() override { m_RequestHeaders.clear(); }
    const std::string* GetRequestHeader(const std::string& name) const override
    {
        const auto found = m_RequestHeaders.find(name);
        return found != m_RequestHeaders.end() ? &found->second : nullptr;
    }
    const HeaderMap& GetRequestHeaders() const { return m_RequestHeaders; }

protected:
    std::string m_Url;
    const void* m_Body = nullptr;
    uint64_t m_BodyLength = 0;
    RestDownloader* m_Downloader = nullptr;
    HeaderMap m_RequestHeaders;
};

/// Reads a response header text: an "HTTP…" line before any header gives the code (its second piece); a
/// line with ": " is a header stored under its upper-case name (a line's final carriage return dropped). An
/// error text then gives the code (its leading digits, 0 without); else a code still 0 is that of the
/// shell's "Status: HTTP/1.1 <code> …" line, or 200.
void ParseResponseHeaderText(const std::string& text, WWWRestHeaderMap& headers, uint32_t& code, const char* errorText);

class WWWRestClient : public RestClient<WWWRestHeaderMap>
{
public:
    /// 0 not yet known, 1 success (200-204), 2 failure.
    enum Result : uint32_t
    {
        kResultUnknown = 0,
        kResultSuccess = 1,
        kResultFailure = 2,
    };

    ~WWWRestClient() override;

    /// Forgets the response and releases the request; resets the downloader.
    void Reset() override;
    /// Sends the request (a POST when a body is set); false when no request could be made.
    bool Get() override { return Send(); }
    bool Post() override { return Send(); }
    bool IsDone() override;
    bool NeedsUpdate() override { return true; }
    /// Once the request is done (or failed before): the body and OnSuccess, or OnFailure, to the downloader.
    void Update() override;
    uint32_t GetResponseCode() override;
    const std::string* GetResponseHeader(const std::string& name) override;
    const WWWRestHeaderMap& GetResponseHeaders();
    uint32_t GetResult() const { return m_Result; }
    /// Success for the codes 200 to 204, failure for every other.
    static uint32_t ResultOf(uint32_t code) { return code - 200u <= 4u ? kResultSuccess : kResultFailure; }

private:
    bool Send();
    void ParseResponse();

    WWW* m_Request = nullptr;
    uint32_t m_ResponseCode = 0;
    uint32_t m_Result = kResultUnknown;
    WWWRestHeaderMap m_ResponseHeaders;
};
} // namespace QuarnEngine::CloudWebService
