// A small HTTP/1.1 server for the tests of web requests: it listens on 127.0.0.1 at a port the system picks,
// answers each path with a scripted response (status, headers, a body sent with or without a length, in
// slow chunks, cut off part way, a redirect, an entity tag), closes every connection after one answer and
// logs every request it read. Each test (or benchmark) starts its own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct TestHttpResponse
{
    int status = 200;
    /// The reason text of the status line; empty picks a stock one.
    std::string reason;
    /// Sent in this order after the status line (besides "Content-Length" and "Connection: close").
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// Sends "Content-Length" of the body (or of `announcedLength`); else the end of the body is the close.
    bool sendLength = true;
    /// When not negative, the length announced instead of the body's own.
    int64_t announcedLength = -1;
    /// The body goes in pieces of this many bytes (0: at once), with this pause before each.
    size_t chunkBytes = 0;
    int chunkPauseMs = 0;
    /// When not negative, the connection closes after this many body bytes.
    int64_t cutAfterBytes = -1;
    /// When set, a request whose "If-None-Match" equals it gets 304 without a body; else the header
    /// "ETag" carries it.
    std::string entityTag;
    /// When set, a request whose "Authorization" is not this value gets a 401 basic challenge instead.
    std::string authorization;
    /// Bytes written instead of the whole response when not empty (headers, body, all).
    std::string raw;
};

/// One request as the server read it.
struct TestHttpRequest
{
    std::string method;
    std::string target;
    /// Names as sent, in the order sent.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    /// The first header whose name equals `name` ignoring ASCII case; empty when none.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

class TestHttpServer
{
public:
    /// Starts listening; a failure to bind is logged (Port() is 0 then, and every request fails).
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    /// The response for requests of this path (the target up to any "?"); others get 404 "no route".
    void Route(const std::string& path, const TestHttpResponse& response);
    /// A 302 (or `status`) to `location`, absolute or a path of this server.
    void Redirect(const std::string& path, const std::string& location, int status = 302);

    uint16_t Port() const { return m_Port; }
    /// "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(const std::string& path) const;

    /// A copy of the requests read so far, in arrival order.
    std::vector<TestHttpRequest> Requests() const;
    /// Waits (up to `timeoutMs`) until at least `count` requests have been read.
    bool WaitForRequests(size_t count, int timeoutMs = 5000) const;

    /// Closes the listener and every open connection, and joins the server's threads.
    void Stop();

private:
    void AcceptLoop();
    void Serve(int socket);
    void Answer(int socket, const TestHttpRequest& request);

    int m_Listener = -1;
    uint16_t m_Port = 0;
    bool m_Stopping = false;
    mutable std::mutex m_Mutex;
    mutable std::condition_variable m_Arrived;
    std::map<std::string, TestHttpResponse> m_Routes;
    std::vector<TestHttpRequest> m_Requests;
    std::vector<int> m_OpenSockets;
    std::vector<std::thread> m_Workers;
    std::thread m_Acceptor;
};
