// JobGroup and JobNode: the records the job queue chains, starts and recycles, and the version helpers.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Threads/AtomicPair.h"
#include "Runtime/Core/Threads/LockFreeQueue.h"

/// Bit 31 of a job's index: call the function as a for-each function with the low 31 bits as index.
inline constexpr uint32_t kJobForEachBit = 0x80000000u;
/// Bit 31 of a group's remaining count: a queue still holds the group's handle.
inline constexpr uint32_t kJobGroupQueuedBit = 0x80000000u;
/// Largest number of jobs in one group (the count keeps bit 31 for the queued flag).
inline constexpr uint32_t kMaxJobsPerGroup = 0x7FFFFFFFu;

/// How a group was scheduled.
enum JobGroupKind : uint32_t
{
    kJobGroupNormal = 0,
    kJobGroupImmediate = 1,
    kJobGroupMainThread = 4,
};

/// One job: a link, the function, its user data, the index and the owning group.
struct alignas(16) JobNode : LockFreeNode
{
    void (*function)(); // JobFunction or JobForEachFunction, chosen by the index's bit 31
    void* userData;
    uint32_t index;
    /// A for-each job's number of consecutive indices, from `index` on (1 for every other job).
    uint32_t indexCount;
    JobGroup* group;
};

/// Calls the job's function: once, or once per index of a for-each job's indices.
inline void RunJobNode(const JobNode& job)
{
    if ((job.index & kJobForEachBit) == 0)
    {
        reinterpret_cast<JobFunction>(job.function)(job.userData);
        return;
    }
    const auto function = reinterpret_cast<JobForEachFunction>(job.function);
    const uint32_t first = job.index & ~kJobForEachBit;
    for (uint32_t i = first, end = first + job.indexCount; i != end; ++i)
        function(job.userData, i);
}

/// A group of jobs. Its state pair {job list, version} changes only by 128-bit compare-and-swap: at the
/// scheduled version v the list holds the group's own jobs, at v + 1 (running) the jobs of other groups
/// waiting for it, and from v + 2 on the group is finished.
struct alignas(16) JobGroup
{
    AtomicPair state;
    /// Unfinished jobs in the low 31 bits; kJobGroupQueuedBit while a queue holds the handle.
    std::atomic<uint32_t> remaining{0};
    JobNode* lastJob = nullptr;
    JobCompletionFunction completion = nullptr;
    void* completionData = nullptr;
    /// The handle node the group currently travels through the queues by (payload[0] is this group).
    LockFreeQueueNode* handle = nullptr;
    JobGroup* dependency = nullptr;
    int32_t dependencyVersion = 0;
    /// A JobGroupKind; read by fence waiters that may meet the group after it was reused.
    std::atomic<uint32_t> kind{kJobGroupNormal};

    JobGroup() { state.low = nullptr; state.high = 0; }
};

/// The version's low 32 bits, the width fences carry.
inline uint32_t FenceWord(uint64_t version)
{
    return static_cast<uint32_t>(version);
}

/// The fence version for a group scheduled at `version`.
inline int32_t FenceVersionFor(uint64_t version)
{
    return static_cast<int32_t>(static_cast<uint32_t>(version + 2));
}
