// Splitting an element range into a bounded number of jobs.
#pragma once

#include <cstdint>

/// Largest number of ranges CalculateJobCount asks for; size range arrays for CalculateJobRanges by it.
inline constexpr int32_t kMaxJobRanges = 16;

/// One job's share of a split range.
struct JobRange
{
    uint64_t startIndex;
    uint64_t elementCount;
    /// The total number of ranges of the split.
    uint64_t rangeCount;
};

/// Jobs for `elementCount` elements of at least `minimumPerJob` each: 1 without workers, otherwise at most
/// 2 * workers + 2 and at most 16.
int32_t CalculateJobCount(int32_t elementCount, int32_t minimumPerJob);
/// Fills up to `jobCount` ranges of equal size (the last takes the rest); returns how many were written.
int32_t SplitIntoJobRanges(JobRange* ranges, int32_t elementCount, int32_t jobCount);
/// CalculateJobCount, then SplitIntoJobRanges; `ranges` must hold kMaxJobRanges entries.
int32_t CalculateJobRanges(JobRange* ranges, int32_t elementCount, int32_t minimumPerJob);
