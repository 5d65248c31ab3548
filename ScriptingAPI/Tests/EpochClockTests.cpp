// EpochClock: dates as whole milliseconds since 1970 in universal time, halves rounded to even, local
// dates moved by the time zone, and the conversion's overflow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "Platform/Tollan/Library/DateTime.h"
#include "Platform/Tollan/Library/MathLibrary.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace
{
using QuarnEngine::EpochClock;

class EpochClockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EngineApiTests::StartEngineApi();
        const char* zone = std::getenv("TZ");
        m_HadZone = zone != nullptr;
        if (m_HadZone)
            m_Zone = zone;
        // Two hours east of universal time, without daylight saving.
        setenv("TZ", "<+02>-2", 1);
        tzset();
    }
    void TearDown() override
    {
        if (m_HadZone)
            setenv("TZ", m_Zone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_HadZone = false;
    std::string m_Zone;
};

TEST_F(EpochClockTest, DatesBecomeMillisecondsSince1970RoundedHalfToEven)
{
    using tollan::MakeDateTime;
    const int64_t epoch = tollan::kUnixEpochTicks;
    const struct
    {
        tollan::DateTimeValue date;
        int64_t milliseconds;
    } cases[] = {
        {MakeDateTime(epoch, tollan::kDateTimeUtc), 0},
        {MakeDateTime(epoch + 5000, tollan::kDateTimeUtc), 0},   // 0.5 ms
        {MakeDateTime(epoch + 15000, tollan::kDateTimeUtc), 2},  // 1.5 ms
        {MakeDateTime(epoch + 25000, tollan::kDateTimeUtc), 2},  // 2.5 ms
        {MakeDateTime(epoch + 25001, tollan::kDateTimeUtc), 3},
        {MakeDateTime(epoch - 15000, tollan::kDateTimeUtc), -2}, // -1.5 ms
        {MakeDateTime(2001, 1, 1, 0, 0, 0, tollan::kDateTimeUtc), 978307200000},
        // Local and unspecified dates are local time: two hours later than the same universal time.
        {MakeDateTime(1970, 1, 1, 2, 0, 0, tollan::kDateTimeLocal), 0},
        {MakeDateTime(1970, 1, 1, 2, 0, 0, tollan::kDateTimeUnspecified), 0},
        {MakeDateTime(0, tollan::kDateTimeUtc), -62135596800000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EpochClock::ToUnixMilliseconds(c.date), c.milliseconds) << c.date.GetTicks();

    // Now is local time; its milliseconds are those of the universal now.
    const int64_t now = EpochClock::ToUnixMilliseconds(EpochClock::get_Now());
    EXPECT_EQ(EpochClock::get_Now().GetKind(), tollan::kDateTimeLocal);
    const int64_t universal = EpochClock::ToUnixMilliseconds(tollan::GetDateTimeUtcNow());
    EXPECT_LE(std::llabs(universal - now), 60000);
    EXPECT_GT(now, 1600000000000);
}

TEST_F(EpochClockTest, TheMillisecondConversionRaisesTheOverflowOutsideTheLongRange)
{
    const struct
    {
        double value;
        const char* raised;
    } cases[] = {
        {0.5, ""},
        {-0.5, ""},
        {9223372036854774784.0, ""}, // the largest double below 2^63
        {-9223372036854775808.0, ""},
        {9223372036854775808.0, "System.OverflowException"},
        {-9223372036854777856.0, "System.OverflowException"},
        {std::numeric_limits<double>::infinity(), "System.OverflowException"},
        {std::numeric_limits<double>::quiet_NaN(), "System.OverflowException"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EngineApiTests::RaisedClass([&] { tollan::ConvertDoubleToInt64(c.value); }), c.raised) << c.value;
    EXPECT_EQ(tollan::ConvertDoubleToInt64(-9223372036854775808.0), INT64_MIN);
    EXPECT_EQ(tollan::ConvertDoubleToInt64(-2.5), -2);
}
} // namespace
