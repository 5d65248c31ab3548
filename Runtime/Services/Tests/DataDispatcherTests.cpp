/*
 * Runs a data dispatcher against a test HTTP server to check how stored blocks leave the archive:
 * how they are split into requests, when a failed request is repeated, and which blocks are
 * dropped or held back. The test thread plays the frame loop by calling Update, while jobs run on
 * a scheduler and requests go through a REST client. The dispatcher's waits follow a clock the
 * tests move by hand, so a wait of a minute ends at once. The results are read from the server's
 * request log and from the folders left in the archive.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/time.h>

#include "Runtime/Services/Cloud/DataDispatcher.h"
#include "Runtime/Services/Tests/CloudTestSupport.h"
#include "Tools/TestSupport/TestHttpServer.h"

namespace
{
using namespace QuarnEngine::CloudWebService;
using namespace CloudTest;

class DataDispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ok.body = "{}";
        server.Route("/events", ok);
        // The dispatcher sees the configuration only when a test passes it to Start, so a test can
        // still change it before that.
        config.eventUrl = server.Url("/events");
        ASSERT_TRUE(scheduler.Start());
        ASSERT_TRUE(dispatcher.Initialize(folder.Path(), buffer, sizeof(buffer), &scheduler));
    }
    void TearDown() override
    {
        // The reverse of SetUp: the dispatcher was given a pointer to the scheduler, so it shuts
        // down while the scheduler still runs.
        dispatcher.Shutdown();
        scheduler.Stop();
    }
    /// Stores a block of `count` events "{"n":i}" in the archive; its id.
    std::string StoreBlock(int count, const std::string& header = "{\"sid\":7}")
    {
        // The block object is gone when this returns. What remains is its folder, which is how the
        // dispatcher comes to know of it.
        DataBlock block;
        block.SetFolder(folder.Path());
        block.SetSessionHeader(header);
        for (int i = 1; i <= count; ++i)
        {
            EventRecord* event = EventRecord::Create("{\"n\":" + std::to_string(i) + "}", 0);
            block.AddEvent(event);
            event->Release();
        }
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(block.Store());
        return block.GetBlockId();
    }
    /// Runs frames (the dispatcher's update) until `done` holds or 10 s pass.
    template <typename Done> bool RunFrames(Done done)
    {
        // Measured on the real clock, not on gSteadySeconds, so the loop ends even if the
        // dispatcher is stuck in a wait nobody shortens.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the first update, so one that already holds runs no frame
        // at all.
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            dispatcher.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    /// Runs frames until `on` has logged `requests` requests and the dispatcher has nothing left to do.
    bool RunUntilIdleWith(size_t requests, TestHttpServer* on = nullptr)
    {
        // The count is a lower bound. Tests that need an exact number compare the size of the log
        // afterwards.
        TestHttpServer& log = on != nullptr ? *on : server;
        // Drain is reached only once the requests are in and the dispatcher is idle. A drained job
        // can give the dispatcher new work, so the second loop waits for it to be idle again.
        return RunFrames([&] { return log.Requests().size() >= requests && dispatcher.IsIdle() && Drain(scheduler); }) &&
               RunFrames([&] { return dispatcher.IsIdle(); });
    }

    Clocks clocks;
    TemporaryFolder folder;
    TestHttpServer server;
    TestHttpResponse ok;
    CloudServiceConfig config;
    char buffer[2048];
    CloudJobScheduler scheduler;
    WWWRestClient client;
    // Declared last and so destroyed first, before the client, the scheduler and the buffer it was
    // given pointers to.
    DataDispatcher dispatcher{&client};
};

TEST_F(DataDispatcherTest, AStoredBlockGoesOutInRequestsOfTheConfiguredSizeAndItsFolderGoesAfterTheLast)
{
    // Each case sends the same five events. With 2 per request they go out as 2, 2 and 1; with 0
    // there is no limit and all five share one request. The last list holds each request's
    // position in its run, starting at 1.
    const struct
    {
        uint32_t perRequest;
        uint32_t maxContinuous;
        std::vector<std::string> counts;
        std::vector<std::string> continuous;
    } cases[] = {
        {2, 20, {"2", "2", "1"}, {"1", "2", "3"}},
        {0, 20, {"5"}, {"1"}},
        // The third request of a run waits the pause and starts a new run.
        {2, 2, {"2", "2", "1"}, {"1", "2", "1"}},
    };
    for (const auto& c : cases)
    {
        // Names the case in a failure message: 220, 20 and 202.
        SCOPED_TRACE(c.perRequest * 100 + c.maxContinuous);
        // A server for each case, so its log starts empty and the counts need no offset.
        TestHttpServer own;
        own.Route("/events", ok);
        config.eventUrl = own.Url("/events");
        config.maxEventsPerRequest = c.perRequest;
        config.maxContinuousRequests = c.maxContinuous;
        config.continuousPauseSeconds = 5;
        const std::string id = StoreBlock(5);
        ASSERT_TRUE(dispatcher.Start(config));
        if (c.maxContinuous == 2)
        {
            // Only the last case reaches its limit. After two requests the dispatcher reports the
            // 5 second pause, and moving the clock by exactly 5 ends it.
            ASSERT_TRUE(RunFrames([&] { return dispatcher.GetWaitSeconds() == 5; }));
            EXPECT_EQ(own.Requests().size(), 2u);
            gSteadySeconds = gSteadySeconds + 5;
        }
        ASSERT_TRUE(RunUntilIdleWith(c.counts.size(), &own));
        const std::vector<TestHttpRequest> requests = own.Requests();
        ASSERT_EQ(requests.size(), c.counts.size());
        std::string events;
        for (size_t i = 0; i < requests.size(); ++i)
        {
            const TestHttpRequest& request = requests[i];
            EXPECT_EQ(request.method, "POST");
            EXPECT_EQ(request.Header("event_count"), c.counts[i]);
            EXPECT_EQ(request.Header("continuous_request"), c.continuous[i]);
            // The retry header counts attempts and not repeats, so a first try says 1.
            EXPECT_EQ(request.Header("data_retry_count"), "1");
            EXPECT_EQ(request.Header("expired_session_dropped"), "0");
            EXPECT_EQ(request.Header("Accept"), "*/*");
            EXPECT_EQ(request.Header("Content-Type"), "application/json");
            EXPECT_TRUE(std::regex_match(request.Header("data_block_id"), std::regex("[0-9a-f]{32}")));
            std::smatch parts;
            ASSERT_TRUE(std::regex_match(request.body, parts, std::regex("\\{\"header\":\\{\"sid\":7\\},\"events\":\\[(.*)\\]\\}")))
                << request.body;
            // Joins the contents of the events arrays with commas, so five events split over three
            // bodies read as one list. A lost, doubled or reordered event changes it.
            events += (events.empty() ? "" : ",") + parts[1].str();
        }
        // Each event once, in order; two bodies differ in their block id header.
        EXPECT_EQ(events, "{\"n\":1},{\"n\":2},{\"n\":3},{\"n\":4},{\"n\":5}");
        if (requests.size() > 1)
        {
            EXPECT_NE(requests[0].Header("data_block_id"), requests[1].Header("data_block_id"));
        }
        EXPECT_TRUE(Folders(folder.Path()).empty()) << id;
        // Stopped before `own` goes out of scope, and so that the next case can start with another
        // configuration.
        ASSERT_TRUE(dispatcher.Stop());
    }
}

TEST_F(DataDispatcherTest, FailedRequestsWaitTheRetryIntervalsAndAResetShortensThePendingWait)
{
    TestHttpResponse failing;
    failing.status = 500;
    server.Route("/events", failing);
    config.retryIntervals = {10, 30, 60};
    StoreBlock(1);
    ASSERT_TRUE(dispatcher.Start(config));
    ASSERT_TRUE(RunFrames([&] { return dispatcher.GetWaitSeconds() != 0; }));
    // The first retry waits the second interval, the next ones the last.
    EXPECT_EQ(dispatcher.GetWaitSeconds(), 30u);
    // Half a second before the 30 are up: twenty frames must send nothing.
    gSteadySeconds = 29.5;
    for (int frame = 0; frame < 20; ++frame)
        dispatcher.Update();
    // Jobs still queued are run first, so a request they might cause is not missed by the count.
    EXPECT_TRUE(Drain(scheduler));
    EXPECT_EQ(server.Requests().size(), 1u);
    gSteadySeconds = 30;
    ASSERT_TRUE(RunFrames([&] { return server.Requests().size() == 2 && dispatcher.GetWaitSeconds() != 0; }));
    EXPECT_EQ(dispatcher.GetWaitSeconds(), 60u);
    dispatcher.ResetNetworkRetryIndex();
    EXPECT_EQ(dispatcher.GetWaitSeconds(), 10u);
    // The route is repaired before the clock moves, so the third attempt is the one that succeeds.
    server.Route("/events", ok);
    // The second attempt failed at 30, so the shortened wait of 10 ends at 40; the wait of 60
    // would have ended at 90.
    gSteadySeconds = 40;
    ASSERT_TRUE(RunUntilIdleWith(3));
    const std::vector<TestHttpRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    // A repeat carries the same body and the same block id; just the attempt count grows, from 1
    // to 3.
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(requests[i].Header("data_retry_count"), std::to_string(i + 1));
        EXPECT_EQ(requests[i].body, requests[0].body);
        EXPECT_EQ(requests[i].Header("data_block_id"), requests[0].Header("data_block_id"));
    }
    EXPECT_TRUE(Folders(folder.Path()).empty());
}

TEST_F(DataDispatcherTest, AnEmptyIntervalListWaitsAMinuteEachTime)
{
    TestHttpResponse failing;
    failing.status = 503;
    server.Route("/events", failing);
    StoreBlock(1);
    // The retry intervals are not set in this test, so the default list is what it depends on.
    ASSERT_TRUE(dispatcher.Start(config));
    for (size_t attempt = 1; attempt <= 3; ++attempt)
    {
        // The count is compared exactly: a second request within one wait would make this run into
        // the time limit. The wait is asked for too, as the server can log a request before the
        // dispatcher has handled the answer.
        ASSERT_TRUE(RunFrames([&] { return server.Requests().size() == attempt && dispatcher.GetWaitSeconds() != 0; }));
        EXPECT_EQ(dispatcher.GetWaitSeconds(), 60u);
        gSteadySeconds = gSteadySeconds + 60;
    }
    // Stopped mid-way, the block stays for a later start.
    ASSERT_TRUE(dispatcher.Stop());
    EXPECT_EQ(Folders(folder.Path()).size(), 1u);
}

TEST_F(DataDispatcherTest, ExpiredMarkedAndUnreadableBlocksAreDroppedAndTheNextRequestCountsTheExpired)
{
    const std::string old = StoreBlock(2);
    // The folder's time is the block's age: 31 days with the default expiry of 30.
    const std::string oldPath = folder.Path() + "/" + old;
    const timeval times[2] = {{static_cast<time_t>(gWallSeconds - 31 * 86400), 0},
                              {static_cast<time_t>(gWallSeconds - 31 * 86400), 0}};
    // Comes after the block was stored, because creating files in a folder renews its modification
    // time.
    ASSERT_EQ(utimes(oldPath.c_str(), times), 0);
    const std::string delivered = StoreBlock(1, "{\"sid\":8}");
    // The marker is written by id, so a block object that merely points at the archive can mark
    // another one as delivered.
    DataBlock marker;
    marker.SetFolder(folder.Path());
    marker.WriteDeliveredMarker(delivered);
    // A folder without an events file, which cannot be loaded as a block.
    ASSERT_EQ(mkdir((folder.Path() + "/empty").c_str(), 0755), 0);
    ASSERT_TRUE(dispatcher.Start(config));
    // Idle is asked again after Drain, since a finished job may have given the dispatcher more to
    // do.
    ASSERT_TRUE(RunFrames([&] { return dispatcher.IsIdle() && Drain(scheduler) && dispatcher.IsIdle(); }));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(Folders(folder.Path()).empty());

    StoreBlock(1, "{\"sid\":9}");
    // The block was stored while the dispatcher was running; the restart makes it go through the
    // archive again.
    ASSERT_TRUE(dispatcher.Stop());
    ASSERT_TRUE(dispatcher.Start(config));
    ASSERT_TRUE(RunUntilIdleWith(1));
    ASSERT_EQ(server.Requests().size(), 1u);
    // One and not three: the marked and the unreadable block do not count as expired. The count
    // also survives Stop and Start until a request can carry it.
    EXPECT_EQ(server.Requests()[0].Header("expired_session_dropped"), "1");
}

TEST_F(DataDispatcherTest, RawModePostsOneEventTextPerRequest)
{
    // An empty events key selects raw mode: the body is the bare event text, without header or
    // array, and the limit of 10 set below has no effect.
    config.eventsKey.clear();
    config.maxEventsPerRequest = 10;
    StoreBlock(3);
    ASSERT_TRUE(dispatcher.Start(config));
    ASSERT_TRUE(RunUntilIdleWith(3));
    const std::vector<TestHttpRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(requests[i].body, "{\"n\":" + std::to_string(i + 1) + "}");
        EXPECT_EQ(requests[i].Header("event_count"), "1");
        EXPECT_EQ(requests[i].target, "/events");
    }
}

TEST_F(DataDispatcherTest, ABlockClosedWhileIdleIsSentAndOneStillProducedStaysInTheArchive)
{
    config.maxEventsPerRequest = 10;
    ASSERT_TRUE(dispatcher.Start(config));
    // Lets the dispatcher finish with the empty archive first, so what follows is caused by the
    // block stored next.
    ASSERT_TRUE(RunFrames([&] { return dispatcher.IsIdle() && Drain(scheduler); }));
    // The block being filled is on disk but not sent from the archive.
    const std::string producing = StoreBlock(1, "{\"sid\":1}");
    // A job receives a single pointer, so the dispatcher and the block travel together. The struct
    // lives in the test body and outlasts both jobs, which have run before the body ends.
    struct Opened
    {
        DataDispatcher* dispatcher;
        DataBlock block;
    } opened{&dispatcher, {}};
    opened.block.SetFolder(folder.Path());
    // Loading gives this object the id of the stored folder, which ties the open block to the one
    // in the archive.
    ASSERT_TRUE(opened.block.Load(producing));
    // The dispatcher is already running here, so the call is made from a job. The next test calls
    // it directly, before Start.
    scheduler.ScheduleJob([](void* data) {
        auto* o = static_cast<Opened*>(data);
        o->dispatcher->OnDataBlockOpened(&o->block);
    }, &opened);
    // The restart sends the dispatcher through the archive again, now with the open block in it.
    ASSERT_TRUE(dispatcher.Stop());
    ASSERT_TRUE(dispatcher.Start(config));
    ASSERT_TRUE(RunFrames([&] { return Drain(scheduler) && dispatcher.IsIdle(); }));
    EXPECT_TRUE(server.Requests().empty());
    // Closed, it goes at once.
    scheduler.ScheduleJob([](void* data) {
        auto* o = static_cast<Opened*>(data);
        o->dispatcher->OnDataBlockClosed(&o->block);
    }, &opened);
    ASSERT_TRUE(RunUntilIdleWith(1));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].body, "{\"header\":{\"sid\":1},\"events\":[{\"n\":1}]}");
    EXPECT_TRUE(Folders(folder.Path()).empty());
}
TEST_F(DataDispatcherTest, ClosedBlocksListedAfterTheOneBeingFilledAreStillSent)
{
    // The archive lists its folders in the file system's order: wherever the block being filled comes among
    // eight closed ones, the closed ones all go and it stays.
    config.maxEventsPerRequest = 10;
    // The closed blocks use session ids 0 to 7 and the open one 99, so a request body tells which
    // block it came from.
    std::vector<std::string> closed;
    for (int i = 0; i < 8; ++i)
        closed.push_back(StoreBlock(1, "{\"sid\":" + std::to_string(i) + "}"));
    const std::string producing = StoreBlock(1, "{\"sid\":99}");
    DataBlock opened;
    opened.SetFolder(folder.Path());
    ASSERT_TRUE(opened.Load(producing));
    // Told before Start, so the open block is known by the time the archive is listed.
    dispatcher.OnDataBlockOpened(&opened);
    ASSERT_TRUE(dispatcher.Start(config));
    ASSERT_TRUE(RunUntilIdleWith(8));
    // RunUntilIdleWith accepts more than eight requests; this rules out a ninth.
    EXPECT_EQ(server.Requests().size(), 8u);
    for (const TestHttpRequest& request : server.Requests())
        EXPECT_EQ(request.body.find("\"sid\":99"), std::string::npos) << request.body;
    EXPECT_EQ(Folders(folder.Path()), (std::vector<std::string>{producing}));
}
} // namespace
