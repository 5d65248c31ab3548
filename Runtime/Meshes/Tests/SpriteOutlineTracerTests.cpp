// Alpha contour tracing: contours of small masks whose shape follows from the pixels (outer boundaries,
// holes, islands, diagonal touches, growth), the hole filters and the whole-pixel result.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Meshes/Sprites/Outline/SpriteOutlineTracer.h"

namespace SpriteOutlineTracerTests
{
/// Pixels from rows of '#' (solid) and '.' (clear); the first row is y = 0.
struct Mask
{
    int w = 0;
    int h = 0;
    std::vector<ColorRGBA32> pixels;
};

// The width comes from the first row alone and pixels are appended row by row, so every row must
// have the same length: a shorter one would shift all later pixels. Pixel (x, y) ends up at index
// y * w + x. An empty list gives a 0 x 0 mask.
Mask MakeMask(const std::vector<std::string>& rows)
{
    Mask mask;
    mask.h = int(rows.size());
    mask.w = rows.empty() ? 0 : int(rows[0].size());
    for (const std::string& row : rows)
        for (char c : row)
            mask.pixels.push_back(ColorRGBA32{255, 255, 255, uint8_t(c == '#' ? 255 : 0)});
    return mask;
}

// Shoelace sum, positive for counter-clockwise points with y pointing up. The unit square (0,0),
// (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0, halved to 1.
float SignedArea(const std::vector<OutlinePoint>& points)
{
    float area = 0.0f;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const OutlinePoint& a = points[i];
        // The modulo joins the last point back to the first, so the list must not repeat its first
        // point to be closed.
        const OutlinePoint& b = points[(i + 1) % points.size()];
        area += a.x * b.y - a.y * b.x;
    }
    return area * 0.5f;
}

// What one traced contour is compared by. The area is unsigned for holes too; only the type tells
// them apart, written as '+' for outer boundaries and '-' for holes in the expected lists.
struct Contour
{
    int type;
    float area;
    size_t points;
};

// Collects contours in the order the tracer finds them, which the expected lists rely on.
// Tolerance 0 makes any pixel with non-zero alpha solid. The tracer carries its progress from call
// to call, so one instance must serve the whole loop.
std::vector<Contour> TraceAll(const Mask& mask, int extrude)
{
    SpriteOutlineTracer tracer;
    tracer.SetGrid(BuildCornerGrid(mask.pixels.data(), mask.w, mask.h, 0, extrude));
    std::vector<Contour> contours;
    std::vector<OutlinePoint> points;
    int type = 0;
    float area = 0.0f;
    while (tracer.TraceNextContour(points, type, area))
    {
        // Outer boundaries run counter-clockwise, holes clockwise.
        EXPECT_EQ(SignedArea(points), type == SpriteOutline::kOuter ? area : -area);
        contours.push_back({type, area, points.size()});
        // Stops after 17 contours, so a tracer that keeps finding the same one fails the count
        // check instead of looping forever.
        if (contours.size() > 16)
            break;
    }
    return contours;
}

TEST(SpriteOutlineTracer, ContoursOfSmallMasksFollowFromTheirPixels)
{
    const std::string ring8 = "########", wall8 = "##....##";
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        int extrude;
        std::vector<Contour> expected;
    };
    // Areas and point counts can be worked out by hand. The plus has 5 pixels and 12 boundary
    // corners; each of its 4 notches is cut by a diagonal, which adds 0.5 and skips one corner: 5
    // + 4 * 0.5 = 7 and 12 - 4 = 8 points. The diamond gives 13 + 8 * 0.5 = 17 and 20 - 8 = 12 in
    // the same way.
    const std::vector<Case> cases = {
        {"empty", {"....", "....", "...."}, 1, {}},
        {"full 5x3: the border corners, area w*h", {"#####", "#####", "#####"}, 0, {{'+', 15, 16}}},
        {"corner pixel grows into an L of area 3, dropped", {"#....", ".....", ".....", ".....", "....."}, 1, {}},
        // Diagonal steps cut the concave corners, adding half a corner square at each notch.
        {"middle pixel grows into a plus: 5 pixels, 4 notches", {".....", ".....", "..#..", ".....", "....."}, 1,
         {{'+', 7, 8}}},
        {"growth 2 is a diamond of 13 pixels, 8 notches",
         {".......", ".......", ".......", "...#...", ".......", ".......", "......."}, 2, {{'+', 17, 12}}},
        {"growth 2 clipped at the region's corner", {"#....", ".....", ".....", ".....", "....."}, 2, {{'+', 7, 10}}},
        // The hole's contour runs through the corners that touch no solid pixel: a 3 x 3 block of them.
        {"ring with a 4x4 hole", {ring8, ring8, wall8, wall8, wall8, wall8, ring8, ring8}, 0,
         {{'+', 64, 32}, {'-', 4, 8}}},
        {"2x2 hole touches every corner: no hole", {"######", "######", "##..##", "##..##", "######", "######"}, 0,
         {{'+', 36, 24}}},
        {"island inside a hole is an outer boundary again",
         {"############", "############", "##........##", "##........##", "##........##", "##...##...##",
          "##...##...##", "##........##", "##........##", "##........##", "############", "############"},
         0,
         {{'+', 144, 48}, {'-', 36, 24}, {'+', 4, 8}}},
        {"blocks touching at one corner are one contour", {"##..", "##..", "..##", "..##"}, 0, {{'+', 9, 14}}},
        {"blocks a pixel apart diagonally still join through corners", {"##...", "##...", ".....", "...##", "...##"},
         0, {{'+', 8, 18}}},
        {"blocks two pixels apart are separate contours", {"##....", "##....", "......", "......", "....##", "....##"},
         0, {{'+', 4, 8}, {'+', 4, 8}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<Contour> contours = TraceAll(MakeMask(c.rows), c.extrude);
        // Must be fatal, because the loop below indexes the expected list by the traced count.
        ASSERT_EQ(contours.size(), c.expected.size());
        for (size_t i = 0; i < contours.size(); ++i)
        {
            EXPECT_EQ(contours[i].type, c.expected[i].type) << i;
            // Exact comparison is fine here: corners are whole numbers, so areas are multiples of
            // one half and floats hold them without rounding.
            EXPECT_EQ(contours[i].area, c.expected[i].area) << i;
            EXPECT_EQ(contours[i].points, c.expected[i].points) << i;
        }
    }
}

// The comparison is strict: alpha 200 is clear at tolerance 200 and solid at 199.
TEST(SpriteOutlineTracer, AlphaMustExceedTheToleranceAndAnUnsetGrowthSourceStaysClear)
{
    Mask mask = MakeMask({"...", "...", "..."});
    // Index 4 is the middle pixel (1, 1) of the 3 x 3 mask. It sets the four corners from (1, 1)
    // to (2, 2) and no others.
    mask.pixels[4].a = 200;
    const OutlineCornerGrid at = BuildCornerGrid(mask.pixels.data(), 3, 3, 200, 0);
    const OutlineCornerGrid below = BuildCornerGrid(mask.pixels.data(), 3, 3, 199, 0);
    EXPECT_FALSE(at.Get(1, 1));
    EXPECT_TRUE(below.Get(1, 1) && below.Get(2, 2) && below.Get(1, 2) && below.Get(2, 1));
    EXPECT_FALSE(below.Get(0, 0));
    // Three pixels have four corners a side, numbered 0 to 3, so both positions lie outside the
    // grid, where reads must give false.
    EXPECT_FALSE(below.Get(-1, 0) || below.Get(4, 4));

    // Nothing solid: even a growth larger than the region leaves every corner clear.
    const OutlineCornerGrid transparent = BuildCornerGrid(mask.pixels.data(), 3, 3, 255, 32);
    int x = 0, y = 0;
    EXPECT_FALSE(transparent.FindFirstSet(0, x, y));
}

TEST(SpriteOutlineTracer, HolesAreKeptOnlyWithHoleDetectionAndBigEnoughForAutomaticDetail)
{
    // A 16 x 16 ring three pixels thick after growth 1 leaves a hole of 8 x 8 pixels: 7 x 7 clear corners.
    std::vector<std::string> rows(16, std::string(16, '.'));
    // The clear middle spans pixels 3 to 12. Growth 1 takes one from each side, leaving 4 to 11;
    // the corners that touch no solid pixel are 5 to 11, and the contour through the outermost of
    // them encloses 6 x 6 = 36.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (x <= 2 || y <= 2 || x >= 13 || y >= 13)
                rows[size_t(y)][size_t(x)] = '#';
    const Mask mask = MakeMask(rows);
    struct Case
    {
        bool holes;
        float detail;
        size_t outlines;
    };
    // The hole's traced area is 36 corners, below a quarter of the 256 pixels: automatic detail drops it.
    const Case cases[] = {{true, 0.0f, 2}, {false, 0.0f, 1}, {true, -1.0f, 1}};
    for (const Case& c : cases)
    {
        SpriteOutlineTracer tracer;
        tracer.Trace(mask.pixels.data(), 16, 16, 0, c.holes, 1, SpriteOutline::kSimplifyByArea, c.detail, 1.0f);
        ASSERT_EQ(tracer.GetOutlines().size(), c.outlines) << c.holes << " " << c.detail;
        EXPECT_EQ(tracer.GetOutlines()[0].GetType(), SpriteOutline::kOuter);
        if (c.outlines == 2)
        {
            EXPECT_EQ(tracer.GetOutlines()[1].GetType(), SpriteOutline::kHole);
            // The area is still the traced one, although the outline's points have been reduced
            // since.
            EXPECT_EQ(tracer.GetOutlines()[1].GetArea(), 36.0f);
        }
        for (const SpriteOutline& outline : tracer.GetOutlines())
            for (const OutlinePoint& point : outline.GetPoints())
            {
                EXPECT_EQ(point.x, std::floor(point.x));
                EXPECT_EQ(point.y, std::floor(point.y));
            }
    }
}

// The arguments are the previous corner, the current corner and the result. The search turns
// counter-clockwise around the current corner, starting from the direction of the previous one.
TEST(SpriteOutlineTracer, ACornerWithoutSetNeighboursStepsNowhere)
{
    OutlineCornerGrid grid(4, 4);
    grid.Set(1, 1);
    OutlineCorner next;
    EXPECT_FALSE(FindNextContourPoint(grid, {0, 1}, {1, 1}, next));
    EXPECT_FALSE(FindNextContourPoint(grid, {1, 1}, {1, 1}, next)) << "no direction to turn from";
    grid.Set(2, 1);
    // Both (2, 1) and (1, 2) are now set, so the result depends on the turning direction:
    // clockwise from the left would meet (1, 2) first.
    grid.Set(1, 2);
    // Counter-clockwise from the left: down-left, down, down-right, right (set) ...
    ASSERT_TRUE(FindNextContourPoint(grid, {0, 1}, {1, 1}, next));
    EXPECT_EQ(next, (OutlineCorner{2, 1}));

    SpriteOutlineTracer tracer;
    OutlineCornerGrid single(4, 4);
    single.Set(2, 2);
    tracer.SetGrid(single);
    std::vector<OutlinePoint> points;
    int type = 0;
    float area = 0.0f;
    EXPECT_FALSE(tracer.TraceNextContour(points, type, area)) << "a single corner has no area";
}

TEST(SpriteOutlineTracer, ReducedOutlinesArePushedOutwardsAlongTheirNormals)
{
    // A full 4 x 4 square: the 16 traced corners reduce to its 4 corners, each moved 1 along the diagonal.
    std::vector<OutlinePoint> points;
    const int square[][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3},
                             {4, 4}, {3, 4}, {2, 4}, {1, 4}, {0, 4}, {0, 3}, {0, 2}, {0, 1}};
    for (const auto& p : square)
    {
        OutlinePoint point;
        point.x = float(p[0]);
        point.y = float(p[1]);
        points.push_back(point);
    }
    const SpriteOutline outline(points, 4, 4, SpriteOutline::kOuter, 16.0f, 1.0f);
    ASSERT_EQ(outline.GetPoints().size(), 4u);
    // Each component of a unit diagonal, about 0.7071, so a push of 1 moves corner (4, 0) to about
    // (4.7071, -0.7071).
    const float d = std::sqrt(0.5f);
    // The order matters as points are compared by index: the reduced outline starts at corner (4,
    // 0), not at the first traced point (0, 0), and stays counter-clockwise.
    const float expected[][2] = {{4 + d, -d}, {4 + d, 4 + d}, {-d, 4 + d}, {-d, -d}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(outline.GetPoints()[i].x, expected[i][0], 1e-5f) << i;
        EXPECT_NEAR(outline.GetPoints()[i].y, expected[i][1], 1e-5f) << i;
    }
    // The bounds stay inside the region.
    EXPECT_EQ(outline.GetMinX(), 0.0f);
    // Two of the points now lie at y = 4.7071, so this limit can't be taken from the pushed points
    // alone.
    EXPECT_EQ(outline.GetMaxY(), 4.0f);
}
} // namespace SpriteOutlineTracerTests
