// Combined fences: one fence standing for several for-each groups scheduled one by one.
#pragma once

#include <cstdint>

#include "Runtime/Core/Jobs/JobFence.h"

/// Syncs a non-empty `fence`, then (capacity above 0) stores a table for `capacity` fences in it. The fence
/// must not be synced or tested until CombinedFenceEnd.
void CombinedFenceBegin(JobFence& fence, int32_t capacity);
/// Schedules a for-each group and adds its fence to the table. With no room left the group is synced at
/// once (logged as an error), so its work is not lost.
void CombinedFenceAddForEach(JobFence& fence, JobForEachFunction function, void* userData, uint32_t count,
                             const JobFence& dependency, JobCompletionFunction completion, uint32_t flags);
/// Replaces the table by the fence of one job that syncs every added fence and frees the table.
void CombinedFenceEnd(JobFence& fence, uint32_t flags);
