// Fire-date conversions: the truncation is checked, so an out-of-range date raises instead of wrapping.
#include "ScriptingAPI/Mobile/FireDate.h"

#include <cmath>

namespace QuarnEngine
{
bool FireDateSecondsToTicks(int64_t referenceTicks, double seconds, int64_t* ticks)
{
    // 2^63 is exact in double; every truncated double below it fits.
    constexpr double kLimit = 9223372036854775808.0;
    const double truncated = std::trunc(seconds * 10000000.0);
    if (!(truncated >= -kLimit && truncated < kLimit))
        return false;
    return !__builtin_add_overflow(referenceTicks, static_cast<int64_t>(truncated), ticks);
}

double FireDateTicksToSeconds(int64_t referenceTicks, int64_t ticks)
{
    return static_cast<double>(ticks - referenceTicks) / 10000000.0;
}
} // namespace QuarnEngine
