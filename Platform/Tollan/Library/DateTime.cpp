/*
 * Builds packed date values from ticks or calendar parts, moves them between universal and local
 * time, and binds them to the managed classes. Values made from a caller's arguments pass through
 * the tick overload of MakeDateTime, which raises on bad input before packing. The zone
 * conversions clamp and pack directly, so they never raise at the ends of the range. The managed
 * constructors replace the whole value they are called on. Offsets come from the C library's local
 * time, so the conversions follow the time zone set for the process.
 */
#include "Platform/Tollan/Library/DateTime.h"

#include <chrono>
#include <ctime>

#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Internal/Exceptions.h"
#include "Platform/Tollan/MethodBuilder.h"

namespace tollan
{
namespace
{
// Never returns, so the checks that call it need no else branch. The message is passed as an
// argument to "%s" so that a percent sign in it is not read as a format.
[[noreturn]] void RaiseDateTimeOutOfRange(const char* message)
{
    RaiseException(NewCoreException(GetCoreClasses().argumentOutOfRangeException, "%s", message));
}

// Centuries count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool IsLeapYear(int32_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must already be within 1 to 12, because it indexes the table without a check.
int32_t DaysInMonth(int32_t year, int32_t month)
{
    static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

/// Days from 0001-01-01 to the date (proleptic Gregorian calendar).
int64_t DaysFromCivil(int32_t year, int32_t month, int32_t day)
{
    static const int32_t kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    // Counts the complete years before the date. For 1970-01-01 y is 1969, giving 718685 + 492 -
    // 19 + 4 = 719162 days, which times kTicksPerDay is exactly kUnixEpochTicks.
    const int64_t y = year - 1;
    int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + kBefore[month - 1] + day - 1;
    // The table holds a common year's days, so the leap day of the current year is added only from
    // March on. Leap days of earlier years are already in the sum above.
    if (month > 2 && IsLeapYear(year))
        ++days;
    return days;
}

/// The local time zone's offset from universal time at a universal instant, in ticks.
int64_t LocalOffsetAtUniversal(int64_t universalTicks)
{
    // The division drops the part below a second, towards zero, so an instant before 1970 is
    // rounded to the later second.
    const std::time_t seconds = static_cast<std::time_t>((universalTicks - kUnixEpochTicks) / kTicksPerSecond);
    std::tm local{};
    // When the C library cannot convert the instant, the offset counts as zero and local time
    // equals universal time.
    if (localtime_r(&seconds, &local) == nullptr)
        return 0;
    // tm_gmtoff is in seconds east of universal time and includes daylight saving: two hours ahead
    // is 7200, or 72000000000 ticks.
    return static_cast<int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

// Does no checks. The ticks must lie within 0 to kMaxDateTimeTicks, which is below 2^62; a
// negative count would overwrite the kind in the top two bits.
DateTimeValue Pack(int64_t ticks, int32_t kind)
{
    return DateTimeValue{static_cast<uint64_t>(ticks) | (static_cast<uint64_t>(kind) << 62)};
}

/// Ticks moved by an offset and kept inside the representable range, as the base library's conversions clamp.
int64_t ClampTicks(int64_t ticks)
{
    return ticks < 0 ? 0 : (ticks > kMaxDateTimeTicks ? kMaxDateTimeTicks : ticks);
}

int64_t NowUniversalTicks()
{
    // The system clock counts from 1970, so its nanoseconds divided by 100 are ticks to add to the
    // epoch.
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

} // namespace

Class* DateTimeValue::ManagedClass()
{
    return GetCoreClasses().dateTime;
}

Class* TimeSpanValue::ManagedClass()
{
    return GetCoreClasses().timeSpan;
}

DateTimeValue MakeDateTime(int64_t ticks, int32_t kind)
{
    // Runs before Pack because ticks outside the range could spill into the kind bits.
    if (ticks < 0 || ticks > kMaxDateTimeTicks)
        RaiseDateTimeOutOfRange("Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.\n"
                        "Parameter name: ticks");
    // A kind of 3 would fit in the two bits but has no meaning here, so it is refused as well.
    if (kind < kDateTimeUnspecified || kind > kDateTimeLocal)
        RaiseException(NewCoreException(GetCoreClasses().argumentException,
                                        "Invalid DateTimeKind value.\nParameter name: kind"));
    return Pack(ticks, kind);
}

DateTimeValue MakeDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                           int32_t kind)
{
    // The month is tested before DaysInMonth is reached; the short-circuit keeps that table lookup
    // in bounds.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        RaiseDateTimeOutOfRange("Year, Month, and Day parameters describe an un-representable DateTime.");
    // Second 60 is refused, so a leap second cannot be expressed.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        RaiseDateTimeOutOfRange("Hour, Minute, and Second parameters describe an un-representable DateTime.");
    // The hour and minute are widened before multiplying. The largest accepted parts give
    // 9999-12-31 23:59:59, still under the limit, so of the checks in the tick overload only the
    // one on the kind can fail.
    const int64_t ticks = DaysFromCivil(year, month, day) * kTicksPerDay +
                          (int64_t(hour) * 3600 + int64_t(minute) * 60 + second) * kTicksPerSecond;
    return MakeDateTime(ticks, kind);
}

void DateTimeValue::Construct(int64_t ticks)
{
    *this = MakeDateTime(ticks, kDateTimeUnspecified);
}

void DateTimeValue::ConstructWithKind(int64_t ticks, int32_t kind)
{
    *this = MakeDateTime(ticks, kind);
}

void DateTimeValue::ConstructDate(int32_t year, int32_t month, int32_t day)
{
    *this = MakeDateTime(year, month, day, 0, 0, 0, kDateTimeUnspecified);
}

void DateTimeValue::ConstructDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                      int32_t second)
{
    *this = MakeDateTime(year, month, day, hour, minute, second, kDateTimeUnspecified);
}

void DateTimeValue::ConstructDateTimeWithKind(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                              int32_t second, int32_t kind)
{
    *this = MakeDateTime(year, month, day, hour, minute, second, kind);
}

DateTimeValue DateTimeValue::ToUniversalTime() const
{
    if (GetKind() == kDateTimeUtc)
        return *this;
    const int64_t local = GetTicks();
    // The offset belongs to the universal instant; one correction step finds it for local times outside a
    // change of the offset.
    const int64_t guess = local - LocalOffsetAtUniversal(local);
    // Suppose the offset goes from +1 to +2 hours at 01:00 universal. For local 01:30 the first
    // lookup gives +2 and a guess of 23:30 the day before; the offset there is +1, so the result
    // is the correct 00:30. Clamping turns local midnight of 0001-01-01 in a zone ahead of
    // universal time into tick 0.
    return Pack(ClampTicks(local - LocalOffsetAtUniversal(guess)), kDateTimeUtc);
}

DateTimeValue DateTimeValue::ToLocalTime() const
{
    // An unspecified date is taken as universal here but as local in ToUniversalTime, so which
    // method is called decides the direction of the shift.
    if (GetKind() == kDateTimeLocal)
        return *this;
    const int64_t universal = GetTicks();
    return Pack(ClampTicks(universal + LocalOffsetAtUniversal(universal)), kDateTimeLocal);
}

DateTimeValue GetDateTimeUtcNow()
{
    return Pack(NowUniversalTicks(), kDateTimeUtc);
}

DateTimeValue GetDateTimeNow()
{
    // Local time is derived from the universal clock, so both readers share one source and the
    // result carries the local kind.
    return GetDateTimeUtcNow().ToLocalTime();
}

TimeSpanValue SubtractDateTimes(DateTimeValue a, DateTimeValue b)
{
    // GetTicks masks off the kind first. Both counts are below 2^62, so the difference cannot
    // overflow; it is negative when a is earlier than b.
    return TimeSpanValue{a.GetTicks() - b.GetTicks()};
}

void RegisterDateTimeClasses(Image* coreImage, Class** dateTimeKind, Class** timeSpan, Class** dateTime)
{
    const CoreClasses& core = GetCoreClasses();
    constexpr uint32_t kFlags = kClassPublic | kClassSerializable | kClassSealed;
    *dateTimeKind = ClassBuilder(coreImage, "System", "DateTimeKind").Flags(kFlags).EnumUnderlying(core.int32);
    *timeSpan = ClassBuilder(coreImage, "System", "TimeSpan")
                    .Parent(core.valueType)
                    .Flags(kFlags)
                    .Layout<TimeSpanValue>()
                    .Field("_ticks", &TimeSpanValue::_ticks, kFieldPrivate);
    *dateTime = ClassBuilder(coreImage, "System", "DateTime")
                    .Parent(core.valueType)
                    .Flags(kFlags)
                    .Layout<DateTimeValue>()
                    .Field("_dateData", &DateTimeValue::_dateData, kFieldPrivate);

    Class* kind = *dateTimeKind;
    MethodBuilder(*timeSpan, "get_Ticks").Bind<&TimeSpanValue::GetTicks>();
    MethodBuilder(*timeSpan, "get_TotalMilliseconds").Bind<&TimeSpanValue::GetTotalMilliseconds>();
    MethodBuilder(*dateTime, ".ctor").Bind<&DateTimeValue::Construct>();
    // The C++ parameter is a plain int32_t, so the managed signature is spelled out to make the
    // last parameter a DateTimeKind. The longer constructor and the return type of get_Kind need
    // the same.
    MethodBuilder(*dateTime, ".ctor").Bind<&DateTimeValue::ConstructWithKind>().Params({core.int64, kind});
    MethodBuilder(*dateTime, ".ctor").Bind<&DateTimeValue::ConstructDate>();
    MethodBuilder(*dateTime, ".ctor").Bind<&DateTimeValue::ConstructDateTime>();
    MethodBuilder(*dateTime, ".ctor")
        .Bind<&DateTimeValue::ConstructDateTimeWithKind>()
        .Params({core.int32, core.int32, core.int32, core.int32, core.int32, core.int32, kind});
    MethodBuilder(*dateTime, "get_Ticks").Bind<&DateTimeValue::GetTicks>();
    MethodBuilder(*dateTime, "get_Kind").Bind<&DateTimeValue::GetKind>().Returns(kind);
    MethodBuilder(*dateTime, "ToUniversalTime").Bind<&DateTimeValue::ToUniversalTime>();
    MethodBuilder(*dateTime, "ToLocalTime").Bind<&DateTimeValue::ToLocalTime>();
    // The clock readers and the subtraction are free functions: they take no receiver, and the
    // subtraction gets both dates as arguments.
    MethodBuilder(*dateTime, "get_Now").Invoker(&GetDateTimeNow);
    MethodBuilder(*dateTime, "get_UtcNow").Invoker(&GetDateTimeUtcNow);
    MethodBuilder(*dateTime, "op_Subtraction").Invoker(&SubtractDateTimes);
}
} // namespace tollan
