// Outline simplification: point counts reached by both methods, the clip of outer outlines to their bounds,
// the refusals of outward removals and the segment test that guards every removal.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Meshes/Sprites/Outline/SpriteOutline.h"

namespace SpriteOutlineSimplifyTests
{
OutlinePoint Point(float x, float y)
{
    OutlinePoint point;
    point.x = x;
    point.y = y;
    return point;
}

/// A counter-clockwise regular polygon of `count` points around (10, 10) in a 20 x 20 region; as a hole
/// it is not clipped to its bounds, so point counts show the removals alone.
SpriteOutline Circle(int count, float radius, int32_t type = SpriteOutline::kHole)
{
    std::vector<OutlinePoint> points;
    for (int i = 0; i < count; ++i)
    {
        const float angle = 6.2831855f * float(i) / float(count);
        points.push_back(Point(10.0f + radius * std::cos(angle), 10.0f + radius * std::sin(angle)));
    }
    return SpriteOutline::FromGivenPoints(points, 20, 20, type);
}

float PolygonArea(const std::vector<OutlinePoint>& points)
{
    float area = 0.0f;
    for (size_t i = 0; i < points.size(); ++i)
        area += points[i].x * points[(i + 1) % points.size()].y - points[i].y * points[(i + 1) % points.size()].x;
    return area * 0.5f;
}

TEST(SpriteOutlineSimplify, PointCountsOfBothMethods)
{
    struct Case
    {
        int points;
        int mode;
        float amount;
        size_t expected;
    };
    const Case cases[] = {
        {20, SpriteOutline::kSimplifyByArea, 0.0f, 19}, // the first pass always removes one point
        // The floor is 5; here the last removal is refused (its new edge meets the outline), leaving one more.
        {20, SpriteOutline::kSimplifyByArea, 1.0f, 6},
        {20, SpriteOutline::kSimplifyByArea, 0.5f, 9}, // one below the target of 10
        {20, SpriteOutline::kSimplifyByArea, 7.0f, 6},  // clamped to 1
        {20, SpriteOutline::kSimplifyByArea, NAN, 19},  // keeps everything it can
        {20, 0, 0.85f, 4},                              // target 3: a budget of 2 beyond the two far points
        {20, 0, 0.5f, 10},
        {4, SpriteOutline::kSimplifyByArea, 1.0f, 4},   // never reduced
        {4, 0, 1.0f, 4},
    };
    for (const Case& c : cases)
    {
        SpriteOutline outline = Circle(c.points, 8.0f);
        outline.Simplify(c.mode, c.amount);
        EXPECT_EQ(outline.GetPoints().size(), c.expected) << c.points << " mode " << c.mode << " " << c.amount;
    }
}

TEST(SpriteOutlineSimplify, AreaRemovalNeverShrinksTheOutlineAndStartsAgainFromTheSnapshot)
{
    SpriteOutline outline = Circle(24, 8.0f);
    const float before = PolygonArea(outline.GetPoints());
    outline.Simplify(SpriteOutline::kSimplifyByArea, 0.75f);
    EXPECT_EQ(outline.GetPoints().size(), 5u) << "one below the target of 6";
    EXPECT_GE(PolygonArea(outline.GetPoints()), before);
    outline.Simplify(SpriteOutline::kSimplifyByArea, 0.0f);
    EXPECT_EQ(outline.GetPoints().size(), 23u) << "a second run starts from the snapshot";

    // An outer outline is cut back to its bounds after the pushes, and still holds every original point.
    SpriteOutline outer = Circle(24, 8.0f, SpriteOutline::kOuter);
    outer.Simplify(SpriteOutline::kSimplifyByArea, 0.75f);
    EXPECT_GE(PolygonArea(outer.GetPoints()), before);
    for (const OutlinePoint& point : outer.GetPoints())
        EXPECT_TRUE(point.x >= 2.0f && point.x <= 18.0f && point.y >= 2.0f && point.y <= 18.0f);
}

TEST(SpriteOutlineSimplify, OuterOutlinesAreClippedToTheirBoundsAndHolesAreNot)
{
    // A 10 x 10 square pushed one pixel outwards along its diagonals: the region's bounds cut every corner.
    std::vector<OutlinePoint> traced;
    for (int i = 0; i < 10; ++i)
        traced.push_back(Point(float(i), 0.0f));
    for (int i = 0; i < 10; ++i)
        traced.push_back(Point(10.0f, float(i)));
    for (int i = 10; i > 0; --i)
        traced.push_back(Point(float(i), 10.0f));
    for (int i = 10; i > 0; --i)
        traced.push_back(Point(0.0f, float(i)));
    SpriteOutline outer(traced, 10, 10, SpriteOutline::kOuter, 100.0f, 1.0f);
    ASSERT_EQ(outer.GetPoints().size(), 4u);
    EXPECT_GT(outer.GetPoints()[0].x, 10.0f) << "pushed before simplifying";
    outer.Simplify(SpriteOutline::kSimplifyByArea, 0.75f);
    std::vector<std::pair<float, float>> corners;
    for (const OutlinePoint& point : outer.GetPoints())
        corners.push_back({point.x, point.y});
    EXPECT_EQ(corners, (std::vector<std::pair<float, float>>{{0, 10}, {0, 0}, {10, 0}, {10, 10}}));

    SpriteOutline hole(traced, 10, 10, SpriteOutline::kHole, 100.0f, 1.0f);
    hole.Simplify(SpriteOutline::kSimplifyByArea, 0.75f);
    ASSERT_EQ(hole.GetPoints().size(), 4u);
    EXPECT_LT(hole.GetPoints()[0].y, 0.0f) << "a hole keeps its pushed corners";
}

TEST(SpriteOutlineSimplify, OutwardRemovalNeedsNeighbourNormalsThatAreNeitherParallelNorPerpendicular)
{
    struct Case
    {
        const char* name;
        float ax, ay, bx, by;
        bool removable;
    };
    const Case cases[] = {
        {"parallel", 0.0f, -1.0f, 0.0f, -1.0f, false},
        {"perpendicular", 1.0f, 0.0f, 0.0f, -1.0f, false},
        {"opposite", 0.0f, -1.0f, 0.0f, 1.0f, false},
        {"at 74 degrees", -0.6f, -0.8f, 0.6f, -0.8f, true},
    };
    for (const Case& c : cases)
    {
        // Q sticks out below the segment A-B of a small pentagon.
        SpriteOutline outline = SpriteOutline::FromGivenPoints(
            {Point(4, 4), Point(0, 4), Point(1, 1), Point(2, 0), Point(3, 1)}, 8, 8);
        std::vector<OutlinePoint>& points = outline.GetPoints();
        points[2].normalX = c.ax;
        points[2].normalY = c.ay;
        points[4].normalX = c.bx;
        points[4].normalY = c.by;
        outline.ComputeOutwardRemovalCost(3);
        EXPECT_EQ(points[3].removalCost >= 0.0f, c.removable) << c.name;
        if (c.removable)
        {
            // The pushed neighbours' segment passes through Q.
            const float J = points[3].displacement;
            const float apx = 1 + J * c.ax, apy = 1 + J * c.ay, bpx = 3 + J * c.bx, bpy = 1 + J * c.by;
            EXPECT_GT(J, 0.0f);
            EXPECT_NEAR((bpx - apx) * (0 - apy) - (bpy - apy) * (2 - apx), 0.0f, 1e-4f);
        }
    }
}

TEST(SpriteOutlineSimplify, SegmentTestSkipsSharedEndpointsAndParallelEdges)
{
    const SpriteOutline square =
        SpriteOutline::FromGivenPoints({Point(0, 0), Point(4, 0), Point(4, 4), Point(0, 4)}, 4, 4);
    struct Case
    {
        const char* name;
        float ax, ay, bx, by;
        bool intersects;
    };
    const Case cases[] = {
        {"crosses two edges", -1, 2, 5, 2, true},
        {"inside", 1, 1, 3, 3, false},
        {"diagonal between corners", 0, 0, 4, 4, false},
        {"along an edge (parallel)", 1, 0, 3, 0, false},
        {"touches an edge", 2, 2, 2, 4, true},
        {"outside", 5, 5, 6, 7, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(square.SegmentIntersectsOutline(c.ax, c.ay, c.bx, c.by), c.intersects) << c.name;
}

TEST(SpriteOutlineSimplify, ARemovalWhoseNewEdgeWouldCrossTheOutlineIsRefused)
{
    // Dropping the notch (3, 3) would join (2, 0) and (4, 0) across the edge from (6, 6) to (3, -2): the
    // notch costs least but is refused, and the next cheapest point, (6, 0), goes instead.
    SpriteOutline outline = SpriteOutline::FromGivenPoints({Point(0, 0), Point(2, 0), Point(3, 3), Point(4, 0),
                                                            Point(6, 0), Point(6, 6), Point(3, -2), Point(0, 6)},
                                                           8, 8);
    std::vector<OutlinePoint>& points = outline.GetPoints();
    for (OutlinePoint& point : points)
        point.removalCost = -1.0f;
    points[2].convexity = 1;
    points[2].removalCost = 1.0f;
    points[4].convexity = 1;
    points[4].removalCost = 50.0f;
    ASSERT_TRUE(outline.RemoveCheapestPoint());
    ASSERT_EQ(points.size(), 7u);
    EXPECT_EQ(points[2].x, 3.0f);
    EXPECT_EQ(points[2].removalCost, -1.0f) << "marked not removable";
    EXPECT_EQ(points[4].x, 6.0f);
    EXPECT_EQ(points[4].y, 6.0f) << "(6, 0) is gone";
    EXPECT_EQ(points[3].accumulatedCost, 50.0f);

    for (OutlinePoint& point : points)
        point.removalCost = -1.0f;
    EXPECT_FALSE(outline.RemoveCheapestPoint()) << "nothing removable";
}
} // namespace SpriteOutlineSimplifyTests
