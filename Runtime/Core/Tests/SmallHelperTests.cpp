// String comparison, unique identifiers and file-time values.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "Runtime/Core/Utilities/DateTime.h"
#include "Runtime/Core/Utilities/UniqueIdentifier.h"
#include "Runtime/Core/Utilities/Word.h"

namespace
{
// Reduces a comparison result to -1, 0 or 1, so the cases below check its direction and not its
// magnitude: 32 gives 1 - 0 = 1, and -5 gives 0 - 1 = -1.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}
} // namespace

TEST(StringCompare, CaseFoldingIsAsciiOnlyAndSignsFollowUnsignedBytes)
{
    struct Case
    {
        const char* a;
        const char* b;
        int strCmp;
        int strICmp;
    };
    // The "[" row also fixes the direction of folding: '[' is 0x5B, below 'a' (0x61) but above 'A'
    // (0x41), so folding to upper case would turn its -1 into 1. Likewise "\xE9" sorts after "a"
    // only as 233 against 97; read as a signed char it would be negative.
    const Case cases[] = {
        {"ABC", "abd", -1, -1}, {"abc", "ABC", 1, 0},   {"", "", 0, 0},       {"a", "", 1, 1},
        {"", "a", -1, -1},      {"CVS", "cvs", -1, 0},  {"[", "a", -1, -1}, // '[' sits between 'Z' and 'a'
        {"\xE9", "a", 1, 1},    {"\xC9", "\xE9", -1, -1}, // bytes above 127 are not folded
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Sign(StrCmp(c.a, c.b)), c.strCmp) << "StrCmp(\"" << c.a << "\", \"" << c.b << "\")";
        EXPECT_EQ(Sign(StrICmp(c.a, c.b)), c.strICmp) << "StrICmp(\"" << c.a << "\", \"" << c.b << "\")";
    }
}

TEST(UniqueIdentifier, WordsAreLittleEndianAndWrittenMostSignificantFirst)
{
    // Four words of four bytes: 01 02 03 04 reads as 0x04030201. The last, 0x0C0DEEFF, begins with
    // a zero digit, so the expected text also proves padding to eight digits.
    const uint8_t bytes[16] = {0x01, 0x02, 0x03, 0x04, 0xAA, 0xBB, 0xCC, 0xDD,
                               0x00, 0x00, 0x00, 0x80, 0xFF, 0xEE, 0x0D, 0x0C};
    EXPECT_EQ(FormatUniqueIdentifier(bytes), "04030201ddccbbaa800000000c0deeff");
}

TEST(UniqueIdentifier, FreshIdentifiersAreLowercaseHexAndDistinct)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i)
    {
        const std::string id = MakeUniqueIdentifierString();
        ASSERT_EQ(id.size(), 32u);
        for (char c : id)
            ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << id;
        // insert reports false in its second member when the set already holds the string, which
        // is how a repeat shows up.
        EXPECT_TRUE(seen.insert(id).second) << "repeated identifier " << id;
    }
}

TEST(DateTime, SplitsSecondsIntoHighAndLowFields)
{
    // The low half, 0x89ABCDEF, has its top bit set, so a sign extension while rejoining the
    // halves would spoil GetSeconds.
    const DateTime t = DateTimeFromTime(int64_t(0x1234'89AB'CDEF));
    EXPECT_EQ(t.highSeconds, 0x1234);
    EXPECT_EQ(t.reserved, 0);
    EXPECT_EQ(t.lowSeconds, 0x89ABCDEFu);
    EXPECT_EQ(t.GetSeconds(), 0x1234'89AB'CDEFull);
    EXPECT_TRUE(DateTimeFromTime(0).IsZero());
    static_assert(sizeof(DateTime) == 8);

    const DateTime now = GetCurrentDateTime();
    EXPECT_GT(now.GetSeconds(), 1'600'000'000ull); // after September 2020
}
