// ProcessorCount: the number of processors the job system sizes its workers from.
#pragma once

/// The hardware processor count, asked of the system once and cached; or the override when one is set.
int GetProcessorCount();

/// Makes GetProcessorCount answer `count` (0 and negative values included) until cleared; lets tests
/// exercise the paths for machines with few or no spare processors.
void SetProcessorCountOverride(int count);
/// Removes the override; GetProcessorCount answers the system's count again.
void ClearProcessorCountOverride();
