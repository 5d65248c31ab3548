// Batched scheduling, combined fences and list partitions.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/BatchedJobScheduler.h"
#include "Runtime/Core/Jobs/CombinedJobFence.h"
#include "Runtime/Core/Jobs/JobListPartition.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Tests/JobTestSupport.h"

namespace
{
using jobtest::JobSystemTest;
using jobtest::Gate;
using jobtest::WaitAtGate;
using jobtest::WaitFor;

// Data must point to a std::atomic<int> that outlives the job; the add is atomic because several
// workers may run this at once.
void CountRun(void* data)
{
    static_cast<std::atomic<int>*>(data)->fetch_add(1);
}

// The index is ignored, so the total shows how many calls were made, not which indexes they
// covered.
void CountIndex(void* data, uint32_t)
{
    static_cast<std::atomic<int>*>(data)->fetch_add(1);
}

TEST_F(JobSystemTest, BatchIsHandedOverOnlyByKick)
{
    StartJobSystem(4);
    // Every worker is held at a gate, so whatever is queued can only run on this thread, which then runs
    // all it can find: an unkicked batch must not be among it.
    Gate gate;
    // Four processors give three workers, so three gate jobs occupy all of them.
    JobFence held[3];
    for (JobFence& fence : held)
        ScheduleJob(fence, &WaitAtGate, &gate);
    // All three must be inside the gate before this thread starts executing jobs: otherwise it
    // could pick up a gate job itself and block, as only this thread opens the gate, further down.
    ASSERT_TRUE(WaitFor([&] { return gate.entered.load() == 3; }));
    std::atomic<int> runs{0};
    JobFence fences[5];
    {
        BatchedJobScheduler batch(0, kBatchKickExplicitly);
        for (JobFence& fence : fences)
            batch.ScheduleJobDepends(fence, &CountRun, &runs, JobFence{});
        EXPECT_EQ(batch.GetCount(), 5);
        while (ExecuteOneQueuedJob())
        {
        }
        EXPECT_EQ(runs.load(), 0) << "an unkicked batch is in no queue";
        batch.Kick();
        EXPECT_EQ(batch.GetCount(), 0);
        // The workers are still held, so all five runs happen in this loop and the count can be
        // checked without waiting.
        while (ExecuteOneQueuedJob())
        {
        }
        EXPECT_EQ(runs.load(), 5) << "a kicked batch is";
    }
    // Must come before the syncs below, which wait for jobs that cannot finish while the gate is
    // closed.
    gate.open = true;
    for (JobFence& fence : held)
        SyncJobFence(fence);
    for (JobFence& fence : fences)
    {
        EXPECT_TRUE(IsJobFenceDone(fence));
        SyncJobFence(fence);
    }
}

TEST_F(JobSystemTest, BatchKicksAtTheThresholdAndOnDestruction)
{
    StartJobSystem(4);
    // The per-worker setting resolves to the worker count at construction: 4 processors - 1 = 3.
    BatchedJobScheduler perWorker(0, kBatchKickPerWorker);
    EXPECT_EQ(perWorker.GetThreshold(), 3);

    std::atomic<int> runs{0};
    JobFence fences[4];
    {
        // With a threshold of 2, the second job brings the count to 2 and triggers a kick, which
        // resets it to 0. The third job leaves it at 1, so only the destructor at the closing
        // brace can hand that job over.
        BatchedJobScheduler batch(0, 2);
        batch.ScheduleJobDepends(fences[0], &CountRun, &runs, JobFence{});
        // Depends on a job that is still in the same unkicked batch.
        batch.ScheduleJobDepends(fences[1], &CountRun, &runs, fences[0]);
        EXPECT_EQ(batch.GetCount(), 0) << "the second job reached the threshold";
        batch.ScheduleJobDepends(fences[2], &CountRun, &runs, JobFence{});
        EXPECT_EQ(batch.GetCount(), 1);
    }
    // Polls instead of syncing: a sync can run an unkicked job itself, which would hide a missing
    // kick.
    ASSERT_TRUE(WaitFor([&] { return runs.load() == 3; }));
    // fences[3] was never scheduled, so this loop also syncs an empty fence.
    for (JobFence& fence : fences)
        SyncJobFence(fence);
}

TEST_F(JobSystemTest, SyncingAnUnkickedBatchedJobRunsIt)
{
    // One processor means no workers, so the job can only run inside a call made by this thread.
    StartJobSystem(1);
    std::atomic<int> runs{0};
    BatchedJobScheduler batch(0, kBatchKickExplicitly);
    JobFence fence;
    batch.ScheduleJobDepends(fence, &CountRun, &runs, JobFence{});
    SyncJobFence(fence);
    EXPECT_EQ(runs.load(), 1);
    batch.Kick(); // the handed-over group has finished already and is only recycled
    // Either return value is accepted; this fails only if a job was executed and the counter moved
    // away from 1.
    EXPECT_FALSE(ExecuteOneQueuedJob() && runs.load() != 1);
    EXPECT_EQ(runs.load(), 1);
}

TEST_F(JobSystemTest, CombinedFenceWaitsForEveryAddedGroup)
{
    StartJobSystem(4);
    std::atomic<int> counts[3] = {};
    JobFence fence;
    CombinedFenceBegin(fence, 3);
    // The groups have 100, 200 and 300 indexes, so a group that was skipped or counted into the
    // wrong slot shows in the totals.
    for (int i = 0; i < 3; ++i)
        CombinedFenceAddForEach(fence, &CountIndex, &counts[i], 100 * (i + 1), JobFence{}, nullptr, 0);
    CombinedFenceEnd(fence, 0);
    ASSERT_FALSE(fence.IsEmpty());
    SyncJobFence(fence);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(counts[i].load(), 100 * (i + 1));
    EXPECT_EQ(ErrorCount("Combined"), 0u);
}

TEST_F(JobSystemTest, CombinedFenceOverflowAndZeroCapacitySyncAtOnce)
{
    StartJobSystem(1);
    std::atomic<int> count{0};
    JobFence fence;
    // The capacity counts groups, not indexes: the 10-index group takes the only slot and the
    // 5-index group finds none.
    CombinedFenceBegin(fence, 1);
    CombinedFenceAddForEach(fence, &CountIndex, &count, 10, JobFence{}, nullptr, 0);
    CombinedFenceAddForEach(fence, &CountIndex, &count, 5, JobFence{}, nullptr, 0);
    // Reading 5 rather than 15 also shows that the first group is still pending; the final sync
    // adds its 10.
    EXPECT_EQ(count.load(), 5) << "the group that did not fit was synced at once";
    EXPECT_EQ(ErrorCount("combined fence is full"), 1u);
    CombinedFenceEnd(fence, 0);
    SyncJobFence(fence);
    EXPECT_EQ(count.load(), 15);

    JobFence none;
    CombinedFenceBegin(none, 0);
    EXPECT_TRUE(none.IsEmpty());
    CombinedFenceEnd(none, 0);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(JobListPartitionTest, ListsFillJobsAcrossListBoundaries)
{
    JobSubRange jobs[3] = {};
    // Three jobs of up to 4 elements take lists of 3, 6, 0 and 2, 11 elements in all, filled as 4
    // + 4 + 3.
    JobListPartition partition(jobs, 3, 4);
    dynamic_array<JobSubRange> pieces;
    dynamic_array<int32_t> lists;
    const JobListPartitionResult r0 = partition.AddList(3, pieces, lists);
    // Job 0 has one free place left, so this list splits into 1 element for job 0, 4 for job 1 and
    // 1 for job 2.
    const JobListPartitionResult r1 = partition.AddList(6, pieces, lists);
    // An empty list yields no piece but still uses up a list number, which is why the next list is
    // recorded as 3.
    const JobListPartitionResult empty = partition.AddList(0, pieces, lists);
    const JobListPartitionResult r3 = partition.AddList(2, pieces, lists);

    EXPECT_EQ(r0.firstSubRange, 0u);
    EXPECT_EQ(r0.subRangeCount, 1u);
    EXPECT_EQ(r1.firstSubRange, 1u);
    EXPECT_EQ(r1.subRangeCount, 3u);
    EXPECT_EQ(empty.subRangeCount, 0u);
    EXPECT_EQ(r3.firstSubRange, 4u);
    EXPECT_EQ(r3.subRangeCount, 1u);

    // Each piece is {first, count}, with first counted from the start of its own list: {5, 1} is
    // the last element of the 6-element list.
    const uint64_t expectedPieces[5][2] = {{0, 3}, {0, 1}, {1, 4}, {5, 1}, {0, 2}};
    const int32_t expectedLists[5] = {0, 1, 1, 1, 3};
    ASSERT_EQ(pieces.size(), 5u);
    ASSERT_EQ(lists.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(pieces[i].first, expectedPieces[i][0]) << i;
        EXPECT_EQ(pieces[i].count, expectedPieces[i][1]) << i;
        EXPECT_EQ(lists[i], expectedLists[i]) << i;
    }
    // Job entries index the pieces array, not elements: job 0 owns pieces 0 and 1 (3 + 1
    // elements), job 1 piece 2, job 2 pieces 3 and 4 (1 + 2).
    const uint64_t expectedJobs[3][2] = {{0, 2}, {2, 1}, {3, 2}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(jobs[i].first, expectedJobs[i][0]) << i;
        EXPECT_EQ(jobs[i].count, expectedJobs[i][1]) << i;
    }
    EXPECT_EQ(partition.GetCurrentJob(), 2);
    EXPECT_EQ(partition.GetListCount(), 4);
}

TEST_F(JobSystemTest, PartitionRefusesToOverrunItsJobTableOrLoopOnEmptyJobs)
{
    JobSubRange jobs[2] = {};
    dynamic_array<JobSubRange> pieces;
    dynamic_array<int32_t> lists;
    JobListPartition partition(jobs, 2, 4);
    // Two jobs of 4 hold 8 of the 20 elements; the rest is reported as one error, and the current
    // job stays at the last valid index, 1.
    const JobListPartitionResult r = partition.AddList(20, pieces, lists);
    EXPECT_EQ(r.subRangeCount, 2u);
    EXPECT_EQ(partition.GetCurrentJob(), 1);
    EXPECT_EQ(ErrorCount("JobListPartition"), 1u);

    // Jobs of 0 elements could never use up a list, so the call must return without pieces. The
    // error count is cumulative, hence 2.
    JobListPartition zero(jobs, 2, 0);
    EXPECT_EQ(zero.AddList(5, pieces, lists).subRangeCount, 0u);
    EXPECT_EQ(ErrorCount("JobListPartition"), 2u);
}
} // namespace
