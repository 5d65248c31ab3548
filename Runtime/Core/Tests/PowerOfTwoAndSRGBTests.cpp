// The power-of-two helpers at their edges (0, 1, negatives, the 2^30 cap) and the sRGB curve at its knees.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "Runtime/Core/Math/PowerOfTwo.h"
#include "Runtime/Core/Math/SRGBCurve.h"

namespace
{
// One input with its expected answers. Values below 1 give a next power of 1 and logarithms of 0;
// values above 2^30 stay at 2^30 and 30, since 2^31 does not fit an int.
struct PowerCase
{
    int value;
    bool power;
    int next, floorLog, ceilLog;
};

TEST(PowerOfTwo, SidesAtTheEdgesOfTheRange)
{
    const PowerCase cases[] = {
        {-8, false, 1, 0, 0},
        {0, false, 1, 0, 0},
        {1, true, 1, 0, 0},
        {2, true, 2, 1, 1},
        {3, false, 4, 1, 2},
        {255, false, 256, 7, 8},
        {256, true, 256, 8, 8},
        {257, false, 512, 8, 9},
        {1 << 30, true, 1 << 30, 30, 30},
        {(1 << 30) + 1, false, 1 << 30, 30, 30},
        {0x7fffffff, false, 1 << 30, 30, 30},
    };
    for (const PowerCase& c : cases)
    {
        // Names the failing row, because the four checks below print no input value of their own.
        SCOPED_TRACE(c.value);
        EXPECT_EQ(IsPowerOfTwo(c.value), c.power);
        EXPECT_EQ(NextPowerOfTwo(c.value), c.next);
        EXPECT_EQ(FloorLog2(c.value), c.floorLog);
        EXPECT_EQ(CeilLog2(c.value), c.ceilLog);
    }
}

TEST(PowerOfTwo, SizesRoundUpWithoutACap)
{
    EXPECT_EQ(NextPowerOfTwoSize(0), 1u);
    EXPECT_EQ(NextPowerOfTwoSize(1), 1u);
    EXPECT_EQ(NextPowerOfTwoSize(4097), 8192u);
    // Shifting by 40 needs a 64-bit size_t.
    EXPECT_EQ(NextPowerOfTwoSize(size_t(1) << 40), size_t(1) << 40);
    EXPECT_EQ(NextPowerOfTwoSize((size_t(1) << 40) + 1), size_t(1) << 41);
}

TEST(SRGBCurve, KneesEndsAndRoundTrip)
{
    // The linear segment, its knee on both sides, mid grey, the ends and the HDR power law above 1.
    EXPECT_FLOAT_EQ(GammaToLinearSpace(0.0f), 0.0f);
    // The knee itself belongs to the linear segment, so the expected value is a plain division,
    // about 0.00313.
    EXPECT_FLOAT_EQ(GammaToLinearSpace(0.04045f), 0.04045f / 12.92f);
    EXPECT_NEAR(GammaToLinearSpace(0.5f), 0.214041f, 1e-5f);
    EXPECT_FLOAT_EQ(GammaToLinearSpace(1.0f), 1.0f);
    // Above 1 the curve is a pure 2.2 power, about 4.59 here, not the piecewise formula.
    EXPECT_FLOAT_EQ(GammaToLinearSpace(2.0f), std::pow(2.0f, 2.2f));
    // Negative input is clamped to 0.
    EXPECT_FLOAT_EQ(LinearToGammaSpace(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(LinearToGammaSpace(0.0031308f), 0.0031308f * 12.92f);
    EXPECT_FLOAT_EQ(LinearToGammaSpace(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(LinearToGammaSpace(2.0f), std::pow(2.0f, 1.0f / 2.2f));
    for (int i = 0; i <= 64; ++i)
    {
        // Multiples of 1/64 are exact floats, so any difference comes from the two curves.
        const float gamma = float(i) / 64.0f;
        EXPECT_NEAR(LinearToGammaSpace(GammaToLinearSpace(gamma)), gamma, 2e-6f) << gamma;
    }
}
} // namespace
