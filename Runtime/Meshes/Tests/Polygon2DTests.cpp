// Polygon paths: the default square, setting a path by index and the regular polygon.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Meshes/Geometry/Polygon2D.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

namespace
{
using Polygon2DTest = ObjectTests::ObjectFixture;

// The 1e-3 tolerance fits expected values that are written to three decimals, such as 0.951 for
// the sine of 72 degrees.
void ExpectPoint(const Vector2f& point, float x, float y)
{
    EXPECT_NEAR(point.x, x, 1e-3f);
    EXPECT_NEAR(point.y, y, 1e-3f);
}

TEST_F(Polygon2DTest, StartsAsTheDefaultSquareAndResetRestoresIt)
{
    Polygon2D polygon;
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    const Vector2f square[] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    ASSERT_EQ(polygon.GetPath(0).size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(polygon.GetPath(0)[i], square[i]);

    polygon.SetPathCount(3);
    // Passes a count of 2 for a four-point array, so path 2 takes just its first two points. Reset
    // then has three paths to replace by the one square.
    polygon.SetPath(2, square, 2);
    polygon.Reset();
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_EQ(polygon.GetPath(0).size(), 4u);
}

TEST_F(Polygon2DTest, SetPathMakesTheFirstPathOfAnEmptyPolygonAndRefusesAnIndexOutside)
{
    Polygon2D polygon;
    polygon.Clear();
    const Vector2f points[] = {{0, 0}, {1, 0}, {0, 1}};
    polygon.SetPath(0, points, 3);
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_EQ(polygon.GetPath(0).size(), 3u);

    // With one path stored, 1 is just past the end and -1 lies before the start. Each call logs
    // one error, which gives the count of 2 below, and path 0 keeps its three points.
    for (int index : {1, -1})
    {
        polygon.SetPath(index, points, 2);
        EXPECT_EQ(polygon.GetPathCount(), 1u);
        EXPECT_EQ(polygon.GetPath(0).size(), 3u);
    }
    EXPECT_EQ(ObjectTests::CountCaptured("Failed setting path. Index is out of bounds."), 2);

    // A path set from itself stays as it is.
    polygon.SetPath(0, polygon.GetPath(0));
    EXPECT_EQ(polygon.GetPath(0).size(), 3u);
    EXPECT_EQ(polygon.GetPath(0)[1], points[1]);
}

TEST_F(Polygon2DTest, RegularPolygonStartsStraightUpAndRunsClockwise)
{
    Polygon2D polygon;
    polygon.SetRegularPolygon(5, {1, 1}, {0, 0});
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    const Polygon2D::Path& path = polygon.GetPath(0);
    ASSERT_EQ(path.size(), 5u);
    // Point i lies i * 72 degrees clockwise from straight up, so point 1 is (sin 72, cos 72) =
    // (0.951, 0.309) and the last point mirrors it on the left.
    ExpectPoint(path[0], 0.0f, 1.0f);
    ExpectPoint(path[1], 0.951f, 0.309f);
    ExpectPoint(path[4], -0.951f, 0.309f);

    polygon.SetRegularPolygon(4, {2, 3}, {10, 20});
    // Scale applies per axis before the centre is added: the top is 20 + 3 = 23, and a quarter
    // turn clockwise gives 10 + 2 = 12.
    ExpectPoint(polygon.GetPath(0)[0], 10.0f, 23.0f);
    ExpectPoint(polygon.GetPath(0)[1], 12.0f, 20.0f);

    // Zero sides still leave one path, which is empty, rather than no path at all.
    polygon.SetRegularPolygon(0, {1, 1}, {0, 0});
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_TRUE(polygon.GetPath(0).empty());
}
} // namespace
