// JobListPartition: spreads the elements of several lists over a fixed number of jobs.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

/// A run of one list's elements, or a job's run of sub-ranges (first index, count); the third word is the
/// caller's.
struct JobSubRange
{
    uint64_t first;
    uint64_t count;
    uint64_t extra;
};

/// The first sub-range AddList appended and how many it appended.
struct JobListPartitionResult
{
    uint64_t firstSubRange;
    uint64_t subRangeCount;
};

/// Fills jobs of `elementsPerJob` elements each from lists added one after another; a job may take
/// elements from several lists. The job table holds `jobCapacity` entries.
class JobListPartition
{
public:
    JobListPartition(JobSubRange* jobTable, uint64_t jobCapacity, uint64_t elementsPerJob);

    /// Splits a list of `elementCount` elements over the current and following jobs, appending one sub-range
    /// and one list index per piece. Logs an error and stops when the job table is full or the job size is 0.
    JobListPartitionResult AddList(uint64_t elementCount, dynamic_array<JobSubRange>& subRanges,
                                   dynamic_array<int32_t>& listIndices);

    int64_t GetCurrentJob() const { return m_CurrentJob; }
    int64_t GetListCount() const { return m_ListCounter; }

private:
    int64_t m_CurrentJob = -1;
    uint64_t m_JobFill = ~uint64_t(0);
    int64_t m_ListCounter = 0;
    JobSubRange* m_JobTable;
    uint64_t m_JobCapacity;
    uint64_t m_ElementsPerJob;
};
