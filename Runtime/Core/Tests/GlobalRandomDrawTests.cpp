// The xorshift128 draw step and its [0, 1) float form.
#include <gtest/gtest.h>

#include "Runtime/Core/Utilities/GlobalRandom.h"

namespace
{
TEST(GlobalRandomDraw, StepsFromSeedZeroGiveTheKnownSequence)
{
    RandomState state{};
    SeedRandomState(state, 0);
    EXPECT_EQ(NextRandomUInt32(state), 0x714AC516u);
    // The words shift down one place per draw; the new w is the draw.
    EXPECT_EQ(state.x, 1u);
    EXPECT_EQ(state.y, 0x6C078966u);
    EXPECT_EQ(state.z, 0x714ACB3Fu);
    EXPECT_EQ(state.w, 0x714AC516u);
    EXPECT_EQ(NextRandomUInt32(state), 0x714AC336u);
    EXPECT_EQ(NextRandomUInt32(state), 0x215638C0u);
}

TEST(GlobalRandomDraw, FloatUsesTheLow23BitsAndStaysBelowOne)
{
    // A draw with zero low bits is exactly 0.
    RandomState zero{0, 0, 0, 0};
    EXPECT_EQ(NextRandomFloat01(zero), 0.0f);
    // x = 0 and w = 0x7FFFF0 make the draw 0x7FFFFF, the largest value: 1 - 2^-23.
    RandomState top{0, 0, 0, 0x7FFFF0u};
    EXPECT_EQ(NextRandomFloat01(top), 1.0f - 1.0f / 8388608.0f);
    EXPECT_EQ(top.w, 0x7FFFFFu);
    // High bits above the 23 are ignored.
    RandomState seeded{};
    SeedRandomState(seeded, 0);
    EXPECT_EQ(NextRandomFloat01(seeded), float(0x714AC516u & 0x7FFFFFu) / 8388608.0f);

    RandomState state{};
    SeedRandomState(state, 12345);
    for (int i = 0; i < 10000; ++i)
    {
        const float f = NextRandomFloat01(state);
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}
} // namespace
