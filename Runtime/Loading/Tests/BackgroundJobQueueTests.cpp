// The background job queue: one low-priority worker per processor, jobs on the workers, and callbacks the
// main thread runs once per frame, those added meanwhile in the next frame.
#include <pthread.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Shell/ProcessorCount.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Loading/Jobs/BackgroundJobQueue.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

namespace
{
class BackgroundJobQueueTest : public ObjectTests::ObjectFixture
{
};

struct WorkerSeen
{
    std::promise<void> ran;
    char name[32] = {};
};

TEST_F(BackgroundJobQueueTest, WorkersPerProcessorRunJobsOffTheMainThread)
{
    BackgroundJobQueue& queue = GetBackgroundJobQueue();
    EXPECT_EQ(&queue, GetBackgroundJobQueuePtr());
    ASSERT_TRUE(queue.IsInitialized());
    EXPECT_FALSE(queue.Initialize()) << "the workers run already";
    ASSERT_NE(queue.GetJobQueue(), nullptr);
    EXPECT_EQ(int(queue.GetJobQueue()->GetWorkerCount()), GetProcessorCount());
    EXPECT_STREQ(queue.GetJobQueue()->GetThreadName(), "BackgroundWorker");
    EXPECT_STREQ(queue.GetJobQueue()->GetGroupName(), "Background Workers");

    WorkerSeen seen;
    const JobFence fence = queue.ScheduleJob(
        [](void* data) {
            auto* state = static_cast<WorkerSeen*>(data);
            pthread_getname_np(pthread_self(), state->name, sizeof(state->name));
            state->ran.set_value();
        },
        &seen);
    EXPECT_NE(fence.group, nullptr);
    // Waited for without helping, so that a worker runs it.
    ASSERT_EQ(seen.ran.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    // Thread names are cut to the system's 15 characters.
    EXPECT_EQ(std::string(seen.name), std::string("BackgroundWorker").substr(0, 15));

    queue.Cleanup();
    EXPECT_FALSE(queue.IsInitialized());
    EXPECT_EQ(queue.GetJobQueue(), nullptr);
    queue.Cleanup();
    EXPECT_EQ(queue.ScheduleJob([](void*) {}, nullptr).group, nullptr);
    EXPECT_TRUE(queue.Initialize());
}

std::vector<std::string> gFrameLog;
BackgroundJobQueue* gQueue = nullptr;

void SecondCallback(void*)
{
    gFrameLog.push_back("second");
}

void FirstCallback(void*)
{
    gFrameLog.push_back("first");
    gQueue->ScheduleMainThreadJob(&SecondCallback, nullptr);
}

TEST_F(BackgroundJobQueueTest, ACallbackAddedByACallbackRunsInTheNextFrame)
{
    BackgroundJobQueue& queue = GetBackgroundJobQueue();
    gQueue = &queue;
    gFrameLog.clear();
    queue.ExecuteMainThreadJobs();
    EXPECT_TRUE(gFrameLog.empty());
    // Added from a worker thread and from the main thread, they run in the order they came.
    std::thread worker([&] { queue.ScheduleMainThreadJob(&FirstCallback, nullptr); });
    worker.join();
    queue.ScheduleMainThreadJob([](void*) { gFrameLog.push_back("main"); }, nullptr);
    queue.ExecuteMainThreadJobs();
    EXPECT_EQ(gFrameLog, (std::vector<std::string>{"first", "main"}));
    queue.ExecuteMainThreadJobs();
    EXPECT_EQ(gFrameLog, (std::vector<std::string>{"first", "main", "second"}));
    queue.ExecuteMainThreadJobs();
    EXPECT_EQ(gFrameLog.size(), 3u);
    // Without workers the callbacks wait.
    queue.ScheduleMainThreadJob(&SecondCallback, nullptr);
    queue.Cleanup();
    queue.ExecuteMainThreadJobs();
    EXPECT_EQ(gFrameLog.size(), 3u);
}
} // namespace
