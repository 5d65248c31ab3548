// 2D queries and casts: overlaps, the ray core and its front ends, circle casts, the 3D ray intersection and the
// batched circle casts, with the filters they share and the inputs that must cast nothing.
#include <limits>

#include "Runtime/Physics2D/Core/Tests/Physics2DTestSupport.h"

namespace Physics2DTests
{
namespace
{
constexpr float kQueryInf = std::numeric_limits<float>::infinity();
constexpr float kQueryNaN = std::numeric_limits<float>::quiet_NaN();

using QueryTest = Physics2DFixture;

TEST_F(QueryTest, ARayStartingInsideABoxHitsItFirstAtFractionZeroAndNotAgainAtItsExit)
{
    GameObject* box = Make("box", {0, 0, 0}, "BoxCollider2D");
    GameObject* wall = Make("wall", {5, 0, 0}, "BoxCollider2D");
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    ASSERT_EQ(m_Manager->RaycastAll({0, 0}, {1, 0}, -1, 0, hits, 10.0f, -kQueryInf, kQueryInf), 2);
    EXPECT_EQ(hits[0].collider, Get<BoxCollider2D>(box));
    EXPECT_EQ(hits[0].fraction, 0.0f);
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].point.x, 0.0f);
    EXPECT_EQ(hits[0].centroid.x, 0.0f);
    EXPECT_FLOAT_EQ(hits[0].normal.x, -1.0f) << "back along the ray";
    EXPECT_EQ(hits[1].collider, Get<BoxCollider2D>(wall));
    EXPECT_NEAR(hits[1].point.x, 4.5f, 0.02f);
    EXPECT_NEAR(hits[1].fraction, 0.45f, 0.002f);

    // With the settings' rule off only the wall remains: a ray leaving a shape does not report it.
    m_Settings->SetQueriesStartInColliders(false);
    hits.clear();
    ASSERT_EQ(m_Manager->RaycastAll({0, 0}, {1, 0}, -1, 0, hits, 10.0f, -kQueryInf, kQueryInf), 1);
    EXPECT_EQ(hits[0].collider, Get<BoxCollider2D>(wall));
    // Flag bit 0 applies the rule whatever the settings say; a zero-length ray has a zero normal.
    hits.clear();
    ASSERT_EQ(m_Manager->RaycastAll({0, 0}, {0, 0}, -1, 1, hits, 10.0f, -kQueryInf, kQueryInf), 1);
    EXPECT_EQ(hits[0].normal.x, 0.0f);
    EXPECT_EQ(hits[0].normal.y, 0.0f);
}

TEST_F(QueryTest, AnUnboundedRayReaches100000UnitsAndScalesItsFractions)
{
    Make("far", {99990, 0, 0}, "BoxCollider2D");
    GameObject* near = Make("near", {50.5f, 0, 0}, "BoxCollider2D");
    RaycastHit2D hits[4];
    ASSERT_EQ(m_Manager->Raycast({0, 0}, {2, 0}, -1, 0, hits, 4, kQueryInf, -kQueryInf, kQueryInf), 2);
    EXPECT_EQ(hits[0].collider, Get<BoxCollider2D>(near));
    EXPECT_NEAR(hits[0].fraction, 50.0f, 0.05f);
    EXPECT_NEAR(hits[0].distance, 50.0f, 0.05f);
    // A huge distance falls back to the same 100000-unit segment, unscaled.
    ASSERT_EQ(m_Manager->Raycast({0, 0}, {1, 0}, -1, 0, hits, 1, 3.4e38f, -kQueryInf, kQueryInf), 1);
    EXPECT_NEAR(hits[0].fraction, 0.0005f, 1e-6f);
}

TEST_F(QueryTest, FiltersByDepthRangeLayerAndTrigger)
{
    GameObject* atFive = Make("five", {0, 0, 5}, "BoxCollider2D");
    dynamic_array<Collider2D*> found(kMemTempAlloc);
    EXPECT_EQ(m_Manager->OverlapPoint({0, 0}, -1, found, 5.0f, -5.0f), 1) << "(5, -5) acts as (-5, 5)";
    EXPECT_EQ(m_Manager->OverlapPoint({0, 0}, -1, found, -5.0f, 4.9f), 0);

    atFive->SetLayer(31);
    EXPECT_EQ(m_Manager->OverlapPoint({0, 0}, 0x7FFFFFFF, found, -kQueryInf, kQueryInf), 0);
    EXPECT_EQ(m_Manager->OverlapPoint({0, 0}, int32_t(0x80000000u), found, -kQueryInf, kQueryInf), 1) << "a negative mask";

    Get<BoxCollider2D>(atFive)->SetIsTrigger(true);
    m_Settings->SetQueriesHitTriggers(false);
    EXPECT_EQ(m_Manager->OverlapPoint({0, 0}, -1, found, -kQueryInf, kQueryInf), 0);
    EXPECT_EQ(m_Manager->OverlapCircle({0, 0}, 1.0f, -1, -kQueryInf, kQueryInf), nullptr);
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    EXPECT_EQ(m_Manager->LinecastAll({-3, 0}, {3, 0}, -1, 0, hits, -kQueryInf, kQueryInf), 0);
}

TEST_F(QueryTest, OverlapsListEachColliderOnceInDepthOrderAndEdgesOnlyByCircle)
{
    Make("deep", {0, 0, 3}, "CircleCollider2D");
    GameObject* shallow = Make("shallow", {0, 0, -2}, "BoxCollider2D");
    GameObject* ramp = Make("ramp", {10, 0, 0}, "EdgeCollider2D");
    dynamic_array<Collider2D*> found(kMemTempAlloc);
    ASSERT_EQ(m_Manager->OverlapPoint({0, 0}, -1, found, -kQueryInf, kQueryInf), 2);
    EXPECT_EQ(found[0], Get<BoxCollider2D>(shallow));
    EXPECT_EQ(m_Manager->OverlapCircle({0, 0}, 0.5f, -1, -kQueryInf, kQueryInf), Get<BoxCollider2D>(shallow));

    // The default edge runs from (-0.5, 0) to (0.5, 0) about its object.
    EXPECT_EQ(m_Manager->OverlapPoint({10, 0}, -1, found, -kQueryInf, kQueryInf), 0);
    EXPECT_EQ(m_Manager->OverlapCircle({10, 0}, 0.000009f, -1, -kQueryInf, kQueryInf), nullptr) << "point mode";
    EXPECT_EQ(m_Manager->OverlapCircle({10, 0}, 0.00001f, -1, -kQueryInf, kQueryInf), Get<EdgeCollider2D>(ramp));
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    EXPECT_EQ(m_Manager->RaycastAll({10, 0}, {0, 0}, -1, 1, hits, 1.0f, -kQueryInf, kQueryInf), 0)
        << "the start-inside pass finds no edge";
}

TEST_F(QueryTest, ACircleCastReportsTheCentreAtContactItsTravelAndTheFaceNormal)
{
    GameObject* box = Make("box", {5, 0, 0}, "BoxCollider2D");
    RaycastHit2D hit;
    EXPECT_EQ(m_Manager->CircleCast({0, 0}, {1, 0}, -1, &hit, 1, 0.0001f, 10.0f, -kQueryInf, kQueryInf), 0);
    ASSERT_EQ(m_Manager->CircleCast({0, 0}, {1, 0}, -1, &hit, 1, 0.000101f, 10.0f, -kQueryInf, kQueryInf), 1);

    ASSERT_EQ(m_Manager->CircleCast({0, 0.2f}, {1, 0}, -1, &hit, 1, 0.5f, 10.0f, -kQueryInf, kQueryInf), 1);
    EXPECT_EQ(hit.collider, Get<BoxCollider2D>(box));
    // The face at x = 4.5 (and its skin): the circle's centre stops about a radius before it.
    EXPECT_NEAR(hit.centroid.x, 4.0f, 0.02f);
    EXPECT_NEAR(hit.centroid.y, 0.2f, 1e-4f);
    EXPECT_NEAR(hit.distance, hit.centroid.x, 1e-4f);
    EXPECT_NEAR(hit.fraction, hit.distance / 10.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 4.5f, 0.02f);

    // Starting inside, with the settings' rule off, the box is left out.
    m_Settings->SetQueriesStartInColliders(false);
    EXPECT_EQ(m_Manager->CircleCast({5, 0}, {1, 0}, -1, &hit, 1, 0.2f, 1.0f, -kQueryInf, kQueryInf), 0);
    m_Settings->SetQueriesStartInColliders(true);
    ASSERT_EQ(m_Manager->CircleCast({5, 0}, {1, 0}, -1, &hit, 1, 0.2f, 1.0f, -kQueryInf, kQueryInf), 1);
    EXPECT_EQ(hit.fraction, 0.0f);
    EXPECT_EQ(hit.centroid.x, 5.0f);
}

TEST_F(QueryTest, ACircleCastListsEachColliderOnceInOrderAtItsEarliestChildWithNormalsTowardsTheCaster)
{
    // A zigzag edge crossed three times by the path, then a circle: two hits, the edge's at its first segment.
    GameObject* zigzag = Make("zigzag", {0, 0, 0}, "EdgeCollider2D");
    const Vector2f points[] = {{2, -1}, {2, 1}, {3, -1}, {3, 1}};
    Get<EdgeCollider2D>(zigzag)->SetPoints(points, 4);
    GameObject* ball = Make("ball", {6, 0, 0}, "CircleCollider2D");
    RaycastHit2D hits[4];
    ASSERT_EQ(m_Manager->CircleCast({0, 0}, {1, 0}, -1, hits, 4, 0.25f, 10.0f, -kQueryInf, kQueryInf), 2);
    EXPECT_EQ(hits[0].collider, Get<EdgeCollider2D>(zigzag));
    EXPECT_NEAR(hits[0].centroid.x, 1.75f, 0.02f);
    EXPECT_NEAR(hits[0].point.x, 2.0f, 0.01f);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-3f);
    EXPECT_EQ(hits[1].collider, Get<CircleCollider2D>(ball));
    EXPECT_NEAR(hits[1].centroid.x, 5.25f, 0.02f);
    EXPECT_NEAR(hits[1].normal.x, -1.0f, 1e-3f);
    EXPECT_LT(hits[0].fraction, hits[1].fraction);

    // Cast back the other way: the same colliders in the opposite order, each normal turned round.
    ASSERT_EQ(m_Manager->CircleCast({9, 0}, {-1, 0}, -1, hits, 4, 0.25f, 10.0f, -kQueryInf, kQueryInf), 2);
    EXPECT_EQ(hits[0].collider, Get<CircleCollider2D>(ball));
    EXPECT_NEAR(hits[0].normal.x, 1.0f, 1e-3f);
    EXPECT_EQ(hits[1].collider, Get<EdgeCollider2D>(zigzag));
    EXPECT_NEAR(hits[1].centroid.x, 3.25f, 0.02f) << "the segment at x = 3 is met first from this side";
    EXPECT_NEAR(hits[1].normal.x, 1.0f, 0.05f);
}

TEST_F(QueryTest, CapacitiesLastIndicesAndNonFiniteCastsWriteNothing)
{
    Make("box", {3, 0, 0}, "BoxCollider2D");
    RaycastHit2D guard[2];
    guard[1].distance = 123.0f;
    // Capacities of 0 or less, and casts from, along or of what is not finite, return 0 and write nothing.
    struct Cast
    {
        Vector2f origin, direction;
        int32_t capacity;
        float radius, distance;
    };
    const Cast casts[] = {
        {{0, 0}, {1, 0}, -5, 0.5f, 10},    {{0, 0}, {1, 0}, 0, 0.5f, 10},      {{kQueryNaN, 0}, {1, 0}, 1, 0.5f, 10},
        {{kQueryInf, 0}, {1, 0}, 1, 0.5f, 10},  {{0, 0}, {kQueryNaN, 0}, 1, 0.5f, 10},   {{0, 0}, {kQueryInf, 1}, 1, 0.5f, 10},
        {{0, 0}, {1, 0}, 1, kQueryNaN, 10},     {{0, 0}, {1, 0}, 1, kQueryInf, 10},
    };
    for (const Cast& cast : casts)
    {
        EXPECT_EQ(m_Manager->CircleCast(cast.origin, cast.direction, -1, &guard[1], cast.capacity, cast.radius,
                                        cast.distance, -kQueryInf, kQueryInf),
                  0);
        EXPECT_EQ(guard[1].distance, 123.0f);
    }
    EXPECT_EQ(m_Manager->Raycast({0, 0}, {1, 0}, -1, 0, &guard[1], -1, 10.0f, -kQueryInf, kQueryInf), 0);
    EXPECT_EQ(m_Manager->Raycast({kQueryNaN, 0}, {1, 0}, -1, 0, &guard[1], 1, 10.0f, -kQueryInf, kQueryInf), 0);
    EXPECT_EQ(m_Manager->Raycast({0, 0}, {kQueryInf, 0}, -1, 0, &guard[1], 1, 10.0f, -kQueryInf, kQueryInf), 0);
    EXPECT_EQ(guard[1].distance, 123.0f);
    EXPECT_EQ(m_Manager->Raycast({0, 0}, {1, 0}, -1, 0, &guard[1], 1, 10.0f, -kQueryInf, kQueryInf), 1);
    // A distance that is not a number gives an end that is not one: the cast falls back to 100000 units.
    RaycastHit2D hit;
    ASSERT_EQ(m_Manager->CircleCast({0, 0}, {1, 0}, -1, &hit, 1, 0.5f, kQueryNaN, -kQueryInf, kQueryInf), 1);
    EXPECT_NEAR(hit.fraction, 2.0f / 100000.0f, 1e-6f);

    dynamic_array<CircleCastRequest2D> requests(kMemTempAlloc);
    requests.push_back({7, {0, 0, 2}, {10, 0, 2}, 0.25f});
    requests.push_back({8, {0, 0, 0}, {10, 0, 0}, 0.25f});
    CircleCastResult2D results[2] = {};
    results[0].id = -1;
    EXPECT_EQ(m_Manager->BatchedCircleCasts(requests, results, -1, -1), 0);
    EXPECT_EQ(results[0].id, -1) << "a negative last index leaves no room";
    EXPECT_EQ(m_Manager->BatchedCircleCasts(requests, results, -1, 0), 1) << "stops after the last index";
    EXPECT_EQ(results[0].id, 7);
    EXPECT_EQ(results[1].id, 0);
    // The circle's centre at the hit, pushed out along the normal by the polygon skin.
    EXPECT_NEAR(results[0].point.x, 2.25f - GetPhysics2DPolygonRadius(), 0.03f);
    EXPECT_EQ(results[0].point.z, 2.0f);
    EXPECT_EQ(m_Manager->BatchedCircleCasts(requests, results, -1, 5), 2);
}

TEST_F(QueryTest, AThreeDimensionalRayMeetsCollidersInDepthOrderWhereItCrossesTheirPlanes)
{
    GameObject* back = Make("back", {2, 0, 4}, "BoxCollider2D");
    Get<BoxCollider2D>(back)->SetSize({10, 10});
    GameObject* front = Make("front", {0, 0, 0}, "BoxCollider2D");
    Get<BoxCollider2D>(front)->SetSize({10, 10});
    Make("start", {0, 0, -10}, "BoxCollider2D");
    Make("missed", {0, 30, 2}, "BoxCollider2D");
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    // From z = -10 towards +z, drifting in x: crosses z = 0 at x = 1 and z = 4 at x = 1.4.
    const Vector3f direction{0.1f, 0.0f, 1.0f};
    ASSERT_EQ(m_Manager->GetRayIntersection({0, 0, -10}, direction, -1, hits, 20.0f), 2)
        << "the collider at the start's depth is not crossed";
    EXPECT_EQ(hits[0].collider, Get<BoxCollider2D>(front));
    EXPECT_EQ(hits[1].collider, Get<BoxCollider2D>(back));
    EXPECT_NEAR(hits[0].point.x, 1.0f, 1e-4f);
    EXPECT_NEAR(hits[1].point.x, 1.4f, 1e-4f);
    EXPECT_NEAR(hits[0].fraction, 10.0499f / 20.0f, 1e-3f);
    EXPECT_EQ(hits[0].distance, hits[0].fraction);

    RaycastHit2D first;
    ASSERT_TRUE(m_Manager->GetRayIntersectionFirstHit({0, 0, 10}, {0, 0, -1}, -1, first, kQueryInf));
    EXPECT_EQ(first.collider, Get<BoxCollider2D>(back)) << "towards -z, the deepest first";
    EXPECT_FALSE(m_Manager->GetRayIntersectionFirstHit({0, 0, 10}, {1, 0, 0}, -1, first, kQueryInf)) << "no change in z";
}
} // namespace
} // namespace Physics2DTests
