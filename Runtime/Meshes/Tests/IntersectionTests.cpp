// Bounds and intersection tests: box, plane, ray and triangle tests on hand-checked cases, frustum corners,
// and polygon clipping including its capacity limits.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Meshes/Geometry/Intersection.h"

namespace
{
// Geometry helpers are checked against small cases that can be worked out by hand, with computed
// points compared per component to within 1e-5. An AABB is written as centre and half-size, a
// MinMaxAABB as its two corners, and a plane keeps the side where dot(normal, p) + d is at least
// zero. The tests are independent of one another, but inside a test the plane groups, corner
// arrays and counters are reused, so the order of calls matters there.
void ExpectNear(const Vector3f& a, const Vector3f& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(Intersection, BoxAgainstBoxStrictAndInclusive)
{
    struct Case
    {
        const char* name;
        AABB a, b;
        bool strict, inclusive;
    };
    // Half-sizes are 1, so the first box spans -1 to 1 on x; the second starts at 0.5 when
    // overlapping and at 1 when touching. Only the shared face separates the strict answer from
    // the inclusive one.
    const Case cases[] = {
        {"overlapping", {{0, 0, 0}, {1, 1, 1}}, {{1.5f, 0, 0}, {1, 1, 1}}, true, true},
        {"touching", {{0, 0, 0}, {1, 1, 1}}, {{2, 0, 0}, {1, 1, 1}}, false, true},
        {"apart on z", {{0, 0, 0}, {1, 1, 1}}, {{0, 0, 3}, {1, 1, 1}}, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IntersectAABBAABB(c.a, c.b), c.strict);
        EXPECT_EQ(IntersectAABBAABBInclusive(c.a, c.b), c.inclusive);
        const MinMaxAABB ma{c.a.GetMin(), c.a.GetMax()}, mb{c.b.GetMin(), c.b.GetMax()};
        EXPECT_EQ(IntersectMinMaxAABB(ma, mb), c.inclusive);
    }
    MinMaxAABB common;
    // The overlap takes the larger of the minimums and the smaller of the maximums: on y, max(0,
    // -1) = 0 and min(2, 1) = 1.
    ASSERT_TRUE(IntersectionMinMaxAABB({{0, 0, 0}, {2, 2, 2}}, {{1, -1, 1}, {3, 1, 4}}, common));
    ExpectNear(common.m_Min, {1, 0, 1});
    ExpectNear(common.m_Max, {2, 1, 2});
}

TEST(Intersection, BoxAgainstPlanesKeepsTouchingBoxesAndAgreesWithTheOptimizedForm)
{
    const AABB box{{0, 0, 0}, {1, 1, 1}};
    // With a count of zero the plane pointer may be null, and the box is kept.
    EXPECT_TRUE(IntersectAABBPlanes(box, nullptr, 0));
    // Five planes: x >= 1 (the box touches it from behind: kept), x <= 5, y >= -3, z >= 2 (box behind),
    // y <= 10.
    const Plane planes[5] = {{{1, 0, 0}, -1}, {{-1, 0, 0}, 5}, {{0, 1, 0}, 3}, {{0, 0, 1}, -2}, {{0, -1, 0}, 10}};
    EXPECT_TRUE(IntersectAABBPlanes(box, planes, 3));
    // The fourth plane rejects: the box's highest z is 1, and 1 - 2 is below zero.
    EXPECT_FALSE(IntersectAABBPlanes(box, planes, 5));
    EXPECT_TRUE(IntersectAABBPlanesMasked(box, planes, 0));
    // Bit i selects plane i. This mask leaves out bit 3, the one plane that rejects the box; the
    // next check selects that plane alone.
    EXPECT_TRUE(IntersectAABBPlanesMasked(box, planes, 0b10111));
    EXPECT_FALSE(IntersectAABBPlanesMasked(box, planes, 0b01000));

    OptimizedPlaneGroup groups[2];
    // Planes are packed four to a group, so the returned count is rounded up: 5 becomes 8, filling
    // two groups.
    ASSERT_EQ(PrepareOptimizedPlanes(planes, 5, groups), 8);
    // The partial group repeats the last plane.
    EXPECT_EQ(groups[1].b[3], -1.0f);
    EXPECT_EQ(groups[1].d[2], 10.0f);
    EXPECT_EQ(PrepareOptimizedPlanes(planes, 0, groups), 0);
    EXPECT_FALSE(IntersectAABBPlanesSoA(box, groups, PrepareOptimizedPlanes(planes, 5, groups)));
    // Three planes fill one group whose last lane repeats the third, so the padding cannot reject
    // anything the real planes keep.
    EXPECT_TRUE(IntersectAABBPlanesSoA(box, groups, PrepareOptimizedPlanes(planes, 3, groups)));
    // Only z >= 2 is packed here. The centre is 0.5 behind it and the radius 0.6, so the sphere
    // reaches across.
    EXPECT_TRUE(IntersectSpherePlanesSoA({0, 0, 1.5f}, 0.6f, groups, PrepareOptimizedPlanes(planes + 3, 1, groups)));
    // This relies on the group packed by the line above; the centre is now 1 behind the plane,
    // beyond the radius of 0.5.
    EXPECT_FALSE(IntersectSpherePlanesSoA({0, 0, 1.0f}, 0.5f, groups, 4));
    // A plane count that is not a multiple of four still tests the whole last group; no planes keep all.
    PrepareOptimizedPlanes(planes, 5, groups);
    EXPECT_FALSE(IntersectAABBPlanesSoA(box, groups, 5));
    EXPECT_TRUE(IntersectAABBPlanesSoA(box, groups, 0));
    EXPECT_TRUE(IntersectSpherePlanesSoA({-50, -50, -50}, 0.0f, groups, 0));
    // A sphere exactly its radius behind a plane (z >= 2) touches it and is kept.
    PrepareOptimizedPlanes(planes + 3, 1, groups);
    EXPECT_TRUE(IntersectSpherePlanesSoA({0, 0, 1.5f}, 0.5f, groups, 1));

    EXPECT_EQ(DistanceOutsidePlanes({2, 0, 3}, planes, 5), 0.0f);
    // The point is 5 behind x >= 1 and 2 behind z >= 2; the expected result is 2, neither the
    // larger distance nor the sum.
    EXPECT_FLOAT_EQ(DistanceOutsidePlanes({-4, 0, 0}, planes, 5), 2.0f);
}

TEST(Intersection, SpheresAgainstPlainAndTransformedBoxes)
{
    const AABB box{{0, 0, 0}, {1, 1, 1}};
    // The nearest face is at x = 1, so the distance is 1.5, and 2.25 is below 1.6² = 2.56.
    EXPECT_TRUE(IntersectAABBSphere(box, {2.5f, 0, 0}, 1.6f));
    EXPECT_FALSE(IntersectAABBSphere(box, {2.5f, 0, 0}, 1.5f)); // touching is not below radius²

    Matrix4x4f moved;
    moved.SetIdentity();
    moved.Get(0, 3) = 10.0f;
    EXPECT_TRUE(IntersectTransformedAABBSphere(box, moved, 0, {11.5f, 0, 0}, 0.6f));
    // This sphere lies 0.5 from where the box was before the move, so it would be hit if the
    // matrix were ignored.
    EXPECT_FALSE(IntersectTransformedAABBSphere(box, moved, 0, {1.5f, 0, 0}, 0.6f));
    // Scaled by 2 on x only (a general matrix): the box reaches x = 12.
    Matrix4x4f scaled = moved;
    scaled.Get(0, 0) = 2.0f;
    EXPECT_TRUE(IntersectTransformedAABBSphere(box, scaled, 2, {12.5f, 0, 0}, 0.6f));
    // The sphere is 1 away in world space. In the box's own space the gap is only 0.5, so a radius
    // left unscaled there would wrongly report a hit.
    EXPECT_FALSE(IntersectTransformedAABBSphere(box, scaled, 2, {13.0f, 0, 0}, 0.6f));
}

TEST(Intersection, RaysAgainstTrianglesAndPlanes)
{
    const Vector3f a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
    float t = 0.0f;
    EXPECT_TRUE(IntersectRayTriangle({{0.2f, 0.2f, 5}, {0, 0, -1}}, a, b, c, t));
    EXPECT_FLOAT_EQ(t, 5.0f);
    EXPECT_TRUE(IntersectRayTriangle({{0.2f, 0.2f, -2}, {0, 0, 1}}, a, b, c, t)); // the back face counts
    EXPECT_FLOAT_EQ(t, 2.0f);
    EXPECT_FALSE(IntersectRayTriangle({{-1, 0.2f, 0}, {1, 0, 0}}, a, b, c, t)); // in the triangle's plane
    // Here x + y = 1.6, past the edge where x + y = 1.
    EXPECT_FALSE(IntersectRayTriangle({{0.8f, 0.8f, 5}, {0, 0, -1}}, a, b, c, t));
    EXPECT_FLOAT_EQ(TriangleArea(a, b, c), 0.5f);

    const Plane floor{{0, 1, 0}, 0};
    EXPECT_TRUE(IntersectRayPlane({{0, 4, 0}, {0, -2, 0}}, floor, t));
    // The distance is 4 but the direction has length 2: t counts direction lengths and is not a
    // distance.
    EXPECT_FLOAT_EQ(t, 2.0f);
    // The plane lies behind the origin, at t = -2, which does not count as a hit.
    EXPECT_FALSE(IntersectRayPlane({{0, 4, 0}, {0, 2, 0}}, floor, t));
    Vector3f hit;
    EXPECT_TRUE(IntersectSegmentPlane({0, 1, 0}, {2, -1, 0}, floor, hit));
    ExpectNear(hit, {1, 0, 0});
    EXPECT_FALSE(IntersectSegmentPlane({0, 1, 0}, {2, 0.5f, 0}, floor, hit));
}

TEST(Intersection, FrustumCornersSlicesAndSpheres)
{
    Vector3f corners[8];
    ExtractFrustumCorners(Matrix4x4f{}, corners);
    // Corners 0 to 3 are the z = -1 face and 4 to 7 the z = 1 face in the same order, so i and i +
    // 4 share an edge.
    const Vector3f expected[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                  {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (int i = 0; i < 8; ++i)
        ExpectNear(corners[i], expected[i]);
    Matrix4x4f degenerate;
    // This zeroes the whole bottom row, so w is 0 for each corner; the expected result is the
    // origin instead of a division by zero.
    degenerate.Get(3, 3) = 0.0f;
    ExtractFrustumCorners(degenerate, corners);
    ExpectNear(corners[6], {0, 0, 0});

    ExtractFrustumCorners(Matrix4x4f{}, corners);
    Vector3f slice[8];
    // The fractions run along the edges from i to i + 4: -1 + 0.25 * 2 = -0.5 and -1 + 0.75 * 2 =
    // 0.5.
    GetFrustumSliceCorners(corners, 0.25f, 0.75f, slice);
    ExpectNear(slice[0], {-1, -1, -0.5f});
    ExpectNear(slice[6], {1, 1, 0.5f});
    Vector3f centre;
    float radius = 0.0f;
    CalculateFrustumSliceBoundingSphere(slice, centre, radius);
    for (const Vector3f& p : slice)
        EXPECT_LE(SqrMagnitude(p - centre), radius * radius * 1.0001f);

    // All four points lie at distance 1 from the origin, which fixes both centre and radius.
    const Vector3f tetra[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    CalculateCircumsphere(tetra, centre, radius);
    ExpectNear(centre, {0, 0, 0});
    EXPECT_NEAR(radius, 1.0f, 1e-5f);
}

TEST(Intersection, ClippingStartsWithTheSecondVertexAndStopsAtTheBuffersCapacities)
{
    const Vector3f triangle[3] = {{0, 1, 0}, {1, 1, 0}, {0, 2, 0}};
    Vector3f out[4];
    int count = 0, capCount = 0;
    // Nothing is cut, so the triangle comes out whole but rotated by one vertex; a null cap with
    // capacity 0 is accepted.
    ASSERT_TRUE(ClipPolygonAgainstPlane(3, triangle, {{0, 1, 0}, 0}, count, out, 4, capCount, nullptr, 0));
    ASSERT_EQ(count, 3);
    ExpectNear(out[0], triangle[1]);
    ExpectNear(out[2], triangle[0]);
    // The whole triangle has y of at least 1, so nothing survives y <= 0; the next call fails
    // because two vertices are no polygon.
    EXPECT_FALSE(ClipPolygonAgainstPlane(3, triangle, {{0, -1, 0}, 0}, count, out, 4, capCount, nullptr, 0));
    EXPECT_FALSE(ClipPolygonAgainstPlane(2, triangle, {{0, 1, 0}, 0}, count, out, 4, capCount, nullptr, 0));

    // A square cut by a diagonal plane gives a pentagon; the cap gathers the cut points across calls and
    // stops at its capacity, as does the output.
    const Vector3f square[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    // The kept side is x + y <= 3. Corner (2, 2) is lost and replaced by (2, 1) and (1, 2), giving
    // 4 - 1 + 2 = 5 points.
    const Plane cut{{-1, -1, 0}, 3};
    Vector3f cap[3];
    capCount = 0;
    ASSERT_TRUE(ClipPolygonAgainstPlane(4, square, cut, count, out, 4, capCount, cap, 3));
    EXPECT_EQ(count, 4); // five points, room for four
    EXPECT_EQ(capCount, 2);
    ASSERT_TRUE(ClipPolygonAgainstPlane(4, square, cut, count, out, 4, capCount, cap, 3));
    // The caller's cap count is carried on, not reset: 2 + 2 would be 4, but the cap holds 3. The
    // output count starts afresh in each call.
    EXPECT_EQ(capCount, 3);
    Vector3f room[5];
    ASSERT_TRUE(ClipPolygonAgainstPlane(4, square, cut, count, room, 5, capCount, cap, 3));
    EXPECT_EQ(count, 5);
}

TEST(Intersection, ProjectedBoundsAreClampedAndTheExtrudedSliceStaysInTheBox)
{
    const Vector3f quad[4] = {{-3, -0.5f, 0}, {3, -0.5f, 0}, {3, 0.5f, 0}, {-3, 0.5f, 0}};
    const int counts[1] = {4};
    // The box starts inside out, so the first point taken in replaces both ends.
    MinMaxAABB box{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
    // The quad at z = 0 is wholly in front of the plane z >= -1; what trims x from ±3 to ±1 is the
    // projected range.
    CalculateClippedProjectedBounds(quad, counts, 1, {{0, 0, 1}, 1}, Matrix4x4f{}, box);
    ExpectNear(box.m_Min, {-1, -0.5f, 0});
    ExpectNear(box.m_Max, {1, 0.5f, 0});

    Vector3f corners[8], slice[8];
    ExtractFrustumCorners(Matrix4x4f{}, corners);
    GetFrustumSliceCorners(corners, 0.0f, 1.0f, slice);
    const MinMaxAABB bounds{{-2, -2, -2}, {2, 2, 2}};
    std::vector<Vector3f> points;
    // The slice itself ends at y = 1, so only extrusion can bring a point near the box's top at 2.
    ExtrudeClippedFrustumSlice(slice, {0, -1, 0}, bounds, points);
    ASSERT_FALSE(points.empty());
    bool reachesTop = false;
    for (const Vector3f& p : points)
    {
        EXPECT_GE(p.y, -2.0001f);
        EXPECT_LE(p.y, 2.0001f);
        reachesTop |= p.y > 1.999f;
    }
    EXPECT_TRUE(reachesTop); // extruded against the direction to the box's top face
    points.clear();
    // Extruding along y leaves x within ±1, so the slice cannot reach a box that starts at x = 5.
    ExtrudeClippedFrustumSlice(slice, {0, -1, 0}, {{5, 5, 5}, {6, 6, 6}}, points);
    EXPECT_TRUE(points.empty());
}
} // namespace
