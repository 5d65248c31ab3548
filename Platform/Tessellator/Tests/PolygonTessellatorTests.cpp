// The polygon tessellator: convex pieces of bounded size that cover exactly the odd-winding region.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/Tessellator/PolygonTessellator.h"

namespace
{
// One output polygon with its indices resolved to coordinates, so that the tests can measure it
// without the tessellator. The methods accept either vertex order by taking the sign of Area()
// into account.
struct Piece
{
    std::vector<float> x, y;
    // Shoelace sum over the closed outline: positive for counter-clockwise vertices with y up,
    // negative for clockwise ones. The triangle (0,0), (1,0), (0,1) sums to 1 and gives 0.5. The
    // terms are computed in double so that small pieces keep their precision.
    double Area() const
    {
        double area = 0.0;
        for (size_t i = 0; i < x.size(); ++i)
        {
            const size_t j = (i + 1) % x.size();
            area += double(x[i]) * y[j] - double(x[j]) * y[i];
        }
        return area / 2.0;
    }
    // Looks at the turn at each corner and multiplies it by the signed area, so a turn that agrees
    // with the outline's direction gives a positive product whichever way the piece is wound. The
    // small negative tolerance lets nearly straight corners pass despite float rounding.
    bool IsConvex() const
    {
        const size_t n = x.size();
        for (size_t i = 0; i < n; ++i)
        {
            const size_t j = (i + 1) % n, k = (i + 2) % n;
            const float cross = (x[j] - x[i]) * (y[k] - y[j]) - (y[j] - y[i]) * (x[k] - x[j]);
            if (cross * float(Area()) < -1e-6f)
                return false;
        }
        return true;
    }
    // A point is inside when it lies strictly on the inner side of each edge, which is valid for
    // convex pieces. A point exactly on an edge counts as outside, so probe points should stay
    // clear of the cuts between pieces.
    bool Contains(float px, float py) const
    {
        const size_t n = x.size();
        const double sign = Area() > 0 ? 1.0 : -1.0;
        for (size_t i = 0; i < n; ++i)
        {
            const size_t j = (i + 1) % n;
            if (sign * ((x[j] - x[i]) * (py - y[i]) - (y[j] - y[i]) * (px - x[i])) <= 0.0)
                return false;
        }
        return true;
    }
};

// `size` has to equal the value given to Tessellate, because it is the stride between polygons in
// the element list. With size 8, polygon 2 starts at element 16.
std::vector<Piece> Pieces(const PolygonTessellator& tess, int size = 8)
{
    std::vector<Piece> pieces;
    for (int p = 0; p < tess.GetPolygonCount(); ++p)
    {
        Piece piece;
        for (int k = 0; k < size; ++k)
        {
            // A negative index marks the end of a polygon shorter than the stride; a full polygon
            // has no such mark and ends with the loop.
            const int index = tess.GetElements()[p * size + k];
            if (index < 0)
                break;
            piece.x.push_back(tess.GetVertices()[2 * index]);
            piece.y.push_back(tess.GetVertices()[2 * index + 1]);
        }
        pieces.push_back(piece);
    }
    return pieces;
}

// The last point stops one step short of the full turn, since contours close by themselves and a
// repeated first point would add an edge of no length.
std::vector<float> Circle(int count, float radius, bool clockwise = false)
{
    std::vector<float> points;
    for (int k = 0; k < count; ++k)
    {
        const float angle = (clockwise ? -1.0f : 1.0f) * 6.2831855f * float(k) / float(count);
        points.push_back(radius * std::cos(angle));
        points.push_back(radius * std::sin(angle));
    }
    return points;
}

// Takes the magnitude of each piece, so pieces of opposite direction could not cancel. Overlapping
// pieces would count twice and push the sum above the expected area, which is how the tests notice
// an overlap.
double TotalArea(const std::vector<Piece>& pieces)
{
    double total = 0.0;
    for (const Piece& piece : pieces)
        total += std::fabs(piece.Area());
    return total;
}

TEST(PolygonTessellator, AConvexContourOfUpToEightPointsStaysOnePieceInEitherWinding)
{
    // Eight is the default limit, so the largest case here just fits one polygon.
    for (int count : {3, 5, 8})
        for (bool clockwise : {false, true})
        {
            PolygonTessellator tess;
            const std::vector<float> points = Circle(count, 1.0f, clockwise);
            tess.AddContour(points.data(), count);
            ASSERT_TRUE(tess.Tessellate());
            ASSERT_EQ(tess.GetPolygonCount(), 1) << count;
            EXPECT_EQ(Pieces(tess)[0].x.size(), size_t(count));
        }
}

TEST(PolygonTessellator, LargerAndConcaveContoursBecomeConvexPiecesOfAtMostEightThatCoverThem)
{
    const std::vector<float> circle = Circle(20, 2.0f);
    // An L shape: area 3.
    const std::vector<float> ell = {0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2};
    struct Case
    {
        const std::vector<float>* points;
        // The expected area of a regular polygon with n corners and radius r is n / 2 * r * r *
        // sin(turn / n). For 20 corners and radius 2 that is 40 * sin(18 degrees), about 12.36, a
        // little less than the true circle.
        double area;
    } cases[] = {{&circle, 20.0 / 2.0 * 4.0 * std::sin(6.2831855 / 20.0)}, {&ell, 3.0}};
    for (const Case& c : cases)
    {
        PolygonTessellator tess;
        tess.AddContour(c.points->data(), int(c.points->size() / 2));
        ASSERT_TRUE(tess.Tessellate());
        const std::vector<Piece> pieces = Pieces(tess);
        // Neither shape can be one piece: the circle has 20 corners against a limit of 8, and the
        // L has just 6 but is concave.
        ASSERT_GE(pieces.size(), 2u);
        for (const Piece& piece : pieces)
        {
            EXPECT_GE(piece.x.size(), 3u);
            EXPECT_LE(piece.x.size(), 8u);
            EXPECT_TRUE(piece.IsConvex());
        }
        // Convexity and size say nothing about coverage; comparing the areas catches gaps and
        // overlaps.
        EXPECT_NEAR(TotalArea(pieces), c.area, 1e-4);
    }
}

TEST(PolygonTessellator, ARegionCoveredTwiceIsAHole)
{
    // A five-pointed star drawn as one path: its inner pentagon is wound twice.
    std::vector<float> star;
    for (int k = 0; k < 5; ++k)
    {
        // Each step advances two fifths of a turn, so the path visits the tips at 0, 144, 288, 72
        // and 216 degrees and goes round the centre twice. Sine for x and cosine for y put the
        // first tip at (0, 1).
        const float angle = 6.2831855f * float(2 * k) / 5.0f;
        star.push_back(std::sin(angle));
        star.push_back(std::cos(angle));
    }
    PolygonTessellator tess;
    tess.AddContour(star.data(), 5);
    ASSERT_TRUE(tess.Tessellate());
    const std::vector<Piece> pieces = Pieces(tess);
    ASSERT_FALSE(pieces.empty());
    for (const Piece& piece : pieces)
        EXPECT_FALSE(piece.Contains(0.0f, 0.0f)) << "the centre is a hole";
    bool tipCovered = false;
    // The inner pentagon reaches up to about y = 0.31 on this axis, so (0, 0.9) lies well inside
    // the top tip, which is wound once and has to be filled.
    for (const Piece& piece : pieces)
        tipCovered = tipCovered || piece.Contains(0.0f, 0.9f);
    EXPECT_TRUE(tipCovered);

    // Two overlapping squares as two contours: their overlap is a hole too.
    const float a[] = {0, 0, 2, 0, 2, 2, 0, 2};
    const float b[] = {1, 1, 3, 1, 3, 3, 1, 3};
    // The same tessellator is used again on purpose: the first contour after a tessellation starts
    // a new set, so the star must not show up in this result.
    tess.AddContour(a, 4);
    tess.AddContour(b, 4);
    ASSERT_TRUE(tess.Tessellate());
    const std::vector<Piece> squares = Pieces(tess);
    // Each square has area 4 and the unit overlap is taken out of both: 4 + 4 - 2 * 1 = 6.
    EXPECT_NEAR(TotalArea(squares), 6.0, 1e-4);
    for (const Piece& piece : squares)
        EXPECT_FALSE(piece.Contains(1.5f, 1.5f));
}

/// The merge as a search of every earlier piece, newest first, for an edge the triangle shares the other way
/// round and a convex join: the pieces the tessellator's edge lookup must give, over its triangles.
std::vector<int> MergedBySearch(const std::vector<int>& triangles, const float* v, int size)
{
    // Twice the signed area of the triangle o, a, b: positive for a left turn, zero when the three
    // points are in line.
    auto cross = [v](int o, int a, int b) {
        return (v[2 * a] - v[2 * o]) * (v[2 * b + 1] - v[2 * o + 1]) - (v[2 * a + 1] - v[2 * o + 1]) * (v[2 * b] - v[2 * o]);
    };
    std::vector<int> polygons, counts;
    for (size_t t = 0; t < triangles.size(); t += 3)
    {
        const int tri[3] = {triangles[t], triangles[t + 1], triangles[t + 2]};
        bool merged = false;
        // The newest piece is tried first and the first success ends the search. This order
        // decides the result when a triangle could join several pieces.
        for (size_t piece = counts.size(); piece-- > 0 && !merged;)
        {
            // This pointer into `polygons` stays valid during the search because the vector grows
            // only after it, when no piece took the triangle.
            int* p = &polygons[piece * size_t(size)];
            const int n = counts[piece];
            for (int i = 0; i < n && n < size && !merged; ++i)
                for (int k = 0; k < 3; ++k)
                {
                    // Both outlines run counter-clockwise, so an edge a to b of the piece appears
                    // in the neighbouring triangle as b to a.
                    const int a = p[i], b = p[(i + 1) % n];
                    if (tri[k] != b || tri[(k + 1) % 3] != a)
                        continue;
                    const int x = tri[(k + 2) % 3];
                    // Adding x changes the corners at a and b, so these two are tested for still
                    // turning left; a straight corner is accepted. The break leaves just the loop
                    // over the triangle's edges, and the piece's next edge is tried after it.
                    if (cross(p[(i + n - 1) % n], a, x) < 0.0f || cross(x, b, p[(i + 2) % n]) < 0.0f)
                        break;
                    // Makes room between a and b. For the piece 0 1 2 and the triangle 2 1 3, the
                    // shared edge is 1 to 2 and x is 3: vertex 2 moves up one place and the piece
                    // becomes 0 1 3 2.
                    for (int j = n; j > i + 1; --j)
                        p[j] = p[j - 1];
                    p[i + 1] = x;
                    ++counts[piece];
                    merged = true;
                    break;
                }
        }
        if (merged)
            continue;
        counts.push_back(3);
        polygons.insert(polygons.end(), tri, tri + 3);
        // Pads the new piece with -1 up to the stride, the same layout as GetElements, so that the
        // two lists can be compared directly.
        polygons.resize(polygons.size() + size_t(size) - 3, -1);
    }
    return polygons;
}

TEST(PolygonTessellator, PiecesAreThoseOfSearchingEveryEarlierPieceForASharedEdge)
{
    // A noisy 2000-point star, a comb of teeth and a figure crossing itself (with points where it crosses).
    std::vector<float> star, comb, crossing;
    for (int k = 0; k < 2000; ++k)
    {
        const float angle = 6.2831855f * float(k) / 2000.0f;
        const float radius = 10.0f + 3.0f * std::sin(37.0f * angle) + 0.5f * std::sin(211.0f * angle);
        star.push_back(radius * std::cos(angle));
        star.push_back(radius * std::sin(angle));
    }
    for (int tooth = 0; tooth < 40; ++tooth)
        comb.insert(comb.end(), {float(tooth), 0.0f, float(tooth) + 0.5f, 5.0f + float(tooth % 7)});
    comb.insert(comb.end(), {40.0f, -2.0f, 0.0f, -2.0f});
    for (int k = 0; k < 300; ++k)
    {
        const float angle = 6.2831855f * float(k) / 300.0f;
        crossing.push_back(8.0f * std::sin(angle));
        crossing.push_back(4.0f * std::sin(2.0f * angle) + 0.3f * std::cos(13.0f * angle));
    }
    // In the last case the radius-4 circle lies wholly inside the star, whose radius stays at 6.5
    // or more, so the odd rule cuts a hole and the merge has to work around it.
    for (const std::vector<std::vector<float>>& contours :
         {std::vector<std::vector<float>>{star}, {comb}, {crossing}, {star, Circle(64, 4.0f)}})
        for (int size : {4, 6, 8})
        {
            PolygonTessellator triangles, pieces;
            for (const std::vector<float>& contour : contours)
            {
                triangles.AddContour(contour.data(), int(contour.size() / 2));
                pieces.AddContour(contour.data(), int(contour.size() / 2));
            }
            // A limit of 3 leaves no room to merge, so this run yields the plain triangles in
            // their original order, the input the reference search needs.
            ASSERT_TRUE(triangles.Tessellate(3));
            ASSERT_TRUE(pieces.Tessellate(size));
            const std::vector<int> cut(triangles.GetElements(), triangles.GetElements() + 3 * triangles.GetPolygonCount());
            const std::vector<int> merged(pieces.GetElements(), pieces.GetElements() + size * pieces.GetPolygonCount());
            // Shows that merging really took place, so the comparison below is about more than
            // unmerged triangles.
            EXPECT_LT(pieces.GetPolygonCount(), triangles.GetPolygonCount()) << size;
            // Compares indices, order and padding exactly, not just the covered area: a lookup
            // that picked another valid neighbour would fail here.
            EXPECT_EQ(merged, MergedBySearch(cut, triangles.GetVertices(), size)) << contours.size() << " contours, " << size;
        }
}

TEST(PolygonTessellator, NoContourGivesNoPolygonAndShortContoursAreIgnored)
{
    PolygonTessellator tess;
    EXPECT_TRUE(tess.Tessellate());
    EXPECT_EQ(tess.GetPolygonCount(), 0);
    // Two points enclose no area. The contour is dropped without an error, so the call still
    // succeeds with an empty result.
    const float two[] = {0, 0, 1, 1};
    tess.AddContour(two, 2);
    EXPECT_TRUE(tess.Tessellate());
    EXPECT_EQ(tess.GetPolygonCount(), 0);
}
} // namespace

// By the non-zero rule a region two same-way contours cover stays filled, where the odd rule cuts it out.
TEST(PolygonTessellator, NonZeroTrianglesFillTwiceCoveredRegions)
{
    // Two counter-clockwise 4 x 4 squares overlapping in a 2 x 4 band: 24 units by the non-zero rule, 16 by
    // the odd rule.
    const std::vector<std::vector<float>> contours{{0, 0, 4, 0, 4, 4, 0, 4}, {2, 0, 6, 0, 6, 4, 2, 4}};
    std::vector<float> vertices;
    std::vector<int> triangles;
    // Both squares run the same way, so the overlap has winding number 2: non-zero and therefore
    // filled, but even and therefore cut out by the odd rule.
    ASSERT_TRUE(TessellateNonZeroTriangles(contours, vertices, triangles));
    ASSERT_EQ(triangles.size() % 3, 0u);
    double area = 0.0;
    for (size_t t = 0; t < triangles.size(); t += 3)
    {
        const float* a = &vertices[2 * size_t(triangles[t])];
        const float* b = &vertices[2 * size_t(triangles[t + 1])];
        const float* c = &vertices[2 * size_t(triangles[t + 2])];
        // Half the magnitude of the cross product of two edges; the direction of the triangles is
        // not part of what is tested.
        area += std::fabs(double(b[0] - a[0]) * (c[1] - a[1]) - double(b[1] - a[1]) * (c[0] - a[0])) / 2.0;
    }
    EXPECT_NEAR(area, 24.0, 1e-4);

    PolygonTessellator odd;
    for (const std::vector<float>& contour : contours)
        odd.AddContour(contour.data(), 4);
    // With a limit of 3 every polygon fills its stride, so the loop below can read three indices
    // without looking for -1.
    ASSERT_TRUE(odd.Tessellate(3));
    double oddArea = 0.0;
    for (int t = 0; t < odd.GetPolygonCount(); ++t)
    {
        const int* e = odd.GetElements() + 3 * t;
        const float* a = odd.GetVertices() + 2 * e[0];
        const float* b = odd.GetVertices() + 2 * e[1];
        const float* c = odd.GetVertices() + 2 * e[2];
        oddArea += std::fabs(double(b[0] - a[0]) * (c[1] - a[1]) - double(b[1] - a[1]) * (c[0] - a[0])) / 2.0;
    }
    // The two squares of 16 each lose the overlap of 8: 32 - 2 * 8 = 16.
    EXPECT_NEAR(oddArea, 16.0, 1e-4);
}
