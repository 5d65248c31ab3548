// Job queue execution: the worker loop, starting groups, dependency chains, running jobs and fence waits.
#include "Runtime/Core/Jobs/JobQueue.h"

#include <sched.h>

#include "Runtime/Core/Jobs/JobFreeLists.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/LockFreeQueue.h"
#include "Runtime/Core/Threads/LockFreeStack.h"

namespace
{
inline uint64_t LoadVersion(JobGroup* group)
{
    return AtomicPairLoadHigh(&group->state);
}

/// Spins until the finishing job's exchange of the state pair has completed (version even again).
inline void WaitUntilSettled(JobGroup* group)
{
    while ((LoadVersion(group) & 1) != 0)
        sched_yield();
}

inline JobGroup* GroupOfHandle(LockFreeQueueNode* handle)
{
    return static_cast<JobGroup*>(__atomic_load_n(&handle->payload[0], __ATOMIC_RELAXED));
}
} // namespace

void* JobQueue::WorkerLoop(void* data)
{
    JobQueue& queue = *static_cast<JobQueue*>(data);
    uint32_t batch = 1;
    while (queue.m_QuitMode.load(std::memory_order_acquire) != kJobQueueStopNow)
    {
        if (queue.ExecuteReadyJobs(batch, nullptr, nullptr))
            continue;
        if (queue.StartOnePendingGroup())
            continue;
        int32_t idle = 0;
        if (queue.m_ActiveDequeues.compare_exchange_strong(idle, 0))
        {
            if (queue.m_QuitMode.load(std::memory_order_acquire) == kJobQueueStopWhenIdle)
                break;
            queue.IdleUntilWoken();
        }
        else
        {
            // Another worker is between taking a group and publishing its jobs, which takes it moments:
            // look again shortly (a pause, not a system call).
            for (int spin = 0; spin < kPublishWaitSpins; ++spin)
                SpinPause();
        }
    }
    return nullptr;
}

void JobQueue::IdleUntilWoken()
{
    // Spin a bounded while before waiting: work scheduled right after a job finishes is common, and a
    // wake-up through the semaphore costs far more than a short spin. Only a few workers watch the pending
    // queue, and only they count as spinning: scheduling wakes nobody for a group they can take. So a
    // spinner that goes to work while it was the last one wakes a replacement, and a woken worker starts
    // as a spinner: work published behind the group it took still finds a worker.
    for (bool woken = false;; woken = true)
    {
        if (m_SpinningWorkers.fetch_add(1, std::memory_order_seq_cst) < kMaxSpinningWorkers)
        {
            const bool found = SpinUntilWorkAppears(true);
            const int32_t stillSpinning = m_SpinningWorkers.fetch_sub(1, std::memory_order_seq_cst) - 1;
            if (found)
            {
                if (stillSpinning == 0)
                    m_WakeSemaphore.Signal();
                return;
            }
        }
        else
        {
            m_SpinningWorkers.fetch_sub(1, std::memory_order_seq_cst);
            // The others watch only the ready stack: it changes when a group of several jobs starts, whose
            // jobs are then taken at once, and stays quiet through a run of single-job groups, which the
            // spinning workers take from the pending queue without the crowd racing for each one.
            if (woken || SpinUntilWorkAppears(false))
                return;
        }
        // A scheduling thread that saw this worker among the spinners woke nobody for its work: it is
        // published by now, since that thread's read-modify-write came before its look at the count.
        if (HasPublishedWork())
            return;
        m_WakeSemaphore.Wait();
    }
}

bool JobQueue::HasPublishedWork() const
{
    // Both reads are sequentially consistent, like the publications they pair with and the caller's step
    // out of the spinning count.
    return m_ReadyStack->HasTop() || m_PendingQueue->HasEnqueued();
}

bool JobQueue::SpinUntilWorkAppears(bool watchPendingQueue)
{
    // A look every few pauses: each look shares the cache lines the scheduling thread is writing, and a
    // crowd of idle workers looking all the time slows its every write. Now and then the processor is
    // offered to the system: on a machine with more runnable threads than processors a spinning worker
    // would otherwise keep the scheduling thread itself from running.
    for (int spin = 0, look = 0; spin < kIdleSpinCount; spin += kIdleSpinStride, ++look)
    {
        if (!m_ReadyStack->IsEmpty() || (watchPendingQueue && !m_PendingQueue->IsEmpty()) ||
            m_QuitMode.load(std::memory_order_relaxed) != kJobQueueRunning)
            return true;
        if (look % kIdleLooksPerYield == kIdleLooksPerYield - 1)
            sched_yield();
        else
            for (int pause = 0; pause < kIdleSpinStride; ++pause)
                SpinPause();
    }
    return false;
}

bool JobQueue::HelpWithGroup(JobGroup* group, HelpState& help)
{
    bool finished = false;
    if (ExecuteReadyJobs(help.batch, group, &finished))
    {
        help.idleLooks = 0;
        return finished;
    }
    // The job being waited for usually ends within microseconds: a system yield would hand the processor
    // to another process for a whole time slice on a busy machine.
    if (++help.idleLooks < kHelpSpinLooks)
    {
        for (int pause = 0; pause < kPublishWaitSpins; ++pause)
            SpinPause();
    }
    else
        sched_yield();
    return false;
}

bool JobQueue::ExecuteReadyJobs(uint32_t& batch, JobGroup* target, bool* finishedTarget)
{
    uint32_t count = 0;
    JobNode* job = static_cast<JobNode*>(m_ReadyStack->PopChain(batch, count));
    if (job == nullptr)
        return false;
    // Only jobs of one group are kept: a job may wait for another group, and jobs of that group held here
    // would be out of everyone's reach. The rest goes back at once.
    JobGroup* group = job->group;
    JobNode* last = job;
    for (JobNode* next = static_cast<JobNode*>(last->next); next != nullptr; next = static_cast<JobNode*>(last->next))
    {
        if (next->group != group)
        {
            JobNode* tail = next;
            while (tail->next != nullptr)
                tail = static_cast<JobNode*>(tail->next);
            // Stale readers of the stack may still look at this link.
            __atomic_store_n(&last->next, static_cast<LockFreeNode*>(nullptr), __ATOMIC_RELAXED);
            m_ReadyStack->PushChain(next, tail);
            break;
        }
        last = next;
    }

    const JobCompletionFunction completion = group->completion;
    void* const completionData = group->completionData;
    const bool hasDependency = HasDependency(group);
    uint32_t ran = 0;
    while (job != nullptr)
    {
        if (hasDependency)
            WaitForDependency(group);
        RunJobNode(*job);
        JobNode* next = static_cast<JobNode*>(job->next);
        RecycleJobNode(job);
        job = next;
        ++ran;
    }
    // The group runs until its last job settles, so its version is the running one until then.
    const uint64_t completionVersion = LoadVersion(group) + 1;
    uint32_t left = 0;
    const bool finished = SettleJobs(group, ran, completionVersion, completion, completionData, true, &left);
    if (finished && group == target && finishedTarget != nullptr)
        *finishedTarget = true;
    const uint32_t share = (left & ~kJobGroupQueuedBit) / (2 * (m_WorkerCount + 1));
    batch = share < 1 ? 1 : (share > kMaxReadyBatch ? kMaxReadyBatch : share);
    return true;
}

bool JobQueue::ExecuteOneReadyJob()
{
    JobNode* job = static_cast<JobNode*>(m_ReadyStack->Pop());
    if (job == nullptr)
        return false;
    ExecuteJob(job, LoadVersion(job->group) + 1, 1);
    return true;
}

void JobQueue::ReleaseQueuedGroup(JobGroup* group)
{
    const uint32_t left = group->remaining.fetch_add(kJobGroupQueuedBit, std::memory_order_acq_rel) + kJobGroupQueuedBit;
    if (left == 0)
    {
        WaitUntilSettled(group);
        RecycleJobGroupHandle(group->handle);
    }
}

bool JobQueue::StartOnePendingGroup()
{
    // Idle workers look here over and over: an empty queue is answered by a read, without touching the
    // counter or the queue's head that the other workers share.
    if (m_PendingQueue->IsEmpty())
        return false;
    m_ActiveDequeues.fetch_add(1, std::memory_order_acq_rel);
    LockFreeQueueNode* handle = m_PendingQueue->Dequeue();
    if (handle == nullptr)
    {
        m_ActiveDequeues.fetch_sub(1, std::memory_order_acq_rel);
        return false;
    }
    JobGroup* group = GroupOfHandle(handle);
    group->handle = handle;
    // A mixed-up snapshot only makes StartGroup's swap fail, and a started group is released either way.
    AtomicPairValue state = AtomicPairSnapshot(&group->state);
    if (state.low != nullptr && (state.high & 1) == 0)
        StartGroup(group, static_cast<JobNode*>(state.low), state.high, kJobGroupQueuedBit | 1);
    else
        ReleaseQueuedGroup(group);
    m_ActiveDequeues.fetch_sub(1, std::memory_order_acq_rel);
    return true;
}

int JobQueue::StartGroup(JobGroup* group, JobNode* first, uint64_t version, uint32_t decrement)
{
    AtomicPairValue expected{first, version};
    if (AtomicPairCompareExchange(&group->state, expected, nullptr, version + 1))
    {
        // Only a few idle workers spin: the others learn of the group's further jobs from a wake-up. The
        // count is read while this thread still holds every job, so the group cannot finish meanwhile.
        const uint32_t jobs = group->remaining.load(std::memory_order_relaxed) & ~kJobGroupQueuedBit;
        if (!HasDependency(group))
        {
            int result = 1;
            if (JobNode* rest = static_cast<JobNode*>(first->next))
            {
                m_ReadyStack->PushChain(rest, group->lastJob);
                WakeWorkersAfterPublication(jobs - 1);
                result = -1;
            }
            ExecuteJob(first, version + 2, decrement);
            return result;
        }
        AttachToDependency(group, first, group->lastJob);
        // The jobs may have gone to the ready stack (a finished dependency) or behind another group; a
        // wake-up too many only costs a look. A single job is taken by this thread's next look anyway.
        if (jobs > 1)
            WakeWorkersAfterPublication(jobs);
    }
    if ((decrement & kJobGroupQueuedBit) != 0)
        ReleaseQueuedGroup(group);
    return 0;
}

void JobQueue::AttachToDependency(JobGroup* group, JobNode* first, JobNode* last)
{
    JobGroup* dependency = group->dependency;
    uint32_t dependencyVersion = static_cast<uint32_t>(group->dependencyVersion);
    while (first != nullptr && dependency != nullptr && dependency != m_RootGroup)
    {
        AtomicPairValue state = AtomicPairLoad(&dependency->state);
        const uint32_t seen = FenceWord(state.high);
        if (seen == dependencyVersion - 2)
        {
            AtomicPairValue expected = state;
            if (state.low != nullptr && AtomicPairCompareExchange(&dependency->state, expected, nullptr, state.high + 1))
            {
                // The dependency's jobs are held here, so it cannot finish before the chain is parked on it.
                AtomicPairPushChainIfHigh(&dependency->state, first, last, state.high + 1);
                first = static_cast<JobNode*>(state.low);
                last = dependency->lastJob;
                dependencyVersion = static_cast<uint32_t>(dependency->dependencyVersion);
                dependency = dependency->dependency;
                continue;
            }
            if (AtomicPairPushChainIfHigh(&dependency->state, first, last, state.high + 1))
                return;
            break;
        }
        if (seen == dependencyVersion - 1)
        {
            if (AtomicPairPushChainIfHigh(&dependency->state, first, last, state.high))
                return;
        }
        break;
    }
    if (first != nullptr)
        m_ReadyStack->PushChain(first, last);
}

void JobQueue::PushReadyChain(JobNode* first, JobNode* last, uint32_t count)
{
    m_ReadyStack->PushChain(first, last);
    WakeWorkersAfterPublication(count);
}

bool JobQueue::ExecuteJob(JobNode* job, uint64_t completionVersion, uint32_t decrement, bool run)
{
    JobGroup* group = job->group;
    const JobCompletionFunction completion = group->completion;
    void* const completionData = group->completionData;
    if (run)
    {
        if (HasDependency(group))
            WaitForDependency(group);
        RunJobNode(*job);
    }
    const bool finishedGroup = SettleJobs(group, decrement, completionVersion, completion, completionData, run, nullptr);
    RecycleJobNode(job);
    return finishedGroup;
}

bool JobQueue::SettleJobs(JobGroup* group, uint32_t decrement, uint64_t completionVersion,
                          JobCompletionFunction completion, void* completionData, bool ran, uint32_t* leftOut)
{
    const uint32_t left = group->remaining.fetch_sub(decrement, std::memory_order_acq_rel) - decrement;
    if (leftOut != nullptr)
        *leftOut = left;
    if ((left & ~kJobGroupQueuedBit) != 0)
        return false;
    if (completion != nullptr && ran)
        completion(completionData);
    JobNode* waiters = static_cast<JobNode*>(AtomicPairExchange(&group->state, completionVersion));
    if (waiters != nullptr)
    {
        uint32_t count = 1;
        JobNode* last = waiters;
        while (last->next != nullptr)
        {
            last = static_cast<JobNode*>(last->next);
            ++count;
        }
        PushReadyChain(waiters, last, count);
    }
    if (left == 0)
        RecycleJobGroupHandle(group->handle);
    return true;
}

void JobQueue::WaitForDependency(JobGroup* group)
{
    JobGroup* dependency = group->dependency;
    const uint32_t dependencyVersion = static_cast<uint32_t>(group->dependencyVersion);
    AtomicPairValue state = AtomicPairLoad(&dependency->state);
    if (FenceWord(state.high) == dependencyVersion - 2 && state.low != nullptr)
    {
        if (StartGroup(dependency, static_cast<JobNode*>(state.low), state.high, 1) > 0)
            return;
    }
    HelpState help;
    while (FenceWord(LoadVersion(dependency)) == dependencyVersion - 1)
    {
        if (HelpWithGroup(dependency, help))
            return;
    }
}

bool JobQueue::IsGroupDone(JobGroup* group, int32_t fenceVersion)
{
    if (group == nullptr)
        return true;
    const uint32_t seen = FenceWord(LoadVersion(group));
    const uint32_t fence = static_cast<uint32_t>(fenceVersion);
    return seen != fence - 2 && seen != fence - 1;
}

void JobQueue::WaitForGroup(JobGroup* group, int32_t fenceVersion, bool helpMainThread)
{
    const uint32_t fence = static_cast<uint32_t>(fenceVersion);
    HelpState help;
    if (group != nullptr && group->kind.load(std::memory_order_relaxed) == kJobGroupMainThread)
    {
        while (!IsGroupDone(group, fenceVersion))
        {
            if (IsMainThread())
            {
                if (!ExecuteMainThreadGroup())
                    sched_yield();
                continue;
            }
            if (HelpWithGroup(group, help))
                break;
        }
    }
    else if (group != nullptr)
    {
        // A mixed-up snapshot only makes StartGroup's swap fail; the wait below then follows the version.
        AtomicPairValue state = AtomicPairSnapshot(&group->state);
        bool done = false;
        if (FenceWord(state.high) == fence - 2 && state.low != nullptr)
            done = StartGroup(group, static_cast<JobNode*>(state.low), state.high, 1) > 0;
        while (!done && FenceWord(LoadVersion(group)) == fence - 1)
        {
            if (helpMainThread && IsMainThread())
                ExecuteMainThreadGroup();
            if (HelpWithGroup(group, help))
                break;
        }
    }
    if (m_WorkerCount == 0)
        MovePendingGroupToReady();
}

void JobQueue::MovePendingGroupToReady()
{
    LockFreeQueueNode* handle = m_PendingQueue->Dequeue();
    if (handle == nullptr)
        return;
    JobGroup* group = GroupOfHandle(handle);
    group->handle = handle;
    AtomicPairValue state = AtomicPairLoad(&group->state);
    if (state.low != nullptr && (state.high & 1) == 0 &&
        AtomicPairCompareExchange(&group->state, state, nullptr, state.high + 1))
    {
        JobNode* first = static_cast<JobNode*>(state.low);
        if (HasDependency(group))
            AttachToDependency(group, first, group->lastJob);
        else
            m_ReadyStack->PushChain(first, group->lastJob);
    }
    ReleaseQueuedGroup(group);
}

bool JobQueue::ExecuteMainThreadGroup()
{
    LockFreeQueueNode* handle = m_MainThreadQueue->Dequeue();
    if (handle == nullptr)
        return false;
    JobGroup* group = GroupOfHandle(handle);
    group->handle = handle;
    AtomicPairValue state = AtomicPairLoad(&group->state);
    // Taking the list marks the group running, so a dependent parks behind it instead of taking its job.
    if (state.low != nullptr && (state.high & 1) == 0 &&
        AtomicPairCompareExchange(&group->state, state, nullptr, state.high + 1))
    {
        uint32_t decrement = kJobGroupQueuedBit | 1;
        JobNode* job = static_cast<JobNode*>(state.low);
        const uint64_t completionVersion = state.high + 2;
        while (job != nullptr)
        {
            JobNode* next = static_cast<JobNode*>(job->next);
            ExecuteJob(job, completionVersion, decrement);
            decrement = 1;
            job = next;
        }
        return true;
    }
    ReleaseQueuedGroup(group);
    return true;
}
