#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Services/Cloud/CloudEventHandler.h"
#include "Runtime/Services/Tests/CloudTestSupport.h"

namespace
{
using namespace QuarnEngine::CloudWebService;
using namespace CloudTest;

/// Records what the worker tells it; optionally holds every closed block as a dispatcher would.
class RecordingListener : public IDataProducerListener
{
public:
    void OnDataBlockOpened(DataBlock* block) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        opened.push_back(block->GetBlockId());
    }
    void OnDataBlockClosed(DataBlock* block) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        closedCounts.push_back(block->Events().Count());
        if (hold)
        {
            block->sending = true;
            held.push_back(block);
        }
    }
    std::vector<size_t> Closed()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return closedCounts;
    }

    std::mutex mutex;
    std::vector<std::string> opened;
    std::vector<size_t> closedCounts;
    bool hold = false;
    std::vector<DataBlock*> held;
};

class CloudEventHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scheduler.Start());
        ASSERT_TRUE(handler.Initialize(folder.Path(), &scheduler));
        handler.SetListener(&listener);
    }
    void TearDown() override
    {
        handler.Shutdown();
        scheduler.Stop();
    }
    bool Queue(const std::string& text, uint32_t flags = 0)
    {
        EventRecord* event = EventRecord::Create(text, flags);
        const bool queued = handler.QueueEvent(event);
        event->Release();
        return queued;
    }
    /// The event lines of every stored block, by folder name.
    std::vector<std::string> StoredEvents()
    {
        std::vector<std::string> stored;
        for (const std::string& name : Folders(folder.Path()))
            stored.push_back(ReadFile(folder.Path() + "/" + name + "/e"));
        return stored;
    }

    Clocks clocks;
    TemporaryFolder folder;
    CloudJobScheduler scheduler;
    CloudEventHandler handler;
    RecordingListener listener;
};

TEST_F(CloudEventHandlerTest, StatesGateTheCallsAndALineFeedIsRefused)
{
    EXPECT_FALSE(handler.Initialize(folder.Path(), &scheduler));
    EXPECT_FALSE(Queue("{\"n\":1}"));
    EXPECT_FALSE(handler.Pause(false));
    EXPECT_FALSE(handler.Stop());
    ASSERT_TRUE(handler.Start("{\"s\":1}", 10, 300));
    EXPECT_TRUE(handler.Start("{\"other\":1}", 1, 1));
    // A line feed would make two events of one when the block is read back.
    EXPECT_FALSE(Queue("{\"a\":1}\n{\"b\":2}"));
    EXPECT_EQ(handler.GetPendingEvents(), 0u);
    EXPECT_TRUE(Queue("{\"n\":1}"));
    EXPECT_TRUE(handler.Pause(false));
    EXPECT_FALSE(handler.Pause(false));
    EXPECT_TRUE(Queue("{\"n\":2}"));
    EXPECT_TRUE(handler.Stop());
    ASSERT_TRUE(Drain(scheduler));
    // The stop closed the block: stored, not handed on (the handler was stopped), the slot free again.
    EXPECT_EQ(StoredEvents(), (std::vector<std::string>{"{\"n\":1}\n{\"n\":2}\n"}));
    EXPECT_TRUE(listener.Closed().empty());
    EXPECT_EQ(handler.GetCurrentBlock(), CloudEventHandler::kNoBlock);
    EXPECT_EQ(ReadFile(folder.Path() + "/" + Folders(folder.Path())[0] + "/s"), "{\"s\":1}");
    EXPECT_FALSE(Queue("{\"n\":3}"));
    EXPECT_TRUE(handler.Shutdown());
    EXPECT_FALSE(handler.Shutdown());
    EXPECT_FALSE(handler.Start("{}", 1, 1));
}

TEST_F(CloudEventHandlerTest, BlocksCloseBySizeAndByFlagAndStoreAtOnceByFlag)
{
    ASSERT_TRUE(handler.Start("{\"s\":1}", 3, 300));
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(Queue("{\"n\":" + std::to_string(i) + "}"));
    ASSERT_TRUE(Drain(scheduler));
    // The third event closed the first block; the fourth opened another.
    EXPECT_EQ(listener.Closed(), (std::vector<size_t>{3}));
    EXPECT_EQ(StoredEvents(), (std::vector<std::string>{"{\"n\":1}\n{\"n\":2}\n{\"n\":3}\n"}));
    ASSERT_NE(handler.GetCurrentBlock(), CloudEventHandler::kNoBlock);
    EXPECT_EQ(handler.GetBlock(handler.GetCurrentBlock()).Events().Count(), 1u);

    // Bit 0 closes at once, the open block with it.
    ASSERT_TRUE(Queue("{\"now\":1}", 1));
    ASSERT_TRUE(Drain(scheduler));
    EXPECT_EQ(listener.Closed(), (std::vector<size_t>{3, 2}));
    EXPECT_EQ(handler.GetCurrentBlock(), CloudEventHandler::kNoBlock);
    ASSERT_TRUE(Queue("{\"first\":1}", 1));
    ASSERT_TRUE(Drain(scheduler));
    EXPECT_EQ(listener.Closed(), (std::vector<size_t>{3, 2, 1}));

    // Bit 1 stores the open block with every such event; the listener hears of it once, at the first.
    ASSERT_TRUE(Queue("{\"keep\":1}", 2));
    ASSERT_TRUE(Queue("{\"keep\":2}", 2));
    ASSERT_TRUE(Drain(scheduler));
    ASSERT_EQ(listener.opened.size(), 1u);
    EXPECT_FALSE(listener.opened[0].empty());
    EXPECT_EQ(ReadFile(folder.Path() + "/" + listener.opened[0] + "/e"), "(2){\"keep\":1}\n(2){\"keep\":2}\n");
    EXPECT_EQ(listener.Closed().size(), 3u);
}

TEST_F(CloudEventHandlerTest, TheAgeTimerCountsFromTheFirstFrameThatSeesTheBlockAndPauseStopsIt)
{
    ASSERT_TRUE(handler.Start("{}", 100, 300));
    ASSERT_TRUE(Queue("{\"n\":1}"));
    ASSERT_TRUE(Drain(scheduler));
    gSteadySeconds = 1000;
    handler.UpdateTimer();
    gSteadySeconds = 1299.9;
    handler.UpdateTimer();
    ASSERT_TRUE(Drain(scheduler));
    EXPECT_TRUE(listener.Closed().empty());
    gSteadySeconds = 1300;
    handler.UpdateTimer();
    ASSERT_TRUE(Drain(scheduler));
    EXPECT_EQ(listener.Closed(), (std::vector<size_t>{1}));

    // Paused, the timer closes nothing; started again the block still counts as timed, so only a flush
    // closes it. (The watched block is known by its slot and creation second: the next one opens later.)
    gWallSeconds = gWallSeconds + 1;
    ASSERT_TRUE(Queue("{\"n\":2}"));
    ASSERT_TRUE(Drain(scheduler));
    handler.UpdateTimer();
    ASSERT_TRUE(handler.Pause(false));
    gSteadySeconds = 5000;
    handler.UpdateTimer();
    ASSERT_TRUE(handler.Start("{}", 100, 300));
    ASSERT_TRUE(Queue("{\"n\":3}"));
    ASSERT_TRUE(Drain(scheduler));
    for (double now : {5000.0, 9000.0, 20000.0})
    {
        gSteadySeconds = now;
        handler.UpdateTimer();
    }
    ASSERT_TRUE(Drain(scheduler));
    EXPECT_EQ(listener.Closed(), (std::vector<size_t>{1}));
    ASSERT_TRUE(handler.Pause(true));
    ASSERT_TRUE(Drain(scheduler));
    EXPECT_EQ(listener.Closed(), (std::vector<size_t>{1, 2}));

    // A maximum age of 0 closes at the first frame after the first event.
    ASSERT_TRUE(handler.Stop());
    ASSERT_TRUE(handler.Start("{}", 100, 0));
    gWallSeconds = gWallSeconds + 1;
    ASSERT_TRUE(Queue("{\"n\":4}"));
    ASSERT_TRUE(Drain(scheduler));
    handler.UpdateTimer();
    ASSERT_TRUE(Drain(scheduler));
    EXPECT_EQ(listener.Closed(), (std::vector<size_t>{1, 2, 1}));
}

TEST_F(CloudEventHandlerTest, WithEveryBlockHeldByTheDispatcherNewEventsAreDropped)
{
    listener.hold = true;
    ASSERT_TRUE(handler.Start("{}", 1, 300));
    for (int i = 1; i <= 6; ++i)
        ASSERT_TRUE(Queue("{\"n\":" + std::to_string(i) + "}"));
    ASSERT_TRUE(Drain(scheduler));
    EXPECT_EQ(listener.Closed(), (std::vector<size_t>{1, 1, 1, 1}));
    EXPECT_EQ(Folders(folder.Path()).size(), 4u);
    EXPECT_EQ(handler.GetCurrentBlock(), CloudEventHandler::kNoBlock);
    // One block let go takes the next event.
    scheduler.ScheduleJob([](void* data) { static_cast<DataBlock*>(data)->Reset(); }, listener.held[2]);
    ASSERT_TRUE(Queue("{\"n\":7}"));
    ASSERT_TRUE(Drain(scheduler));
    EXPECT_EQ(listener.Closed(), (std::vector<size_t>{1, 1, 1, 1, 1}));
    EXPECT_EQ(Folders(folder.Path()).size(), 5u);
    for (DataBlock* block : listener.held)
        scheduler.ScheduleJob([](void* data) { static_cast<DataBlock*>(data)->Reset(); }, block);
    ASSERT_TRUE(Drain(scheduler));
}

TEST_F(CloudEventHandlerTest, StopAndATimedCloseOfOneBlockNeverBothRun)
{
    // Each round arms the timer, lets it fire and stops at once: the block is closed once, by one of them.
    for (int round = 0; round < 50; ++round)
    {
        ASSERT_TRUE(handler.Start("{}", 100, 0));
        ASSERT_TRUE(Queue("{\"round\":" + std::to_string(round) + "}"));
        for (int frame = 0; frame < 3; ++frame)
            handler.UpdateTimer();
        ASSERT_TRUE(handler.Stop());
    }
    ASSERT_TRUE(Drain(scheduler));
    const std::vector<std::string> stored = StoredEvents();
    ASSERT_EQ(stored.size(), 50u);
    for (const std::string& lines : stored)
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    EXPECT_EQ(handler.GetCurrentBlock(), CloudEventHandler::kNoBlock);
}
} // namespace
