// Mathf: the rounding rules, clamps, interpolation and tolerance as bit-exact tables, and the integer edges.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cmath>
#include <limits>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Library/Random.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace
{
using QuarnEngine::Mathf;
using EngineApiTests::Bits;

// A NaN makes every ordered comparison false, so the results expected for it below reveal which
// operand a Mathf function falls back to when its test fails.
constexpr float kMathfNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMathfInf = std::numeric_limits<float>::infinity();

// Starts the engine API before each test, because some of them also need managed statics, arrays,
// random objects and exceptions.
class MathfTest : public ::testing::Test
{
protected:
    void SetUp() override { EngineApiTests::StartEngineApi(); }
};

TEST_F(MathfTest, FloatResultsMatchTheFormulasBitForBit)
{
    // One row of the table. The Mathf call runs while the table is being built; the loop
    // afterwards only compares.
    struct Case
    {
        const char* what;
        float got;
        float expected;
    };
    // Ties round to the even neighbour, so 1.5 and 2.5 both give 2 and -3.5 gives -4. The value
    // 0.49999997 guards against rounding by floor(x + 0.5): in float that sum becomes exactly 1,
    // and the answer would be 1 instead of 0. Sign counts both zeros as positive and NaN as
    // negative.
    const Case cases[] = {
        {"Round(0.5)", Mathf::Round(0.5f), 0.0f},
        {"Round(1.5)", Mathf::Round(1.5f), 2.0f},
        {"Round(2.5)", Mathf::Round(2.5f), 2.0f},
        {"Round(-2.5)", Mathf::Round(-2.5f), -2.0f},
        {"Round(-3.5)", Mathf::Round(-3.5f), -4.0f},
        {"Round(2.4999998)", Mathf::Round(2.4999998f), 2.0f},
        {"Round(0.49999997)", Mathf::Round(0.49999997f), 0.0f},
        {"Sign(0)", Mathf::Sign(0.0f), 1.0f},
        {"Sign(-0)", Mathf::Sign(-0.0f), 1.0f},
        {"Sign(NaN)", Mathf::Sign(kMathfNaN), -1.0f},
        {"Clamp(5, 10, 0)", Mathf::Clamp(5.0f, 10.0f, 0.0f), 10.0f},
        // Bounds the wrong way round: the lower test comes first.
        {"Clamp(5, 3, 1)", Mathf::Clamp(5.0f, 3.0f, 1.0f), 1.0f},
        {"Clamp(2, 3, 1)", Mathf::Clamp(2.0f, 3.0f, 1.0f), 3.0f},
        {"Min(NaN, 1)", Mathf::Min(kMathfNaN, 1.0f), 1.0f},
        {"Lerp(0.1, 0.7, 1.5)", Mathf::Lerp(0.1f, 0.7f, 1.5f), 0.7f},
        {"Clamp01(-1)", Mathf::Clamp01(-1.0f), 0.0f},
        {"Clamp01(2)", Mathf::Clamp01(2.0f), 1.0f},
        {"Lerp(2, 4, 2)", Mathf::Lerp(2.0f, 4.0f, 2.0f), 4.0f},
        {"LerpAngle(350, 10, 0.5)", Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f},
        {"MoveTowards(0, 10, 3)", Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f},
        {"MoveTowards(0, 2, 3)", Mathf::MoveTowards(0.0f, 2.0f, 3.0f), 2.0f},
        {"MoveTowards(0, 10, -1)", Mathf::MoveTowards(0.0f, 10.0f, -1.0f), -1.0f},
        {"InverseLerp(5, 5, 7)", Mathf::InverseLerp(5.0f, 5.0f, 7.0f), 0.0f},
        {"InverseLerp(0, 4, 1)", Mathf::InverseLerp(0.0f, 4.0f, 1.0f), 0.25f},
        {"Log(1, 10)", Mathf::Log(1.0f, 10.0f), 0.0f},
        {"Repeat(-340, 360)", Mathf::Repeat(-340.0f, 360.0f), 20.0f},
        {"Abs(-0)", Mathf::Abs(-0.0f), 0.0f},
        {"Sin(1)", Mathf::Sin(1.0f), static_cast<float>(std::sin(1.0))},
        {"Atan2(1, -1)", Mathf::Atan2(1.0f, -1.0f), static_cast<float>(std::atan2(1.0, -1.0))},
        {"Pow(2, 0.5)", Mathf::Pow(2.0f, 0.5f), static_cast<float>(std::pow(2.0, 0.5))},
    };
    // Compares bit patterns because == treats 0 and -0 as equal; this way Abs(-0) passes only if
    // the sign bit is really gone.
    for (const Case& c : cases)
        EXPECT_EQ(Bits(c.got), Bits(c.expected)) << c.what << ": " << c.got << " vs " << c.expected;
    // NaN passes the clamps untouched.
    EXPECT_TRUE(std::isnan(Mathf::Clamp01(kMathfNaN)));
    // Together with the Min(NaN, 1) row, which gives 1, this fixes the operand order: when the
    // comparison is false, the second argument is returned.
    EXPECT_TRUE(std::isnan(Mathf::Min(1.0f, kMathfNaN)));
    EXPECT_TRUE(std::isnan(Mathf::Lerp(0.0f, 1.0f, kMathfNaN)));
    EXPECT_TRUE(std::isnan(Mathf::InverseLerp(0.0f, 1.0f, kMathfNaN)));
}

TEST_F(MathfTest, ConversionsToIntRoundEvenSaturateAndMapNaNToZero)
{
    struct Case
    {
        const char* what;
        int32_t got;
        int32_t expected;
    };
    // Values beyond int32 saturate, so 1e20 gives INT_MAX, and NaN gives 0; a plain C++ cast would
    // be undefined for both. Abs of INT_MIN stays INT_MIN because 2147483648 does not fit in an
    // int32. For -0.5, floor gives -1 while ceil and round give 0.
    const Case cases[] = {
        {"RoundToInt(2.5)", Mathf::RoundToInt(2.5f), 2},
        {"RoundToInt(3.5)", Mathf::RoundToInt(3.5f), 4},
        {"RoundToInt(-0.5)", Mathf::RoundToInt(-0.5f), 0},
        {"RoundToInt(NaN)", Mathf::RoundToInt(kMathfNaN), 0},
        {"RoundToInt(1e20)", Mathf::RoundToInt(1e20f), INT_MAX},
        {"FloorToInt(-inf)", Mathf::FloorToInt(-kMathfInf), INT_MIN},
        {"CeilToInt(inf)", Mathf::CeilToInt(kMathfInf), INT_MAX},
        {"CeilToInt(-0.5)", Mathf::CeilToInt(-0.5f), 0},
        {"FloorToInt(-0.5)", Mathf::FloorToInt(-0.5f), -1},
        {"FloorToInt(NaN)", Mathf::FloorToInt(kMathfNaN), 0},
        {"Abs(int.MinValue)", Mathf::AbsInt(INT_MIN), INT_MIN},
        {"Abs(-7)", Mathf::AbsInt(-7), 7},
        {"Clamp(5, 10, 0) int", Mathf::ClampInt(5, 10, 0), 10},
        {"Min(3, -2) int", Mathf::MinInt(3, -2), -2},
        {"Max(3, -2) int", Mathf::MaxInt(3, -2), 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST_F(MathfTest, ApproximatelyUsesTheRelativeToleranceAndTheFlushToZeroFloor)
{
    // These bits are the smallest normal float, about 1.18e-38, and not the smallest denormal.
    EXPECT_EQ(Bits(Mathf::Statics()->Epsilon), 0x00800000u);
    // The value 1e-40 is denormal, below Epsilon. A purely relative tolerance would be tiny here
    // too, so the match rests on the fixed floor.
    EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-40f));
    // A gap of about 0.9 passes at one million, while a gap of 0.000002 fails at 1: the tolerance
    // grows with the operands.
    EXPECT_TRUE(Mathf::Approximately(1000000.0f, 1000000.9f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.000002f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, kMathfNaN));
}

TEST_F(MathfTest, MinAndMaxOfAListStartFromTheFirstElement)
{
    const tollan::CoreClasses& core = tollan::GetCoreClasses();
    // An empty array answers 0, unlike a null one, which raises at the end of this test.
    tollan::Array* empty = tollan::NewArray(core.single, 0);
    EXPECT_SAME_FLOAT(Mathf::MinOf(tollan::ArrayRef<float>(empty)), 0.0f);
    EXPECT_SAME_FLOAT(Mathf::MaxOf(tollan::ArrayRef<float>(empty)), 0.0f);
    tollan::Array* values = tollan::NewArray(core.single, 4);
    // The NaN sits in the middle and must not displace the running result: the minimum goes 3, -1,
    // -1, -1 and the maximum 3, 3, 3, 7.
    const float items[] = {3.0f, -1.0f, kMathfNaN, 7.0f};
    std::memcpy(tollan::GetArrayData(values), items, sizeof items);
    EXPECT_SAME_FLOAT(Mathf::MinOf(tollan::ArrayRef<float>(values)), -1.0f);
    EXPECT_SAME_FLOAT(Mathf::MaxOf(tollan::ArrayRef<float>(values)), 7.0f);
    EXPECT_EQ(EngineApiTests::RaisedClass([] { Mathf::MinOf(nullptr); }), "System.NullReferenceException");
}

TEST_F(MathfTest, SmoothDampSettlesAtTheTargetAndClampsItsStep)
{
    // At the target with no velocity it stays there for every step, including an empty one.
    for (float deltaTime : {0.0f, 0.016f, 1.0f})
    {
        // Starts afresh for each step length, so one step's velocity cannot feed the next. The
        // infinite maximum speed used below leaves the step unclamped.
        float velocity = 0.0f;
        EXPECT_SAME_FLOAT(Mathf::SmoothDamp(5.0f, 5.0f, &velocity, 0.3f, kMathfInf, deltaTime), 5.0f);
        EXPECT_SAME_FLOAT(velocity, 0.0f);
    }
    // The formulas step by step, in float.
    float velocity = 1.0f;
    // The distance to the target is 0 - 10 = -10, and the most allowed is 4 * 0.5 = 2, so the
    // change is clamped to -2.
    const float output = Mathf::SmoothDamp(0.0f, 10.0f, &velocity, 0.5f, 4.0f, 0.1f);
    // Here omega is 4 and x is 0.4, which makes e about 1 / 1.49184 = 0.6703.
    const float omega = 2.0f / 0.5f, x = omega * 0.1f;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = -2.0f; // clamped to maxSpeed * smoothTime
    // This is (1 - 8) * 0.1 = -0.7. The output is then 2 - 2.7 * 0.6703, about 0.190, and the
    // velocity 3.8 * 0.6703, about 2.547. The operations keep this grouping, since regrouping
    // float arithmetic can change the last bit.
    const float temp = (1.0f + omega * change) * 0.1f;
    EXPECT_SAME_FLOAT(output, (0.0f - change) + (change + temp) * e);
    EXPECT_SAME_FLOAT(velocity, (1.0f - omega * temp) * e);
    // A smooth time of 0 behaves as 0.0001.
    float a = 0.0f, b = 0.0f;
    // Each call writes its velocity through the pointer, so each gets its own variable. The step
    // is a tenth of the 0.0001 smooth time, short enough that the value is still moving and a
    // different smooth time would show.
    EXPECT_SAME_FLOAT(Mathf::SmoothDamp(0.0f, 1.0f, &a, 0.0f, kMathfInf, 0.00001f),
                      Mathf::SmoothDamp(0.0f, 1.0f, &b, 0.0001f, kMathfInf, 0.00001f));
}
} // namespace

namespace
{
TEST_F(MathfTest, RandomToLongReadsEightDrawnBytesLittleEndianWithoutTheSignBit)
{
    // Two generators with one seed produce the same bytes. They stay in step only while
    // RandomToLong consumes eight bytes per call, so drawing any other amount would show in a
    // later round.
    tollan::RandomObject* drawn = tollan::RandomObject::New(2024);
    tollan::RandomObject* twin = tollan::RandomObject::New(2024);
    bool highBytesSeen = false;
    for (int i = 0; i < 64; ++i)
    {
        const int64_t value = Mathf::RandomToLong(drawn);
        tollan::Array* bytes = tollan::NewArray(tollan::GetCoreClasses().byte, 8);
        twin->NextBytes(bytes);
        uint8_t raw[8];
        std::memcpy(raw, tollan::GetArrayData(bytes), 8);
        // Byte 7 is the most significant in little-endian order, so clearing its top bit (0xFF
        // becomes 0x7F) clears the sign and keeps the value at zero or above.
        raw[7] &= 0x7F;
        int64_t expected = 0;
        std::memcpy(&expected, raw, 8);
        EXPECT_EQ(value, expected);
        EXPECT_GE(value, 0);
        // A value above 2^56 needs a non-zero top byte, so one such value in 64 draws shows that
        // the upper bytes are filled, not just the low 32 bits.
        highBytesSeen |= value > (int64_t(1) << 56);
    }
    EXPECT_TRUE(highBytesSeen);
    EXPECT_EQ(EngineApiTests::RaisedClass([] { Mathf::RandomToLong(nullptr); }), "System.NullReferenceException");
}
} // namespace
