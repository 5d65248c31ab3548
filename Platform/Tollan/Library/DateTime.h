// System.DateTime, System.TimeSpan and System.DateTimeKind of the base library: dates as 100-nanosecond
// ticks since 0001-01-01 00:00:00 with a kind (unspecified, universal or local), as script code reads them.
#pragma once

#include <cstdint>

namespace tollan
{
class Class;
class Image;

/// DateTimeKind values.
enum : int32_t
{
    kDateTimeUnspecified = 0,
    kDateTimeUtc = 1,
    kDateTimeLocal = 2,
};

constexpr int64_t kTicksPerMillisecond = 10000;
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerDay = 864000000000;
/// Ticks of 9999-12-31 23:59:59.9999999, the last representable instant.
constexpr int64_t kMaxDateTimeTicks = 3155378975999999999;
/// Ticks of 1970-01-01 00:00:00.
constexpr int64_t kUnixEpochTicks = 621355968000000000;

/// The value of a DateTime: the ticks in the low 62 bits, the kind in the top two.
struct DateTimeValue
{
    uint64_t _dateData;

    static Class* ManagedClass();
    int64_t GetTicks() const { return static_cast<int64_t>(_dateData & 0x3FFFFFFFFFFFFFFFull); }
    int32_t GetKind() const { return static_cast<int32_t>(_dateData >> 62); }

    /// Constructors as the managed ones: out-of-range ticks or parts raise System.ArgumentOutOfRangeException,
    /// a kind other than the three System.ArgumentException.
    void Construct(int64_t ticks);
    void ConstructWithKind(int64_t ticks, int32_t kind);
    void ConstructDate(int32_t year, int32_t month, int32_t day);
    void ConstructDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second);
    void ConstructDateTimeWithKind(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                   int32_t second, int32_t kind);

    /// A universal date stays; a local or unspecified one is taken as local time and moved by the time zone's
    /// offset at that instant.
    DateTimeValue ToUniversalTime() const;
    DateTimeValue ToLocalTime() const;
};
static_assert(sizeof(DateTimeValue) == 8);

/// The value of a TimeSpan: a signed tick count.
struct TimeSpanValue
{
    int64_t _ticks;

    static Class* ManagedClass();
    int64_t GetTicks() const { return _ticks; }
    /// The ticks over 10000, in double.
    double GetTotalMilliseconds() const { return static_cast<double>(_ticks) / static_cast<double>(kTicksPerMillisecond); }
};
static_assert(sizeof(TimeSpanValue) == 8);

/// A date of those ticks and kind; the checks of the constructor.
DateTimeValue MakeDateTime(int64_t ticks, int32_t kind);
/// A date of those parts (seconds included) and kind; the checks of the constructor.
DateTimeValue MakeDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                           int32_t kind);
/// Now as local time, and as universal time.
DateTimeValue GetDateTimeNow();
DateTimeValue GetDateTimeUtcNow();
/// a − b over the ticks alone, as the base library subtracts regardless of kind.
TimeSpanValue SubtractDateTimes(DateTimeValue a, DateTimeValue b);

/// Registers DateTimeKind, TimeSpan and DateTime in the core library image; the slots get the classes
/// before their methods are added.
void RegisterDateTimeClasses(Image* coreImage, Class** dateTimeKind, Class** timeSpan, Class** dateTime);
} // namespace tollan
