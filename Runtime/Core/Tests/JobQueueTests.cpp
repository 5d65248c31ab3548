// JobQueue used directly (as the background and cloud queues use it): shutdown modes and priorities.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Tests/JobTestSupport.h"

namespace
{
using jobtest::Gate;
using jobtest::WaitAtGate;
using jobtest::WaitFor;

void JobQueueCountRun(void* data)
{
    static_cast<std::atomic<int>*>(data)->fetch_add(1);
}

TEST(JobQueueTest, StopWhenIdleDrainsQueuedWork)
{
    auto* queue = new JobQueue(2, -1, "Background Workers", "BackgroundWorker");
    Gate gate;
    queue->ScheduleJob(&WaitAtGate, &gate, queue->GetRootGroup(), queue->GetRootFenceVersion(), 0);
    queue->ScheduleJob(&WaitAtGate, &gate, queue->GetRootGroup(), queue->GetRootFenceVersion(), 0);
    ASSERT_TRUE(WaitFor([&] { return gate.entered.load() == 2; }));
    std::atomic<int> runs{0};
    for (int i = 0; i < 200; ++i)
        queue->ScheduleJob(&JobQueueCountRun, &runs, queue->GetRootGroup(), queue->GetRootFenceVersion(), i % 2);
    // The gate opens once the stop request is stored: the workers then find it with work still queued.
    std::thread release([&] {
        WaitFor([&] { return queue->GetQuitMode() == kJobQueueStopWhenIdle; });
        gate.open = true;
    });
    queue->Shutdown(kJobQueueStopWhenIdle);
    release.join();
    EXPECT_EQ(runs.load(), 200);
    delete queue;
}

TEST(JobQueueTest, StopNowLeavesQueuedWorkUnrun)
{
    auto* queue = new JobQueue(1, -1, "CloudJobScheduler", "Worker Thread");
    queue->SetThreadPriority(1);
    Gate gate;
    queue->ScheduleJob(&WaitAtGate, &gate, queue->GetRootGroup(), queue->GetRootFenceVersion(), 0);
    ASSERT_TRUE(WaitFor([&] { return gate.entered.load() == 1; }));
    std::atomic<int> runs{0};
    for (int i = 0; i < 50; ++i)
        queue->ScheduleJob(&JobQueueCountRun, &runs, queue->GetRootGroup(), queue->GetRootFenceVersion(), 0);
    std::thread release([&] {
        // The stop request is stored before the workers are joined; the gate opens after that.
        WaitFor([&] { return queue->GetQuitMode() == kJobQueueStopNow; });
        gate.open = true;
    });
    queue->Shutdown(kJobQueueStopNow);
    release.join();
    EXPECT_EQ(runs.load(), 0);
    queue->Shutdown(kJobQueueStopWhenIdle); // a second call does nothing
    delete queue;
}

TEST(JobQueueTest, WaitForGroupOnAQueueWithoutWorkers)
{
    JobQueue queue(0, -1, "Background Workers", "BackgroundWorker");
    std::atomic<int> runs{0};
    JobFence a = queue.ScheduleJob(&JobQueueCountRun, &runs, nullptr, 0, 0);
    JobFence b = queue.ScheduleJob(&JobQueueCountRun, &runs, a.group, a.version, 0);
    EXPECT_FALSE(JobQueue::IsGroupDone(b.group, b.version));
    queue.WaitForGroup(b.group, b.version, false);
    EXPECT_EQ(runs.load(), 2);
    EXPECT_TRUE(JobQueue::IsGroupDone(a.group, a.version));
    EXPECT_TRUE(JobQueue::IsGroupDone(b.group, b.version));
}
} // namespace
