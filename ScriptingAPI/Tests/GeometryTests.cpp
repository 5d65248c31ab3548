// Ray, Plane and Rect: normalisation, the plane's ray intersection on both sides and parallel, the rectangle's
// exclusive max edges, inverse overlaps, min/max setters, Equals and the hash.
#include <gtest/gtest.h>

#include <limits>

#include "Platform/Tollan/Object.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace
{
using QuarnEngine::Plane;
using QuarnEngine::Ray;
using QuarnEngine::Rect;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

// Checks the arithmetic of the three geometry values against results worked out by hand. The ray
// and plane tests share one helper, since the plane's distances depend on the ray having a
// direction of length one. The rectangle tests cover edges, negative sizes, setters that run in
// sequence on one value, and equality. The NaN here serves twice: as a coordinate that compares
// false with everything, and as a start value that reveals an output nobody wrote.
constexpr float kGeometryNaN = std::numeric_limits<float>::quiet_NaN();

class GeometryTest : public ::testing::Test
{
protected:
    void SetUp() override { EngineApiTests::StartEngineApi(); }
};

// Goes through Construct, which normalises, so callers may pass a direction of any length.
Ray MakeRay(Vector3 origin, Vector3 direction)
{
    Ray ray{};
    ray.Construct(origin, direction);
    return ray;
}

TEST_F(GeometryTest, RayNormalisesItsDirectionAndAZeroDirectionStaysAtTheOrigin)
{
    Ray ray = MakeRay({1, 2, 3}, {0, 0, 4});
    EXPECT_SAME_FLOAT(ray.GetDirection().z, 1.0f);
    // The direction {0, 0, 4} became {0, 0, 1}, so 2.5 along it is 3 + 2.5 = 5.5; without
    // normalising it would be 3 + 10 = 13.
    EXPECT_SAME_FLOAT(ray.GetPoint(2.5f).z, 5.5f);
    EXPECT_SAME_FLOAT(ray.GetPoint(2.5f).x, 1.0f);

    // A length of 0.00001 is treated like zero: the direction becomes the zero vector. Were it
    // normalised instead, the point at 1000 would have y = 1002.
    for (const Vector3 tiny : {Vector3{0, 0, 0}, Vector3{0, 0.00001f, 0}})
    {
        Ray still = MakeRay({1, 2, 3}, tiny);
        const Vector3 point = still.GetPoint(1000.0f);
        EXPECT_SAME_FLOAT(point.x, 1.0f);
        EXPECT_SAME_FLOAT(point.y, 2.0f);
        EXPECT_SAME_FLOAT(point.z, 3.0f);
    }
}

TEST_F(GeometryTest, PlaneRaycastHitsInFrontAndRefusesParallelOrBehind)
{
    Plane plane{};
    // The normal has length 2 and is normalised first; the distance is then minus the dot product
    // of normal and point, -(1 * 5) = -5.
    plane.Construct({0, 0, 2}, {0, 0, 5});
    EXPECT_SAME_FLOAT(plane.GetNormal().z, 1.0f);
    EXPECT_SAME_FLOAT(plane.GetDistance(), -5.0f);
    // Holds for any point with z = 5, whatever its x and y: 5 + -5 = 0.
    EXPECT_SAME_FLOAT(Vector3::Dot(plane.GetNormal(), {3, -7, 5}) + plane.GetDistance(), 0.0f);

    struct Case
    {
        const char* what;
        Vector3 origin, direction;
        bool hit;
        // Expected output distance, which is also checked when there is no hit.
        float enter;
    };
    // The distance is -(dot(normal, origin) + distance) / dot(normal, direction). From z = 1 the
    // numerator is 4; the slanted direction normalises to z = 0.8, giving 5, and the opposite one
    // gives 4 / -1 = -4. A hit needs a distance above zero, so starting on the plane is a miss
    // with 0.
    const Case cases[] = {
        {"towards", {0, 0, 1}, {0, 0, 1}, true, 4.0f},
        {"slanted", {0, 0, 1}, {0, 3, 4}, true, 4.0f / (4.0f / 5.0f)},
        {"parallel", {0, 0, 1}, {1, 0, 0}, false, 0.0f},
        {"away", {0, 0, 1}, {0, 0, -1}, false, -4.0f},
        {"on the plane", {0, 0, 5}, {0, 0, 1}, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starting from NaN proves that Raycast writes the distance on a miss too.
        float enter = kGeometryNaN;
        EXPECT_EQ(plane.Raycast(MakeRay(c.origin, c.direction), &enter), c.hit);
        EXPECT_SAME_FLOAT(enter, c.enter);
    }
}

TEST_F(GeometryTest, RectContainsAndOverlapsUseExclusiveMaxEdges)
{
    Rect r{0, 0, 10, 10};
    struct Point
    {
        Vector2 p;
        bool inside;
    };
    // The min edges are inside and the max edges outside, and a NaN coordinate is outside because
    // it fails the comparison with an edge.
    for (const Point& c : {Point{{0, 0}, true}, Point{{10, 5}, false}, Point{{5, 10}, false},
                           Point{{9.999f, 9.999f}, true}, Point{{-0.001f, 5}, false}, Point{{kGeometryNaN, 5}, false}})
        EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << ", " << c.p.y;
    // Only x and y count: z may be negative or huge without changing the answer.
    EXPECT_FALSE(r.Contains(Vector3{10, 5, -3}));
    EXPECT_TRUE(r.Contains(Vector3{5, 5, 1e9f}));

    struct Pair
    {
        const char* what;
        Rect other;
        bool plain, inverse;
    };
    // A width of -4 at x = 12 covers 8 to 12. The plain test compares the raw edges and sees 12
    // beyond 10, a miss; with inverse allowed the edges are swapped first and 8 to 10 is shared.
    // At x = 20 the span is 16 to 20, clear of the rectangle either way.
    const Pair pairs[] = {
        {"inside", {2, 2, 3, 3}, true, true},
        {"touching an edge", {10, 0, 5, 5}, false, false},
        {"touching a corner", {-5, -5, 5, 5}, false, false},
        {"negative width across the right edge", {12, 2, -4, 3}, false, true},
        {"negative both across the corner", {12, 12, -4, -4}, false, true},
        {"negative width beside it", {20, 2, -4, 3}, false, false},
    };
    for (const Pair& c : pairs)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r.Overlaps(c.other), c.plain);
        EXPECT_EQ(r.OverlapsAllowingInverse(c.other, false), c.plain);
        EXPECT_EQ(r.OverlapsAllowingInverse(c.other, true), c.inverse);
        // Overlap must not depend on which rectangle asks, so the pair is tried the other way
        // round.
        EXPECT_EQ(Rect(c.other).OverlapsAllowingInverse(r, true), c.inverse);
    }

    // A negative size moves the origin and turns positive: x = 8 - 4 = 4 with width 4, y = 8 - 6 =
    // 2 with height 6.
    const Rect flipped = Rect::NormalizeMinMax({8, 8, -4, -6});
    EXPECT_SAME_FLOAT(flipped.x, 4.0f);
    EXPECT_SAME_FLOAT(flipped.y, 2.0f);
    EXPECT_SAME_FLOAT(flipped.width, 4.0f);
    EXPECT_SAME_FLOAT(flipped.height, 6.0f);
}

TEST_F(GeometryTest, RectSettersKeepTheOppositeEdge)
{
    Rect r = Rect::MinMaxRect(1, 2, 4, 8);
    EXPECT_SAME_FLOAT(r.width, 3.0f);
    EXPECT_SAME_FLOAT(r.height, 6.0f);
    EXPECT_SAME_FLOAT(r.GetCenter().x, 2.5f);
    EXPECT_SAME_FLOAT(r.GetCenter().y, 5.0f);

    // The right edge stays at 4, so the width becomes 4 - 6 = -2; a negative width is kept, not
    // clamped. The setters below continue from this state.
    r.SetXMin(6);
    EXPECT_SAME_FLOAT(r.x, 6.0f);
    EXPECT_SAME_FLOAT(r.width, -2.0f);
    EXPECT_SAME_FLOAT(r.GetXMax(), 4.0f);
    r.SetYMin(0);
    EXPECT_SAME_FLOAT(r.height, 8.0f);
    EXPECT_SAME_FLOAT(r.GetYMax(), 8.0f);
    // The left edge stays at 6, which brings the width back to 10 - 6 = 4.
    r.SetXMax(10);
    EXPECT_SAME_FLOAT(r.width, 4.0f);
    r.SetYMax(1);
    EXPECT_SAME_FLOAT(r.height, 1.0f);

    // Moves the rectangle and keeps its 4 by 1 size, so the corner lands at minus half of each: -2
    // and -0.5.
    r.SetCenter({0, 0});
    EXPECT_SAME_FLOAT(r.x, -2.0f);
    EXPECT_SAME_FLOAT(r.y, -0.5f);
    EXPECT_SAME_FLOAT(r.GetSize().x, 4.0f);
    EXPECT_SAME_FLOAT(r.GetMax().y, 0.5f);
    EXPECT_SAME_FLOAT(r.GetMin().x, -2.0f);
    EXPECT_SAME_FLOAT(r.GetPosition().y, -0.5f);
}

TEST_F(GeometryTest, RectEqualityEqualsAndHash)
{
    Rect a{0.0f, kGeometryNaN, 1, 2};
    Rect b{-0.0f, kGeometryNaN, 1, 2};
    EXPECT_FALSE(Rect::op_Equality(a, b)); // NaN differs from itself
    EXPECT_TRUE(Rect::op_Inequality(a, b));
    // Equals compares field by field and takes NaN as equal to NaN, unlike the operator; 0 and -0
    // are equal in both.
    EXPECT_TRUE(a.Equals(tollan::Box(Rect::ManagedClass(), &b)));
    const Vector2 notRect{0, 0};
    EXPECT_FALSE(a.Equals(tollan::Box(Vector2::ManagedClass(), &notRect)));
    EXPECT_FALSE(a.Equals(nullptr));
    EXPECT_TRUE(Rect::op_Equality({1, 2, 3, 4}, {1, 2, 3, 4}));
    EXPECT_TRUE(Rect::op_Equality({0.0f, 2, 3, 4}, {-0.0f, 2, 3, 4}));

    // 1.0f = 0x3f800000, -2.0f = 0xc0000000 (the shift right keeps the sign), 3.0f = 0x40400000, 4.0f = 0x40800000.
    Rect h{1.0f, -2.0f, 3.0f, 4.0f};
    // The terms are x, width shifted left by 2, y shifted right by 2 and height shifted right by
    // 1, joined by exclusive or. Width 0x40400000 loses its top bit in the shift and leaves
    // 0x01000000.
    const int32_t expected = int32_t(0x3f800000) ^ int32_t(0x01000000) ^ int32_t(0xf0000000) ^ int32_t(0x20400000);
    EXPECT_EQ(h.GetHashCode(), expected);
}
} // namespace
