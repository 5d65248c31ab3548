#include "Platform/Shell/WWWConnection.h"

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <curl/curl.h>

struct QuarnHeaderDictionary
{
    std::vector<std::pair<std::string, std::string>> entries;
};

namespace
{
std::atomic<const QuarnWWWConnectionCallbacks*> gCallbacks{nullptr};

// A response whose header block grows past either bound ends the transfer with an error: the engine keeps
// every header of a response, so a hostile server must not make it hold an unbounded amount.
constexpr size_t kMaxHeaderBytes = 256 * 1024;
constexpr size_t kMaxHeaderLines = 500;

void InitializeTransportOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    const size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string TrimEnd(std::string text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}
} // namespace

struct QuarnWWWConnection
{
    void* userData = nullptr;
    std::string method;
    std::string url;
    std::string user;
    std::string password;
    bool hasCredentials = false;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool manuallyHandleRedirect = false;

    // Held while a callback runs; an abort takes it, so once the abort returns no callback is running and none
    // starts (each tests `shouldAbort` under it).
    std::recursive_mutex callbackMutex;
    std::atomic<bool> shouldAbort{false};

    // The done state, set and tested under one lock.
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool started = false;
    bool done = false;

    std::thread thread;
    CURLM* multi = nullptr;

    // Connection-thread state.
    CURL* easy = nullptr;
    int64_t pendingStatus = 0;
    std::vector<std::pair<std::string, std::string>> pendingHeaders;
    size_t headerBytes = 0;
    size_t headerLines = 0;
    bool sawHttpResponse = false;
    bool responseReported = false;
    bool redirectReported = false;
    bool challengeAnswered = false;
    std::string responseHeader;
    int64_t status = 200;
    uint64_t expectedLength = 0;
    uint64_t lastWritten = 0;
    std::string failure;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    void SignalDone()
    {
        {
            std::lock_guard<std::mutex> lock(doneMutex);
            done = true;
        }
        doneSignal.notify_all();
    }

    /// Runs `call` with the installed callbacks unless the connection was aborted.
    template <typename Call>
    void Report(Call&& call)
    {
        std::lock_guard<std::recursive_mutex> lock(callbackMutex);
        const QuarnWWWConnectionCallbacks* callbacks = gCallbacks.load(std::memory_order_acquire);
        if (callbacks != nullptr && !shouldAbort.load(std::memory_order_acquire))
            call(*callbacks);
    }

    void HandleResponse();
    void Run();
};

void QuarnSetWWWConnectionCallbacks(const QuarnWWWConnectionCallbacks* callbacks)
{
    gCallbacks.store(callbacks, std::memory_order_release);
}

QuarnHeaderDictionary* QuarnCreateHeaderDictionary(uint32_t count)
{
    auto* dictionary = new QuarnHeaderDictionary;
    dictionary->entries.reserve(count);
    return dictionary;
}

void QuarnAddHeaderToDictionary(QuarnHeaderDictionary* dictionary, const char* key, const char* value)
{
    if (dictionary == nullptr || key == nullptr || value == nullptr)
        return;
    for (auto& entry : dictionary->entries)
    {
        if (entry.first == key)
        {
            entry.second = value;
            return;
        }
    }
    dictionary->entries.emplace_back(key, value);
}

void QuarnDestroyHeaderDictionary(QuarnHeaderDictionary* dictionary)
{
    delete dictionary;
}

const char* QuarnHTTPStatusReason(int64_t status)
{
    switch (status)
    {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non-Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown Status";
    }
}

QuarnWWWConnection* QuarnCreateWWWConnection(void* userData, const char* method, const QuarnHeaderDictionary* headers,
                                             const char* url)
{
    InitializeTransportOnce();
    auto* connection = new QuarnWWWConnection;
    connection->userData = userData;
    connection->method = method != nullptr ? method : "GET";
    connection->url = url != nullptr ? url : "";
    if (headers != nullptr)
        connection->headers = headers->entries;

    // A user name and password in the URL answer the server's challenge; the URL is requested without them.
    if (CURLU* parsed = curl_url())
    {
        if (curl_url_set(parsed, CURLUPART_URL, connection->url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
        {
            char* user = nullptr;
            char* password = nullptr;
            if (curl_url_get(parsed, CURLUPART_USER, &user, CURLU_URLDECODE) == CURLUE_OK && user != nullptr)
            {
                connection->user = user;
                if (curl_url_get(parsed, CURLUPART_PASSWORD, &password, CURLU_URLDECODE) == CURLUE_OK &&
                    password != nullptr)
                    connection->password = password;
                connection->hasCredentials = true;
                curl_url_set(parsed, CURLUPART_USER, nullptr, 0);
                curl_url_set(parsed, CURLUPART_PASSWORD, nullptr, 0);
                char* rebuilt = nullptr;
                if (curl_url_get(parsed, CURLUPART_URL, &rebuilt, 0) == CURLUE_OK && rebuilt != nullptr)
                    connection->url = rebuilt;
                curl_free(rebuilt);
            }
            curl_free(user);
            curl_free(password);
        }
        curl_url_cleanup(parsed);
    }
    return connection;
}

namespace
{
size_t OnHeaderLine(char* bytes, size_t size, size_t count, void* context)
{
    auto* connection = static_cast<QuarnWWWConnection*>(context);
    const size_t length = size * count;
    connection->headerBytes += length;
    if (connection->headerBytes > kMaxHeaderBytes || ++connection->headerLines > kMaxHeaderLines)
    {
        connection->failure = "The response header is too large";
        return 0;
    }
    const std::string line = TrimEnd(std::string(bytes, length));
    if (line.rfind("HTTP/", 0) == 0)
    {
        // A new response begins (an interim one, or the next of a redirect chain).
        const size_t space = line.find(' ');
        connection->pendingStatus = space == std::string::npos ? 0 : std::strtoll(line.c_str() + space + 1, nullptr, 10);
        connection->pendingHeaders.clear();
        connection->sawHttpResponse = true;
        return length;
    }
    if (!line.empty())
    {
        const size_t colon = line.find(':');
        if (colon != std::string::npos)
        {
            size_t value = colon + 1;
            while (value < line.size() && (line[value] == ' ' || line[value] == '\t'))
                ++value;
            connection->pendingHeaders.emplace_back(line.substr(0, colon), line.substr(value));
        }
        return length;
    }
    if (!connection->sawHttpResponse)
        return length;
    const int64_t status = connection->pendingStatus;
    if (status >= 100 && status < 200)
        return length;
    bool hasLocation = false;
    bool challenged = false;
    for (const auto& header : connection->pendingHeaders)
    {
        hasLocation = hasLocation || EqualsIgnoringCase(header.first, "Location");
        challenged = challenged || EqualsIgnoringCase(header.first, "WWW-Authenticate");
    }
    if (status == 401 && challenged && connection->hasCredentials && !connection->challengeAnswered)
    {
        // The first challenge is answered with the URL's credentials; a second one is the response.
        connection->challengeAnswered = true;
        return length;
    }
    const bool followed = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    if (followed && hasLocation && !connection->manuallyHandleRedirect)
        return length;
    connection->HandleResponse();
    if (followed && hasLocation && connection->manuallyHandleRedirect)
    {
        // Reported as the response; the redirect is not followed.
        connection->redirectReported = true;
        return 0;
    }
    return length;
}

size_t OnBody(char* bytes, size_t size, size_t count, void* context)
{
    auto* connection = static_cast<QuarnWWWConnection*>(context);
    const size_t length = size * count;
    if (connection->shouldAbort.load(std::memory_order_acquire))
        return 0;
    if (!connection->responseReported)
        connection->HandleResponse();
    const uint64_t expected = connection->expectedLength;
    connection->Report([&](const QuarnWWWConnectionCallbacks& callbacks) {
        if (callbacks.onData != nullptr)
            callbacks.onData(connection->userData, bytes, length, expected);
    });
    return length;
}

int OnProgress(void* context, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploadNow)
{
    auto* connection = static_cast<QuarnWWWConnection*>(context);
    if (connection->shouldAbort.load(std::memory_order_acquire))
        return 1;
    if (uploadTotal > 0 && static_cast<uint64_t>(uploadNow) != connection->lastWritten)
    {
        connection->lastWritten = static_cast<uint64_t>(uploadNow);
        connection->Report([&](const QuarnWWWConnectionCallbacks& callbacks) {
            if (callbacks.onBodySent != nullptr)
                callbacks.onBodySent(connection->userData, static_cast<uint64_t>(uploadNow), static_cast<uint64_t>(uploadTotal));
        });
    }
    return 0;
}
} // namespace

void QuarnWWWConnection::HandleResponse()
{
    responseReported = true;
    status = 200;
    if (sawHttpResponse)
    {
        status = pendingStatus;
        responseHeader.clear();
        responseHeader.reserve(1024);
        responseHeader += "Status: HTTP/1.1 ";
        responseHeader += std::to_string(status);
        responseHeader += ' ';
        responseHeader += QuarnHTTPStatusReason(status);
        responseHeader += '\n';
        int64_t announced = -1;
        std::string location;
        for (auto& [name, value] : pendingHeaders)
        {
            if (EqualsIgnoringCase(name, "Content-Length"))
            {
                char* end = nullptr;
                const unsigned long long parsed = std::strtoull(value.c_str(), &end, 10);
                announced = end != value.c_str() && value[0] != '-' ? static_cast<int64_t>(parsed) : -1;
            }
            if (EqualsIgnoringCase(name, "Location") && manuallyHandleRedirect)
            {
                // The target as an absolute URL, resolved against the URL that answered.
                char* effective = nullptr;
                curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
                if (CURLU* resolved = curl_url())
                {
                    char* absolute = nullptr;
                    if (curl_url_set(resolved, CURLUPART_URL, effective != nullptr ? effective : url.c_str(), 0) == CURLUE_OK &&
                        curl_url_set(resolved, CURLUPART_URL, value.c_str(), 0) == CURLUE_OK &&
                        curl_url_get(resolved, CURLUPART_URL, &absolute, 0) == CURLUE_OK && absolute != nullptr)
                        value = absolute;
                    curl_free(absolute);
                    curl_url_cleanup(resolved);
                }
            }
            responseHeader += name;
            responseHeader += ": ";
            responseHeader += value;
            responseHeader += '\n';
        }
        expectedLength = announced >= 1 && (status < 300 || status > 399) ? static_cast<uint64_t>(announced) : 0;
        if (status >= 400)
        {
            Report([&](const QuarnWWWConnectionCallbacks& callbacks) {
                if (callbacks.onError != nullptr)
                    callbacks.onError(userData, status, QuarnHTTPStatusReason(status));
            });
        }
    }
    else
    {
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        expectedLength = length >= 1 ? static_cast<uint64_t>(length) : 0;
    }
    const char* headerText = sawHttpResponse ? responseHeader.c_str() : nullptr;
    Report([&](const QuarnWWWConnectionCallbacks& callbacks) {
        if (callbacks.onResponse != nullptr)
            callbacks.onResponse(userData, status, expectedLength, headerText);
    });
}

void QuarnWWWConnection::Run()
{
    curl_slist* fields = nullptr;
    for (const auto& [name, value] : headers)
        fields = curl_slist_append(fields, (name + ": " + value).c_str());
    // The body goes at once, without waiting for the server's leave to send it.
    fields = curl_slist_append(fields, "Expect:");

    easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, fields);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,ftp,file");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, manuallyHandleRedirect ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (hasCredentials)
    {
        curl_easy_setopt(easy, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, password.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    }
    if (method == "HEAD")
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    else if (method != "GET" && method != "POST")
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (!body.empty())
    {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    else if (method == "POST")
    {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
    }

    curl_multi_add_handle(multi, easy);
    CURLcode result = CURLE_OK;
    for (;;)
    {
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        bool finished = false;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued))
        {
            if (message->msg == CURLMSG_DONE)
            {
                result = message->data.result;
                finished = true;
            }
        }
        if (finished || running == 0 || shouldAbort.load(std::memory_order_acquire))
            break;
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    if (!shouldAbort.load(std::memory_order_acquire) && !redirectReported)
    {
        if (result != CURLE_OK)
        {
            std::string message = failure;
            if (message.empty())
                message = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(result);
            Report([&](const QuarnWWWConnectionCallbacks& callbacks) {
                if (callbacks.onError != nullptr)
                    callbacks.onError(userData, -static_cast<int64_t>(result), message.c_str());
            });
        }
        else if (!responseReported)
        {
            HandleResponse();
        }
        Report([&](const QuarnWWWConnectionCallbacks& callbacks) {
            if (callbacks.onFinished != nullptr)
                callbacks.onFinished(userData);
        });
    }
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    easy = nullptr;
    curl_slist_free_all(fields);
    SignalDone();
}

void QuarnStartWWWConnection(QuarnWWWConnection* connection, const void* body, uint32_t length, bool synchronous)
{
    if (connection == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(connection->doneMutex);
        if (connection->started || connection->done)
            return;
        connection->started = true;
    }
    if (body != nullptr && length != 0)
        connection->body.assign(static_cast<const char*>(body), length);
    connection->manuallyHandleRedirect = synchronous;
    connection->multi = curl_multi_init();
    connection->thread = std::thread([connection] { connection->Run(); });
    if (synchronous)
        QuarnWaitForWWWConnection(connection);
}

bool QuarnIsWWWConnectionDone(QuarnWWWConnection* connection)
{
    if (connection == nullptr)
        return true;
    std::lock_guard<std::mutex> lock(connection->doneMutex);
    return connection->done;
}

void QuarnWaitForWWWConnection(QuarnWWWConnection* connection)
{
    if (connection == nullptr)
        return;
    std::unique_lock<std::mutex> lock(connection->doneMutex);
    if (!connection->started)
        return;
    connection->doneSignal.wait(lock, [connection] { return connection->done; });
}

void QuarnAbortWWWConnection(QuarnWWWConnection* connection)
{
    if (connection == nullptr)
        return;
    connection->shouldAbort.store(true, std::memory_order_release);
    {
        // Waits for a callback in progress to return; none starts after this.
        std::lock_guard<std::recursive_mutex> lock(connection->callbackMutex);
    }
    {
        std::lock_guard<std::mutex> lock(connection->doneMutex);
        connection->done = true;
        if (connection->multi != nullptr)
            curl_multi_wakeup(connection->multi);
    }
    connection->doneSignal.notify_all();
}

void QuarnDestroyWWWConnection(QuarnWWWConnection* connection)
{
    if (connection == nullptr)
        return;
    QuarnAbortWWWConnection(connection);
    if (connection->thread.joinable())
    {
        if (connection->thread.get_id() == std::this_thread::get_id())
        {
            // Destroyed from one of its own callbacks: the thread cannot wait for itself, so it is left to
            // end on its own (it was aborted) and keeps the connection.
            connection->thread.detach();
            return;
        }
        connection->thread.join();
    }
    if (connection->multi != nullptr)
        curl_multi_cleanup(connection->multi);
    delete connection;
}
