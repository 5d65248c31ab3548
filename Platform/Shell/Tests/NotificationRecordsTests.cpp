// The user-info values read as booleans and 32-bit integers the way the system reads its numbers and texts.
#include <gtest/gtest.h>

#include <limits>

#include "Platform/Shell/NotificationRecords.h"

namespace notification_records_tests
{
TEST(NotificationValue, BooleansAndIntegersReadFromNumbersAndTexts)
{
    struct Case
    {
        const char* name;
        NotificationValue value;
        bool boolean;
        int32_t integer;
    };
    // The two readings are independent: 0.5, NaN and "YES" are all true yet have the integer 0.
    // Narrowing depends on the kind of value. The number 0x100000005 is 2^32 + 5, so dropping the
    // high bits leaves 5, while the text 99999999999 stops at the largest int32_t instead of
    // wrapping. A dictionary is neither number nor text and reads as false and 0.
    const Case cases[] = {
        {"true", NotificationValue::Boolean(true), true, 1},
        {"zero", NotificationValue::Integer(0), false, 0},
        {"64-bit integer keeps its low 32 bits", NotificationValue::Integer(0x100000005), true, 5},
        {"a fraction is true, its integer 0", NotificationValue::Real(0.5), true, 0},
        {"NaN has no integer", NotificationValue::Real(std::numeric_limits<double>::quiet_NaN()), true, 0},
        {"YES", NotificationValue::Text("YES"), true, 0},
        {"blanks, sign and zeros before a digit", NotificationValue::Text("  -007"), true, -7},
        {"no", NotificationValue::Text("no"), false, 0},
        {"zeros only", NotificationValue::Text("000"), false, 0},
        {"a number with words after it", NotificationValue::Text("12 apples"), true, 12},
        {"too large a text clamps", NotificationValue::Text("99999999999"), true, std::numeric_limits<int32_t>::max()},
        {"a dictionary", NotificationValue::Dictionary({}), false, 0},
    };
    for (const Case& c : cases)
    {
        // Both expectations sit on the same lines for every row, so the trace tells which row
        // failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.BoolValue(), c.boolean);
        EXPECT_EQ(c.value.IntValue(), c.integer);
    }
}
} // namespace notification_records_tests
