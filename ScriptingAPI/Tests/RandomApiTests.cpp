// The managed random ranges over the engine's global generator: the integer range's three orders of its
// bounds, and the float range as the weighted sum of its bounds by the generator's next draw, max included.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "Runtime/Core/Utilities/GlobalRandom.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;
using QuarnEngine::Random;

namespace
{
class RandomApi : public ObjectApiFixture
{
};
} // namespace

TEST_F(RandomApi, IntegerRangesKeepTheirBoundsInEveryOrder)
{
    SeedRandomState(GetGlobalRandomState(), 1234);
    const struct
    {
        int32_t min, max;
        std::set<int32_t> allowed;
    } cases[] = {
        {3, 3, {3}},
        {0, 1, {0}},
        {5, 2, {3, 4, 5}},
        {-2, 1, {-2, -1, 0}},
        {INT32_MIN, INT32_MIN + 1, {INT32_MIN}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.min) + " to " + std::to_string(c.max));
        std::set<int32_t> seen;
        for (int i = 0; i < 300; ++i)
        {
            const int32_t value = Random::RangeInt(c.min, c.max);
            EXPECT_TRUE(c.allowed.count(value)) << value;
            seen.insert(value);
        }
        // Every allowed value turns up.
        EXPECT_EQ(seen, c.allowed);
    }
    // The whole int range is one unsigned step: no overflow, the minimum reachable.
    for (int i = 0; i < 100; ++i)
        EXPECT_NE(Random::RangeInt(INT32_MIN, INT32_MAX), INT32_MAX);
}

TEST_F(RandomApi, TheFloatRangeWeighsItsBoundsByTheNextDraw)
{
    SeedRandomState(GetGlobalRandomState(), 99);
    for (const auto& [min, max] : {std::pair{0.0f, 1.0f}, std::pair{-3.0f, 7.5f}, std::pair{4.0f, -4.0f}})
        for (int i = 0; i < 50; ++i)
        {
            RandomState copy = GetGlobalRandomState();
            const float f = float(NextRandomUInt32(copy) & 0x7FFFFFu) * 1.192093e-7f;
            EXPECT_SAME_FLOAT(Random::Range(min, max), f * min + (1.0f - f) * max);
        }

    // A draw of no low bits gives the maximum itself (x = w = 0 draws 0); 0 of (0, 1) never comes.
    GetGlobalRandomState() = RandomState{0, 5, 6, 0};
    EXPECT_SAME_FLOAT(Random::Range(0.0f, 1.0f), 1.0f);
    SeedRandomState(GetGlobalRandomState(), 7);
    for (int i = 0; i < 2000; ++i)
    {
        const float value = Random::Range(0.0f, 1.0f);
        EXPECT_GT(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
}
