// The process-wide job system: for-each groups, dependency chains, waiting threads that help, fences.
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Tests/JobTestSupport.h"
#include "Runtime/Core/Threads/CurrentThread.h"

namespace
{
using jobtest::JobSystemTest;
using jobtest::Gate;
using jobtest::WaitAtGate;
using jobtest::WaitFor;

struct ForEachRecord
{
    std::vector<std::atomic<uint32_t>> visits;
    std::atomic<uint32_t> completions{0};
    std::atomic<uint32_t> visitsAtCompletion{0};
    std::atomic<uint32_t> total{0};
    std::mutex namesMutex;
    std::set<std::string> threadNames;
    std::atomic<uint32_t> mainThreadVisits{0};

    explicit ForEachRecord(size_t count) : visits(count) {}
};

void RecordVisit(void* data, uint32_t index)
{
    ForEachRecord& record = *static_cast<ForEachRecord*>(data);
    record.visits[index].fetch_add(1);
    record.total.fetch_add(1);
    if (IsMainThread())
    {
        record.mainThreadVisits.fetch_add(1);
        return;
    }
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    std::lock_guard<std::mutex> lock(record.namesMutex);
    record.threadNames.insert(name);
}

void RecordCompletion(void* data)
{
    ForEachRecord& record = *static_cast<ForEachRecord*>(data);
    record.visitsAtCompletion = record.total.load();
    record.completions.fetch_add(1);
}

TEST_F(JobSystemTest, ForEachRunsEveryIndexOnceOnTheWorkersThenTheCompletion)
{
    StartJobSystem(4);
    EXPECT_EQ(GetJobWorkerThreadCount(), 3u);
    constexpr uint32_t kCount = 100000;
    auto record = std::make_unique<ForEachRecord>(kCount);
    JobFence fence;
    ScheduleJobForEach(fence, &RecordVisit, record.get(), kCount, &RecordCompletion);
    ASSERT_FALSE(fence.IsEmpty());
    // Poll without helping, so that only the workers run jobs.
    ASSERT_TRUE(WaitFor([&] { return IsJobFenceDone(fence); }));
    SyncJobFence(fence);
    EXPECT_TRUE(fence.IsEmpty());

    for (uint32_t i = 0; i < kCount; ++i)
        ASSERT_EQ(record->visits[i].load(), 1u) << "index " << i;
    EXPECT_EQ(record->mainThreadVisits.load(), 0u);
    EXPECT_EQ(record->threadNames, std::set<std::string>{"Worker Thread"});
    EXPECT_EQ(record->completions.load(), 1u);
    EXPECT_EQ(record->visitsAtCompletion.load(), kCount);
}

namespace
{
struct NestedWait
{
    JobFence inner;
    std::atomic<uint32_t> innerRuns{0};
    std::atomic<uint32_t> outerRuns{0};
};

void CountInner(void* data, uint32_t)
{
    static_cast<NestedWait*>(data)->innerRuns.fetch_add(1);
}

void WaitForInner(void* data, uint32_t)
{
    NestedWait& wait = *static_cast<NestedWait*>(data);
    JobFence inner = wait.inner;
    SyncJobFence(inner);
    wait.outerRuns.fetch_add(1);
}
} // namespace

TEST_F(JobSystemTest, JobsThatWaitForAnotherGroupFindItsJobsOnTheReadyStack)
{
    // Threads busy with a big group take its jobs several at a time. A few outer jobs then land on top of the
    // inner jobs they wait for: taking several at once must not keep inner jobs away from everyone while an
    // outer job waits for them.
    StartJobSystem(4);
    for (int round = 0; round < 50; ++round)
    {
        NestedWait big;
        JobFence bigFence;
        ScheduleJobForEach(bigFence, &CountInner, &big, 4000, nullptr, kJobFlagImmediate);
        NestedWait wait;
        ScheduleJobForEach(wait.inner, &CountInner, &wait, 200, nullptr, kJobFlagImmediate);
        JobFence outer;
        ScheduleJobForEach(outer, &WaitForInner, &wait, 3, nullptr, kJobFlagImmediate);
        SyncJobFence(outer);
        EXPECT_EQ(wait.outerRuns.load(), 3u);
        EXPECT_EQ(wait.innerRuns.load(), 200u);
        SyncJobFence(wait.inner);
        SyncJobFence(bigFence);
        EXPECT_EQ(big.innerRuns.load(), 4000u);
    }
}

TEST_F(JobSystemTest, WorkerCountIsProcessorsMinusOneCappedAt128)
{
    const struct
    {
        int processors;
        uint32_t workers;
    } cases[] = {{1, 0}, {0, 0}, {-3, 0}, {2, 1}, {129, 128}, {500, 128}};
    for (const auto& c : cases)
    {
        SetProcessorCountOverride(c.processors);
        CreateJobSystem();
        EXPECT_EQ(GetJobWorkerThreadCount(), c.workers) << c.processors << " processors";
        DestroyJobSystem();
        EXPECT_EQ(GetJobQueue(), nullptr);
    }
}

/// Each job of a stage records the sequence number it ran at; stages run in dependency order.
struct Stage
{
    std::atomic<uint32_t>* clock;
    std::atomic<uint32_t> first{~0u};
    std::atomic<uint32_t> last{0};
    std::atomic<uint32_t> runs{0};
};

void RunStage(void* data, uint32_t)
{
    Stage& stage = *static_cast<Stage*>(data);
    const uint32_t start = stage.clock->fetch_add(1);
    // Give other threads a chance to overlap if the order were not enforced.
    for (int spin = 0; spin < 200; ++spin)
        std::atomic_signal_fence(std::memory_order_seq_cst);
    std::this_thread::yield();
    const uint32_t end = stage.clock->fetch_add(1);
    uint32_t seen = stage.first.load();
    while (start < seen && !stage.first.compare_exchange_weak(seen, start))
    {
    }
    seen = stage.last.load();
    while (end > seen && !stage.last.compare_exchange_weak(seen, end))
    {
    }
    stage.runs.fetch_add(1);
}

class JobChainTest : public JobSystemTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(JobChainTest, ChainRunsInDependencyOrder)
{
    StartJobSystem(GetParam());
    for (int round = 0; round < 20; ++round)
    {
        std::atomic<uint32_t> clock{0};
        Stage a, b, c;
        a.clock = b.clock = c.clock = &clock;
        JobFence fa, fb, fc;
        ScheduleJobForEach(fa, &RunStage, &a, 16);
        ScheduleJobForEachDepends(fb, &RunStage, &b, 16, fa);
        ScheduleJobForEachDepends(fc, &RunStage, &c, 16, fb);
        SyncJobFence(fc);
        EXPECT_TRUE(IsJobFenceDone(fa));
        EXPECT_TRUE(IsJobFenceDone(fb));
        SyncJobFence(fb);
        SyncJobFence(fa);
        ASSERT_EQ(a.runs.load(), 16u);
        ASSERT_EQ(b.runs.load(), 16u);
        ASSERT_EQ(c.runs.load(), 16u);
        EXPECT_LT(a.last.load(), b.first.load()) << "round " << round;
        EXPECT_LT(b.last.load(), c.first.load()) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Processors, JobChainTest, ::testing::Values(1, 2, 4, 9));

void RecordThread(void* data)
{
    *static_cast<pthread_t*>(data) = pthread_self();
}

TEST_F(JobSystemTest, WaitingThreadRunsQueuedJobsWhileWorkersAreBusy)
{
    StartJobSystem(4);
    Gate gate;
    JobFence blockers[3];
    for (JobFence& blocker : blockers)
        ScheduleJob(blocker, &WaitAtGate, &gate);
    ASSERT_TRUE(WaitFor([&] { return gate.entered.load() == 3; }));

    pthread_t ranOn{};
    JobFence fence;
    ScheduleJob(fence, &RecordThread, &ranOn);
    SyncJobFence(fence);
    EXPECT_TRUE(pthread_equal(ranOn, pthread_self()));

    gate.open = true;
    for (JobFence& blocker : blockers)
        SyncJobFence(blocker);
}

void CountJobRun(void* data)
{
    static_cast<std::atomic<int>*>(data)->fetch_add(1);
}

void JobSystemCountIndex(void* data, uint32_t)
{
    static_cast<std::atomic<int>*>(data)->fetch_add(1);
}

TEST_F(JobSystemTest, WithoutWorkersSyncRunsTheGroupAndMovesOnePendingGroup)
{
    StartJobSystem(1);
    ASSERT_EQ(GetJobWorkerThreadCount(), 0u);
    std::atomic<int> unsynced{0};
    std::atomic<int> synced{0};
    JobFence other, fence;
    ScheduleJobForEach(other, &JobSystemCountIndex, &unsynced, 5);
    ScheduleJobForEach(fence, &JobSystemCountIndex, &synced, 1000);
    EXPECT_FALSE(IsJobFenceDone(fence));
    SyncJobFence(fence);
    EXPECT_EQ(synced.load(), 1000);
    EXPECT_TRUE(fence.IsEmpty());
    // The sync moved the earlier group onto the ready stack; nothing runs it until someone asks.
    EXPECT_EQ(unsynced.load(), 0);
    while (ExecuteOneQueuedJob())
    {
    }
    EXPECT_EQ(unsynced.load(), 5);
    EXPECT_TRUE(IsJobFenceDone(other));
    SyncJobFence(other);
}

TEST_F(JobSystemTest, WorkersRunUnsyncedWorkWhateverStateIdleLeftThemIn)
{
    // Nobody syncs these fences before the jobs have run, so only the workers can run them: whether they
    // were spinning, about to block or blocked when the work came, none of it may be left waiting. The
    // pauses only vary how long the workers were idle; the proof is the count.
    StartJobSystem(8);
    const std::chrono::microseconds pauses[] = {std::chrono::microseconds(0), std::chrono::microseconds(30),
                                                std::chrono::microseconds(300), std::chrono::microseconds(3000),
                                                std::chrono::microseconds(30000)};
    std::atomic<int> runs{0};
    int expected = 0;
    for (int round = 0; round < 3; ++round)
    {
        for (const auto pause : pauses)
        {
            std::this_thread::sleep_for(pause);
            JobFence single[5];
            for (JobFence& fence : single)
                ScheduleJob(fence, &CountJobRun, &runs);
            JobFence forEach;
            ScheduleJobForEach(forEach, &JobSystemCountIndex, &runs, 16);
            expected += 5 + 16;
            ASSERT_TRUE(WaitFor([&] { return runs.load() == expected; })) << "round " << round << ", pause "
                                                                          << pause.count() << " us";
            for (JobFence& fence : single)
                SyncJobFence(fence);
            SyncJobFence(forEach);
        }
    }
}

TEST_F(JobSystemTest, RecordsTradedBetweenThreadsInBlocksServeEveryJobOnce)
{
    // Several threads schedule far more jobs than one thread keeps for reuse, so job records go back and
    // forth between threads in blocks while others schedule: a record handed out twice, or filled while
    // still in use, shows as a job run twice or never. A second job system reuses nothing that the first
    // one freed (the leak checker sees the blocks go too).
    constexpr int kThreads = 4;
    constexpr int kJobsPerThread = 3000;
    for (int round = 0; round < 2; ++round)
    {
        StartJobSystem(4);
        std::vector<std::atomic<int>> runs(kThreads * kJobsPerThread);
        std::vector<std::thread> schedulers;
        for (int t = 0; t < kThreads; ++t)
        {
            schedulers.emplace_back([&runs, t] {
                std::vector<JobFence> fences(kJobsPerThread / 3);
                for (int pass = 0; pass < 3; ++pass)
                {
                    for (size_t i = 0; i < fences.size(); ++i)
                        ScheduleJob(fences[i], &CountJobRun, &runs[t * kJobsPerThread + pass * fences.size() + i]);
                    for (JobFence& fence : fences)
                        SyncJobFence(fence);
                }
            });
        }
        for (std::thread& scheduler : schedulers)
            scheduler.join();
        for (size_t i = 0; i < runs.size(); ++i)
            ASSERT_EQ(runs[i].load(), 1) << "round " << round << ", job " << i;
        DestroyJobSystem();
    }
}

TEST_F(JobSystemTest, DestroyDropsUnstartedWorkWithoutRunningIt)
{
    // Leftover groups and nodes go back to the free lists, which are freed: the leak checker sees no leak.
    StartJobSystem(1);
    std::atomic<int> runs{0};
    JobFence first, second, immediate, chained;
    ScheduleJobForEach(first, &JobSystemCountIndex, &runs, 7);
    ScheduleJob(second, &CountJobRun, &runs);
    ScheduleJob(immediate, &CountJobRun, &runs, kJobFlagImmediate);
    ScheduleJobDepends(chained, &CountJobRun, &runs, first);
    DestroyJobSystem();
    EXPECT_EQ(runs.load(), 0);
}

TEST_F(JobSystemTest, EmptyForEachAndEmptyBatch)
{
    StartJobSystem(4);
    JobFence fence;
    ScheduleJobForEach(fence, &JobSystemCountIndex, nullptr, 0);
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_TRUE(IsJobFenceDone(fence));
    SyncJobFence(fence);

    // A batch of 0 jobs leaves even a live fence alone.
    std::atomic<int> runs{0};
    ScheduleJob(fence, &CountJobRun, &runs);
    const JobFence before = fence;
    ScheduleJobBatch(fence, nullptr, 0);
    EXPECT_EQ(fence.group, before.group);
    EXPECT_EQ(fence.version, before.version);
    SyncJobFence(fence);
    EXPECT_EQ(runs.load(), 1);
}

TEST_F(JobSystemTest, BatchRunsEveryEntry)
{
    StartJobSystem(3);
    std::atomic<int> counters[4] = {};
    JobBatchEntry entries[4];
    for (int i = 0; i < 4; ++i)
        entries[i] = JobBatchEntry{&CountJobRun, &counters[i]};
    JobFence fence;
    ScheduleJobBatch(fence, entries, 4);
    SyncJobFence(fence);
    for (auto& counter : counters)
        EXPECT_EQ(counter.load(), 1);
}

TEST_F(JobSystemTest, OldFenceOfAReusedGroupStaysDone)
{
    StartJobSystem(1); // no workers: the new group stays pending until synced
    std::atomic<int> runs{0};
    JobFence fence;
    ScheduleJob(fence, &CountJobRun, &runs);
    const JobFence old = fence;
    SyncJobFence(fence);
    ScheduleJob(fence, &CountJobRun, &runs);
    EXPECT_EQ(fence.group, old.group) << "the free list hands the finished group out again";
    EXPECT_NE(fence.version, old.version);
    EXPECT_TRUE(IsJobFenceDone(old));
    EXPECT_FALSE(IsJobFenceDone(fence));
    JobFence stale = old;
    SyncJobFence(stale); // returns at once, leaving the new scheduling alone
    EXPECT_EQ(runs.load(), 1);
    SyncJobFence(fence);
    EXPECT_EQ(runs.load(), 2);
}

struct Order
{
    std::mutex mutex;
    std::vector<int> seen;
};

struct Step
{
    Order* order;
    int id;
};

void RecordStep(void* data)
{
    Step& step = *static_cast<Step*>(data);
    std::lock_guard<std::mutex> lock(step.order->mutex);
    step.order->seen.push_back(step.id);
}

TEST_F(JobSystemTest, SchedulingIntoALiveFenceSyncsItsWorkFirst)
{
    StartJobSystem(1);
    Order order;
    Step first{&order, 1}, second{&order, 2};
    JobFence fence;
    ScheduleJob(fence, &RecordStep, &first);
    ScheduleJob(fence, &RecordStep, &second);
    EXPECT_EQ(order.seen, std::vector<int>{1});
    SyncJobFence(fence);
    EXPECT_EQ(order.seen, (std::vector<int>{1, 2}));
}

TEST_F(JobSystemTest, ImmediateJobsGoAheadOfQueuedGroups)
{
    StartJobSystem(1);
    Order order;
    Step normal{&order, 1}, immediate{&order, 2};
    JobFence a, b;
    ScheduleJob(a, &RecordStep, &normal);
    ScheduleJob(b, &RecordStep, &immediate, kJobFlagImmediate);
    while (ExecuteOneQueuedJob())
    {
    }
    EXPECT_EQ(order.seen, (std::vector<int>{2, 1}));
    EXPECT_TRUE(IsJobFenceDone(a));
    EXPECT_TRUE(IsJobFenceDone(b));
}

TEST_F(JobSystemTest, MainThreadGroupsRunOnlyOnTheMainThread)
{
    StartJobSystem(4);
    pthread_t ranOn{};
    JobFence fence;
    ScheduleJob(fence, &RecordThread, &ranOn, kJobFlagMainThread);
    // Queued after it, a for-each that keeps every worker going through its queues: had the main-thread
    // group been queued for the workers, one of them would have taken it first.
    ForEachRecord record(400);
    JobFence after;
    ScheduleJobForEach(after, &RecordVisit, &record, 400);
    ASSERT_TRUE(WaitFor([&] { return IsJobFenceDone(after); }));
    EXPECT_EQ(record.total.load(), 400u);
    EXPECT_FALSE(IsJobFenceDone(fence)) << "no worker takes a main-thread group";
    ExecuteMainThreadJobs();
    EXPECT_TRUE(IsJobFenceDone(fence));
    EXPECT_TRUE(pthread_equal(ranOn, pthread_self()));
    SyncJobFence(fence);

    // Syncing on the main thread runs it as well; a dependent normal job follows it.
    std::atomic<int> runs{0};
    JobFence later;
    ScheduleJob(fence, &CountJobRun, &runs, kJobFlagMainThread);
    ScheduleJobDepends(later, &CountJobRun, &runs, fence);
    SyncJobFence(fence);
    SyncJobFence(later);
    EXPECT_EQ(runs.load(), 2);
}

TEST_F(JobSystemTest, CallsWithoutAJobSystemReportAndRunNothing)
{
    std::atomic<int> runs{0};
    JobFence fence;
    ScheduleJob(fence, &CountJobRun, &runs);
    ScheduleJobForEach(fence, &JobSystemCountIndex, &runs, 10);
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_TRUE(IsJobFenceDone(fence));
    SyncJobFence(fence);
    EXPECT_FALSE(ExecuteOneQueuedJob());
    ExecuteMainThreadJobs();
    EXPECT_EQ(runs.load(), 0);
    EXPECT_EQ(ErrorCount("the job system has not been created"), 2u);
}

/// Many threads build random dependency graphs at once; every job must run once and after its dependency.
struct StressNode
{
    std::atomic<int> runs{0};
    std::atomic<bool> dependencyWasDone{true};
    StressNode* dependency = nullptr;
};

void RunStressNode(void* data, uint32_t)
{
    StressNode& node = *static_cast<StressNode*>(data);
    if (node.dependency != nullptr && node.dependency->runs.load() == 0)
        node.dependencyWasDone = false;
    node.runs.fetch_add(1);
}

class JobStressTest : public JobSystemTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(JobStressTest, ConcurrentSchedulersWithDependencies)
{
    StartJobSystem(GetParam());
    constexpr int kThreads = 4;
    constexpr int kNodes = 400;
    std::vector<std::unique_ptr<StressNode[]>> nodes;
    for (int t = 0; t < kThreads; ++t)
        nodes.emplace_back(new StressNode[kNodes]);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            StressNode* mine = nodes[t].get();
            std::vector<JobFence> fences(kNodes);
            uint32_t seed = 1234u + static_cast<uint32_t>(t);
            for (int i = 0; i < kNodes; ++i)
            {
                seed = seed * 1664525u + 1013904223u;
                const int back = static_cast<int>((seed >> 8) % 8);
                if (i > 0 && back > 0 && back <= i)
                {
                    mine[i].dependency = &mine[i - back];
                    ScheduleJobForEachDepends(fences[i], &RunStressNode, &mine[i], 1, fences[i - back], nullptr,
                                              (seed >> 20) & 1);
                }
                else
                {
                    ScheduleJobForEach(fences[i], &RunStressNode, &mine[i], 1, nullptr, (seed >> 20) & 1);
                }
                if ((seed >> 24) % 5 == 0)
                    SyncJobFence(fences[i]);
            }
            for (int i = kNodes - 1; i >= 0; --i)
                SyncJobFence(fences[i]);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kNodes; ++i)
        {
            ASSERT_EQ(nodes[t][i].runs.load(), 1) << t << "/" << i;
            ASSERT_TRUE(nodes[t][i].dependencyWasDone.load()) << t << "/" << i;
        }
}

INSTANTIATE_TEST_SUITE_P(Processors, JobStressTest, ::testing::Values(1, 3, 8));
} // namespace
