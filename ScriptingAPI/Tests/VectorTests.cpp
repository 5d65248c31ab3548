// Vector2/3/4: thresholds, normalisation, interpolation, hashing, Equals, the indexers and the spring step,
// bit for bit against the formulas.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Object.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace
{
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using QuarnEngine::Vector4;
using EngineApiTests::RaisedClass;

// Checks the vector types against results worked out by hand, mostly by comparing float bits, so a
// change in rounding or operation order shows up as a failure. Tables of cases cover the
// arithmetic and the equality operators, while separate tests cover Equals, hashing, the indexers,
// conversions and the spring step. NaN and infinity appear as inputs because each comparison in
// the formulas decides which way they fall. Expected values are written as the formula's own float
// expressions where rounding matters.
constexpr float kVectorNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kVectorInf = std::numeric_limits<float>::infinity();

class VectorTest : public ::testing::Test
{
protected:
    // Boxing and raised exceptions need the managed runtime, so it is started before each test.
    void SetUp() override { EngineApiTests::StartEngineApi(); }
};

void ExpectSame(Vector3 got, Vector3 expected, const char* what)
{
    // The label is attached to whichever component check fails, as the three checks alone would
    // not tell which vector was meant.
    SCOPED_TRACE(what);
    EXPECT_SAME_FLOAT(got.x, expected.x);
    EXPECT_SAME_FLOAT(got.y, expected.y);
    EXPECT_SAME_FLOAT(got.z, expected.z);
}

bool SameOrBothNaN(float a, float b)
{
    // Comparing bits keeps 0 and -0 apart, which == would not. NaN has many bit patterns, so two
    // NaNs pass whatever their bits.
    return EngineApiTests::Bits(a) == EngineApiTests::Bits(b) || (std::isnan(a) && std::isnan(b));
}

TEST_F(VectorTest, Vector3OperationsMatchTheirFormulasBitForBit)
{
    const Vector3 a{1.0f, 2.0f, 3.0f}, b{4.0f, -6.0f, 8.5f};
    struct Case
    {
        const char* what;
        Vector3 got;
        Vector3 expected;
    };
    // The clamp halves a vector of length 5 to reach 2.5. Lerp limits t to 0..1, so -1 gives a and
    // 2 gives b. A negative step moves away from the target: 5 units from the origin, away from
    // (3, 4, 0), is (-3, -4, 0). Normalize returns zero for a length of 0.000001 and for NaN, but
    // a unit vector for 0.00002. Min yields the second operand when that is NaN, and 0 / 0 gives
    // NaN, not infinity.
    const Case cases[] = {
        {"ClampMagnitude((3, 4, 0), 2.5)", Vector3::ClampMagnitude({3.0f, 4.0f, 0.0f}, 2.5f), {1.5f, 2.0f, 0.0f}},
        {"ClampMagnitude under the limit", Vector3::ClampMagnitude({0.1f, 0.2f, 0.3f}, 1.0f), {0.1f, 0.2f, 0.3f}},
        {"Lerp t = -1", Vector3::Lerp(a, b, -1.0f), a},
        {"Lerp t = 2", Vector3::Lerp(a, b, 2.0f), b},
        {"Lerp t = 0.3", Vector3::Lerp(a, b, 0.3f), {1.0f + 3.0f * 0.3f, 2.0f + -8.0f * 0.3f, 3.0f + 5.5f * 0.3f}},
        {"MoveTowards reaching", Vector3::MoveTowards(a, b, 100.0f), b},
        {"MoveTowards at the target", Vector3::MoveTowards(a, a, -1.0f), a},
        {"MoveTowards a step", Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 1.0f), {3.0f / 5.0f * 1.0f, 4.0f / 5.0f * 1.0f, 0}},
        {"MoveTowards backwards", Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, -5.0f), {-3.0f, -4.0f, 0.0f}},
        {"Normalize tiny", Vector3::Normalize({0.000001f, 0, 0}), {0, 0, 0}},
        {"Normalize small", Vector3::Normalize({0.00002f, 0, 0}), {1, 0, 0}},
        {"Normalize NaN", Vector3::Normalize({kVectorNaN, 1, 0}), {0, 0, 0}},
        {"Scale", Vector3::Scale(a, b), {4.0f, -12.0f, 25.5f}},
        {"Min with NaN second", Vector3::Min({1, 2, 3}, {kVectorNaN, 0, 5}), {kVectorNaN, 0, 3}},
        {"Max", Vector3::Max({1, 2, 3}, {0, 5, 3}), {1, 5, 3}},
        {"Divide by zero", Vector3::Divide({1, -1, 0}, 0.0f), {kVectorInf, -kVectorInf, kVectorNaN}},
        {"Multiply either way", Vector3::MultiplyScalar(2.5f, a), Vector3::Multiply(a, 2.5f)},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(SameOrBothNaN(c.got.x, c.expected.x)) << c.what << " x " << c.got.x;
        EXPECT_TRUE(SameOrBothNaN(c.got.y, c.expected.y)) << c.what << " y " << c.got.y;
        EXPECT_TRUE(SameOrBothNaN(c.got.z, c.expected.z)) << c.what << " z " << c.got.z;
    }
    // The differences are 3, -8 and 5.5, so the root is taken of 9 + 64 + 30.25 = 103.25.
    EXPECT_SAME_FLOAT(Vector3::Distance(a, b), std::sqrt(3.0f * 3.0f + 8.0f * 8.0f + 5.5f * 5.5f));
    EXPECT_SAME_FLOAT(Vector3::Dot(a, b), 1.0f * 4.0f + 2.0f * -6.0f + 3.0f * 8.5f);
}

TEST_F(VectorTest, EqualityOperatorsUseTheSquaredThresholdAndNaNIsNeither)
{
    struct Case
    {
        Vector2 a, b;
        bool equal, notEqual;
    };
    // A gap of about 0.000001 squares to roughly 1e-12 and counts as equal; 0.00001 squares to
    // roughly 1e-10 and does not. With NaN both operators are false, so IsNotEqual can't be
    // replaced by the negation of IsEqual.
    const Case cases[] = {
        {{1, 1}, {1.000001f, 1}, true, false},
        {{0, 0}, {0.00001f, 0}, false, true},
        {{kVectorNaN, 0}, {kVectorNaN, 0}, false, false},
        {{kVectorNaN, 0}, {0, 0}, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Vector2::IsEqual(c.a, c.b), c.equal) << c.a.x << "," << c.b.x;
        EXPECT_EQ(Vector2::IsNotEqual(c.a, c.b), c.notEqual) << c.a.x << "," << c.b.x;
    }
    EXPECT_TRUE(Vector3::IsEqual({1, 1, 1}, {1.000001f, 1, 1}));
    EXPECT_FALSE(Vector3::IsEqual({0, 0, 0}, {0.00001f, 0, 0}));
}

TEST_F(VectorTest, EqualsTakesOnlyItsOwnBoxedTypeWithNaNEqualAndSignedZerosEqual)
{
    Vector3 nanVector{kVectorNaN, -0.0f, 1.0f};
    const Vector3 same{kVectorNaN, 0.0f, 1.0f};
    EXPECT_TRUE(nanVector.Equals(tollan::Box(Vector3::ManagedClass(), &same)));
    // The first three components match the vector under test, so only the boxed type can make the
    // result false.
    const Vector4 wider{kVectorNaN, 0.0f, 1.0f, 0.0f};
    EXPECT_FALSE(nanVector.Equals(tollan::Box(Vector4::ManagedClass(), &wider)));
    EXPECT_FALSE(nanVector.Equals(nullptr));
    Vector2 v{1.0f, 2.0f};
    // This gap is small enough for the equality operator, but Equals compares the components
    // exactly and has no threshold.
    const Vector2 other{1.0f, 2.000001f};
    EXPECT_FALSE(v.Equals(tollan::Box(Vector2::ManagedClass(), &other)));
}

TEST_F(VectorTest, HashesMixTheComponentBitsWithArithmeticShifts)
{
    // The same two values in swapped places must hash differently, which a plain xor of the
    // components would not achieve.
    Vector2 x{1, 0}, y{0, 1};
    EXPECT_NE(x.GetHashCode(), y.GetHashCode());
    Vector3 v{1.0f, -2.0f, -3.0f};
    // These are the bits of 1, -2 and -3. Shifting y left by 2 pushes its set bits out and leaves
    // 0; shifting z right by 2 copies the sign bit and gives 0xF0100000. The hash is 0x3F800000 ^
    // 0 ^ 0xF0100000 = 0xCF900000. The left shift is done unsigned to avoid shifting a negative
    // value.
    const int32_t bx = 0x3F800000, by = int32_t(0xC0000000u), bz = int32_t(0xC0400000u);
    EXPECT_EQ(v.GetHashCode(), bx ^ int32_t(uint32_t(by) << 2) ^ (bz >> 2));
    Vector4 w{0.0f, 0.0f, 0.0f, -1.0f};
    // The other components are zero bits, so w's shift by 1 shows alone: 0xBF800000 becomes
    // 0xDFC00000, with the sign bit kept.
    EXPECT_EQ(w.GetHashCode(), int32_t(0xBF800000u) >> 1);
}

TEST_F(VectorTest, IndexersReadTheirComponentsAndRaiseOutsideThem)
{
    Vector2 v2{1, 2};
    Vector3 v3{1, 2, 3};
    Vector4 v4{1, 2, 3, 4};
    EXPECT_SAME_FLOAT(v4.GetItem(3), 4.0f);
    EXPECT_SAME_FLOAT(v3.GetItem(2), 3.0f);
    for (int32_t index : {-1, 2, INT_MAX, INT_MIN})
        EXPECT_EQ(RaisedClass([&] { v2.GetItem(index); }), "System.IndexOutOfRangeException") << index;
    for (int32_t index : {-1, 3, INT_MAX})
    {
        EXPECT_EQ(RaisedClass([&] { v3.SetItem(index, 9.0f); }), "System.IndexOutOfRangeException") << index;
        // Index 3 is valid for a Vector4, so it is raised to 4; the others are passed as they are,
        // which also avoids overflowing INT_MAX.
        EXPECT_EQ(RaisedClass([&] { v4.GetItem(index + (index == 3 ? 1 : 0)); }), "System.IndexOutOfRangeException");
    }
    ExpectSame(v3, {1, 2, 3}, "unchanged after a refused write");
}

TEST_F(VectorTest, Vector2AngleNormalisationAndConversions)
{
    // A zero vector normalises to zero: dot 0, a right angle.
    EXPECT_SAME_FLOAT(Vector2::Angle({0, 0}, {1, 0}), static_cast<float>(std::acos(0.0)) * 57.29578f);
    EXPECT_SAME_FLOAT(Vector2::Angle({1, 0}, {0, 2}), static_cast<float>(std::acos(0.0)) * 57.29578f);
    Vector2 tiny{0.000001f, 0};
    // Normalize changes the vector in place, while GetNormalized below returns a new value and
    // leaves its source at 0.00002.
    tiny.Normalize();
    EXPECT_SAME_FLOAT(tiny.x, 0.0f);
    Vector2 small{0.00002f, 0};
    const Vector2 normalised = small.GetNormalized();
    EXPECT_SAME_FLOAT(normalised.x, 1.0f);
    EXPECT_SAME_FLOAT(small.x, 0.00002f);
    const Vector3 dropped = Vector2::ToVector3(Vector2::FromVector3({5, 6, 7}));
    ExpectSame(dropped, {5, 6, 0}, "z dropped");
    const Vector4 extended = Vector4::FromVector3({5, 6, 7});
    EXPECT_SAME_FLOAT(extended.w, 0.0f);
}

TEST_F(VectorTest, SmoothDampFollowsTheSpringAndNeverOvershoots)
{
    // deltaTime 0: decay 1, the velocity kept, the result the current position.
    Vector3 velocity{0.5f, 0, 0};
    // The velocity pointer is read and written: callers keep the variable between frames and pass
    // it back on each call.
    const Vector3 still = Vector3::SmoothDamp({1, 2, 3}, {4, 2, 3}, &velocity, 0.3f, kVectorInf, 0.0f);
    ExpectSame(still, {1, 2, 3}, "no time passes");
    ExpectSame(velocity, {0.5f, 0, 0}, "velocity kept");
    // A long step would overshoot: it lands on the target with zero velocity.
    velocity = {100, 0, 0};
    const Vector3 landed = Vector3::SmoothDamp({0, 0, 0}, {1, 0, 0}, &velocity, 0.1f, kVectorInf, 1.0f);
    ExpectSame(landed, {1, 0, 0}, "overshoot");
    ExpectSame(velocity, {0, 0, 0}, "velocity after overshoot");
    // maxSpeed limits the change: the goal is at most maxSpeed * smoothTime from current.
    Vector3 v1{0, 0, 0}, v2{0, 0, 0};
    // With maxSpeed 1 and smoothTime 1 the change is cut to 1 unit, so a target at 100 must behave
    // exactly like the unlimited run towards a target at 1.
    const Vector3 clamped = Vector3::SmoothDamp({0, 0, 0}, {100, 0, 0}, &v1, 1.0f, 1.0f, 0.1f);
    const Vector3 near = Vector3::SmoothDamp({0, 0, 0}, {1, 0, 0}, &v2, 1.0f, kVectorInf, 0.1f);
    ExpectSame(clamped, near, "change clamped to one unit");
    // The short form reads Time.deltaTime: 0 without a time manager, so nothing moves.
    Vector3 v3{0, 0, 0};
    // The smooth time is 0 as well, and the position still comes back unchanged and finite.
    ExpectSame(Vector3::SmoothDampNow({2, 0, 0}, {10, 0, 0}, &v3, 0.0f), {2, 0, 0}, "no frame time");
}
} // namespace
