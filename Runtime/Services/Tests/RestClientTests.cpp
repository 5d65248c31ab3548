/*
 * Checks the HTTP side of the cloud code, from parsing response header text to running requests
 * whose bodies go to a downloader. A client is driven by calling Update from the test thread. The
 * downloader receives body bytes through OnReceiveData and then reports one outcome to its
 * listener, which the subclasses here record. The file downloader is tried both by calling its
 * methods directly and through a client, and the last test uses a downloader that brings its own
 * client and sends conditional requests.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"
#include "Runtime/Services/Cloud/RestClient.h"
#include "Runtime/Services/Cloud/WebFileDownloader.h"
#include "Tools/TestSupport/TestHttpServer.h"

namespace
{
using namespace QuarnEngine::CloudWebService;

TEST(RestResponse, TheCodeComesFromAStatusLineOrTheErrorTextAndHeadersAreStoredUpperCase)
{
    // Without an error text the code comes from a status line, or is 200 if none gives a number.
    // With one it is the number that text begins with, or 0, and the status in the headers is not
    // used: a 404 status with the error "Not Found" gives 0.
    const struct
    {
        const char* text;
        const char* error;
        uint32_t code;
        WWWRestHeaderMap headers;
    } cases[] = {
        {"HTTP/1.1 404 Not Found\nETag: \"x\"\n", nullptr, 404, {{"ETAG", "\"x\""}}},
        // The shell's own status line is a header; without an error the code is 200.
        {"Status: HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n", nullptr, 200,
         {{"STATUS", "HTTP/1.1 200 OK"}, {"CONTENT-TYPE", "text/plain"}}},
        // Below 400 the shell sends no error text: its status line gives the code, so a 304 is no success.
        {"Status: HTTP/1.1 304 Not Modified\r\nETag: \"v\"\r\n", nullptr, 304,
         {{"STATUS", "HTTP/1.1 304 Not Modified"}, {"ETAG", "\"v\""}}},
        {"Status: HTTP/1.1 500 Internal Server Error\r\n", "500 Internal Server Error", 500,
         {{"STATUS", "HTTP/1.1 500 Internal Server Error"}}},
        {"Status: HTTP/1.1 404 Not Found\r\n", "Not Found", 0, {{"STATUS", "HTTP/1.1 404 Not Found"}}},
        // Only the line's last carriage return goes.
        {"X: a\rb\r\r\n", nullptr, 200, {{"X", "a\rb\r"}}},
        // An "HTTP" line after a header is no status line; a line without ": " and a short one change nothing.
        {"A: 1\nHTTP/1.1 302 Found\nno separator\nx\n", nullptr, 200, {{"A", "1"}}},
        {"", nullptr, 200, {}},
        {"HTTP/1.1\n", nullptr, 200, {}},
    };
    for (const auto& c : cases)
    {
        WWWRestHeaderMap headers;
        // None of the cases expects 77, so a parser that left the code unset would be noticed.
        uint32_t code = 77;
        ParseResponseHeaderText(c.text, headers, code, c.error);
        EXPECT_EQ(code, c.code) << c.text;
        EXPECT_EQ(headers, c.headers) << c.text;
    }
    // Pairs of code and result: 1 is success, 2 is failure. 199 and 205 lie just outside the range
    // of success, and 0 is what an error text without a number gives.
    const std::pair<uint32_t, uint32_t> results[] = {{200, 1}, {204, 1}, {205, 2}, {199, 2}, {304, 2}, {0, 2}, {404, 2}};
    for (const auto& [code, result] : results)
        EXPECT_EQ(WWWRestClient::ResultOf(code), result) << code;
}

/// Keeps what it is given and the outcomes it saw.
class KeepingDownloader : public RestDownloader, public IRestDownloaderListener
{
public:
    // The downloader listens to itself, so each outcome is kept in the same object as the bytes it
    // belongs to.
    KeepingDownloader() { SetListener(this); }
    uint64_t OnReceiveData(const void* bytes, uint64_t length) override
    {
        body.append(static_cast<const char*>(bytes), length);
        // The return value is the number of bytes taken. Returning the full length accepts them
        // all, while the file downloader below returns 0 when it cannot write.
        return length;
    }
    void OnDownloadComplete(RestDownloader* downloader) override
    {
        // Adds an entry for each completion, so the list also shows a callback that came twice or
        // not at all.
        outcomes.push_back(downloader->HasFailed() ? "failure" : "success");
    }
    std::string body;
    std::vector<std::string> outcomes;
};

/// Polls as the main thread does once per frame; false after 10 s.
bool RunUntilDone(WWWRestClient& client, KeepingDownloader& downloader)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Asks the downloader and not the client, so the loop ends once the outcome has reached the
    // object the tests look at.
    while (!downloader.IsDone())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (client.NeedsUpdate())
            client.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(WWWRestClient, PostsAndGetsThroughAWebRequestAndHandsTheBodyOnlyOnSuccess)
{
    TestHttpServer server;
    TestHttpResponse data;
    data.body = "{\"ok\":true}";
    data.entityTag = "\"e1\"";
    server.Route("/data", data);
    TestHttpResponse missing;
    missing.status = 404;
    missing.body = "no such thing";
    server.Route("/missing", missing);

    WWWRestClient client;
    KeepingDownloader downloader;
    client.SetDownloader(&downloader);
    client.SetUrl(server.Url("/data"));
    // Passed on as a pointer and a length, so the string stays alive until the request is done.
    const std::string body = "{\"events\":[]}";
    client.SetPostData(body.data(), body.size());
    client.SetRequestHeader("Content-Type", "application/json");
    ASSERT_NE(client.GetRequestHeader("Content-Type"), nullptr);
    // Request headers are found only in the case they were set with. Response headers differ:
    // "ETag" is found below although the parser stores it as "ETAG".
    EXPECT_EQ(client.GetRequestHeader("content-type"), nullptr);
    ASSERT_TRUE(client.Post());
    ASSERT_TRUE(RunUntilDone(client, downloader));
    EXPECT_EQ(downloader.outcomes, (std::vector<std::string>{"success"}));
    EXPECT_EQ(downloader.body, data.body);
    EXPECT_EQ(client.GetResponseCode(), 200u);
    ASSERT_NE(client.GetResponseHeader("ETag"), nullptr);
    EXPECT_EQ(*client.GetResponseHeader("ETag"), "\"e1\"");

    // A 404 fails and its body is not handed on; the code is that of the error text ("Not Found": 0).
    client.SetUrl(server.Url("/missing"));
    // The same client is used again without post data. The Content-Type header set earlier is not
    // cleared and goes out with the GET as well, as the last check shows.
    client.SetPostData(nullptr, 0);
    // Emptied so that bytes found later can only come from the second request.
    downloader.body.clear();
    ASSERT_TRUE(client.Get());
    // Starting a request sets the downloader back to not done. Without that RunUntilDone would
    // return at once with the first request's result.
    EXPECT_FALSE(downloader.IsDone());
    ASSERT_TRUE(RunUntilDone(client, downloader));
    EXPECT_EQ(downloader.outcomes, (std::vector<std::string>{"success", "failure"}));
    EXPECT_TRUE(downloader.body.empty());
    EXPECT_EQ(client.GetResponseCode(), 0u);

    const std::vector<TestHttpRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].Header("Content-Type"), "application/json");
}
/// A file downloader that records its outcomes.
class KeepingFileDownloader : public RestFileDownloader, public IRestDownloaderListener
{
public:
    KeepingFileDownloader() { SetListener(this); }
    void OnDownloadComplete(RestDownloader* downloader) override
    {
        outcomes.push_back(downloader->HasFailed() ? "failure" : "success");
    }
    std::vector<std::string> outcomes;
};

// A path that cannot be opened gives an empty string, so a match with non-empty content also shows
// that the file exists.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(RestFileDownloader, WritesTheBodyFromEmptyAndRefusesWritesOnceItCannotOpen)
{
    // There is no fixture here, so the test creates the file system itself and destroys it at the
    // end.
    CreateFileSystem();
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/saved.bin";
    {
        // The inner block closes this stream before the downloader opens the same path. The old
        // text is longer than the five bytes written later, so a file that was not emptied would
        // show its tail.
        std::ofstream old(path);
        old << "an older and longer content";
    }
    KeepingFileDownloader downloader;
    ASSERT_TRUE(downloader.SetDestination(path));
    EXPECT_EQ(downloader.OnReceiveData("abc", 3), 3u);
    EXPECT_EQ(downloader.OnReceiveData("de", 2), 2u);
    // Called directly, as no client is involved yet; it ends the download and leads to the
    // listener's callback.
    downloader.OnSuccess();
    EXPECT_EQ(ReadFile(path), "abcde");
    EXPECT_EQ(downloader.GetBytesWritten(), 5u);
    EXPECT_EQ(downloader.outcomes, (std::vector<std::string>{"success"}));

    // A destination whose folder went away after it was set cannot be opened: every write takes nothing.
    const std::string gone = folder.Path() + "/gone";
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    ASSERT_TRUE(downloader.SetDestination(gone + "/file"));
    // Setting the destination has already created the file, so it must go before the folder can be
    // removed.
    ASSERT_EQ(unlink((gone + "/file").c_str()), 0);
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    EXPECT_EQ(downloader.OnReceiveData("abc", 3), 0u);
    EXPECT_EQ(downloader.OnReceiveData("abc", 3), 0u);
    downloader.OnFailure();
    EXPECT_EQ(downloader.outcomes, (std::vector<std::string>{"success", "failure"}));
    // A destination below a missing folder is refused.
    EXPECT_FALSE(downloader.SetDestination(folder.Path() + "/missing/file"));
    // After a refused destination nothing is taken, so the bytes cannot end up in a file set
    // earlier.
    EXPECT_EQ(downloader.OnReceiveData("abc", 3), 0u);

    // Through a client: the body of a successful download lands in the file.
    TestHttpServer server;
    TestHttpResponse data;
    // A body of 70000 bytes may arrive over several OnReceiveData calls, and the file must hold
    // all of them.
    data.body = std::string(70000, 'z');
    server.Route("/file", data);
    WWWRestClient client;
    KeepingFileDownloader fromServer;
    // The same path as before, so "abcde" has to give way to the new body.
    ASSERT_TRUE(fromServer.SetDestination(path));
    client.SetDownloader(&fromServer);
    client.SetUrl(server.Url("/file"));
    ASSERT_TRUE(client.Get());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The loop also ends on the time limit; the list of outcomes is then still empty and the check
    // after it fails.
    while (!fromServer.IsDone() && std::chrono::steady_clock::now() < deadline)
    {
        client.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(fromServer.outcomes, (std::vector<std::string>{"success"}));
    EXPECT_EQ(ReadFile(path), data.body);
    DestroyFileSystem();
}

TEST(WebFileDownloader, DownloadsThroughItsOwnClientIntoItsFileAndKeepsItsName)
{
    CreateFileSystem();
    TemporaryFolder folder;
    TestHttpServer server;
    TestHttpResponse data;
    data.body = "remote settings";
    data.entityTag = "\"v2\"";
    server.Route("/settings", data);

    using Downloader = WebFileDownloader<WWWRestClient, WWWRestHeaderMap>;
    // Comes with a client already connected to it, so no SetDownloader call is needed here.
    Downloader downloader;
    const std::string path = folder.Path() + "/settings.json";
    ASSERT_TRUE(downloader.SetDestination(path));
    EXPECT_EQ(downloader.GetFileName(), path);
    // True as soon as a destination is set, before a request has been made.
    EXPECT_TRUE(downloader.IsChanged());
    EXPECT_EQ(downloader.GetCallbackObject(), nullptr);
    // A reference to the downloader's own client. Both requests go through it, so what is set on
    // it carries over.
    WWWRestClient& client = downloader.GetClient();
    client.SetUrl(server.Url("/settings"));
    // The server's tag is "v2", so this one does not match and the full body is sent.
    client.SetRequestHeader("If-None-Match", "\"v1\"");
    // The header was set on the client and shows up in the downloader's map, so the two use the
    // same headers.
    EXPECT_EQ(downloader.GetRequestHeaders().size(), 1u);
    ASSERT_TRUE(client.Get());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!downloader.IsDone() && std::chrono::steady_clock::now() < deadline)
    {
        client.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asserted first, because the failure flag says nothing about a download that is still
    // running.
    ASSERT_TRUE(downloader.IsDone());
    EXPECT_FALSE(downloader.HasFailed());
    EXPECT_EQ(ReadFile(path), data.body);
    ASSERT_NE(client.GetResponseHeader("ETag"), nullptr);
    EXPECT_EQ(*client.GetResponseHeader("ETag"), "\"v2\"");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("If-None-Match"), "\"v1\"");

    // The same tag sent back: a 304 is a failure and the file keeps what it had.
    client.SetRequestHeader("If-None-Match", "\"v2\"");
    ASSERT_TRUE(client.Get());
    // A fresh time limit, as the first request has used up part of the earlier one.
    const auto again = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!downloader.IsDone() && std::chrono::steady_clock::now() < again)
    {
        client.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // ResultOf gives 2 for a 304, so HasFailed alone does not tell an unchanged file from a real
    // error.
    EXPECT_TRUE(downloader.HasFailed());
    EXPECT_EQ(ReadFile(path), data.body);
    DestroyFileSystem();
}
} // namespace
