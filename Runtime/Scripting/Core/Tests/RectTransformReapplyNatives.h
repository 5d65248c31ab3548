// What the managed reapply call of the rect-transform test image was given, which the reapply tests read, and
// whether it raises.
#pragma once

#include <cstdint>
#include <vector>

namespace RectTransformReapplyRecords
{
/// The instance IDs the managed reapply call was given, in order (0 for null).
extern std::vector<int32_t> gReappliedInstanceIDs;
/// While set, the managed reapply call raises "reapply failed" after recording.
extern bool gRaiseOnReapply;

/// The instance IDs recorded so far, which are cleared.
std::vector<int32_t> TakeReappliedInstanceIDs();
} // namespace RectTransformReapplyRecords
