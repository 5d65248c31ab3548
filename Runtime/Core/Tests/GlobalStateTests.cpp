#include <gtest/gtest.h>

#include <ctime>

#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Utilities/ApplicationRecord.h"
#include "Runtime/Core/Utilities/GlobalRandom.h"

namespace
{
TEST(GlobalRandom, SeedingChainsEachWordFromThePrevious)
{
    // Each word is the previous one times 1812433253 plus 1, modulo 2^32.
    const struct
    {
        uint32_t seed;
        RandomState expected;
    } cases[] = {
        {0, {0, 1, 0x6C078966u, 0x714ACB3Fu}},
        {1, {1, 1812433254u, 1812433254u * 1812433253u + 1u, (1812433254u * 1812433253u + 1u) * 1812433253u + 1u}},
        {0xFFFFFFFFu, {0xFFFFFFFFu, 2482534044u, 2482534044u * 1812433253u + 1u,
                       (2482534044u * 1812433253u + 1u) * 1812433253u + 1u}},
    };
    for (const auto& c : cases)
    {
        RandomState state{};
        SeedRandomState(state, c.seed);
        EXPECT_EQ(state.x, c.expected.x) << c.seed;
        EXPECT_EQ(state.y, c.expected.y) << c.seed;
        EXPECT_EQ(state.z, c.expected.z) << c.seed;
        EXPECT_EQ(state.w, c.expected.w) << c.seed;
    }
}

TEST(GlobalRandom, ProcessStateIsSeededFromTheCalendarTimeAtLoad)
{
    const uint32_t now = uint32_t(uint64_t(std::time(nullptr)));
    const RandomState& state = GetGlobalRandomState();
    // Seeded moments ago at program load.
    EXPECT_LE(state.x, now);
    EXPECT_GE(state.x + 600u, now);
    RandomState expected{};
    SeedRandomState(expected, state.x);
    EXPECT_EQ(state.y, expected.y);
    EXPECT_EQ(state.z, expected.z);
    EXPECT_EQ(state.w, expected.w);
    EXPECT_EQ(&GetGlobalRandomState(), &state);
}

TEST(ApplicationRecord, LivesBetweenCreationAndDestructionOfTheRuntimeStatics)
{
    EXPECT_EQ(GetApplicationRecord(), nullptr);
    CreateRuntimeStatics();
    ApplicationRecord* record = GetApplicationRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->bundleIdentifier.empty());
    EXPECT_TRUE(record->versionText.empty());
    EXPECT_EQ(record->installMode, 0);

    // Fields are cached by their first user and read back afterwards.
    record->bundleIdentifier = "com.example.a-bundle-identifier-longer-than-the-small-buffer";
    record->versionText = "1.2.3";
    record->installMode = 2;
    EXPECT_EQ(GetApplicationRecord(), record);
    EXPECT_EQ(GetApplicationRecord()->versionText, "1.2.3");
    EXPECT_EQ(GetApplicationRecord()->installMode, 2);

    DestroyRuntimeStatics();
    EXPECT_EQ(GetApplicationRecord(), nullptr);
}
} // namespace
