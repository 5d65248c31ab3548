// The process-wide job queue and the scheduling calls that forward to it.
#include "Runtime/Core/Jobs/JobSystem.h"

#include <algorithm>
#include <string>

#include "Platform/Shell/ProcessorCount.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobFreeLists.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
// Owns the process's single job queue and routes scheduling, waiting and polling to it. Calls
// without a dependency pick an implicit one and go through their Depends counterparts, which first
// wait for the group still held by the caller's fence, then check the queue and store the new
// fence. The pointer is plain, not atomic, so creation and destruction must not overlap other
// calls.
JobQueue* g_JobQueue = nullptr;

constexpr int32_t kMaxJobWorkers = 128;

/// The queue, or null with an error naming the refused call.
JobQueue* QueueFor(const char* call)
{
    if (g_JobQueue == nullptr)
        ErrorString(std::string(call) + ": the job system has not been created");
    return g_JobQueue;
}

/// The dependency a call without a dependency fence takes.
JobFence ImplicitDependency(JobQueue& queue, uint32_t flags)
{
    return (flags & kJobFlagNoImplicitDependency) != 0 ? JobFence{} : queue.GetRootFence();
}

// Strips the dependency flag, which is used up on this side, so the queue receives only the group
// kind: flags 3 become 1, kJobFlagImmediate.
uint32_t KindOf(uint32_t flags)
{
    return flags & ~static_cast<uint32_t>(kJobFlagNoImplicitDependency);
}
} // namespace

void CreateJobSystem()
{
    if (g_JobQueue != nullptr)
    {
        ErrorString("CreateJobSystem: the job system exists already");
        return;
    }
    // The lower bound keeps a processor count of 0 from becoming -1 and then a huge unsigned
    // number. One processor gives 0 workers, 200 give 128.
    const int32_t workers = std::max(0, std::min(GetProcessorCount() - 1, kMaxJobWorkers));
    g_JobQueue = QUARN_NEW(JobQueue, kMemThread)(static_cast<uint32_t>(workers), -1, "Quarn Job System", "Worker Thread");
}

void DestroyJobSystem()
{
    JobQueue* queue = g_JobQueue;
    if (queue == nullptr)
        return;
    // The queue frees the shared free lists itself when no other queue is alive.
    QuarnDelete(queue, kMemThread);
    // Cleared only after the delete, so the functions here still reach the queue while its
    // destructor runs.
    g_JobQueue = nullptr;
}

JobQueue* GetJobQueue()
{
    return g_JobQueue;
}

uint32_t GetJobWorkerThreadCount()
{
    return g_JobQueue != nullptr ? g_JobQueue->GetWorkerCount() : 0;
}

void ScheduleJob(JobFence& fence, JobFunction function, void* userData, uint32_t flags)
{
    JobQueue* queue = g_JobQueue;
    // A missing queue is not reported here: an empty dependency is passed on and QueueFor logs the
    // error once.
    ScheduleJobDepends(fence, function, userData, queue != nullptr ? ImplicitDependency(*queue, flags) : JobFence{},
                       flags);
}

void ScheduleJobDepends(JobFence& fence, JobFunction function, void* userData, const JobFence& dependency,
                        uint32_t flags)
{
    // Overwriting a fence in use would lose the only handle the caller has here to wait for the
    // earlier group. If `dependency` is the same object, this clears it too, but that group has
    // been waited for by then.
    if (!fence.IsEmpty())
        SyncJobFence(fence);
    JobQueue* queue = QueueFor("ScheduleJob");
    // A null function is dropped without an error, and the fence stays empty because the sync
    // above has already cleared it.
    if (queue == nullptr || function == nullptr)
        return;
    fence = queue->ScheduleJob(function, userData, dependency.group, dependency.version, KindOf(flags));
}

void ScheduleJobForEach(JobFence& fence, JobForEachFunction function, void* userData, uint32_t count,
                        JobCompletionFunction completion, uint32_t flags)
{
    JobQueue* queue = g_JobQueue;
    ScheduleJobForEachDepends(fence, function, userData, count,
                              queue != nullptr ? ImplicitDependency(*queue, flags) : JobFence{}, completion, flags);
}

void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunction function, void* userData, uint32_t count,
                               const JobFence& dependency, JobCompletionFunction completion, uint32_t flags)
{
    if (!fence.IsEmpty())
        SyncJobFence(fence);
    JobQueue* queue = QueueFor("ScheduleJobForEach");
    if (queue == nullptr || function == nullptr)
        return;
    // Unlike the batch call, a count of 0 is not filtered out here but handed to the queue along
    // with the completion.
    fence = queue->ScheduleJobForEach(function, userData, count, completion, dependency.group, dependency.version,
                                      KindOf(flags));
}

void ScheduleJobBatch(JobFence& fence, const JobBatchEntry* entries, uint32_t count, uint32_t flags)
{
    JobQueue* queue = g_JobQueue;
    ScheduleJobBatchDepends(fence, entries, count, queue != nullptr ? ImplicitDependency(*queue, flags) : JobFence{},
                            flags);
}

void ScheduleJobBatchDepends(JobFence& fence, const JobBatchEntry* entries, uint32_t count,
                             const JobFence& dependency, uint32_t flags)
{
    // Must come before the sync, which would otherwise wait for the caller's earlier group and
    // clear its fence.
    if (count == 0)
        return;
    if (!fence.IsEmpty())
        SyncJobFence(fence);
    JobQueue* queue = QueueFor("ScheduleJobBatch");
    if (queue == nullptr || entries == nullptr)
        return;
    fence = queue->ScheduleJobBatch(entries, count, dependency.group, dependency.version, KindOf(flags));
}

void SyncJobFence(JobFence& fence)
{
    // Without a queue there is nothing to wait on, yet the fence is still emptied.
    if (g_JobQueue != nullptr)
        g_JobQueue->WaitForGroup(fence.group, fence.version, false);
    fence.Clear();
}

bool IsJobFenceDone(const JobFence& fence)
{
    return JobQueue::IsGroupDone(fence.group, fence.version);
}

bool ExecuteOneQueuedJob()
{
    JobQueue* queue = g_JobQueue;
    if (queue == nullptr)
        return false;
    // A pending group is started only when no ready job was run, so one call does at most one of
    // the two.
    return queue->ExecuteOneReadyJob() || queue->StartOnePendingGroup();
}

void ExecuteMainThreadJobs()
{
    if (g_JobQueue != nullptr)
        g_JobQueue->ExecuteMainThreadGroup();
}
