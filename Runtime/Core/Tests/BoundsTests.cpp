// Bounding-box operations: distances, corner orders, moving boxes between spaces and containment.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Runtime/Core/Math/AABBOperations.h"

namespace
{
constexpr float kPi = 3.14159265358979f;

// Builds a quaternion in x, y, z, w order from half the angle. The axis must have unit length, or
// the result is no pure rotation. A quarter turn about z gives about (0, 0, 0.707, 0.707).
Quaternionf AxisAngle(const Vector3f& axis, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
}

// The tolerance is absolute and applies to each component separately, so callers working with
// larger values or longer sums pass a wider one.
void ExpectNear(const Vector3f& a, const Vector3f& b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(BoundsTest, SqrDistanceToAABB)
{
    // The second triple holds half sizes, so the box spans x 0..2, y 0..4 and z 2.5..3.5. Point
    // (3, 5, 3) is 1 past the box in both x and y, which gives 1 + 1 = 2, while an axis that lies
    // within its span adds nothing.
    const AABB box{{1, 2, 3}, {1, 2, 0.5f}};
    struct Case { Vector3f point; float expected; };
    const Case cases[] = {
        {{1, 2, 3}, 0.0f},         // centre
        {{2, 4, 3.5f}, 0.0f},      // a corner: on the box
        {{5, 2, 3}, 9.0f},         // 3 beyond the +x face
        {{1, -3, 3}, 9.0f},        // 3 beyond the -y face
        {{1, 2, 1.5f}, 1.0f},      // 1 beyond the -z face
        {{3, 5, 3}, 1.0f + 1.0f},  // beyond an edge: both axes add
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SqrDistanceToAABB(c.point, box), c.expected) << c.point.x << " " << c.point.y << " " << c.point.z;
}

TEST(BoundsTest, CornerOrders)
{
    const AABB box{{0, 0, 0}, {1, 2, 3}};
    Vector3f corners[8];
    box.GetCorners(corners);
    // The bits of the index pick the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
    // binary 101, hence +x, -y, +z, or (1, -2, 3).
    const Vector3f aabbExpected[8] = {{-1, -2, -3}, {1, -2, -3}, {-1, 2, -3}, {1, 2, -3},
                                      {-1, -2, 3},  {1, -2, 3},  {-1, 2, 3},  {1, 2, 3}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], aabbExpected[i]) << "AABB corner " << i;

    const BoundsMinMax minMax({-1, -2, -3}, {1, 2, 3});
    minMax.GetCorners(corners);
    // These are the same eight points, but each z face is walked around its outline, so entries 2
    // and 3, and likewise 6 and 7, trade places compared with the AABB order. Code that indexes
    // corners can't swap one type for the other.
    const Vector3f minMaxExpected[8] = {{-1, -2, -3}, {1, -2, -3}, {1, 2, -3},  {-1, 2, -3},
                                        {-1, -2, 3},  {1, -2, 3},  {1, 2, 3},   {-1, 2, 3}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], minMaxExpected[i]) << "min/max corner " << i;
}

TEST(BoundsTest, EmptyBoundsBecomesFirstPointAndZeroBoxIsZero)
{
    // A default-constructed bounds must contribute no point of its own. The mixed signs show this:
    // had it started at the origin, the result would be min (0, -5, 0) and max (4, 0, 6).
    BoundsMinMax bounds;
    bounds.Encapsulate({4, -5, 6});
    EXPECT_EQ(bounds.m_Min, (Vector3f{4, -5, 6}));
    EXPECT_EQ(bounds.m_Max, (Vector3f{4, -5, 6}));
    EXPECT_EQ(AABB::zero, (AABB{{0, 0, 0}, {0, 0, 0}}));
}

TEST(BoundsTest, RotationAboutZSwapsXAndYExtents)
{
    const AABB box{{1, 0, 0}, {1, 2, 3}};
    // A quarter turn maps axes onto axes, so the posed box fits exactly and the trip back can
    // restore the original. At 45 degrees each transform would enlarge the enclosing box and the
    // round trip would not return it.
    const Quaternionf rot = AxisAngle({0, 0, 1}, kPi / 2);
    const Vector3f position{10, 20, 30};

    const AABB posed = TransformAABB(box, position, rot);
    // The centre offset (1, 0, 0) turns into (0, 1, 0) before the position is added, giving (10,
    // 21, 30).
    ExpectNear(posed.m_Center, {10, 21, 30});
    ExpectNear(posed.m_Extent, {2, 1, 3});

    Matrix4x4f m;
    m.SetTranslationRotation(position, rot);
    const AABB byMatrix = TransformAABB(box, m);
    ExpectNear(byMatrix.m_Center, posed.m_Center);
    ExpectNear(byMatrix.m_Extent, posed.m_Extent);

    // Back into the pose's local space gives the original box.
    const AABB local = InverseTransformAABB(posed, position, rot);
    ExpectNear(local.m_Center, box.m_Center);
    ExpectNear(local.m_Extent, box.m_Extent);
}

TEST(BoundsTest, MatrixFormIgnoresBottomRow)
{
    Matrix4x4f m;
    m.SetTranslate({1, 2, 3});
    // If the bottom row took part, the centre (1, 1, 1) would get w = 5 * 1 + 7 = 12 and a divide
    // would shrink the box. The expected result is the translation alone.
    m.Get(3, 0) = 5.0f;
    m.Get(3, 3) = 7.0f;
    const AABB out = TransformAABB(AABB{{1, 1, 1}, {1, 1, 1}}, m);
    EXPECT_EQ(out.m_Center, (Vector3f{2, 3, 4}));
    EXPECT_EQ(out.m_Extent, (Vector3f{1, 1, 1}));
}

TEST(BoundsTest, FastSlowAndCornerTransformsAgreeOnRandomAffineMatrices)
{
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    std::uniform_real_distribution<float> positive(0.0f, 3.0f);
    for (int trial = 0; trial < 200; ++trial)
    {
        Matrix4x4f m;
        // Independent random entries produce shear, mirroring and uneven scale, not only
        // rotations, so negative matrix entries are exercised as well.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                m.Get(r, c) = value(rng);
        // Extents are half sizes and are drawn from zero upward, because a negative one would put
        // the minimum above the maximum. Braces also fix the order of the draws from left to
        // right.
        const AABB box{{value(rng), value(rng), value(rng)}, {positive(rng), positive(rng), positive(rng)}};

        const AABB fast = TransformAABB(box, m);
        const AABB slow = TransformAABBSlow(box, m);
        ExpectNear(fast.m_Center, slow.m_Center, 1e-3f);
        ExpectNear(fast.m_Extent, slow.m_Extent, 1e-3f);

        // This form works on minimum and maximum, so the box is converted on the way in and the
        // result is compared with GetMin and GetMax.
        const BoundsMinMax corners = TransformAABBByCorners(BoundsMinMax(box.GetMin(), box.GetMax()), m);
        ExpectNear(corners.m_Min, fast.GetMin(), 1e-3f);
        ExpectNear(corners.m_Max, fast.GetMax(), 1e-3f);
    }
}

TEST(BoundsTest, IsContainedInAABB)
{
    const AABB outer{{0, 0, 0}, {2, 2, 2}};
    struct Case { AABB inner; bool expected; };
    // Limits are inclusive. Centre 1 plus extent 1 reaches x = 2, exactly the outer face, and
    // passes; 1.5 + 1 = 2.5 does not. These values are exact in binary, so rounding can't tip the
    // touching case.
    const Case cases[] = {
        {outer, true},                          // itself
        {{{0, 0, 0}, {1, 1, 1}}, true},         // strictly inside
        {{{1, 0, 0}, {1, 1, 1}}, true},         // touching the +x face
        {{{1.5f, 0, 0}, {1, 1, 1}}, false},     // through the +x face
        {{{0, 0, -1.5f}, {1, 1, 1}}, false},    // through the -z face
        {{{0, 0, 0}, {3, 1, 1}}, false},        // wider than outer
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsContainedInAABB(c.inner, outer), c.expected)
            << c.inner.m_Center.x << " " << c.inner.m_Center.z << " " << c.inner.m_Extent.x;
}
} // namespace
