// JobQueue: a pool of worker threads running job groups from a lock-free ready stack and pending queue.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Jobs/JobGroup.h"
#include "Runtime/Core/Jobs/JobWakeSemaphore.h"

class LockFreeStack;
class LockFreeQueue;
class Thread;

/// Quit modes of JobQueue::Shutdown.
enum JobQueueQuitMode : int32_t
{
    kJobQueueRunning = 0,
    kJobQueueStopNow = 1,
    kJobQueueStopWhenIdle = 2,
};

/// Worker pool with lock-free bookkeeping. Any thread may schedule and wait; waiting threads run jobs.
class JobQueue
{
public:
    /// Starts `workerCount` workers named `threadName`; processor -1 lets them run anywhere.
    JobQueue(uint32_t workerCount, int32_t firstProcessor, const char* groupName, const char* threadName);
    /// Shutdown(kJobQueueStopNow).
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    /// Stops the workers: kJobQueueStopNow at their next check, kJobQueueStopWhenIdle once the queued work
    /// is done. Work left behind by an early stop is dropped unrun. Only the first call acts.
    void Shutdown(int32_t mode);
    /// Thread::SetPriority on every worker.
    void SetThreadPriority(int32_t priority);

    /// One job; `dependency` null or the root group means no dependency.
    JobFence ScheduleJob(JobFunction function, void* userData, JobGroup* dependency, int32_t dependencyVersion,
                         uint32_t kind);
    /// Calls `function` with 0 ... count - 1, then `completion` once; count 0 gives an empty fence. Up to
    /// kForEachJobsPerThread jobs per thread are made, each calling it for a run of consecutive indices.
    JobFence ScheduleJobForEach(JobForEachFunction function, void* userData, uint32_t count,
                                JobCompletionFunction completion, JobGroup* dependency, int32_t dependencyVersion,
                                uint32_t kind);
    /// One job per entry; count 0 gives an empty fence.
    JobFence ScheduleJobBatch(const JobBatchEntry* entries, uint32_t count, JobGroup* dependency,
                              int32_t dependencyVersion, uint32_t kind);

    /// A group of `jobCount` unfilled job nodes (function null) with its dependency; null when out of memory.
    JobGroup* CreateGroup(uint32_t jobCount, JobGroup* dependency, int32_t dependencyVersion);
    /// Hands a created group to the queue by kind; an empty group gives an empty fence.
    JobFence ScheduleGroup(JobGroup* group, uint32_t kind);
    /// Appends an already linked chain of queued group handles to the pending queue in one step.
    void EnqueuePendingChain(LockFreeQueueNode* first, LockFreeQueueNode* last);

    /// Returns once the group's scheduling `fenceVersion` has finished, running jobs meanwhile.
    void WaitForGroup(JobGroup* group, int32_t fenceVersion, bool helpMainThread);
    /// True when the group's scheduling `fenceVersion` is neither waiting nor running.
    static bool IsGroupDone(JobGroup* group, int32_t fenceVersion);

    /// Pops and runs one ready job; false when the ready stack was empty.
    bool ExecuteOneReadyJob();
    /// Takes one group from the pending queue and starts it; false when the queue was empty.
    bool StartOnePendingGroup();
    /// Runs one group from the main-thread queue; false when there was none.
    bool ExecuteMainThreadGroup();
    /// Makes sure min(n, workers) workers are awake for work just published, counting the spinning ones.
    void WakeWorkers(uint32_t n);

    JobGroup* GetRootGroup() const { return m_RootGroup; }
    int32_t GetRootFenceVersion() const { return m_RootFenceVersion; }
    JobFence GetRootFence() const { return JobFence{m_RootGroup, m_RootFenceVersion}; }
    uint32_t GetWorkerCount() const { return m_WorkerCount; }
    /// The quit mode Shutdown stored (kJobQueueRunning before).
    int32_t GetQuitMode() const { return m_QuitMode.load(std::memory_order_acquire); }
    const char* GetGroupName() const { return m_GroupName; }
    const char* GetThreadName() const { return m_ThreadName; }

private:
    static void* WorkerLoop(void* queue);
    /// How many idle workers watch the pending queue at a time; the others watch only the ready stack.
    /// Every worker watching the queue shares the cache lines a scheduling thread writes and races for
    /// each group, so a crowd of them slows each scheduling call.
    static constexpr int32_t kMaxSpinningWorkers = 2;
    /// How often an idle worker looks for work before it blocks.
    static constexpr int kIdleSpinCount = 2000;
    /// Pauses between two looks of an idle worker, and looks between two system yields.
    static constexpr int kIdleSpinStride = 8;
    static constexpr int kIdleLooksPerYield = 4;
    /// Pauses of a worker that waits for another to publish the jobs of the group it took.
    static constexpr int kPublishWaitSpins = 32;
    /// Most ready jobs one thread takes at once.
    static constexpr uint32_t kMaxReadyBatch = 32;
    /// Jobs per thread (workers and one waiting thread) a for-each is split into at most.
    static constexpr uint32_t kForEachJobsPerThread = 16;
    /// True as soon as work (ready jobs, and pending groups when asked) or a stop request shows up within
    /// the idle spin.
    bool SpinUntilWorkAppears(bool watchPendingQueue);
    /// An idle worker's wait: a bounded spin watching the pending queue and the ready stack when few others
    /// watch the queue, else the ready stack alone; then a wait on the wake semaphore.
    void IdleUntilWoken();
    /// A look at the ready stack and the pending queue that pairs with a publication's read-modify-write.
    bool HasPublishedWork() const;
    /// WakeWorkers for work published by a read-modify-write on the ready stack or the pending queue
    /// (every scheduling path does so): that step already orders the publication before the look at the
    /// spinning workers.
    void WakeWorkersAfterPublication(uint32_t n);
    void WakeForSpinning(uint32_t n, int32_t spinning);

    bool HasDependency(const JobGroup* group) const
    {
        return group->dependency != nullptr && group->dependency != m_RootGroup;
    }
    /// 1 or -1 when this thread ran the group's first job (-1: others went to the ready stack), else 0.
    int StartGroup(JobGroup* group, JobNode* first, uint64_t version, uint32_t decrement);
    /// Parks the chain behind the group's unfinished dependencies, taking over their unstarted jobs.
    void AttachToDependency(JobGroup* group, JobNode* first, JobNode* last);
    /// Runs one job (when `run`) and settles its group; true when it was the group's last job.
    bool ExecuteJob(JobNode* job, uint64_t completionVersion, uint32_t decrement, bool run = true);
    /// Counts `decrement` finished jobs of `group`; the last one runs the completion, hands the waiting chain
    /// to the ready stack and recycles the handle. True when this finished the group.
    bool SettleJobs(JobGroup* group, uint32_t decrement, uint64_t completionVersion, JobCompletionFunction completion,
                    void* completionData, bool ran, uint32_t* left);
    /// Pops up to `batch` ready jobs in one step and runs them, settling each run of one group's jobs at
    /// once; `batch` then follows how many jobs the last group still has, so that a big for-each is taken
    /// several jobs at a time while a small group's jobs stay spread over the threads. False when the ready
    /// stack was empty. `finishedTarget` is set when one of the jobs finished `target`.
    bool ExecuteReadyJobs(uint32_t& batch, JobGroup* target, bool* finishedTarget);
    void WaitForDependency(JobGroup* group);
    /// What a waiting thread carries from one look at the ready stack to the next.
    struct HelpState
    {
        uint32_t batch = 1;
        uint32_t idleLooks = 0;
    };
    /// Runs ready jobs (see ExecuteReadyJobs); when there are none, pauses, and after a while yields the
    /// processor. True when the jobs finished `group`.
    bool HelpWithGroup(JobGroup* group, HelpState& help);
    /// Looks at an empty ready stack a waiting thread makes with pauses before it yields to the system.
    static constexpr uint32_t kHelpSpinLooks = 256;
    /// Clears the queued bit; recycles the handle when nothing else holds the group.
    void ReleaseQueuedGroup(JobGroup* group);
    /// Pushes a chain onto the ready stack and wakes workers for it.
    void PushReadyChain(JobNode* first, JobNode* last, uint32_t count);
    /// Takes one pending group onto the ready stack, for queues without workers.
    void MovePendingGroupToReady();
    /// Settles, without running them, the jobs an early stop left behind.
    void DropLeftoverWork();

    LockFreeStack* m_ReadyStack = nullptr;
    LockFreeQueue* m_PendingQueue = nullptr;
    LockFreeQueue* m_MainThreadQueue = nullptr;
    JobGroup* m_RootGroup = nullptr;
    int32_t m_RootFenceVersion = 0;
    uint32_t m_WorkerCount = 0;
    Thread* m_Workers = nullptr;
    // Each on a cache line of its own: scheduling threads change the semaphore's count, workers change the
    // dequeue and spinning counters, and every worker reads the quit mode on every turn of its loop.
    alignas(64) JobWakeSemaphore m_WakeSemaphore;
    alignas(64) std::atomic<int32_t> m_QuitMode{kJobQueueRunning};
    alignas(64) std::atomic<int32_t> m_ActiveDequeues{0};
    /// Idle workers spinning (or about to), each of which looks at the queues again before it blocks.
    alignas(64) std::atomic<int32_t> m_SpinningWorkers{0};
    alignas(64) const char* m_GroupName;
    const char* m_ThreadName;
};
