// The process-wide job system: its queue's lifetime and the scheduling, waiting and fence calls.
#pragma once

#include <cstdint>

#include "Runtime/Core/Jobs/JobFence.h"

class JobQueue;

/// Scheduling flags. Without kJobFlagNoImplicitDependency a call without a dependency fence depends on the
/// queue's root group, which imposes no wait; the other bits select the group kind.
enum JobScheduleFlags : uint32_t
{
    kJobFlagNormal = 0,
    kJobFlagImmediate = 1,
    kJobFlagNoImplicitDependency = 2,
    kJobFlagMainThread = 4,
};

/// Creates "Quarn Job System" with min(processors - 1, 128) workers named "Worker Thread".
void CreateJobSystem();
/// Destroys the queue; queued work that has not started is dropped.
void DestroyJobSystem();
/// The job system's queue, or null outside CreateJobSystem ... DestroyJobSystem.
JobQueue* GetJobQueue();
/// Its worker count; 0 without a job system.
uint32_t GetJobWorkerThreadCount();

/// Each call first syncs a non-empty `fence`, then stores the new group's fence in it.
void ScheduleJob(JobFence& fence, JobFunction function, void* userData, uint32_t flags = 0);
void ScheduleJobDepends(JobFence& fence, JobFunction function, void* userData, const JobFence& dependency,
                        uint32_t flags = 0);
/// `count` calls of `function` with indices 0 ... count - 1, then `completion` (may be null) once.
void ScheduleJobForEach(JobFence& fence, JobForEachFunction function, void* userData, uint32_t count,
                        JobCompletionFunction completion = nullptr, uint32_t flags = 0);
void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunction function, void* userData, uint32_t count,
                               const JobFence& dependency, JobCompletionFunction completion = nullptr,
                               uint32_t flags = 0);
/// One job per entry. A count of 0 schedules nothing and leaves `fence` as it was.
void ScheduleJobBatch(JobFence& fence, const JobBatchEntry* entries, uint32_t count, uint32_t flags = 0);
void ScheduleJobBatchDepends(JobFence& fence, const JobBatchEntry* entries, uint32_t count,
                             const JobFence& dependency, uint32_t flags = 0);

/// Waits until the fence's group has finished, running jobs meanwhile, then clears the fence.
void SyncJobFence(JobFence& fence);
/// True when the fence is empty or its group has finished.
bool IsJobFenceDone(const JobFence& fence);
/// Runs one ready job or starts one pending group; false when there was nothing or no job system.
bool ExecuteOneQueuedJob();
/// Runs at most one main-thread group; called once a frame.
void ExecuteMainThreadJobs();
