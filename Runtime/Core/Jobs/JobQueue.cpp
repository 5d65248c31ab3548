// Job queue construction, scheduling and shutdown.
#include "Runtime/Core/Jobs/JobQueue.h"

#include <algorithm>
#include <new>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobFreeLists.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/LockFreeQueue.h"
#include "Runtime/Core/Threads/LockFreeStack.h"
#include "Runtime/Core/Threads/Thread.h"

JobQueue::JobQueue(uint32_t workerCount, int32_t firstProcessor, const char* groupName, const char* threadName)
    : m_WorkerCount(workerCount), m_WakeSemaphore(static_cast<int32_t>(std::min<uint32_t>(workerCount, 0x7FFFFFFF))),
      m_GroupName(groupName), m_ThreadName(threadName)
{
    RegisterJobQueueUser();
    m_ReadyStack = CreateLockFreeStack();
    m_PendingQueue = CreateLockFreeQueue();
    m_MainThreadQueue = CreateLockFreeQueue();

    m_RootGroup = CreateGroup(0, nullptr, 0);
    if (m_RootGroup != nullptr)
        m_RootFenceVersion = FenceVersionFor(AtomicPairLoadHigh(&m_RootGroup->state));

    if (m_WorkerCount == 0)
        return;
    m_Workers = static_cast<Thread*>(
        AllocateLabelled(sizeof(Thread) * m_WorkerCount, alignof(Thread), kMemThread, kAllocateOptionNone, "", __LINE__));
    if (m_Workers == nullptr)
    {
        ErrorString("JobQueue: out of memory for the worker threads; jobs run on waiting threads only");
        m_WorkerCount = 0;
        return;
    }
    for (uint32_t i = 0; i < m_WorkerCount; ++i)
        new (&m_Workers[i]) Thread();
    for (uint32_t i = 0; i < m_WorkerCount; ++i)
    {
        // Affinity masks are computed for the record; the platform layer does not apply them.
        int32_t processor = -1;
        if (firstProcessor >= 0)
            processor = static_cast<int32_t>(1u << ((static_cast<uint32_t>(firstProcessor) + i) % 32));
        m_Workers[i].SetName(m_ThreadName);
        m_Workers[i].Run(&JobQueue::WorkerLoop, this, 0, processor);
    }
}

JobQueue::~JobQueue()
{
    Shutdown(kJobQueueStopNow);
}

void JobQueue::Shutdown(int32_t mode)
{
    int32_t expected = kJobQueueRunning;
    if (!m_QuitMode.compare_exchange_strong(expected, mode))
        return;

    for (uint32_t i = 0; i < m_WorkerCount; ++i)
        m_WakeSemaphore.Signal();
    if (m_Workers != nullptr)
    {
        for (uint32_t i = 0; i < m_WorkerCount; ++i)
            m_Workers[i].WaitForExit(1);
        for (uint32_t i = 0; i < m_WorkerCount; ++i)
            m_Workers[i].~Thread();
        FreeLabelled(m_Workers, kMemThread);
        m_Workers = nullptr;
    }

    while (ExecuteMainThreadGroup())
    {
    }
    DropLeftoverWork();

    if (m_RootGroup != nullptr)
        RecycleJobGroupHandle(m_RootGroup->handle);
    m_RootGroup = nullptr;
    // Other queues may still be taking nodes from the shared lists: free them only with the last queue.
    if (UnregisterJobQueueUser())
        ReleaseJobFreeLists();

    DestroyLockFreeQueue(m_PendingQueue);
    DestroyLockFreeStack(m_ReadyStack);
    DestroyLockFreeQueue(m_MainThreadQueue);
    m_PendingQueue = nullptr;
    m_ReadyStack = nullptr;
    m_MainThreadQueue = nullptr;
}

void JobQueue::DropLeftoverWork()
{
    // With the workers gone, settle every group still holding jobs so that its nodes and handle go back to
    // the free lists; the jobs themselves are not run.
    for (;;)
    {
        if (JobNode* job = static_cast<JobNode*>(m_ReadyStack->Pop()))
        {
            ExecuteJob(job, AtomicPairLoadHigh(&job->group->state) + 1, 1, false);
            continue;
        }
        LockFreeQueueNode* handle = m_PendingQueue->Dequeue();
        if (handle == nullptr)
            return;
        JobGroup* group = static_cast<JobGroup*>(__atomic_load_n(&handle->payload[0], __ATOMIC_RELAXED));
        group->handle = handle;
        AtomicPairValue state = AtomicPairLoad(&group->state);
        if (state.low != nullptr && (state.high & 1) == 0 &&
            AtomicPairCompareExchange(&group->state, state, nullptr, state.high + 1))
            m_ReadyStack->PushChain(static_cast<JobNode*>(state.low), group->lastJob);
        ReleaseQueuedGroup(group);
    }
}

void JobQueue::SetThreadPriority(int32_t priority)
{
    for (uint32_t i = 0; i < m_WorkerCount && m_Workers != nullptr; ++i)
        m_Workers[i].SetPriority(priority);
}

JobGroup* JobQueue::CreateGroup(uint32_t jobCount, JobGroup* dependency, int32_t dependencyVersion)
{
    if (jobCount > kMaxJobsPerGroup)
    {
        ErrorString("JobQueue: too many jobs for one group");
        return nullptr;
    }
    JobGroup* group = AcquireJobGroup();
    if (group == nullptr)
        return nullptr;
    group->completion = nullptr;
    group->completionData = nullptr;
    group->dependency = dependency;
    group->dependencyVersion = dependencyVersion;
    group->kind.store(kJobGroupNormal, std::memory_order_relaxed);
    group->lastJob = nullptr;
    group->remaining.store(0, std::memory_order_relaxed);
    if (jobCount == 0)
        return group;

    JobNode* first = nullptr;
    JobNode* last = nullptr;
    for (uint32_t i = 0; i < jobCount; ++i)
    {
        JobNode* node = AcquireJobNode();
        if (node == nullptr)
        {
            while (first != nullptr)
            {
                JobNode* next = static_cast<JobNode*>(first->next);
                RecycleJobNode(first);
                first = next;
            }
            RecycleJobGroupHandle(group->handle);
            return nullptr;
        }
        node->function = nullptr;
        node->userData = nullptr;
        node->index = 0;
        node->indexCount = 1;
        node->group = group;
        __atomic_store_n(&node->next, static_cast<LockFreeNode*>(nullptr), __ATOMIC_RELAXED);
        if (last != nullptr)
            __atomic_store_n(&last->next, static_cast<LockFreeNode*>(node), __ATOMIC_RELAXED);
        else
            first = node;
        last = node;
    }
    group->lastJob = last;
    group->remaining.store(jobCount, std::memory_order_relaxed);
    // The version stays; only stale fences still look at this group, and they read the version alone.
    AtomicPairStoreLow(&group->state, first);
    return group;
}

JobFence JobQueue::ScheduleGroup(JobGroup* group, uint32_t kind)
{
    if (group == nullptr)
        return JobFence{};
    // Nothing else changes the state of a group that was not handed over yet.
    AtomicPairValue state = AtomicPairSnapshot(&group->state);
    JobNode* first = static_cast<JobNode*>(state.low);
    if (first == nullptr)
        return JobFence{};
    const uint64_t version = state.high;
    group->kind.store(kind, std::memory_order_relaxed);
    // Read everything needed before publishing: from then on the group may finish and be reused.
    const uint32_t count = group->remaining.load(std::memory_order_relaxed);
    LockFreeQueueNode* handle = group->handle;
    const JobFence fence{group, FenceVersionFor(version)};

    if (kind == kJobGroupImmediate)
    {
        JobNode* last = group->lastJob;
        AtomicPairStore(&group->state, nullptr, version + 1);
        if (HasDependency(group))
            AttachToDependency(group, first, last);
        else
            m_ReadyStack->PushChain(first, last);
        WakeWorkersAfterPublication(count);
    }
    else if (kind == kJobGroupMainThread)
    {
        group->remaining.store(count | kJobGroupQueuedBit, std::memory_order_relaxed);
        m_MainThreadQueue->Enqueue(handle); // publishes the group (release)
    }
    else
    {
        group->remaining.store(count | kJobGroupQueuedBit, std::memory_order_relaxed);
        m_PendingQueue->Enqueue(handle);
        WakeWorkersAfterPublication(count);
    }
    return fence;
}

void JobQueue::EnqueuePendingChain(LockFreeQueueNode* first, LockFreeQueueNode* last)
{
    m_PendingQueue->EnqueueChain(first, last);
}

JobFence JobQueue::ScheduleJob(JobFunction function, void* userData, JobGroup* dependency, int32_t dependencyVersion,
                               uint32_t kind)
{
    JobGroup* group = CreateGroup(1, dependency, dependencyVersion);
    if (group == nullptr)
        return JobFence{};
    JobNode* job = group->lastJob;
    job->function = reinterpret_cast<void (*)()>(function);
    job->userData = userData;
    job->index = 0;
    return ScheduleGroup(group, kind);
}

JobFence JobQueue::ScheduleJobForEach(JobForEachFunction function, void* userData, uint32_t count,
                                      JobCompletionFunction completion, JobGroup* dependency,
                                      int32_t dependencyVersion, uint32_t kind)
{
    if (count == 0)
        return JobFence{};
    if (count > kMaxJobsPerGroup)
    {
        ErrorString("JobQueue: too many jobs for one group");
        return JobFence{};
    }
    // A big for-each is split into runs of consecutive indices, a few per thread so that uneven items still
    // spread; a small one keeps a job per index.
    const uint32_t maximumJobs = kForEachJobsPerThread * (m_WorkerCount + 1);
    const uint32_t perJob = count <= maximumJobs ? 1 : count / maximumJobs + (count % maximumJobs != 0 ? 1 : 0);
    const uint32_t jobCount = count / perJob + (count % perJob != 0 ? 1 : 0);
    JobGroup* group = CreateGroup(jobCount, dependency, dependencyVersion);
    if (group == nullptr)
        return JobFence{};
    JobNode* job = static_cast<JobNode*>(AtomicPairLoadLow(&group->state));
    for (uint32_t first = 0; first < count; first += perJob, job = static_cast<JobNode*>(job->next))
    {
        job->function = reinterpret_cast<void (*)()>(function);
        job->userData = userData;
        job->index = first | kJobForEachBit;
        job->indexCount = count - first < perJob ? count - first : perJob;
    }
    group->completion = completion;
    group->completionData = userData;
    return ScheduleGroup(group, kind);
}

JobFence JobQueue::ScheduleJobBatch(const JobBatchEntry* entries, uint32_t count, JobGroup* dependency,
                                    int32_t dependencyVersion, uint32_t kind)
{
    if (count == 0 || entries == nullptr)
        return JobFence{};
    JobGroup* group = CreateGroup(count, dependency, dependencyVersion);
    if (group == nullptr)
        return JobFence{};
    JobNode* job = static_cast<JobNode*>(AtomicPairLoadLow(&group->state));
    for (uint32_t i = 0; i < count; ++i, job = static_cast<JobNode*>(job->next))
    {
        job->function = reinterpret_cast<void (*)()>(entries[i].function);
        job->userData = entries[i].userData;
        job->index = 0;
    }
    return ScheduleGroup(group, kind);
}

void JobQueue::WakeWorkers(uint32_t n)
{
    // The caller's publication may have been a plain store: a read-modify-write orders it before the look
    // at the spinners, as a full barrier does (and race detectors understand it).
    WakeForSpinning(n, m_SpinningWorkers.fetch_add(0, std::memory_order_seq_cst));
}

void JobQueue::WakeWorkersAfterPublication(uint32_t n)
{
    WakeForSpinning(n, m_SpinningWorkers.load(std::memory_order_seq_cst));
}

void JobQueue::WakeForSpinning(uint32_t n, int32_t spinning)
{
    // A spinning worker finds the work itself, and one that stops spinning looks again before it blocks,
    // so only the wake-ups beyond the spinners go to the semaphore. Without this, every scheduling call
    // would pay the semaphore's barrier, and every spinning worker would race for every group.
    const uint32_t wanted = std::min(n, m_WorkerCount);
    if (spinning >= static_cast<int32_t>(wanted))
        return;
    m_WakeSemaphore.Signal(wanted - static_cast<uint32_t>(spinning > 0 ? spinning : 0));
}
