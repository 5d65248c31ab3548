// Color, Color32 and Bounds: the byte conversion's clamp and truncation, interpolation, Equals and the box's
// min-max arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/Tollan/Object.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace
{
using QuarnEngine::Bounds;
using QuarnEngine::Color;
using QuarnEngine::Color32;
using QuarnEngine::Vector3;
using QuarnEngine::Vector4;

// Not a number fails ordinary equality even against itself, so it exposes whether a conversion or
// an Equals relies on plain comparisons.
constexpr float kColorAndBoundsNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class ColorAndBoundsTest : public ::testing::Test
{
protected:
    void SetUp() override { EngineApiTests::StartEngineApi(); }
};

TEST_F(ColorAndBoundsTest, FromColorClampsScalesAndTruncatesEachChannel)
{
    struct Case
    {
        Color in;
        uint8_t r, g, b, a;
    };
    // The scale is 255 and the fraction is dropped: 0.5 gives 127.5 and so 127, 0.999 gives
    // 254.745 and so 254, and 0.0039 gives 0.9945 and so 0. Rounding would fail all three.
    // Infinities clamp to the ends, and NaN must come out as 0.
    const Case cases[] = {
        {{1.5f, -0.2f, 0.5f, 1.0f}, 255, 0, 127, 255},
        {{0.999f, 0.0f, 1.0f, 0.0039f}, 254, 0, 255, 0},
        {{kColorAndBoundsNaN, kInf, -kInf, 0.5f}, 0, 255, 0, 127},
    };
    for (const Case& c : cases)
    {
        const Color32 out = Color32::FromColor(c.in);
        // The casts make a failure print numbers, since gtest shows uint8_t as a character.
        EXPECT_EQ(int(out.r), int(c.r)) << c.in.r;
        EXPECT_EQ(int(out.g), int(c.g)) << c.in.g;
        EXPECT_EQ(int(out.b), int(c.b)) << c.in.b;
        EXPECT_EQ(int(out.a), int(c.a)) << c.in.a;
    }
    const Color back = Color32::ToColor({255, 0, 128, 1});
    EXPECT_SAME_FLOAT(back.r, 1.0f);
    EXPECT_SAME_FLOAT(back.g, 0.0f);
    EXPECT_SAME_FLOAT(back.b, 128.0f / 255.0f);
    EXPECT_SAME_FLOAT(back.a, 1.0f / 255.0f);
}

TEST_F(ColorAndBoundsTest, ColorLerpClampsAndEqualsTakesOnlyColors)
{
    const Color grey = Color::Lerp(Color::GetBlack(), Color::GetWhite(), 0.5f);
    EXPECT_SAME_FLOAT(grey.r, 0.5f);
    EXPECT_SAME_FLOAT(grey.a, 1.0f);
    // Factors outside 0 to 1 stop at the end colours. Unclamped, blue here would reach 2, and red
    // on the next line would too.
    EXPECT_SAME_FLOAT(Color::Lerp(Color::GetRed(), Color::GetBlue(), 2.0f).b, 1.0f);
    EXPECT_SAME_FLOAT(Color::Lerp(Color::GetRed(), Color::GetBlue(), -1.0f).r, 1.0f);
    EXPECT_SAME_FLOAT(Color::op_Multiply({0.5f, 1, 2, 0.5f}, 2.0f).a, 1.0f);

    Color nan{kColorAndBoundsNaN, kColorAndBoundsNaN, kColorAndBoundsNaN, kColorAndBoundsNaN};
    // Equals must accept NaN channels as equal to themselves, which a channel-by-channel == would
    // refuse.
    EXPECT_TRUE(nan.Equals(tollan::Box(Color::ManagedClass(), &nan)));
    const Vector4 same{kColorAndBoundsNaN, kColorAndBoundsNaN, kColorAndBoundsNaN, kColorAndBoundsNaN};
    // The same four floats in another boxed type are not equal: the type decides before the
    // values.
    EXPECT_FALSE(nan.Equals(tollan::Box(Vector4::ManagedClass(), &same)));
    Vector4 asVector{0.25f, 0.5f, 0.75f, 1.0f};
    Color c{0.25f, 0.5f, 0.75f, 1.0f};
    EXPECT_EQ(c.GetHashCode(), asVector.GetHashCode());
}

TEST_F(ColorAndBoundsTest, BoundsSizeMinMaxAndEncapsulate)
{
    Bounds box{};
    // The second argument is the full size, so a y of 4 gives an extent of 2.
    box.Construct({0, 0, 0}, {2, 4, 6});
    const Vector3 extents = box.GetExtents(), size = box.GetSize();
    EXPECT_SAME_FLOAT(extents.y, 2.0f);
    EXPECT_SAME_FLOAT(size.z, 6.0f);

    Bounds unit{};
    unit.Construct({0, 0, 0}, {1, 1, 1});
    Bounds grown = unit;
    // The unit box reaches 0.5 each way, so this point lies inside and must change nothing.
    grown.Encapsulate({0.25f, -0.25f, 0.0f});
    EXPECT_TRUE(Bounds::op_Equality(grown, unit));
    EXPECT_SAME_FLOAT(grown.GetCenter().x, 0.0f);
    // Only the maximum x moves, from 0.5 to 10; the other faces stay put.
    grown.Encapsulate({10, 0, 0});
    const Vector3 min = grown.GetMin(), max = grown.GetMax();
    EXPECT_SAME_FLOAT(min.x, -0.5f);
    EXPECT_SAME_FLOAT(min.y, -0.5f);
    EXPECT_SAME_FLOAT(max.x, 10.0f);
    EXPECT_SAME_FLOAT(max.z, 0.5f);

    Bounds close = unit;
    // The operators allow a small tolerance on the centre: 0.000001 still counts as equal, 0.00001
    // does not. Equals is exact and refuses even the smaller shift.
    close.SetCenter({0.000001f, 0, 0});
    EXPECT_TRUE(Bounds::op_Equality(unit, close));
    EXPECT_FALSE(Bounds::op_Inequality(unit, close));
    EXPECT_FALSE(unit.Equals(tollan::Box(Bounds::ManagedClass(), &close)));
    close.SetCenter({0.00001f, 0, 0});
    EXPECT_TRUE(Bounds::op_Inequality(unit, close));
}
} // namespace
