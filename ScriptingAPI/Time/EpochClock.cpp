// EpochClock: the base library's dates as milliseconds since 1970 and its local current time.
#include "Platform/Tollan/Library/DateTime.h"
#include "Platform/Tollan/Library/MathLibrary.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
void EpochClock::StaticConstructor()
{
    Statics()->epoch = tollan::MakeDateTime(1970, 1, 1, 0, 0, 0, tollan::kDateTimeUtc);
}

int64_t EpochClock::ToUnixMilliseconds(tollan::DateTimeValue date)
{
    const tollan::TimeSpanValue since = tollan::SubtractDateTimes(date.ToUniversalTime(), Statics()->epoch);
    return tollan::ConvertDoubleToInt64(since.GetTotalMilliseconds());
}

tollan::DateTimeValue EpochClock::get_Now()
{
    return tollan::GetDateTimeNow();
}
} // namespace QuarnEngine
