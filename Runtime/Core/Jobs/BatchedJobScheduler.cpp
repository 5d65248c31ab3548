// Batched scheduling: queued groups are linked through their handles and published with one enqueue.
#include "Runtime/Core/Jobs/BatchedJobScheduler.h"

#include <algorithm>

#include "Runtime/Core/Jobs/JobGroup.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/Log.h"

BatchedJobScheduler::BatchedJobScheduler(uint32_t flags, int32_t threshold) : m_Threshold(threshold)
{
    JobQueue* queue = GetJobQueue();
    if (queue != nullptr && (flags & kJobFlagNoImplicitDependency) == 0)
        m_DefaultDependency = queue->GetRootFence();
    if (m_Threshold == kBatchKickPerWorker)
        m_Threshold = std::max<int32_t>(1, static_cast<int32_t>(GetJobWorkerThreadCount()));
}

BatchedJobScheduler::~BatchedJobScheduler()
{
    Kick();
}

void BatchedJobScheduler::ScheduleJobDepends(JobFence& fence, JobFunction function, void* userData,
                                             const JobFence& dependency)
{
    if (!fence.IsEmpty())
        SyncJobFence(fence);
    JobQueue* queue = GetJobQueue();
    if (queue == nullptr || function == nullptr)
    {
        ErrorString("BatchedJobScheduler: no job system or no job function");
        return;
    }
    const JobFence& after = dependency.IsEmpty() ? m_DefaultDependency : dependency;
    JobGroup* group = queue->CreateGroup(1, after.group, after.version);
    if (group == nullptr)
        return;
    JobNode* job = group->lastJob;
    job->function = reinterpret_cast<void (*)()>(function);
    job->userData = userData;
    job->index = 0;
    group->kind.store(kJobGroupNormal, std::memory_order_relaxed);
    group->remaining.fetch_or(kJobGroupQueuedBit, std::memory_order_acq_rel);
    if (m_LastGroup != nullptr)
        __atomic_store_n(&m_LastGroup->handle->next, static_cast<LockFreeNode*>(group->handle), __ATOMIC_RELAXED);
    else
        m_FirstGroup = group;
    m_LastGroup = group;
    fence = JobFence{group, FenceVersionFor(AtomicPairLoadHigh(&group->state))};
    ++m_Count;
    if (m_Threshold != kBatchKickExplicitly && m_Count >= m_Threshold)
        Kick();
}

void BatchedJobScheduler::Kick()
{
    JobQueue* queue = GetJobQueue();
    if (m_FirstGroup == nullptr || m_Count <= 0 || queue == nullptr)
        return;
    // Sum before publishing: once enqueued, the groups may finish and be reused.
    uint32_t jobs = 0;
    for (JobGroup* group = m_FirstGroup;; group = static_cast<JobGroup*>(
                                                static_cast<LockFreeQueueNode*>(group->handle->next)->payload[0]))
    {
        jobs += group->remaining.load(std::memory_order_relaxed) & ~kJobGroupQueuedBit;
        if (group == m_LastGroup)
            break;
    }
    queue->EnqueuePendingChain(m_FirstGroup->handle, m_LastGroup->handle);
    queue->WakeWorkers(jobs);
    m_FirstGroup = nullptr;
    m_LastGroup = nullptr;
    m_Count = 0;
}
