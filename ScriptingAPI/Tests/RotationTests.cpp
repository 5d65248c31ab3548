// Quaternion and Matrix4x4: the managed arithmetic bit for bit, the internal calls through their wrappers,
// the tolerance of == against the exactness of Equals, and the matrix indexers' bad indices.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "Platform/Tollan/Object.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace
{
using QuarnEngine::Matrix4x4;
using QuarnEngine::Quaternion;
using QuarnEngine::Vector3;
using QuarnEngine::Vector4;
using EngineApiTests::RaisedClass;

// NaN differs from itself under the float ==, which makes it the value that separates Equals from
// a plain comparison.
constexpr float kRotationNaN = std::numeric_limits<float>::quiet_NaN();

// The engine API is started before each test, because the wrappers need their internal calls bound
// and boxing needs the managed classes.
class RotationTest : public ::testing::Test
{
protected:
    void SetUp() override { EngineApiTests::StartEngineApi(); }
};

// Compares component by component, so q and -q count as different here although they are the same
// rotation. The trace puts the case's name on a failure.
void ExpectSame(Quaternion got, Quaternion expected, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_SAME_FLOAT(got.x, expected.x);
    EXPECT_SAME_FLOAT(got.y, expected.y);
    EXPECT_SAME_FLOAT(got.z, expected.z);
    EXPECT_SAME_FLOAT(got.w, expected.w);
}

// Copies a native quaternion into the managed type, x, y, z, w in order, without normalising.
Quaternion Native(const Quaternionf& q) { return {q.x, q.y, q.z, q.w}; }

TEST_F(RotationTest, ProductsAndRotatedPointsMatchTheNativeArithmetic)
{
    // The squared lengths are 0.9889 and 0.99. As neither is a unit quaternion, a normalising step
    // on one side only would show up as a difference.
    const Quaternion a{0.1f, 0.7f, -0.2f, 0.67f}, b{-0.5f, 0.1f, 0.3f, 0.8f};
    const Quaternionf na{a.x, a.y, a.z, a.w}, nb{b.x, b.y, b.z, b.w};
    ExpectSame(Quaternion::op_Multiply(a, b), Native(na * nb), "product");
    const Vector3 p{1.5f, -2.0f, 3.25f};
    const Vector3f rotated = RotateVectorByQuat(na, Vector3f{p.x, p.y, p.z});
    const Vector3 got = Quaternion::RotatePoint(a, p);
    EXPECT_SAME_FLOAT(got.x, rotated.x);
    EXPECT_SAME_FLOAT(got.y, rotated.y);
    EXPECT_SAME_FLOAT(got.z, rotated.z);
    // Float addition is not associative, so the expected sum spells out the order: x and y, then
    // z, then w. Another grouping could differ in the last bit.
    EXPECT_SAME_FLOAT(Quaternion::Dot(a, b), ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w);
}

TEST_F(RotationTest, InternalCallsGiveTheNativeResults)
{
    const Quaternion a = Quaternion::Euler(10.0f, 20.0f, 30.0f), b = Quaternion::Euler(-40.0f, 80.0f, 5.0f);
    const Quaternionf na{a.x, a.y, a.z, a.w}, nb{b.x, b.y, b.z, b.w};
    // The managed call takes degrees and the native one radians, so each angle is scaled by the
    // float factor first. Folding the products differently could change the last bit.
    ExpectSame(a, Native(EulerToQuaternion(Vector3f{10.0f * 0.017453292f, 20.0f * 0.017453292f, 30.0f * 0.017453292f})),
               "Euler");
    // The same 1.5 is passed on unchanged here, but becomes 1 in Slerp below, just as -1 becomes
    // 0.
    ExpectSame(Quaternion::SlerpUnclamped(a, b, 1.5f), Native(SlerpQuaternion(na, nb, 1.5f)), "SlerpUnclamped");
    ExpectSame(Quaternion::Slerp(a, b, 1.5f), Native(SlerpQuaternion(na, nb, 1.0f)), "Slerp clamps");
    ExpectSame(Quaternion::Slerp(a, b, -1.0f), Native(SlerpQuaternion(na, nb, 0.0f)), "Slerp clamps below");
    // A step of 1000 degrees exceeds any angle between two rotations, so the fraction stops at 1.
    // The expectation is the interpolation at 1 and not b itself, whose bits may differ after the
    // arithmetic.
    ExpectSame(Quaternion::RotateTowards(a, b, 1000.0f), Quaternion::SlerpUnclamped(a, b, 1.0f), "RotateTowards far");
    // The angle is zero here, so there is nothing to divide the step by; the result has to be the
    // input and not NaN.
    ExpectSame(Quaternion::RotateTowards(a, a, 5.0f), a, "RotateTowards itself");
    // The squared length is 30, so a true inverse would divide each component by 30. The conjugate
    // flips the signs of x, y and z alone, and equals the inverse only for unit quaternions.
    ExpectSame(Quaternion::Inverse({1, 2, 3, 4}), {-1, -2, -3, 4}, "Inverse is the conjugate");
    // A zero axis cannot be normalised; the result is the identity and not NaN.
    ExpectSame(Quaternion::AngleAxis(90.0f, {0, 0, 0}), {0, 0, 0, 1}, "AngleAxis of a zero axis");
    ExpectSame(Quaternion::LookRotationUp({0, 0, 0}), {0, 0, 0, 1}, "LookRotation of a zero forward");
    // Forward and upwards are the same vector, so their cross product is zero and gives no
    // sideways axis. The result must still carry +z onto the forward direction, +y.
    const Quaternion up = Quaternion::LookRotation({0, 1, 0}, {0, 1, 0});
    const Vector3 forward = Quaternion::RotatePoint(up, {0, 0, 1});
    EXPECT_NEAR(forward.y, 1.0f, 1e-6f) << "parallel upwards: the shortest rotation from +z";

    // A quarter turn about y carries +z to +x. The sine and cosine are rounded, hence a tolerance
    // in place of an exact match.
    const Vector3 turned = Quaternion::RotatePoint(Quaternion::Euler(0, 90, 0), {0, 0, 1});
    EXPECT_NEAR(turned.x, 1.0f, 1e-6f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-6f);
    // Angles are read back as positive degrees: -90 comes out as 270.
    const Vector3 euler = Quaternion::Euler(0, -90, 0).get_eulerAngles();
    EXPECT_NEAR(euler.y, 270.0f, 1e-3f);
    EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
}

/// A native that writes nothing into its out-value, of any of the wrappers' signatures.
template <class... Arguments> void WriteNothing(Arguments...) {}

/// Fills the stack below the caller with 0xFF bytes (NaN as floats): a local that the next call at the same
/// depth leaves unwritten reads NaN.
[[gnu::noinline]] void FillStackWithNaN()
{
    // volatile keeps the compiler from dropping writes that nothing reads. The array has to reach
    // deeper than the frames of the call made next.
    volatile uint8_t bytes[16384];
    for (size_t i = 0; i < sizeof(bytes); ++i)
        bytes[i] = 0xFF;
}

TEST_F(RotationTest, WrappersHandTheirNativesZeroedOutValues)
{
    using Call = std::function<Quaternion()>;
    // Widens a Vector3 result with w = 0, so that the row returning Euler angles can share the
    // all-zero expectation of the others.
    const auto fromVector = [](Vector3 v) { return Quaternion{v.x, v.y, v.z, 0.0f}; };
    const struct
    {
        const char* what;
        // The address of the pointer through which a wrapper calls its native. Writing to it
        // redirects the wrapper for the whole process until it is put back.
        const void** slot;
        // WriteNothing instantiated with the parameter types of the native it replaces, because
        // the wrapper calls through the pointer with that signature.
        const void* standIn;
        Call call;
    } rows[] = {
        {"AngleAxis", &Quaternion::s_InternalCall_INTERNAL_CALL_AngleAxis,
         reinterpret_cast<const void*>(&WriteNothing<float, Vector3*, Quaternion*>),
         [] { return Quaternion::AngleAxis(90.0f, {0, 1, 0}); }},
        {"LookRotation", &Quaternion::s_InternalCall_INTERNAL_CALL_LookRotation,
         reinterpret_cast<const void*>(&WriteNothing<Vector3*, Vector3*, Quaternion*>),
         [] { return Quaternion::LookRotation({0, 0, 1}, {0, 1, 0}); }},
        {"Slerp", &Quaternion::s_InternalCall_INTERNAL_CALL_Slerp,
         reinterpret_cast<const void*>(&WriteNothing<Quaternion*, Quaternion*, float, Quaternion*>),
         [] { return Quaternion::Slerp({0, 0, 0, 1}, {0, 1, 0, 0}, 0.5f); }},
        {"SlerpUnclamped", &Quaternion::s_InternalCall_INTERNAL_CALL_SlerpUnclamped,
         reinterpret_cast<const void*>(&WriteNothing<Quaternion*, Quaternion*, float, Quaternion*>),
         [] { return Quaternion::SlerpUnclamped({0, 0, 0, 1}, {0, 1, 0, 0}, 0.5f); }},
        {"Lerp", &Quaternion::s_InternalCall_INTERNAL_CALL_Lerp,
         reinterpret_cast<const void*>(&WriteNothing<Quaternion*, Quaternion*, float, Quaternion*>),
         [] { return Quaternion::Lerp({0, 0, 0, 1}, {0, 1, 0, 0}, 0.5f); }},
        {"Inverse", &Quaternion::s_InternalCall_INTERNAL_CALL_Inverse,
         reinterpret_cast<const void*>(&WriteNothing<Quaternion*, Quaternion*>),
         [] { return Quaternion::Inverse({1, 2, 3, 4}); }},
        {"Internal_ToEulerRad", &Quaternion::s_InternalCall_INTERNAL_CALL_Internal_ToEulerRad,
         reinterpret_cast<const void*>(&WriteNothing<Quaternion*, Vector3*>),
         [fromVector] { return fromVector(Quaternion::Internal_ToEulerRad({0, 0, 0, 1})); }},
        {"Internal_FromEulerRad", &Quaternion::s_InternalCall_INTERNAL_CALL_Internal_FromEulerRad,
         reinterpret_cast<const void*>(&WriteNothing<Vector3*, Quaternion*>),
         [] { return Quaternion::Internal_FromEulerRad({1, 2, 3}); }},
    };
    for (const auto& row : rows)
    {
        const void* bound = *row.slot;
        // Checked before the slot is changed, so a failure here leaves the wrapper as it was.
        ASSERT_NE(bound, nullptr) << row.what;
        *row.slot = row.standIn;
        // Must come directly before the call: another call in between could overwrite the NaN
        // bytes.
        FillStackWithNaN();
        const Quaternion got = row.call();
        *row.slot = bound;
        // All four zeros, w included, so this is not the identity. NaN in a component would mean
        // that the wrapper passed on a local it had not cleared. The slot is restored by now, so a
        // mismatch does not affect later rows.
        ExpectSame(got, {0, 0, 0, 0}, row.what);
    }
}

TEST_F(RotationTest, EqualityIsAToleranceWhileEqualsIsExact)
{
    const Quaternion q = Quaternion::Euler(30, 40, 50);
    const Quaternion minus{-q.x, -q.y, -q.z, -q.w};
    // q and its negation turn every point alike, but their dot product is about -1, and == takes
    // them for different. Angle, below, gives 0 for such a pair.
    EXPECT_FALSE(Quaternion::op_Equality(q, minus));
    EXPECT_TRUE(Quaternion::op_Inequality(q, minus));
    // A rotation whose squared length rounds to 1 is 0 degrees from itself and from its negation.
    const Quaternion unit{0.6f, 0.0f, 0.0f, 0.8f}, unitMinus{-0.6f, 0.0f, 0.0f, -0.8f};
    // 0.36 + 0.64 makes the dot product -1 with the negation and 1 with itself. Both give 0
    // degrees, so the sign does not count.
    EXPECT_SAME_FLOAT(Quaternion::Angle(unit, unitMinus), 0.0f);
    EXPECT_SAME_FLOAT(Quaternion::Angle(unit, unit), 0.0f);
    // A turn of 0.1 degrees has a half angle of 0.05 degrees, whose cosine is about 0.9999996.
    // That is the dot product of q and close, near enough to 1 for ==.
    const Quaternion close = Quaternion::op_Multiply(q, Quaternion::AngleAxis(0.1f, {0, 1, 0}));
    EXPECT_TRUE(Quaternion::op_Equality(q, close));
    Quaternion self = q;
    // The same pair fails Equals, which has no tolerance.
    EXPECT_FALSE(self.Equals(tollan::Box(Quaternion::ManagedClass(), &close)));
    Quaternion nan{kRotationNaN, 0, 0, 1};
    // Equals compares components as the managed float.Equals does, where NaN equals NaN.
    EXPECT_TRUE(nan.Equals(tollan::Box(Quaternion::ManagedClass(), &nan)));
    const Vector4 sameBits{kRotationNaN, 0, 0, 1};
    // The four floats are identical, so it is the boxed type that makes this false.
    EXPECT_FALSE(nan.Equals(tollan::Box(Vector4::ManagedClass(), &sameBits)));
}

TEST_F(RotationTest, MatrixElementsProductsAndPointsFollowTheColumnLayout)
{
    Matrix4x4 m{};
    // Walks the sixteen floats in memory from m00 on, which relies on their being stored together,
    // a column at a time.
    float* e = &m.m00;
    for (int i = 0; i < 16; ++i)
        e[i] = float(i + 1);
    // Element (row, column) lies at row + 4 * column: (1, 0) is e[1] = 2, (0, 1) is e[4] = 5, and
    // column 3 is e[12] to e[15], 13 to 16.
    EXPECT_SAME_FLOAT(m.GetElement(1, 0), 2.0f);
    EXPECT_SAME_FLOAT(m.GetElement(0, 1), 5.0f);
    const Vector4 column = m.GetColumn(3);
    EXPECT_SAME_FLOAT(column.x, 13.0f);
    EXPECT_SAME_FLOAT(column.w, 16.0f);

    Matrix4x4f nm, nn;
    Matrix4x4 n{};
    for (int i = 0; i < 16; ++i)
    {
        // Fills native and managed matrices with the same floats. The values are not whole
        // numbers, so the products round and a different order of operations can show. e[i] is
        // read here before it is overwritten below; for i = 0 it goes from 1 to -0.63.
        nm.m_Data[i] = e[i] * 0.37f - 1.0f;
        (&n.m00)[i] = nn.m_Data[i] = float(i % 5) * 1.3f - float(i) * 0.11f;
        e[i] = nm.m_Data[i];
    }
    const Matrix4x4 product = Matrix4x4::op_Multiply(m, n);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            // Row r of the left matrix times column c of the right, added from left to right. The
            // grouping is part of the expectation, since the comparison has no tolerance.
            const float expected = ((nm.Get(r, 0) * nn.Get(0, c) + nm.Get(r, 1) * nn.Get(1, c)) + nm.Get(r, 2) * nn.Get(2, c)) +
                                   nm.Get(r, 3) * nn.Get(3, c);
            EXPECT_SAME_FLOAT((&product.m00)[r + 4 * c], expected);
        }

    Matrix4x4 identity = Matrix4x4::get_identity();
    // Multiplying by 1 and adding zeros does not round, so n must come back unchanged from either
    // side.
    for (const Matrix4x4& left : {Matrix4x4::op_Multiply(identity, n), Matrix4x4::op_Multiply(n, identity)})
        for (int i = 0; i < 16; ++i)
            EXPECT_SAME_FLOAT((&left.m00)[i], (&n.m00)[i]);
    // Two translations make the translation by their sum.
    Matrix4x4 moved = Matrix4x4::op_Multiply(Matrix4x4::TRS({1.5f, -2, 0.25f}, Quaternion::get_identity(), {1, 1, 1}),
                                                   Matrix4x4::TRS({-4, 3, 2}, Quaternion::get_identity(), {1, 1, 1}));
    // 1.5 - 4, -2 + 3 and 0.25 + 2 are all exact in binary, so no tolerance is needed.
    const Vector4 sum = moved.GetColumn(3);
    EXPECT_SAME_FLOAT(sum.x, -2.5f);
    EXPECT_SAME_FLOAT(sum.y, 1.0f);
    EXPECT_SAME_FLOAT(sum.z, 2.25f);
    EXPECT_SAME_FLOAT(sum.w, 1.0f);
    EXPECT_SAME_FLOAT(moved.m00, 1.0f);
    const Vector3 v{1.25f, -3.0f, 7.5f};
    const Vector3 same = identity.MultiplyPoint(v);
    EXPECT_SAME_FLOAT(same.x, v.x);
    EXPECT_SAME_FLOAT(same.z, v.z);
    // The bottom row becomes 5, 0, 0, 2, so w for v is 5 * 1.25 + 2 = 8.25. MultiplyPoint3x4
    // ignores that row and keeps x at 1.25, while MultiplyPoint scales it to about 0.1515.
    Matrix4x4 bottom = identity;
    bottom.m30 = 5.0f;
    bottom.m33 = 2.0f;
    EXPECT_SAME_FLOAT(bottom.MultiplyPoint3x4(v).x, v.x);
    // The expectation multiplies by the reciprocal, because a direct division can round
    // differently.
    EXPECT_SAME_FLOAT(bottom.MultiplyPoint(v).x, v.x * (1.0f / (2.0f + 5.0f * v.x)));

    Matrix4x4 trs = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    // Rotation and scale leave the last column alone: it holds the translation and a 1.
    const Vector4 position = trs.GetColumn(3);
    EXPECT_SAME_FLOAT(position.x, 1.0f);
    EXPECT_SAME_FLOAT(position.y, 2.0f);
    EXPECT_SAME_FLOAT(position.z, 3.0f);
    EXPECT_SAME_FLOAT(position.w, 1.0f);

    Matrix4x4 nearly = identity;
    // The next float above 1, the smallest change upwards that Equals could miss.
    nearly.m00 = std::nextafter(1.0f, 2.0f);
    EXPECT_FALSE(identity.Equals(tollan::Box(Matrix4x4::ManagedClass(), &nearly)));
    EXPECT_TRUE(identity.Equals(tollan::Box(Matrix4x4::ManagedClass(), &identity)));
}

TEST_F(RotationTest, MatrixIndicesOutsideTheElementsRaise)
{
    Matrix4x4 m = Matrix4x4::get_identity();
    // -1 and 16 lie just outside the valid 0 to 15; the extremes test that no index arithmetic
    // wraps into range.
    for (int32_t index : {-1, 16, INT_MAX, INT_MIN})
    {
        EXPECT_EQ(RaisedClass([&] { m.get_Item(index); }), "System.IndexOutOfRangeException") << index;
        // As row + 4 * column, -1 gives -5 and 16 gives 80. In 32 bits INT_MAX wraps to 2147483643
        // and INT_MIN to itself, all outside the elements.
        EXPECT_EQ(RaisedClass([&] { m.GetElement(index, index); }), "System.IndexOutOfRangeException") << index;
    }
    // 4 * INT_MIN wraps to 0 in 32 bits, so checking the product alone would take that column for
    // column 0. It has to raise like the others.
    for (int32_t column : {-1, 4, INT_MAX, INT_MIN})
        EXPECT_EQ(RaisedClass([&] { m.GetColumn(column); }), "System.IndexOutOfRangeException") << column;
    // The last valid index, m33 of the identity.
    EXPECT_SAME_FLOAT(m.get_Item(15), 1.0f);
}
} // namespace
