// The water's geometry and forces: clipping at the surface, the winding test, areas and centroids, the
// bodies' shapes as polygons, the push on submerged bodies (none for a piece of no area) and the level rise
// by displaced area.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Game/Tests/WaterTestScene.h"
#include "Platform/Tollan/Collector.h"
#include "Runtime/Physics2D/Core/Colliders/CircleCollider2D.h"
#include "ScriptingAPI/Tests/Physics2DStandIns.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace water_buoyancy_tests
{
// Copies native points into a new managed array, the form that the clipper and the water body
// take. An empty list gives an array of length 0, which the tests use as a shape with no points.
QE::ArrayRef<QE::Vector2> Points(const std::vector<QE::Vector2>& points)
{
    auto array = QE::ArrayRef<QE::Vector2>::New(int32_t(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        array[int64_t(i)] = points[i];
    return array;
}

// The way back: the managed points go into a plain vector, so their count and their order can be
// checked with ordinary indexing.
std::vector<QE::Vector2> Elements(tollan::Array* array)
{
    std::vector<QE::Vector2> out;
    for (QE::Vector2 p : QE::ArrayRef<QE::Vector2>(array))
        out.push_back(p);
    return out;
}

/// The unit square (0, 0)-(1, 1), counter-clockwise from the top left as the box shapes are.
const std::vector<QE::Vector2> kSquare = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
} // namespace water_buoyancy_tests

using namespace water_buoyancy_tests;

// Clipping the unit square against a level line keeps the part below it. At level 0.5 the corners
// (0, 0) and (1, 0) stay and the two sides are cut at (0, 0.5) and (1, 0.5): 4 points, area 1 ×
// 0.5. The point count alone does not say whether something is submerged, since a level along the
// bottom edge also leaves 4 points, but with area 0.
TEST_F(WaterScene, ClippingKeepsWhatLiesBelowTheSurfaceLine)
{
    auto* water = AddBehaviour<Game::WaterBody>("Geometry");
    const struct
    {
        const char* what;
        float level;
        size_t points;
        float area;
    } cases[] = {
        {"cut through the middle", 0.5f, 4, 0.5f},
        {"above it all", 2.0f, 4, 1.0f},
        {"below it all", -1.0f, 0, 0.0f},
        {"along the bottom edge: an edge of no area", 0.0f, 4, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The surface line runs from left to right, and the side to the right of that direction,
        // below the line, is the one kept.
        tollan::Array* kept = (Game::PolygonClipper::Clip(Points(kSquare), Points({{-5, c.level}, {5, c.level}}))).Get();
        EXPECT_EQ(Elements(kept).size(), c.points);
        EXPECT_FLOAT_EQ(water->PolygonArea(tollan::ArrayRef<::QuarnEngine::Vector2>(kept)), c.area);
    }
    // Starts at a value no area can have, so the check on 1.0 also shows that the out parameter
    // was written.
    float area = -1.0f;
    const QE::Vector2 centroid = water->AreaAndCentroid(Points(kSquare), &area);
    EXPECT_FLOAT_EQ(area, 1.0f);
    EXPECT_FLOAT_EQ(centroid.x, 0.5f);
    EXPECT_FLOAT_EQ(centroid.y, 0.5f);
    // The same four corners in the opposite order: the area depends on the winding and comes out
    // as 0, neither 1 nor -1. A shape must therefore reach the area code counter-clockwise to
    // count as submerged.
    EXPECT_FLOAT_EQ(water->PolygonArea(Points({{0, 1}, {1, 1}, {1, 0}, {0, 0}})), 0.0f) << "clockwise counts 0";

    QE::Vector2 crossing{};
    // Two horizontal lines have no crossing, which the return value reports.
    EXPECT_FALSE(Game::PolygonClipper::Intersect({0, 0}, {1, 0}, {0, 1}, {1, 1}, &crossing)) << "parallel";
    // The line through the first pair is y = 0, the second is x = 3. They meet at (3, 0), well
    // past the first segment's end at x = 1, and this still counts as a crossing.
    EXPECT_TRUE(Game::PolygonClipper::Intersect({0, 0}, {1, 0}, {3, -1}, {3, 1}, &crossing));
    EXPECT_FLOAT_EQ(crossing.x, 3.0f) << "the lines, not the segments";

    EXPECT_TRUE(Game::PolygonClipper::IsClockwise(Points({{0, 1}, {1, 1}, {1, 0}})));
    EXPECT_FALSE(Game::PolygonClipper::IsClockwise(Points(kSquare)));
    // Three points on one line enclose nothing and have no winding of their own; the test settles
    // that tie as clockwise.
    EXPECT_TRUE(Game::PolygonClipper::IsClockwise(Points({{0, 0}, {1, 0}, {2, 0}}))) << "all on one line";

    // A shape with no points is not clipped to an empty result but raises, so a caller has to make
    // sure there is at least something to clip.
    EXPECT_EQ(RaisedBy([&] { Game::PolygonClipper::Clip(Points({}), Points({{0, 0}, {1, 0}})); }),
              "System.IndexOutOfRangeException");
    // A single point gives no direction and so no side to keep; the line needs two.
    EXPECT_EQ(RaisedBy([&] { Game::PolygonClipper::Clip(Points(kSquare), Points({{0, 0}})); }),
              "System.IndexOutOfRangeException");
}

// The first corner shows which way a box was measured. At exactly 90 degrees it is the top left of
// the upright bounds, (-0.5, 1). At 89.9 degrees it is the box's own top left after turning, about
// (-0.502, -0.999), so the starting corner jumps to the other end although the outline hardly
// changes.
TEST_F(WaterScene, BodiesShapesBecomeWorldPolygons)
{
    auto* water = AddBehaviour<Game::WaterBody>("Geometry");
    // A 2 × 1 box turned by exactly 90 degrees takes its bounds (1 wide, 2 tall); at 89.9 its turned size.
    auto turnedBox = [&](float degrees) {
        QE::GameObject* go = NewNamedObject("Crate");
        go->get_transform()->set_rotation(QE::Quaternion::Euler(0.0f, 0.0f, degrees));
        auto* shape = AddComponentTo<QE::BoxCollider2D>(go);
        shape->set_size(QE::Vector2{2.0f, 1.0f});
        return shape;
    };
    QE::BoxCollider2D* box = turnedBox(90.0f);
    // Read back from the transform because the angle goes through a quaternion on the way. The
    // exact comparison below confirms that this box really stands at 90 and not a rounding step
    // beside it, where the other rule would apply.
    const float turned = box->get_transform()->get_eulerAngles().z;
    std::vector<QE::Vector2> corners = Elements(water->BoxPoints(box).Get());
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_EQ(turned, 90.0f);
    EXPECT_NEAR(corners[0].x, -0.5f, 1e-4);
    EXPECT_NEAR(corners[0].y, 1.0f, 1e-4);
    box->get_gameObject()->SetActive(false);
    corners = Elements(water->BoxPoints(turnedBox(89.9f)).Get());
    // Degrees to radians, then the usual rotation of (x, y) to (x cos a - y sin a, x sin a + y cos
    // a) with x = -1 and y = 0.5.
    const float a = 89.9f * 0.017453292f;
    EXPECT_NEAR(corners[0].x, -std::cos(a) - 0.5f * std::sin(a), 1e-4) << "the top left (-1, 0.5) turned";
    EXPECT_NEAR(corners[0].y, -std::sin(a) + 0.5f * std::cos(a), 1e-4);

    // A circle of radius 1 at scale (2, 3): 8 points at radius 3 + 0.125.
    QE::GameObject* ball = NewNamedObject("Ball");
    // Off the origin and scaled unevenly, so that a missing offset or the wrong scale shows: the
    // rim follows the 3 of the y axis, not the 2 of the x axis, and is measured from the centre at
    // (5, 0).
    ball->get_transform()->set_position(QE::Vector3{5.0f, 0.0f, 0.0f});
    ball->get_transform()->set_localScale(QE::Vector3{2.0f, 3.0f, 1.0f});
    auto* circle = AddComponentTo<QE::CircleCollider2D>(ball);
    // The radius is set on the native collider behind the scripting wrapper.
    static_cast<::CircleCollider2D*>(GetCachedPtrFromScriptingWrapper(circle))->SetRadius(1.0f);
    const std::vector<QE::Vector2> rim = Elements(water->CirclePoints(circle).Get());
    ASSERT_EQ(rim.size(), 8u);
    for (const QE::Vector2 p : rim)
        EXPECT_NEAR(std::hypot(p.x - 5.0f, p.y), 3.125f, 1e-4);
    // With no segments the circle has no points, and clipping it fails in the same way as clipping
    // an empty shape.
    water->circleSegments = 0;
    EXPECT_EQ(RaisedBy([&] { Game::PolygonClipper::Clip(water->CirclePoints(circle), Points({{0, 0}, {1, 0}})); }),
              "System.IndexOutOfRangeException");
}

// The expected push is the submerged area times 9.81. At y = -2 the unit box spans -2.5 to -1.5,
// wholly under the surface at 0: area 1, push 9.81. At y = 0 half of it is under: area 0.5, push
// 4.905. The player tag halves the push but not the area, so a wholly submerged player also gets
// 4.905.
TEST_F(WaterScene, ASubmergedUnitBoxGetsItsDisplacedWeightUpAtItsCentre)
{
    // The four numbers are the left, bottom, right and top of the water: 4 wide, 4 deep, with its
    // surface at y = 0.
    MakeWater(-2.0f, -4.0f, 2.0f, 0.0f, [](Game::WaterBody& w) { w.drawSubmergedPolygon = false; });
    const struct
    {
        const char* what;
        float y;
        bool player;
        float uplift;
        float area;
    } cases[] = {
        {"fully submerged", -2.0f, false, 9.81f, 1.0f},
        {"the player, with its own box", -2.0f, true, 4.905f, 1.0f},
        {"half in", 0.0f, false, 4.905f, 0.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        QE::Collider2D* box = MakeBox(c.player ? "Player" : "Crate", QE::Vector2{0.0f, c.y}, QE::Vector2{1.0f, 1.0f});
        if (c.player)
            box->get_gameObject()->set_tag(tollan::NewString("Player"));
        // The same water serves all the cases, so the box of the case before has to leave the list
        // or its push would be measured too.
        m_Water->collidersInside->Clear();
        m_Water->collidersInside->Add(box);
        // The field keeps its old value when a step applies no force, so without this reset a case
        // could pass on the result of the one before.
        m_Water->upliftForce = QE::Vector3{0.0f, 0.0f, 0.0f};
        m_Water->PolygonBuoyancy();
        EXPECT_NEAR(m_Water->upliftForce.y, c.uplift, 1e-3);
        EXPECT_NEAR(m_Water->submergedArea, c.area, 1e-4);
        // The force acts at the centroid of the submerged part. That lies on the box's centre line
        // here, so the push does not turn the box.
        EXPECT_NEAR(m_Water->forcePoint.x, 0.0f, 1e-4);
        EXPECT_TRUE(Exceptions().empty());
        box->get_gameObject()->SetActive(false);
    }
}

// A centroid is found by dividing by the area, and 0 / 0 would be NaN. A force at such a point
// would spoil the body's position and spin for good, so a piece without area has to be dropped
// before any force is applied.
TEST_F(WaterScene, APieceOfNoAreaGetsNoForceAndLeavesTheBodyFinite)
{
    MakeWater(-2.0f, -4.0f, 2.0f, 0.0f);
    // Without gravity, any movement the box shows at the end would have come from the water.
    QE::Physics2D::set_gravity(QE::Vector2{0.0f, 0.0f});
    QE::Collider2D* box = MakeBox("Crate", QE::Vector2{0.0f, 0.5f}, QE::Vector2{1.0f, 1.0f});
    auto body = QE::GetComponentOf<QE::Rigidbody2D>(box->get_gameObject());
    RunFrame();
    // The box's bottom edge on the surface: the clip keeps that edge alone, its two ends twice over.
    tollan::Array* edge = Game::PolygonClipper::Clip(Points({{-0.5f, 1}, {-0.5f, 0}, {0.5f, 0}, {0.5f, 1}}),
                                                     Points({{-2, 0}, {2, 0}})).Get();
    ASSERT_EQ(Elements(edge).size(), 4u);
    // A marker value: if the calls below applied even a zero force, the 7 would be overwritten.
    m_Water->upliftForce = QE::Vector3{7.0f, 7.0f, 0.0f};
    m_Water->ApplyPolygonForces(box, tollan::ArrayRef<::QuarnEngine::Vector2>(edge));
    // A polygon with no points at all takes the same way out, without an exception.
    m_Water->ApplyPolygonForces(box, Points({}));
    EXPECT_FLOAT_EQ(m_Water->submergedArea, 0.0f);
    EXPECT_FLOAT_EQ(m_Water->upliftForce.y, 7.0f) << "nothing applied";
    // A bad force shows in the body once physics has stepped, so a frame has to run before the
    // position and speeds are read.
    RunFrame();
    const QE::Vector3 p = box->get_transform()->get_position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_TRUE(std::isfinite(body->get_angularVelocity()));
    EXPECT_FLOAT_EQ(body->get_velocity().y, 0.0f);

    // A box resting flat on the surface is not in it at all.
    m_Water->collidersInside->Add(box);
    // A stale area from an earlier step. The step has to put it back to 0 even though it finds
    // nothing submerged, while the uplift keeps its marker.
    m_Water->submergedArea = 3.0f;
    m_Water->PolygonBuoyancy();
    EXPECT_FLOAT_EQ(m_Water->submergedArea, 0.0f);
    EXPECT_FLOAT_EQ(m_Water->upliftForce.y, 7.0f);
}

// Each body raises the level by its submerged area over the water's width of 4, and the next body
// is cut at the raised level. The deep box adds 1 / 4 = 0.25; the shallow one is then 0.75 under
// and adds 0.1875, together 0.4375. Measured against the start level alone the sum would be 0.375.
TEST_F(WaterScene, EachSubmergedBodyRaisesTheLevelMeasuredAgainstTheLevelBeforeIt)
{
    MakeWater(-2.0f, -4.0f, 2.0f, 0.0f, [](Game::WaterBody& w) { w.displaceWater = true; });
    // The first box is wholly under; the second's bottom is 0.5 under the start level, so 0.75 once the first
    // raised the level by 0.25.
    QE::Collider2D* deep = MakeBox("Deep", QE::Vector2{-1.0f, -2.0f}, QE::Vector2{1.0f, 1.0f});
    QE::Collider2D* shallow = MakeBox("Shallow", QE::Vector2{1.0f, 0.0f}, QE::Vector2{1.0f, 1.0f});
    m_Water->collidersInside->Add(deep);
    // The order of the list matters: with the shallow box first, it would be 0.5 under and the
    // total would be 0.125 + 0.25 = 0.375.
    m_Water->collidersInside->Add(shallow);
    m_Water->ApplyDisplacement();
    EXPECT_NEAR(m_Water->displacementRise, 0.25f + 0.75f / 4.0f, 1e-4);
    // The surface started at 0, so its height equals the rise.
    EXPECT_NEAR(m_Water->surfaceY, m_Water->displacementRise, 1e-4);
}

// The factor falls from 1 with the force point at the surface to 0 with it 3 units above, and the
// push falls with it: 39.24 at the surface, then nothing.
TEST_F(WaterScene, TheFloatHeightPushFadesToNothingAtItsHeight)
{
    MakeWater(-2.0f, -4.0f, 2.0f, 0.0f, [](Game::WaterBody& w) { w.buoyancyMode = 1; });
    QE::Physics2D::set_gravity(QE::Vector2{0.0f, -9.81f});
    QE::Collider2D* box = MakeBox("Crate", QE::Vector2{0.0f, 0.0f}, QE::Vector2{1.0f, 1.0f});
    m_Water->collidersInside->Add(box);
    m_Water->FloatBuoyancy();
    EXPECT_NEAR(m_Water->floatForceFactor, 1.0f, 1e-4) << "at the surface level";
    EXPECT_NEAR(m_Water->upliftForce.y, 9.81f * 4.0f, 1e-3);
    // The box itself stays where it is; the offset alone lifts the point whose height is compared
    // with the surface.
    m_Water->forcePointOffset = QE::Vector3{0.0f, 3.0f, 0.0f};
    m_Water->upliftForce = QE::Vector3{0.0f, 0.0f, 0.0f};
    m_Water->FloatBuoyancy();
    EXPECT_NEAR(m_Water->floatForceFactor, 0.0f, 1e-4);
    EXPECT_FLOAT_EQ(m_Water->upliftForce.y, 0.0f);

    // Without a body the step ends on the null reference.
    QE::GameObject* loose = NewNamedObject("Loose");
    // A collider with no rigidbody beside it. This step does not skip such an entry, so one in the
    // list ends the step with an exception.
    m_Water->collidersInside->Add(AddComponentTo<QE::BoxCollider2D>(loose));
    m_Water->forcePointOffset = QE::Vector3{0.0f, 0.0f, 0.0f};
    EXPECT_EQ(RaisedBy([&] { m_Water->FloatBuoyancy(); }), "System.NullReferenceException");
}

// The steps cut each body in the water at the surface on native points: a turned box, a circle and the player's
// own box each get the force and area their shapes' managed clip gives, and repeated steps allocate nothing in
// the managed heap.
TEST_F(WaterScene, TheBuoyancyStepsGiveTheManagedClipsAreasAndAllocateNothingManaged)
{
    MakeWater(-4.0f, -4.0f, 4.0f, 0.0f, [](Game::WaterBody& w) {
        w.drawSubmergedPolygon = false;
        w.displaceWater = true;
    });
    QE::Collider2D* crate = MakeBox("Crate", QE::Vector2{-2.0f, 0.1f}, QE::Vector2{1.0f, 1.0f});
    crate->get_transform()->set_rotation(QE::Quaternion::Euler(0.0f, 0.0f, 30.0f));
    QE::GameObject* ball = NewNamedObject("Ball");
    ball->get_transform()->set_position(QE::Vector3{1.0f, 0.2f, 0.0f});
    AddComponentTo<QE::Rigidbody2D>(ball);
    auto* circle = AddComponentTo<QE::CircleCollider2D>(ball);
    static_cast<::CircleCollider2D*>(GetCachedPtrFromScriptingWrapper(circle))->SetRadius(0.5f);
    QE::Collider2D* player = MakeBox("Player", QE::Vector2{3.0f, -0.3f}, QE::Vector2{1.0f, 1.0f});
    player->get_gameObject()->set_tag(tollan::NewString("Player"));

    const QE::Vector2 surface[] = {{-4.0f, 0.0f}, {4.0f, 0.0f}};
    // The shapes are taken once, up front. That holds because no frame runs in this test, so the
    // bodies stay where they were placed.
    const struct
    {
        QE::Collider2D* collider;
        QE::ArrayRef<QE::Vector2> shape;
    } bodies[] = {
        {crate, m_Water->BoxPoints(QE::Cast<QE::BoxCollider2D>(crate))},
        {circle, m_Water->CirclePoints(circle)},
        {player, m_Water->PlayerBoxPoints(player)},
    };
    for (const auto& b : bodies)
    {
        SCOPED_TRACE(b.collider->get_gameObject()->get_name());
        float expected = 0.0f;
        m_Water->AreaAndCentroid(Game::PolygonClipper::Clip(b.shape, Points({surface[0], surface[1]})), &expected);
        // Two areas of 0 would agree without proving anything, so each body has to be partly
        // under.
        ASSERT_GT(expected, 0.0f);
        m_Water->collidersInside->Clear();
        m_Water->collidersInside->Add(b.collider);
        m_Water->submergedArea = 0.0f;
        m_Water->PolygonBuoyancy();
        EXPECT_FLOAT_EQ(m_Water->submergedArea, expected);
    }

    for (const auto& b : bodies)
        m_Water->collidersInside->Add(b.collider);
    // One round before measuring, so that buffers which grow on first use have reached their size
    // and do not count as allocations of a repeated step.
    m_Water->PolygonBuoyancy();
    m_Water->ApplyDisplacement();
    // The counter is read as a difference, since the set-up above has already allocated managed
    // memory.
    const uint64_t before = tollan::GetManagedBytesAllocated();
    for (int step = 0; step < 10; ++step)
    {
        m_Water->PolygonBuoyancy();
        m_Water->ApplyDisplacement();
    }
    EXPECT_EQ(tollan::GetManagedBytesAllocated() - before, 0u);
    EXPECT_TRUE(Exceptions().empty());
}
