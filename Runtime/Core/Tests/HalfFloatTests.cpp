#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "Runtime/Core/Math/Half.h"

namespace
{
uint32_t Bits(float value)
{
    return std::bit_cast<uint32_t>(value);
}

/// The exact float value of a (non-NaN) half, computed independently of the tables.
float HalfToFloatReference(uint16_t half)
{
    const int sign = (half >> 15) & 1;
    const int exponent = (half >> 10) & 31;
    const int mantissa = half & 1023;
    float magnitude;
    if (exponent == 0)
        magnitude = std::ldexp(float(mantissa), -24);
    else if (exponent == 31)
        magnitude = INFINITY;
    else
        magnitude = std::ldexp(float(1024 + mantissa), exponent - 25);
    return sign ? -magnitude : magnitude;
}

TEST(HalfFloat, KnownValues)
{
    const struct
    {
        uint32_t bits;
        uint16_t half;
    } cases[] = {
        {Bits(1.0f), 0x3C00},
        {Bits(65536.0f), 0x7C00},
        {Bits(1e-10f), 0x0000},
        {Bits(-2.0f), 0xC000},
        {Bits(0.0f), 0x0000},
        {Bits(-0.0f), 0x8000},
        {Bits(65504.0f), 0x7BFF},
        {Bits(INFINITY), 0x7C00},
        {Bits(-INFINITY), 0xFC00},
        {Bits(std::ldexp(1.0f, -24)), 0x0001}, // smallest subnormal half
        {Bits(std::ldexp(1.0f, -14)), 0x0400}, // smallest normal half
        {0x3F800001u, 0x3C00},                 // truncated, not rounded up
        {0x3FFFFFFFu, 0x3FFF},                 // just below 2 stays below 2
        {0x477FFFFFu, 0x7BFF},                 // just below 65536 truncates to the largest half
        {0x7FC00000u, 0x7E00},                 // quiet NaN keeps its payload's top bits
        {0x7F802000u, 0x7C01},                 // signalling NaN stays a NaN
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToHalf(c.bits), c.half) << std::hex << "bits 0x" << c.bits;
}

TEST(HalfFloat, EveryHalfSurvivesTheRoundTrip)
{
    const FloatToHalfTables& tables = GetFloatToHalfTables();
    ASSERT_TRUE(tables.ready);
    for (uint32_t h = 0; h < 0x10000u; ++h)
    {
        const uint16_t half = uint16_t(h);
        if ((half & 0x7C00) == 0x7C00 && (half & 0x3FF) != 0)
            continue; // NaN: no exact float value to compare
        ASSERT_EQ(FloatToHalf(Bits(HalfToFloatReference(half))), half) << std::hex << "half 0x" << h;
    }
}

TEST(HalfFloat, BuildFillsAStandaloneTableLikeTheSharedOne)
{
    FloatToHalfTables table{};
    EXPECT_FALSE(table.ready);
    BuildFloatToHalfTables(table);
    EXPECT_TRUE(table.ready);
    const FloatToHalfTables& shared = GetFloatToHalfTables();
    for (int i = 0; i < 256; ++i)
    {
        EXPECT_EQ(table.base[i], shared.base[i]) << i;
        EXPECT_EQ(table.shift[i], shared.shift[i]) << i;
    }
    // Spot values of each exponent band.
    EXPECT_EQ(table.base[0], 0);
    EXPECT_EQ(table.shift[0], 24);
    EXPECT_EQ(table.base[127 - 24], 0x0001);
    EXPECT_EQ(table.shift[127 - 24], 23);
    EXPECT_EQ(table.base[127 - 15], 0x0200);
    EXPECT_EQ(table.shift[127 - 15], 14);
    EXPECT_EQ(table.base[127], 0x3C00);
    EXPECT_EQ(table.shift[127], 13);
    EXPECT_EQ(table.base[127 + 16], 0x7C00);
    EXPECT_EQ(table.shift[127 + 16], 24);
    EXPECT_EQ(table.base[255], 0x7C00);
    EXPECT_EQ(table.shift[255], 13);
}
} // namespace
