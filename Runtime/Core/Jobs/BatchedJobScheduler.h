// BatchedJobScheduler: collects single jobs and hands them to the pending queue together.
#pragma once

#include <cstdint>

#include "Runtime/Core/Jobs/JobFence.h"

/// Threshold value: hand the batch over only on an explicit Kick.
inline constexpr int32_t kBatchKickExplicitly = -1;
/// Threshold value: kick whenever the batch holds as many jobs as there are workers.
inline constexpr int32_t kBatchKickPerWorker = -2;

class BatchedJobScheduler
{
public:
    /// Flags bit 2 (kJobFlagNoImplicitDependency) drops the root dependency of jobs without a dependency.
    BatchedJobScheduler(uint32_t flags, int32_t threshold);
    /// Kick.
    ~BatchedJobScheduler();
    BatchedJobScheduler(const BatchedJobScheduler&) = delete;
    BatchedJobScheduler& operator=(const BatchedJobScheduler&) = delete;

    /// Syncs a non-empty `fence`, adds a one-job group after `dependency` (or the default dependency when it
    /// is empty) to the batch, and kicks when the threshold is reached.
    void ScheduleJobDepends(JobFence& fence, JobFunction function, void* userData, const JobFence& dependency);
    /// Appends the batch to the pending queue in one step and wakes workers for it.
    void Kick();

    int32_t GetThreshold() const { return m_Threshold; }
    int32_t GetCount() const { return m_Count; }

private:
    JobGroup* m_FirstGroup = nullptr;
    JobGroup* m_LastGroup = nullptr;
    JobFence m_DefaultDependency;
    int32_t m_Threshold;
    int32_t m_Count = 0;
};
