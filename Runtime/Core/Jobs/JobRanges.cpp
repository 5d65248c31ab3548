// Job counts and range splits, computed in 64 bits so that no input overflows.
#include "Runtime/Core/Jobs/JobRanges.h"

#include <algorithm>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/Log.h"

// Turns an element count into a bounded job count and then into contiguous index ranges.
// CalculateJobRanges chains the two steps, and the split may write fewer ranges than the count it
// was given. Without workers the count is 1 even for no elements; with workers, zero elements give
// 0.
int32_t CalculateJobCount(int32_t elementCount, int32_t minimumPerJob)
{
    const int64_t workers = GetJobWorkerThreadCount();
    if (workers == 0)
        return 1;
    if (minimumPerJob <= 0)
    {
        ErrorString("CalculateJobCount: the minimum number of elements per job must be positive");
        minimumPerJob = 1;
    }
    const int64_t elements = std::max<int64_t>(elementCount, 0);
    const int64_t needed = (elements + minimumPerJob - 1) / minimumPerJob;
    return static_cast<int32_t>(std::min<int64_t>(std::min(2 * workers + 2, needed), kMaxJobRanges));
}

int32_t SplitIntoJobRanges(JobRange* ranges, int32_t elementCount, int32_t jobCount)
{
    if (elementCount <= 0 || jobCount <= 0 || ranges == nullptr)
        return 0;
    const int64_t elements = elementCount;
    const int64_t perJob = (elements + jobCount - 1) / jobCount;
    // Rounding perJob up can cover the elements in fewer ranges than asked: 5 elements for 4 jobs
    // give perJob 2 and count 3, so no range is empty.
    const int64_t count = (elements + perJob - 1) / perJob;
    for (int64_t i = 0; i < count; ++i)
    {
        ranges[i].startIndex = static_cast<uint64_t>(i * perJob);
        ranges[i].elementCount = static_cast<uint64_t>(perJob);
        ranges[i].rangeCount = static_cast<uint64_t>(count);
    }
    // Replaces the full size stored by the loop, here 5 - 2 * 2 = 1.
    ranges[count - 1].elementCount = static_cast<uint64_t>(elements - (count - 1) * perJob);
    return static_cast<int32_t>(count);
}

int32_t CalculateJobRanges(JobRange* ranges, int32_t elementCount, int32_t minimumPerJob)
{
    return SplitIntoJobRanges(ranges, elementCount, CalculateJobCount(elementCount, minimumPerJob));
}
