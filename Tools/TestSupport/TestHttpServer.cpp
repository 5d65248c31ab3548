/*
 * Serves scripted HTTP answers over real loopback sockets, using one accepting thread and one
 * worker thread per connection. The constructor binds and starts AcceptLoop, which hands each
 * accepted socket to Serve; Serve reads one request, logs it, has Answer send the routed response
 * and closes the socket. m_Mutex guards the routes, the request log, the open sockets and the stop
 * flag, while m_Arrived signals both a new request and the stop. Stop sets the flag, wakes blocked
 * threads and joins the acceptor before the workers.
 */
#include "Tools/TestSupport/TestHttpServer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because this form of std::equal reads as many characters of b
    // as a has. The casts matter since tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const char* StockReason(int status)
{
    switch (status)
    {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    // Any other code still gets a well-formed status line, for example "HTTP/1.1 503 Status".
    default: return "Status";
    }
}

bool SendAll(int socket, const char* bytes, size_t length)
{
    while (length != 0)
    {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that
        // has hung up into an error return; without it SIGPIPE could end the whole test program.
        const ssize_t sent = ::send(socket, bytes, length, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

std::string Trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        --end;
    return text.substr(begin, end - begin);
}

// A request head larger than this is refused (the connection closes).
constexpr size_t kMaxHeadBytes = 1 << 20;
} // namespace

std::string TestHttpRequest::Header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (EqualsIgnoringCase(key, name))
            return value;
    return {};
}

// Tells a header sent with an empty value from one not sent at all; Header returns an empty string
// for both.
bool TestHttpRequest::HasHeader(const std::string& name) const
{
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return EqualsIgnoringCase(h.first, name); });
}

TestHttpServer::TestHttpServer()
{
    m_Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, so servers can run side by side; getsockname then
    // reads back the one chosen.
    address.sin_port = 0;
    socklen_t size = sizeof(address);
    if (m_Listener < 0 || ::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_Listener, 64) != 0 || ::getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    {
        std::fprintf(stderr, "test server: cannot listen on the loopback: %s\n", std::strerror(errno));
        if (m_Listener >= 0)
            ::close(m_Listener);
        m_Listener = -1;
        return;
    }
    m_Port = ntohs(address.sin_port);
    // Started last, because AcceptLoop reads m_Listener without the lock. After a failed setup no
    // thread exists, which is why Stop checks joinable.
    m_Acceptor = std::thread([this] { AcceptLoop(); });
}

TestHttpServer::~TestHttpServer()
{
    Stop();
}

void TestHttpServer::Route(const std::string& path, const TestHttpResponse& response)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Routes[path] = response;
}

void TestHttpServer::Redirect(const std::string& path, const std::string& location, int status)
{
    TestHttpResponse response;
    response.status = status;
    // The rfind call is a starts-with test: "/b" becomes a full URL on this server, and anything
    // else is sent unchanged.
    response.headers.emplace_back("Location", location.rfind("/", 0) == 0 ? Url(location) : location);
    response.body = "moved";
    Route(path, response);
}

std::string TestHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_Port) + path;
}

std::vector<TestHttpRequest> TestHttpServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

bool TestHttpServer::WaitForRequests(size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The condition is tested before waiting, so a count already reached returns at once; the
    // result is false when time runs out first.
    return m_Arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_Requests.size() >= count; });
}

void TestHttpServer::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // A second call, such as the destructor's after an explicit Stop, ends here.
        if (m_Stopping)
            return;
        m_Stopping = true;
        // Shutting a socket down makes a worker blocked in recv or send return, so the joins below
        // can finish. Closing is left to the worker that owns the socket.
        for (int socket : m_OpenSockets)
            ::shutdown(socket, SHUT_RDWR);
    }
    m_Arrived.notify_all();
    // The acceptor goes first because it is what adds to m_Workers; once it has ended, the list
    // can be walked without the lock.
    if (m_Acceptor.joinable())
        m_Acceptor.join();
    for (std::thread& worker : m_Workers)
        worker.join();
    m_Workers.clear();
    if (m_Listener >= 0)
        ::close(m_Listener);
    m_Listener = -1;
}

void TestHttpServer::AcceptLoop()
{
    for (;;)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Stopping)
                return;
        }
        pollfd listener{m_Listener, POLLIN, 0};
        // The 20 ms limit brings the loop back to the stop flag even when nobody connects.
        if (::poll(&listener, 1, 20) <= 0)
            continue;
        const int socket = ::accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        // The flag check and the registration share one lock. A socket is therefore either listed
        // in time for Stop to shut it down, or closed here.
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Stopping)
        {
            ::close(socket);
            return;
        }
        m_OpenSockets.push_back(socket);
        m_Workers.emplace_back([this, socket] { Serve(socket); });
    }
}

void TestHttpServer::Serve(int socket)
{
    std::string input;
    char buffer[16384];
    size_t headEnd = std::string::npos;
    // A read can end anywhere, so the whole input is searched again after each one. Bytes past the
    // blank line already belong to the body.
    while ((headEnd = input.find("\r\n\r\n")) == std::string::npos && input.size() < kMaxHeadBytes)
    {
        const ssize_t got = ::recv(socket, buffer, sizeof(buffer), 0);
        if (got <= 0)
            break;
        input.append(buffer, static_cast<size_t>(got));
    }
    if (headEnd != std::string::npos)
    {
        TestHttpRequest request;
        const std::string head = input.substr(0, headEnd);
        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const size_t space = requestLine.find(' ');
        const size_t secondSpace = requestLine.find(' ', space + 1);
        request.method = requestLine.substr(0, space);
        // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters
        // from 4: "/a?x=1".
        request.target = requestLine.substr(space + 1, secondSpace - space - 1);
        while (lineEnd != std::string::npos && lineEnd < head.size())
        {
            const size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const size_t colon = line.find(':');
            if (colon != std::string::npos)
                request.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
        }
        request.body = input.substr(headEnd + 4);
        const std::string length = request.Header("Content-Length");
        const size_t wanted = length.empty() ? 0 : std::stoul(length);
        // If the client closes early, the request is still logged and answered with the shorter
        // body.
        while (request.body.size() < wanted)
        {
            const ssize_t got = ::recv(socket, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            request.body.append(buffer, static_cast<size_t>(got));
        }
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Logged before the answer goes out, so a test that has received its response also
            // finds the request in Requests().
            m_Requests.push_back(request);
        }
        m_Arrived.notify_all();
        Answer(socket, request);
    }
    // Held until the socket is closed. The system may reuse the number after that, and Stop must
    // not shut down a stranger's descriptor through a stale entry.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_OpenSockets.erase(std::remove(m_OpenSockets.begin(), m_OpenSockets.end(), socket), m_OpenSockets.end());
    ::shutdown(socket, SHUT_WR);
    ::close(socket);
}

void TestHttpServer::Answer(int socket, const TestHttpRequest& request)
{
    TestHttpResponse response;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const std::string path = request.target.substr(0, request.target.find('?'));
        const auto route = m_Routes.find(path);
        if (route == m_Routes.end())
        {
            response.status = 404;
            response.body = "no route";
        }
        else
        {
            // Works on a copy, so slow sending holds no lock and Route can replace the entry
            // meanwhile.
            response = route->second;
        }
    }
    if (!response.raw.empty())
    {
        SendAll(socket, response.raw.data(), response.raw.size());
        return;
    }
    if (!response.authorization.empty() && request.Header("Authorization") != response.authorization)
    {
        // Resetting the whole response also drops its entity tag, chunking and cut, so a refused
        // request gets neither a 304 nor an ETag.
        response = TestHttpResponse{};
        response.status = 401;
        response.headers.emplace_back("WWW-Authenticate", "Basic realm=\"test\"");
        response.body = "who are you";
    }
    if (!response.entityTag.empty())
    {
        if (request.Header("If-None-Match") == response.entityTag)
        {
            response.status = 304;
            // Clearing a scripted reason lets the stock "Not Modified" take its place.
            response.reason.clear();
            response.body.clear();
        }
        response.headers.emplace_back("ETag", response.entityTag);
    }
    const bool bodyless = request.method == "HEAD" || response.status == 304 || response.status == 204;
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " +
                       (response.reason.empty() ? StockReason(response.status) : response.reason) + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    // A HEAD request still gets the length of the body it is not sent.
    if (response.sendLength && response.status != 304 && response.status != 204)
    {
        const int64_t length =
            response.announcedLength >= 0 ? response.announcedLength : static_cast<int64_t>(response.body.size());
        head += "Content-Length: " + std::to_string(length) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    if (!SendAll(socket, head.data(), head.size()) || bodyless)
        return;
    size_t limit = response.body.size();
    // The cut leaves the announced length alone: with 10 body bytes cut after 6, the client is
    // told 10 and sees the connection close after 6.
    if (response.cutAfterBytes >= 0)
        limit = std::min(limit, static_cast<size_t>(response.cutAfterBytes));
    // With a limit of 6 and chunks of 4, the loop sends 4 bytes and then 2.
    const size_t step = response.chunkBytes == 0 ? std::max<size_t>(limit, 1) : response.chunkBytes;
    for (size_t offset = 0; offset < limit; offset += step)
    {
        if (response.chunkPauseMs > 0)
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            // Waiting releases the lock, and Stop's notification ends the pause early instead of
            // letting it run out.
            if (m_Arrived.wait_for(lock, std::chrono::milliseconds(response.chunkPauseMs), [&] { return m_Stopping; }))
                return;
        }
        if (!SendAll(socket, response.body.data() + offset, std::min(step, limit - offset)))
            return;
    }
}
