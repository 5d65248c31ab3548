// Partitioning several lists into jobs of a fixed number of elements.
#include "Runtime/Core/Jobs/JobListPartition.h"

#include <algorithm>

#include "Runtime/Core/Logging/Log.h"

// Cuts each added list into pieces that top up the job left open by the previous call before
// opening the next, so every call on one object must append to the same arrays for the job table's
// indices to hold.
JobListPartition::JobListPartition(JobSubRange* jobTable, uint64_t jobCapacity, uint64_t elementsPerJob)
    : m_JobTable(jobTable), m_JobCapacity(jobTable != nullptr ? jobCapacity : 0), m_ElementsPerJob(elementsPerJob)
{
}

JobListPartitionResult JobListPartition::AddList(uint64_t elementCount, dynamic_array<JobSubRange>& subRanges,
                                                 dynamic_array<int32_t>& listIndices)
{
    JobListPartitionResult result{subRanges.size(), 0};
    uint64_t start = 0;
    // With a size of 0 every piece would have length 0 and `start` would never advance.
    if (m_ElementsPerJob == 0 && elementCount > 0)
    {
        ErrorString("JobListPartition: the number of elements per job is 0");
        elementCount = 0;
    }
    while (start < elementCount)
    {
        // The initial all-ones fill opens job 0 (unsigned comparison).
        if (m_JobFill >= m_ElementsPerJob)
        {
            if (static_cast<uint64_t>(m_CurrentJob + 1) >= m_JobCapacity)
            {
                ErrorString("JobListPartition: more elements than the jobs can hold");
                break;
            }
            ++m_CurrentJob;
            // The piece appended next gets this index, so a job's sub-ranges are contiguous.
            m_JobTable[m_CurrentJob].first = subRanges.size();
            m_JobTable[m_CurrentJob].count = 0;
            m_JobFill = 0;
        }
        // With 4 elements per job, lists of 6 and 3 give pieces of 4, 2, 2 and 1; job 1 holds the
        // middle two.
        const uint64_t length = std::min(m_ElementsPerJob - m_JobFill, elementCount - start);
        JobSubRange* piece = subRanges.push_back_uninit();
        if (piece == nullptr)
            break;
        piece->first = start;
        piece->count = length;
        piece->extra = 0;
        if (!listIndices.push_back(static_cast<int32_t>(m_ListCounter)))
            break;
        ++m_JobTable[m_CurrentJob].count;
        m_JobFill += length;
        start += length;
        ++result.subRangeCount;
    }
    // Empty and cut-short lists count too, keeping list indices equal to the call order.
    ++m_ListCounter;
    return result;
}
