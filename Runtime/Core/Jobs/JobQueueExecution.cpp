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
    return __atomic_load_n(&group->state.high, __ATOMIC_ACQUIRE);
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
    while (queue.m_QuitMode.load(std::memory_order_acquire) != kJobQueueStopNow)
    {
        if (queue.ExecuteOneReadyJob())
            continue;
        if (queue.StartOnePendingGroup())
            continue;
        int32_t idle = 0;
        if (queue.m_ActiveDequeues.compare_exchange_strong(idle, 0))
        {
            if (queue.m_QuitMode.load(std::memory_order_acquire) == kJobQueueStopWhenIdle)
                break;
            // Spin a bounded while before blocking: work scheduled right after a job finishes is common,
            // and a wake-up through the semaphore costs far more than a short spin.
            if (queue.SpinUntilWorkAppears())
                continue;
            queue.m_WakeSemaphore.Wait();
        }
        else
        {
            // Another worker is between taking a group and publishing its jobs: look again shortly.
            sched_yield();
        }
    }
    return nullptr;
}

bool JobQueue::SpinUntilWorkAppears()
{
    for (int spin = 0; spin < kIdleSpinCount; ++spin)
    {
        if (!m_ReadyStack->IsEmpty() || !m_PendingQueue->IsEmpty() ||
            m_QuitMode.load(std::memory_order_relaxed) != kJobQueueRunning)
            return true;
        SpinPause();
    }
    return false;
}

bool JobQueue::HelpWithGroup(JobGroup* group)
{
    JobNode* job = static_cast<JobNode*>(m_ReadyStack->Pop());
    if (job == nullptr)
    {
        sched_yield();
        return false;
    }
    JobGroup* owner = job->group;
    return ExecuteJob(job, LoadVersion(owner) + 1, 1) && owner == group;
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
    m_ActiveDequeues.fetch_add(1, std::memory_order_acq_rel);
    LockFreeQueueNode* handle = m_PendingQueue->Dequeue();
    if (handle == nullptr)
    {
        m_ActiveDequeues.fetch_sub(1, std::memory_order_acq_rel);
        return false;
    }
    JobGroup* group = GroupOfHandle(handle);
    group->handle = handle;
    AtomicPairValue state = AtomicPairLoad(&group->state);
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
        if (!HasDependency(group))
        {
            int result = 1;
            if (JobNode* rest = static_cast<JobNode*>(first->next))
            {
                m_ReadyStack->PushChain(rest, group->lastJob);
                result = -1;
            }
            ExecuteJob(first, version + 2, decrement);
            return result;
        }
        AttachToDependency(group, first, group->lastJob);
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
    WakeWorkers(count);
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
        if ((job->index & kJobForEachBit) != 0)
            reinterpret_cast<JobForEachFunction>(job->function)(job->userData, job->index & ~kJobForEachBit);
        else
            reinterpret_cast<JobFunction>(job->function)(job->userData);
    }

    const uint32_t left = group->remaining.fetch_sub(decrement, std::memory_order_acq_rel) - decrement;
    bool finishedGroup = false;
    if ((left & ~kJobGroupQueuedBit) == 0)
    {
        if (completion != nullptr && run)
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
        finishedGroup = true;
    }
    RecycleJobNode(job);
    return finishedGroup;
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
    while (FenceWord(LoadVersion(dependency)) == dependencyVersion - 1)
    {
        if (HelpWithGroup(dependency))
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
            if (HelpWithGroup(group))
                break;
        }
    }
    else if (group != nullptr)
    {
        AtomicPairValue state = AtomicPairLoad(&group->state);
        bool done = false;
        if (FenceWord(state.high) == fence - 2 && state.low != nullptr)
            done = StartGroup(group, static_cast<JobNode*>(state.low), state.high, 1) > 0;
        while (!done && FenceWord(LoadVersion(group)) == fence - 1)
        {
            if (helpMainThread && IsMainThread())
                ExecuteMainThreadGroup();
            if (HelpWithGroup(group))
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
