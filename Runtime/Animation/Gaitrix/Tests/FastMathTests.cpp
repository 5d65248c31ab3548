// The shared math: quaternion and transform composition, and the fast trigonometric approximations against
// their formulas and the exact functions.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Gaitrix/Math/FastMath.h"
#include "Runtime/Animation/Gaitrix/Math/Float4.h"

using namespace gaitrix::math;

TEST(FastMath, ApproximationsStayNearTheExactFunctions)
{
    for (float x = -10.0f; x <= 10.0f; x += 0.01f)
    {
        EXPECT_NEAR(FastSin(x), std::sin(x), 2e-3f) << x;
        EXPECT_NEAR(FastCos(x), std::cos(x), 2e-3f) << x;
    }
    for (float x = -1.0f; x <= 1.0f; x += 0.01f)
        EXPECT_NEAR(FastAsin(x), std::asin(x), 1e-3f) << x;
    // The two-term arctangent is good to about 0.3 degrees.
    for (float a = -3.1f; a <= 3.1f; a += 0.05f)
        EXPECT_NEAR(FastAtan2(std::sin(a) * 3.0f, std::cos(a) * 3.0f), a, 6e-3f) << a;
}

TEST(FastMath, ValuesFollowTheirFormulasExactly)
{
    // A quarter turn in its first quadrant is the polynomial itself on y = angle · 0.15915494.
    const float angle = 0.5f;
    const float y = angle * 0.15915494f;
    const float y2 = y * y;
    EXPECT_EQ(FastSin(angle), y * (6.2831855f - 41.283184f * y2 + 76.03546f * (y2 * y2)));
    const float x = -0.3f;
    const float ax = 0.3f;
    EXPECT_EQ(FastAsin(x), -(1.57046f - std::sqrt(1.0f - ax) * (1.57046f - 0.202755f * ax + 0.0472596f * (x * x))));
    EXPECT_EQ(FastSin(0.0f), 0.0f);
    EXPECT_EQ(FastAtan2(0.0f, 0.0f), 0.0f);
}

TEST(Xform, CompositionRotatesScalesAndInverts)
{
    const float h = std::sqrt(0.5f);
    xform parent;
    parent.t = {1, 2, 3, 0};
    parent.q = {0, 0, h, h}; // 90 degrees about z
    parent.s = {2, 2, 2, 1};
    xform child;
    child.t = {1, 0, 0, 0};
    const xform global = XformMul(parent, child);
    EXPECT_NEAR(global.t.x, 1.0f, 1e-5f);
    EXPECT_NEAR(global.t.y, 4.0f, 1e-5f); // (1, 0, 0) scaled by 2, turned onto y
    EXPECT_NEAR(global.t.z, 3.0f, 1e-5f);
    EXPECT_NEAR(global.q.z, h, 1e-5f);
    const xform local = XformInvMul(parent, global);
    EXPECT_NEAR(local.t.x, 1.0f, 1e-5f);
    EXPECT_NEAR(local.t.y, 0.0f, 1e-5f);
    EXPECT_NEAR(local.q.w, 1.0f, 1e-5f);
    EXPECT_NEAR(local.s.x, 1.0f, 1e-5f);

    // A rotation by b first, then by a: z then x turns the x axis onto z... checked through the vector.
    const float4 qx{h, 0, 0, h};
    const float4 qz{0, 0, h, h};
    const float4 v = QuatRotate(QuatMul(qx, qz), float4{1, 0, 0, 0});
    EXPECT_NEAR(v.x, 0.0f, 1e-5f);
    EXPECT_NEAR(v.y, 0.0f, 1e-5f);
    EXPECT_NEAR(v.z, 1.0f, 1e-5f);
    EXPECT_EQ(QuatAlign(float4{0, 0, 0, 1}, float4{0, 0, 0, -1}), (float4{-0.0f, -0.0f, -0.0f, 1}));
    EXPECT_NEAR(ReciprocalSqrt(4.0f), 0.5f, 1e-7f);
    EXPECT_NEAR(Reciprocal(8.0f), 0.125f, 1e-8f);
}
