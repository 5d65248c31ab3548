/*
 * Exercises web requests end to end against a test HTTP server on the local machine. A test
 * registers scripted answers by path, starts a request, waits for it by polling, then checks what
 * it reports and releases it. The transfer runs on another thread, so a test that looks at a
 * request in mid-flight either holds the partial-data lock or accepts that more bytes may arrive
 * between two calls. Pauses between chunks and false lengths in the answers open the windows and
 * failures the tests need.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Network/WebRequest/ShellWWW.h"
#include "Runtime/Network/WebRequest/WWW.h"
#include "Tools/TestSupport/TestHttpServer.h"

namespace
{
/// Polls the request as a frame loop would; false when it is not done within 10 s.
bool WaitUntilDone(WWW* request)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request->IsDone())
    {
        // The deadline is looked at after the request, so a request that finishes during the last
        // sleep still counts as done.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The same ten-second limit for any condition. The condition runs again on every pass, on the
// calling thread, and one that already holds returns without sleeping.
template <typename Condition> bool WaitFor(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// An empty body goes as a null pointer with length 0, which makes the request a GET; any other
// body makes it a POST. A timeout records a failure but still returns the request, so the caller
// has to release it in either case.
ShellWWW* Fetch(const std::string& url, const std::string& body = "", const HeaderMap& headers = {})
{
    WWW* request = WWW::Create(url.c_str(), body.empty() ? nullptr : body.data(), static_cast<int32_t>(body.size()), headers);
    EXPECT_TRUE(WaitUntilDone(request)) << url;
    return static_cast<ShellWWW*>(request);
}

// Takes the size explicitly, so zero bytes in the body survive. The pointer and the size come from
// two separately locked calls, so use it once the request has stopped receiving.
std::string DataOf(WWW* request)
{
    return std::string(reinterpret_cast<const char*>(request->GetData()), request->GetSize());
}

class WebRequestTest : public ::testing::Test
{
protected:
    // Google Test builds a new fixture for each test, so the routes and recorded requests of one
    // test do not reach another.
    TestHttpServer server;
};

TEST_F(WebRequestTest, HttpUrlsCarryTheVersionHeaderAndABodyMakesAPost)
{
    server.Route("/echo", TestHttpResponse{});
    const std::string capitalScheme = "HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/echo";
    // Three distinct keys here, because this map orders names by byte and "X" sorts before "x".
    // Folding them without case leaves two, with "9.9" as the surviving version value.
    const HeaderMap headers = {{"X-Quarn-Version", "9.9"}, {"x-quarn-version", "lower"}, {"X-Caller", "kept"}};
    const struct
    {
        std::string url;
        std::string body;
        const char* method;
        const char* version;
    } cases[] = {
        {server.Url("/echo"), "", "GET", "5.3.3f1"},
        {server.Url("/echo"), "k=v", "POST", "5.3.3f1"},
        // Only a scheme written exactly "http" gets it; the caller's own value then goes as sent.
        {capitalScheme, "", "GET", "9.9"},
    };
    for (const auto& c : cases)
    {
        ShellWWW* request = Fetch(c.url, c.body, headers);
        EXPECT_EQ(request->GetError(), nullptr) << c.url;
        // Without a body there is no upload handler to report anything, and the empty answer
        // delivers no data, so the progress stays 0. With "k=v" it ends at 3 of 3 bytes, which is
        // 1.
        EXPECT_FLOAT_EQ(request->GetUploadProgress(), c.body.empty() ? 0.0f : 1.0f) << c.url;
        WWW::Release(request);
    }
    // The requests ran one after another, so record i belongs to case i. The size is asserted
    // first because the loop indexes both lists.
    const std::vector<TestHttpRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), std::size(cases));
    for (size_t i = 0; i < requests.size(); ++i)
    {
        EXPECT_EQ(requests[i].method, cases[i].method);
        EXPECT_EQ(requests[i].body, cases[i].body);
        EXPECT_EQ(requests[i].Header("X-Quarn-Version"), cases[i].version);
        EXPECT_EQ(requests[i].Header("X-Caller"), "kept");
        // Of the names equal but for case only the first in byte order goes.
        int versions = 0;
        // Counts both spellings, so a version header added beside the caller's one, instead of
        // replacing it, would give 2.
        for (const auto& [name, value] : requests[i].headers)
            versions += name == "X-Quarn-Version" || name == "x-quarn-version";
        EXPECT_EQ(versions, 1);
    }
}

TEST_F(WebRequestTest, ResponsesEndWithStatusHeadersDataAndError)
{
    TestHttpResponse missing;
    missing.status = 404;
    missing.body = "not here";
    missing.entityTag = "\"v7\"";
    TestHttpResponse moved;
    moved.status = 301; // no "Location": it reaches the request
    moved.body = "dropped";
    TestHttpResponse fine;
    fine.body = std::string(3000, 'f');
    fine.headers = {{"Content-Type", "text/plain"}};
    server.Route("/missing", missing);
    server.Route("/moved", moved);
    server.Route("/fine", fine);

    ShellWWW* notFound = Fetch(server.Url("/missing"));
    ASSERT_NE(notFound->GetError(), nullptr);
    EXPECT_STREQ(notFound->GetError(), "Not Found");
    EXPECT_EQ(notFound->GetStatusCode(), 404);
    EXPECT_EQ(DataOf(notFound), "not here");
    // The stored name is "ETag"; the lookup finds it because the response map ignores ASCII case.
    // The whole status line is kept in the same map under a status entry.
    EXPECT_EQ(notFound->GetResponseHeader("etag"), "\"v7\"");
    EXPECT_EQ(notFound->GetResponseHeader("STATUS"), "HTTP/1.1 404 Not Found");
    EXPECT_NE(notFound->GetResponseHeaders().find("ETag: \"v7\"\r\n"), std::string::npos);
    WWW::Release(notFound);

    ShellWWW* redirect = Fetch(server.Url("/moved"));
    EXPECT_EQ(redirect->GetError(), nullptr);
    EXPECT_EQ(redirect->GetStatusCode(), 301);
    // The server has a 7-byte body for this answer, yet none of it may reach the download buffer.
    EXPECT_EQ(redirect->GetSize(), 0u);
    WWW::Release(redirect);

    ShellWWW* ok = Fetch(server.Url("/fine"));
    EXPECT_EQ(ok->GetError(), nullptr);
    EXPECT_EQ(DataOf(ok), fine.body);
    EXPECT_TRUE(ok->IsContentComplete());
    EXPECT_FLOAT_EQ(ok->GetProgress(), 1.0f);
    // Exact comparison is fine here: complete content answers a literal 0.0 without consulting the
    // estimate.
    EXPECT_EQ(ok->GetETA(), 0.0);
    EXPECT_EQ(ok->GetExpectedSize(), 3000u);
    EXPECT_EQ(ok->GetResponseHeader("content-type"), "text/plain");
    EXPECT_EQ(ok->GetUrl(), server.Url("/fine"));
    WWW::Release(ok);
}

TEST_F(WebRequestTest, ProgressIsHalfWayWithoutALengthUntilTheFirstChunk)
{
    TestHttpResponse slow;
    slow.body = "abcdefgh";
    slow.sendLength = false;
    // Eight bytes in chunks of four make two chunks, and the 300 ms pause leaves time to look at
    // the request between them.
    slow.chunkBytes = 4;
    slow.chunkPauseMs = 300;
    server.Route("/slow", slow);

    WWW* request = WWW::Create(server.Url("/slow").c_str(), nullptr, 0, {});
    auto* shell = static_cast<ShellWWW*>(request);
    ASSERT_TRUE(WaitFor([&] { return shell->GetStatusCode() == 200; }));
    // Once the first chunk is stored the buffer has room and the progress is no longer 0.5, so the
    // value is checked just for a request that still has no data.
    if (request->GetSize() == 0)
    {
        EXPECT_FLOAT_EQ(request->GetProgress(), 0.5f);
    }
    ASSERT_TRUE(WaitFor([&] { return request->GetSize() != 0; }));
    // Then the data over the room it took.
    shell->LockPartialData();
    // The size, the room and the progress must belong to the same moment, hence the lock around
    // all three calls. It is recursive, so the getters can take it again on this thread. After the
    // first chunk the progress may already be 4 / 4 = 1.0 although the content is not complete.
    if (!request->IsContentComplete())
    {
        EXPECT_FLOAT_EQ(request->GetProgress(),
                        static_cast<float>(request->GetSize()) / static_cast<float>(shell->GetBufferCapacity()));
    }
    shell->UnlockPartialData();
    ASSERT_TRUE(WaitUntilDone(request));
    EXPECT_EQ(DataOf(request), "abcdefgh");
    EXPECT_FLOAT_EQ(request->GetProgress(), 1.0f);
    WWW::Release(request);
}

TEST_F(WebRequestTest, AHugeAnnouncedLengthReservesNoMoreThanABoundedRoom)
{
    TestHttpResponse liar;
    liar.body = "0123456789";
    liar.announcedLength = int64_t(1) << 40;
    server.Route("/liar", liar);

    ShellWWW* request = Fetch(server.Url("/liar"));
    EXPECT_NE(request->GetError(), nullptr);
    EXPECT_EQ(DataOf(request), "0123456789");
    // The announcement itself is reported unchanged; the limit applies to the memory reserved for
    // it. The first room is min(2^40, 2^20) bytes, and the ten bytes that come fit in it without
    // growth.
    EXPECT_EQ(request->GetExpectedSize(), uint64_t(1) << 40);
    EXPECT_LE(request->GetBufferCapacity(), 2 * DownloadHandlerBuffer::kReserveAhead);
    WWW::Release(request);
}

TEST_F(WebRequestTest, HostileAnswersEndTheRequestWithAnError)
{
    TestHttpResponse hugeLine;
    hugeLine.headers = {{"X-Huge", std::string(1 << 20, 'h')}};
    TestHttpResponse lying;
    lying.body = "short";
    lying.announcedLength = 5000;
    TestHttpResponse cut;
    cut.body = std::string(100000, 'c');
    cut.cutAfterBytes = 40000;
    TestHttpResponse manyHeaders;
    // A thousand different names, X-0 to X-999, so that folding equal names cannot shrink the set.
    for (int i = 0; i < 1000; ++i)
        manyHeaders.headers.emplace_back("X-" + std::to_string(i), "v");
    server.Route("/huge-line", hugeLine);
    server.Route("/lying", lying);
    server.Route("/cut", cut);
    server.Route("/many-headers", manyHeaders);
    for (const char* path : {"/huge-line", "/lying", "/cut", "/many-headers"})
    {
        ShellWWW* request = Fetch(server.Url(path));
        EXPECT_NE(request->GetError(), nullptr) << path;
        // Completion means that no more content will come, not that the transfer succeeded; the
        // error tells the two apart.
        EXPECT_TRUE(request->IsContentComplete()) << path;
        // The largest amount any of these paths can deliver is the 40000 bytes sent before the
        // cut.
        EXPECT_LE(request->GetSize(), 40000u) << path;
        WWW::Release(request);
    }
}

TEST_F(WebRequestTest, ACancelledRequestIsDoneAndKeepsWhatArrived)
{
    TestHttpResponse slow;
    slow.body = std::string(200, 's');
    // Twenty chunks with 20 ms pauses take roughly 400 ms, so the cancel after the first one falls
    // well inside the transfer.
    slow.chunkBytes = 10;
    slow.chunkPauseMs = 20;
    server.Route("/slow", slow);

    WWW* request = WWW::Create(server.Url("/slow").c_str(), nullptr, 0, {});
    ASSERT_TRUE(WaitFor([&] { return request->GetSize() >= 10; }));
    EXPECT_FALSE(request->IsDone());
    request->Cancel();
    EXPECT_TRUE(request->IsDone());
    const uint64_t kept = request->GetSize();
    // Long enough for about four more chunks, so one that slipped past the cancel would change the
    // size.
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_EQ(request->GetSize(), kept);
    EXPECT_EQ(DataOf(request), std::string(kept, 's'));
    WWW::Release(request);
}

// There is nothing to compare after a release: a chunk delivered to a destroyed handler would show
// as a crash or a memory checker report. The body makes 128 chunks, while the latest round waits
// for 11 * 512 = 5632 bytes, so the stream is still running at each release.
TEST_F(WebRequestTest, ReleasingARequestMidTransferKeepsLateChunksAwayFromItsHandlers)
{
    TestHttpResponse stream;
    stream.body = std::string(64 * 1024, 'r');
    stream.chunkBytes = 512;
    stream.chunkPauseMs = 1;
    server.Route("/stream", stream);
    for (int round = 0; round < 12; ++round)
    {
        WWW* request = WWW::Create(server.Url("/stream").c_str(), nullptr, 0, {});
        // Released at varying points: before the response, between chunks, while one is handed over.
        if (round % 3 != 0)
        {
            ASSERT_TRUE(WaitFor([&] { return request->GetSize() >= static_cast<uint64_t>(round) * 512; }));
        }
        WWW::Release(request);
    }
}

TEST_F(WebRequestTest, PartialDataHoldsStillBetweenLockAndUnlock)
{
    TestHttpResponse stream;
    // The letter follows from the position alone, so the reader can check any byte without a
    // second copy.
    for (int i = 0; i < 200000; ++i)
        stream.body.push_back(static_cast<char>('a' + i % 26));
    stream.sendLength = false; // the buffer grows and moves as the chunks come
    stream.chunkBytes = 4096;
    stream.chunkPauseMs = 1;
    server.Route("/stream", stream);

    WWW* request = WWW::Create(server.Url("/stream").c_str(), nullptr, 0, {});
    std::atomic<bool> stop{false};
    std::atomic<int> mismatches{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!stop.load())
        {
            request->LockPartialData();
            const uint8_t* data = request->GetPartialData();
            const uint64_t size = request->GetPartialSize();
            // Gives the connection thread a chance to write while the lock is held.
            std::this_thread::yield();
            // The step shares no factor with 26, so successive samples hit different letters:
            // index 997 must hold 'a' + 9, which is 'j'.
            for (uint64_t i = 0; i < size; i += 997)
                mismatches += data[i] != static_cast<uint8_t>('a' + i % 26);
            if (size != 0 && (request->GetPartialData() != data || request->GetPartialSize() != size))
                ++mismatches;
            request->UnlockPartialData();
            ++reads;
        }
    });
    // Not an assertion that returns: leaving here would destroy a thread that is still joinable,
    // which terminates the program.
    EXPECT_TRUE(WaitUntilDone(request));
    stop = true;
    // The reader uses the request through a reference, so it has to end before the release below.
    reader.join();
    EXPECT_EQ(mismatches.load(), 0);
    // Without one full pass of the reader, zero mismatches would prove nothing.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(DataOf(request), stream.body);
    WWW::Release(request);
}
} // namespace
