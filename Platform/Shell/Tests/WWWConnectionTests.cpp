#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Shell/WWWConnection.h"
#include "Tools/TestSupport/TestHttpServer.h"

namespace
{
/// What the layer reported for one connection, in order: "error <code> <text>", "response <status> <length>",
/// "data <bytes>", "sent <written>/<expected>", "finished".
struct Recorder
{
    std::mutex mutex;
    std::vector<std::string> events;
    std::string headerText;
    std::string body;
    uint64_t lastExpected = 0;

    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(event);
    }
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
    /// The events without the data and upload-progress ones.
    std::vector<std::string> Outline()
    {
        std::vector<std::string> outline;
        for (const std::string& event : Events())
            if (event.rfind("data", 0) != 0 && event.rfind("sent", 0) != 0)
                outline.push_back(event);
        return outline;
    }
};

Recorder& Of(void* userData)
{
    return *static_cast<Recorder*>(userData);
}

const QuarnWWWConnectionCallbacks kRecording = {
    [](void* user, int64_t status, uint64_t expected, const char* header) {
        {
            std::lock_guard<std::mutex> lock(Of(user).mutex);
            Of(user).headerText = header != nullptr ? header : "(null)";
        }
        Of(user).Add("response " + std::to_string(status) + " " + std::to_string(expected));
    },
    [](void* user, const void* bytes, uint64_t length, uint64_t expected) {
        {
            std::lock_guard<std::mutex> lock(Of(user).mutex);
            Of(user).body.append(static_cast<const char*>(bytes), length);
            Of(user).lastExpected = expected;
        }
        Of(user).Add("data " + std::to_string(length));
    },
    [](void* user, uint64_t written, uint64_t expected) {
        Of(user).Add("sent " + std::to_string(written) + "/" + std::to_string(expected));
    },
    [](void* user, int64_t code, const char* message) {
        Of(user).Add("error " + std::string(code < 0 ? "-" : std::to_string(code)) + " " + (message != nullptr ? message : ""));
    },
    [](void* user) { Of(user).Add("finished"); },
};

class WWWConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override { QuarnSetWWWConnectionCallbacks(&kRecording); }
    void TearDown() override { QuarnSetWWWConnectionCallbacks(nullptr); }

    /// Runs a request to the end (at most 10 s) and destroys its connection.
    void Fetch(Recorder& recorder, const std::string& url, const char* method = "GET", const std::string& body = "",
               const QuarnHeaderDictionary* headers = nullptr, bool synchronous = false)
    {
        QuarnWWWConnection* connection = QuarnCreateWWWConnection(&recorder, method, headers, url.c_str());
        QuarnStartWWWConnection(connection, body.empty() ? nullptr : body.data(), static_cast<uint32_t>(body.size()),
                                synchronous);
        if (synchronous)
        {
            EXPECT_TRUE(QuarnIsWWWConnectionDone(connection));
        }
        QuarnWaitForWWWConnection(connection);
        EXPECT_TRUE(QuarnIsWWWConnectionDone(connection));
        QuarnDestroyWWWConnection(connection);
    }

    TestHttpServer server;
};

TEST_F(WWWConnectionTest, AnErrorStatusReportsTheErrorFirstThenTheResponseAndItsBody)
{
    TestHttpResponse missing;
    missing.status = 404;
    missing.headers = {{"X-Kind", "gone"}, {"ETag", "\"v1\""}};
    missing.body = "nothing here";
    server.Route("/missing", missing);

    Recorder recorder;
    Fetch(recorder, server.Url("/missing"));
    EXPECT_EQ(recorder.Outline(), (std::vector<std::string>{"error 404 Not Found", "response 404 12", "finished"}));
    EXPECT_EQ(recorder.body, "nothing here");
    EXPECT_EQ(recorder.lastExpected, 12u);
    EXPECT_EQ(recorder.headerText.rfind("Status: HTTP/1.1 404 Not Found\n", 0), 0u) << recorder.headerText;
    EXPECT_NE(recorder.headerText.find("\nX-Kind: gone\n"), std::string::npos) << recorder.headerText;
    EXPECT_NE(recorder.headerText.find("\nETag: \"v1\"\n"), std::string::npos) << recorder.headerText;
}

TEST_F(WWWConnectionTest, TheExpectedLengthIsZeroWithoutALengthAndForRedirects)
{
    TestHttpResponse known;
    known.body = "12345";
    TestHttpResponse unknown = known;
    unknown.sendLength = false;
    TestHttpResponse empty;
    server.Route("/known", known);
    server.Route("/unknown", unknown);
    server.Route("/empty", empty);
    server.Redirect("/moved", "/known", 301);

    const struct
    {
        const char* path;
        bool synchronous;
        const char* response;
    } cases[] = {
        {"/known", false, "response 200 5"},
        {"/unknown", false, "response 200 0"},
        {"/empty", false, "response 200 0"},
        // Reported instead of followed: the 301 keeps its length to itself.
        {"/moved", true, "response 301 0"},
    };
    for (const auto& c : cases)
    {
        Recorder recorder;
        Fetch(recorder, server.Url(c.path), "GET", "", nullptr, c.synchronous);
        const std::vector<std::string> outline = recorder.Outline();
        ASSERT_FALSE(outline.empty()) << c.path;
        EXPECT_EQ(outline.front(), c.response) << c.path;
    }
}

TEST_F(WWWConnectionTest, RedirectsAreFollowedUnlessTheStartBlocks)
{
    TestHttpResponse target;
    target.body = "arrived";
    server.Route("/target", target);
    server.Redirect("/hop", "/target");

    Recorder followed;
    Fetch(followed, server.Url("/hop"));
    EXPECT_EQ(followed.Outline(), (std::vector<std::string>{"response 200 7", "finished"}));
    EXPECT_EQ(followed.body, "arrived");

    // A blocking start reports the redirect as the response, with the target as an absolute URL, and ends
    // without the finished report.
    Recorder reported;
    Fetch(reported, server.Url("/hop"), "GET", "", nullptr, true);
    EXPECT_EQ(reported.Outline(), (std::vector<std::string>{"response 302 0"}));
    EXPECT_NE(reported.headerText.find("\nLocation: " + server.Url("/target") + "\n"), std::string::npos)
        << reported.headerText;
    EXPECT_TRUE(reported.body.empty());

    const std::vector<TestHttpRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].target, "/hop");
    EXPECT_EQ(requests[1].target, "/target");
    EXPECT_EQ(requests[2].target, "/hop");
}

TEST_F(WWWConnectionTest, TheBodyAndTheHeaderFieldsGoAsGiven)
{
    server.Route("/echo", TestHttpResponse{});
    QuarnHeaderDictionary* headers = QuarnCreateHeaderDictionary(2);
    QuarnAddHeaderToDictionary(headers, "X-One", "first");
    QuarnAddHeaderToDictionary(headers, "X-Two", "2");
    QuarnAddHeaderToDictionary(headers, "X-One", "replaced");

    const struct
    {
        const char* method;
        std::string body;
        const char* sentLength; // empty: no "Content-Length"
    } cases[] = {{"GET", "", ""}, {"POST", "abc", "3"}, {"PUT", "xy", "2"}, {"DELETE", "", ""}};
    for (const auto& c : cases)
    {
        Recorder recorder;
        Fetch(recorder, server.Url("/echo"), c.method, c.body, headers);
        EXPECT_EQ(recorder.Outline(), (std::vector<std::string>{"response 200 0", "finished"})) << c.method;
        if (!c.body.empty())
        {
            const std::vector<std::string> events = recorder.Events();
            EXPECT_NE(std::find(events.begin(), events.end(), "sent " + std::string(c.sentLength) + "/" + c.sentLength),
                      events.end())
                << c.method;
        }
    }
    QuarnDestroyHeaderDictionary(headers);

    const std::vector<TestHttpRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), std::size(cases));
    for (size_t i = 0; i < requests.size(); ++i)
    {
        EXPECT_EQ(requests[i].method, cases[i].method);
        EXPECT_EQ(requests[i].body, cases[i].body);
        EXPECT_EQ(requests[i].Header("Content-Length"), cases[i].sentLength) << cases[i].method;
        EXPECT_EQ(requests[i].Header("X-One"), "replaced");
        EXPECT_EQ(requests[i].Header("X-Two"), "2");
        EXPECT_FALSE(requests[i].HasHeader("Expect"));
    }
}

TEST_F(WWWConnectionTest, CredentialsInTheUrlAnswerTheChallengeAndLeaveTheUrl)
{
    TestHttpResponse guarded;
    guarded.body = "secret";
    // "reader:open sesame" in base 64.
    guarded.authorization = "Basic cmVhZGVyOm9wZW4gc2VzYW1l";
    server.Route("/private", guarded);
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());

    Recorder admitted;
    Fetch(admitted, "http://reader:open%20sesame@" + host + "/private?page=2#top");
    EXPECT_EQ(admitted.Outline(), (std::vector<std::string>{"response 200 6", "finished"}));
    EXPECT_EQ(admitted.body, "secret");

    // Wrong credentials are not offered again: the challenge's answer is the response.
    Recorder refused;
    Fetch(refused, "http://reader:wrong@" + host + "/private");
    EXPECT_EQ(refused.Outline(), (std::vector<std::string>{"error 401 Unauthorized", "response 401 11", "finished"}));

    // Without credentials the challenge is the response at once.
    Recorder anonymous;
    Fetch(anonymous, "http://" + host + "/private");
    EXPECT_EQ(anonymous.Outline(), (std::vector<std::string>{"error 401 Unauthorized", "response 401 11", "finished"}));

    const std::vector<TestHttpRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].target, "/private?page=2");
    EXPECT_FALSE(requests[0].HasHeader("Authorization"));
    EXPECT_EQ(requests[1].target, "/private?page=2");
    EXPECT_EQ(requests[1].Header("Authorization"), guarded.authorization);
    EXPECT_NE(requests[3].Header("Authorization"), "");
    EXPECT_FALSE(requests[4].HasHeader("Authorization"));
}

TEST_F(WWWConnectionTest, FailedTransfersReportAnErrorThenTheEnd)
{
    TestHttpResponse cut;
    cut.body = std::string(4000, 'c');
    cut.cutAfterBytes = 1000;
    TestHttpResponse lying;
    lying.body = "short";
    lying.announcedLength = 500;
    TestHttpResponse hugeLine;
    hugeLine.headers = {{"X-Huge", std::string(1 << 20, 'h')}};
    hugeLine.body = "body";
    TestHttpResponse manyHeaders;
    for (int i = 0; i < 1000; ++i)
        manyHeaders.headers.emplace_back("X-Header-" + std::to_string(i), "v");
    manyHeaders.body = "body";
    TestHttpResponse garbage;
    garbage.raw = "this is no HTTP at all\r\n\r\n";
    server.Route("/cut", cut);
    server.Route("/lying", lying);
    server.Route("/huge-line", hugeLine);
    server.Route("/many-headers", manyHeaders);
    server.Route("/garbage", garbage);

    TestHttpServer closed;
    const std::string nobodyListens = closed.Url("/gone");
    closed.Stop();

    for (const std::string& url : {server.Url("/cut"), server.Url("/lying"), server.Url("/huge-line"),
                                   server.Url("/many-headers"), server.Url("/garbage"), nobodyListens})
    {
        Recorder recorder;
        Fetch(recorder, url);
        const std::vector<std::string> outline = recorder.Outline();
        ASSERT_GE(outline.size(), 2u) << url;
        EXPECT_EQ(outline.back(), "finished") << url;
        EXPECT_EQ(outline[outline.size() - 2].rfind("error - ", 0), 0u) << url << ": " << outline[outline.size() - 2];
        EXPECT_LE(recorder.body.size(), 1000u) << url;
    }
}

TEST_F(WWWConnectionTest, AnAbortStopsEveryLaterReportAndEndsTheConnection)
{
    TestHttpResponse slow;
    slow.body = std::string(40, 's');
    slow.chunkBytes = 1;
    slow.chunkPauseMs = 20;
    server.Route("/slow", slow);

    Recorder recorder;
    QuarnWWWConnection* connection = QuarnCreateWWWConnection(&recorder, "GET", nullptr, server.Url("/slow").c_str());
    QuarnStartWWWConnection(connection, nullptr, 0, false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (recorder.Events().size() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(QuarnIsWWWConnectionDone(connection));
    QuarnAbortWWWConnection(connection);
    const size_t reported = recorder.Events().size();
    EXPECT_TRUE(QuarnIsWWWConnectionDone(connection));
    QuarnWaitForWWWConnection(connection);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(recorder.Events().size(), reported);
    const auto before = std::chrono::steady_clock::now();
    QuarnDestroyWWWConnection(connection);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
    const std::vector<std::string> events = recorder.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "finished"), 0);
}

TEST_F(WWWConnectionTest, AWaitReturnsOnceTheEndIsReportedAndAtOnceWithoutAStart)
{
    TestHttpResponse slow;
    slow.body = "abcdef";
    slow.chunkBytes = 2;
    slow.chunkPauseMs = 30;
    server.Route("/slow", slow);

    Recorder idle;
    QuarnWWWConnection* unstarted = QuarnCreateWWWConnection(&idle, "GET", nullptr, server.Url("/slow").c_str());
    QuarnWaitForWWWConnection(unstarted);
    QuarnDestroyWWWConnection(unstarted);
    EXPECT_TRUE(idle.Events().empty());

    for (int round = 0; round < 5; ++round)
    {
        Recorder recorder;
        QuarnWWWConnection* connection = QuarnCreateWWWConnection(&recorder, "GET", nullptr, server.Url("/slow").c_str());
        QuarnStartWWWConnection(connection, nullptr, 0, false);
        QuarnWaitForWWWConnection(connection);
        EXPECT_TRUE(QuarnIsWWWConnectionDone(connection));
        EXPECT_EQ(recorder.Outline(), (std::vector<std::string>{"response 200 6", "finished"}));
        EXPECT_EQ(recorder.body, "abcdef");
        QuarnDestroyWWWConnection(connection);
    }
}
} // namespace
