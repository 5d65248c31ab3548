// Fire dates as the engine stores them: seconds (double) since 2001-01-01 00:00:00 UTC, beside the tick
// conversions of the managed dates.
#pragma once

#include <cstdint>

namespace QuarnEngine
{
/// reference + seconds × 10^7 truncated; false when that is no 64-bit tick count (NaN, infinities, a product
/// or sum outside the range).
bool FireDateSecondsToTicks(int64_t referenceTicks, double seconds, int64_t* ticks);
/// (ticks − reference) / 10^7 in double.
double FireDateTicksToSeconds(int64_t referenceTicks, int64_t ticks);
} // namespace QuarnEngine
