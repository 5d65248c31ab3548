// Colliders: the body a collider's fixtures go to, the shapes built under scale and offsets, welding, the
// polygon decomposition and its validity test, and the load repairs.
#include <dlfcn.h>

#include <cstring>
#include <limits>
#include <string>

#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Physics2D/Core/Colliders/PolygonValidity.h"
#include "Runtime/Physics2D/Core/Tests/Physics2DTestSupport.h"

namespace Physics2DTests
{
/// The library's fixtures taken off their bodies (the hook at the end of this file counts them).
int gFixturesDestroyed = 0;
int gFixturesCreated = 0;

namespace
{
using ColliderTest = Physics2DFixture;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Polygon2D::Path Circle(int count, float radius, float cx = 0.0f)
{
    Polygon2D::Path path;
    for (int k = 0; k < count; ++k)
    {
        const float angle = 6.2831855f * float(k) / float(count);
        path.push_back({cx + radius * std::cos(angle), radius * std::sin(angle)});
    }
    return path;
}

float TotalArea(const Collider2D& collider)
{
    float area = 0.0f;
    for (const b2Fixture* fixture : collider.GetFixtures())
    {
        b2MassData data;
        fixture->GetShape()->ComputeMass(&data, 1.0f);
        area += data.mass;
    }
    return area;
}

TEST_F(ColliderTest, FixturesGoToTheNearestRigidbodyOrTheGroundBody)
{
    GameObject* parent = Make("parent", {1, 0, 0}, "Rigidbody2D");
    GameObject* child = Make("child", {0, 0, 0}, "BoxCollider2D");
    GameObject* loose = Make("loose", {0, 0, 0}, "CircleCollider2D");
    TransformOf(child)->SetParent(TransformOf(parent));
    BoxCollider2D* box = Get<BoxCollider2D>(child);
    ASSERT_EQ(box->GetFixtures().size(), 1u);
    EXPECT_EQ(box->GetAttachedBody(), Get<Rigidbody2D>(parent)->GetBody()) << "reparenting moved the fixtures";
    EXPECT_EQ(box->GetAttachedRigidbody(false), Get<Rigidbody2D>(parent));
    EXPECT_EQ(Get<CircleCollider2D>(loose)->GetAttachedBody(), GetPhysics2DGroundBody());
    EXPECT_EQ(Get<CircleCollider2D>(loose)->GetAttachedRigidbody(false), nullptr);

    // Moving the rigidbody's own object leaves the fixtures; moving a collider without one rebuilds them.
    const b2Fixture* fixture = box->GetFixtures()[0];
    TransformOf(parent)->SetPosition({4, 2, 0});
    EXPECT_EQ(box->GetFixtures()[0], fixture);
    TransformOf(loose)->SetPosition({4, 2, 0});
    const auto* circle = static_cast<const b2CircleShape*>(Get<CircleCollider2D>(loose)->GetFixtures()[0]->GetShape());
    EXPECT_FLOAT_EQ(circle->m_p.x, 4.0f) << "the ground body's fixture was made again in world space";

    // The rigidbody going away hands the fixtures to the ground body.
    DestroyObjectWithChecks(Get<Rigidbody2D>(parent), false);
    ASSERT_EQ(box->GetFixtures().size(), 1u);
    EXPECT_EQ(box->GetAttachedBody(), GetPhysics2DGroundBody());
}

// A tiny circle far from its rigidbody's centre would leave the body an inertia that the library's moving of
// the mass centre cancels to zero (it asserts on that): such a shape is not created, and a normal one still is.
TEST_F(ColliderTest, AShapeLeavingItsBodyNoRotationalInertiaIsNotCreated)
{
    GameObject* far = Make("far", {0, 0, 0}, "Rigidbody2D", "CircleCollider2D");
    CircleCollider2D* speck = Get<CircleCollider2D>(far);
    speck->SetRadius(1e-4f);
    speck->SetOffset({100000.0f, 0.0f});
    EXPECT_TRUE(speck->GetFixtures().empty());
    speck->SetRadius(0.5f);
    speck->SetOffset({1.0f, 0.0f});
    EXPECT_EQ(speck->GetFixtures().size(), 1u);
    EXPECT_GT(Get<Rigidbody2D>(far)->GetBody()->GetInertia(), 0.0f);
}

// The check above is skipped for a body without rotation or one that is kinematic, so such a body may hold a
// speck; turning rotation on or making it dynamic later goes through the library's own mass reset, which
// asserts on that inertia. The body takes the mass rule's inertia instead.
TEST_F(ColliderTest, ABodyGivenRotationLaterWithAShapeLeavingNoInertiaKeepsAPositiveOne)
{
    const struct
    {
        const char* name;
        void (*hold)(Rigidbody2D&);
        void (*release)(Rigidbody2D&);
    } cases[] = {
        {"frozen rotation", [](Rigidbody2D& body) { body.SetConstraints(4); },
         [](Rigidbody2D& body) { body.SetConstraints(0); }},
        {"kinematic", [](Rigidbody2D& body) { body.SetIsKinematic(true); },
         [](Rigidbody2D& body) { body.SetIsKinematic(false); }},
    };
    for (const auto& each : cases)
    {
        GameObject* far = Make(each.name, {0, 0, 0}, "Rigidbody2D");
        Rigidbody2D* body = Get<Rigidbody2D>(far);
        each.hold(*body);
        std::string error;
        auto* speck = static_cast<CircleCollider2D*>(AddComponent(far, CircleCollider2D::kClassID, nullptr, &error));
        ASSERT_NE(speck, nullptr) << each.name << ": " << error;
        speck->SetRadius(1e-4f);
        speck->SetOffset({100000.0f, 0.0f});
        ASSERT_EQ(speck->GetFixtures().size(), 1u) << each.name << ": the speck is allowed while it cannot turn";
        const float density = speck->GetFixtures()[0]->GetDensity();
        each.release(*body);
        EXPECT_EQ(body->GetBody()->GetType(), b2_dynamicBody) << each.name;
        EXPECT_FALSE(body->GetBody()->IsFixedRotation()) << each.name;
        EXPECT_GT(body->GetBody()->GetInertia(), 0.0f) << each.name;
        EXPECT_GT(body->GetBody()->GetMass(), 0.0f) << each.name;
        EXPECT_EQ(speck->GetFixtures()[0]->GetDensity(), density) << each.name;
    }
}

// A speck beside a larger shape leaves the body inertia enough; the larger one going away would leave the
// library's own reset with the speck alone.
TEST_F(ColliderTest, ASpeckLeftAloneOnItsBodyKeepsAPositiveInertia)
{
    GameObject* body = Make("body", {0, 0, 0}, "Rigidbody2D", "BoxCollider2D");
    GameObject* far = Make("far", {0, 0, 0}, "CircleCollider2D");
    TransformOf(far)->SetParent(TransformOf(body));
    CircleCollider2D* speck = Get<CircleCollider2D>(far);
    speck->SetRadius(1e-4f);
    speck->SetOffset({100000.0f, 0.0f});
    ASSERT_EQ(speck->GetFixtures().size(), 1u) << "the box gives the body its inertia";
    DestroyObjectWithChecks(Get<BoxCollider2D>(body), false);
    ASSERT_EQ(speck->GetFixtures().size(), 1u);
    EXPECT_GT(Get<Rigidbody2D>(body)->GetBody()->GetInertia(), 0.0f);
    EXPECT_GT(speck->GetFixtures()[0]->GetDensity(), 0.0f);
}

TEST_F(ColliderTest, ScaleShapesTheFixtures)
{
    GameObject* flat = Make("flat", {0, 0, 0}, "BoxCollider2D");
    TransformOf(flat)->SetLocalScale({0, 1, 1});
    EXPECT_TRUE(Get<BoxCollider2D>(flat)->GetFixtures().empty()) << "zero area: no fixture";
    TransformOf(flat)->SetLocalScale({2, 1, 1});
    ASSERT_EQ(Get<BoxCollider2D>(flat)->GetFixtures().size(), 1u);
    EXPECT_NEAR(TotalArea(*Get<BoxCollider2D>(flat)), 2.0f, 1e-4f);

    GameObject* ball = Make("ball", {0, 0, 0}, "CircleCollider2D");
    TransformOf(ball)->SetLocalScale({2, -3, 1});
    ASSERT_EQ(Get<CircleCollider2D>(ball)->GetFixtures().size(), 1u);
    EXPECT_FLOAT_EQ(Get<CircleCollider2D>(ball)->GetFixtures()[0]->GetShape()->m_radius, 1.5f);

    // A rotated, non-uniformly scaled parent shears a box into a parallelogram that is still valid.
    GameObject* parent = Make("parent", {0, 0, 0});
    TransformOf(parent)->SetLocalScale({3, 1, 1});
    GameObject* child = Make("child", {0, 0, 0}, "BoxCollider2D");
    TransformOf(child)->SetParent(TransformOf(parent));
    TransformOf(child)->SetLocalScale({1, 1, 1});
    TransformOf(child)->SetLocalRotation({0, 0, std::sin(0.3f), std::cos(0.3f)});
    ASSERT_EQ(Get<BoxCollider2D>(child)->GetFixtures().size(), 1u);
    EXPECT_NEAR(TotalArea(*Get<BoxCollider2D>(child)), 3.0f, 1e-3f);
}

TEST_F(ColliderTest, EdgePointsAreWeldedAndTheLineIsSolidFromBothSides)
{
    GameObject* ramp = Make("ramp", {0, 0, 0}, "EdgeCollider2D");
    EdgeCollider2D* edge = Get<EdgeCollider2D>(ramp);
    const Vector2f points[] = {{0, 0}, {0.001f, 0}, {1, 0}};
    ASSERT_TRUE(edge->SetPoints(points, 3));
    EXPECT_EQ(edge->GetKeptPointCount(), 2);
    EXPECT_EQ(edge->GetFixtures().size(), 1u);
    EXPECT_FALSE(edge->SetPoints(points, 1));
    EXPECT_EQ(edge->GetPoints().size(), 3u);

    const Vector2f line[] = {{-5, 0}, {5, 0}};
    edge->SetPoints(line, 2);
    GameObject* above = Make("above", {0, 1, 0}, "Rigidbody2D", "BoxCollider2D");
    GameObject* below = Make("below", {2, -1, 0}, "Rigidbody2D", "BoxCollider2D");
    Get<Rigidbody2D>(below)->SetGravityScale(-1.0f);
    Step(60);
    EXPECT_GT(TransformOf(above)->GetPosition().y, 0.4f) << "lands on the line from above";
    EXPECT_LT(TransformOf(below)->GetPosition().y, -0.4f) << "and from below";
}

TEST_F(ColliderTest, PolygonPathsBecomeConvexPiecesOfAtMostEightVertices)
{
    GameObject* go = Make("polygon", {0, 0, 0}, "PolygonCollider2D");
    PolygonCollider2D* polygon = Get<PolygonCollider2D>(go);
    polygon->SetPath(0, Circle(20, 2.0f));
    ASSERT_GE(polygon->GetFixtures().size(), 2u);
    for (const b2Fixture* fixture : polygon->GetFixtures())
        EXPECT_LE(static_cast<const b2PolygonShape*>(fixture->GetShape())->m_count, 8);
    EXPECT_NEAR(TotalArea(*polygon), 10.0f * 4.0f * std::sin(6.2831855f / 20.0f), 1e-3f);

    polygon->SetPath(0, Circle(8, 1.0f));
    EXPECT_EQ(polygon->GetFixtures().size(), 1u) << "a convex path of 8 points stays one piece";

    // A star drawn as one path: its centre is covered twice, a hole.
    Polygon2D::Path star;
    for (int k = 0; k < 5; ++k)
        star.push_back({std::sin(6.2831855f * float(2 * k) / 5.0f), std::cos(6.2831855f * float(2 * k) / 5.0f)});
    polygon->SetPath(0, star);
    ASSERT_FALSE(polygon->GetFixtures().empty());
    EXPECT_FALSE(polygon->OverlapPoint({0.0f, 0.0f}));
    EXPECT_TRUE(polygon->OverlapPoint({0.0f, 0.9f}));
}

TEST_F(ColliderTest, AStoredPathIsCutOnceAndItsPiecesFollowScaleAndPlace)
{
    // A wavy outline of 4000 points on a body, scaled three times, then a path on the ground body moved.
    Polygon2D::Path outline;
    for (int k = 0; k < 4000; ++k)
    {
        const float angle = 6.2831855f * float(k) / 4000.0f;
        const float radius = 10.0f + 1.5f * std::sin(23.0f * angle);
        outline.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    m_Settings->SetGravity({0.0f, 0.0f});
    GameObject* go = Make("outline", {0, 0, 0}, "Rigidbody2D", "PolygonCollider2D");
    PolygonCollider2D* polygon = Get<PolygonCollider2D>(go);
    polygon->SetPath(0, outline);
    const uint32_t cuts = polygon->GetDecompositionCount();
    const size_t pieces = polygon->GetFixtures().size();
    const float area = TotalArea(*polygon);
    ASSERT_GT(pieces, 100u);
    for (const Vector3f& scale : {Vector3f{2, 2, 1}, Vector3f{0.5f, 3, 1}, Vector3f{1, 1, 1}})
    {
        TransformOf(go)->SetLocalScale(scale);
        EXPECT_EQ(polygon->GetFixtures().size(), pieces) << scale.x << " x " << scale.y;
        EXPECT_NEAR(TotalArea(*polygon), area * scale.x * scale.y, area * scale.x * scale.y * 1e-4f);
    }
    EXPECT_EQ(polygon->GetDecompositionCount(), cuts) << "the pieces were cut once";

    polygon->SetOffset({1, 0});
    EXPECT_EQ(polygon->GetDecompositionCount(), cuts + 1) << "a new offset cuts again";
    outline[7].x += 0.5f;
    polygon->SetPath(0, outline);
    EXPECT_EQ(polygon->GetDecompositionCount(), cuts + 2) << "so do new points";

    // Without a body the pieces follow every move; a move that carries the path out of range leaves it out.
    GameObject* loose = Make("loose", {0, 0, 0}, "PolygonCollider2D");
    PolygonCollider2D* ground = Get<PolygonCollider2D>(loose);
    ground->SetPath(0, Circle(20, 2.0f));
    const uint32_t groundCuts = ground->GetDecompositionCount();
    const float groundArea = TotalArea(*ground);
    TransformOf(loose)->SetPosition({5, 5, 0});
    TransformOf(loose)->SetRotation({0, 0, std::sin(0.4f), std::cos(0.4f)});
    EXPECT_NEAR(TotalArea(*ground), groundArea, 1e-3f);
    EXPECT_TRUE(ground->OverlapPoint({5.0f, 6.9f}));
    EXPECT_EQ(ground->GetDecompositionCount(), groundCuts);
    TransformOf(loose)->SetPosition({2000000, 0, 0});
    EXPECT_TRUE(ground->GetFixtures().empty());
    TransformOf(loose)->SetPosition({0, 0, 0});
    EXPECT_NEAR(TotalArea(*ground), groundArea, 1e-3f);
    EXPECT_EQ(ground->GetDecompositionCount(), groundCuts + 2) << "out of range and back: two new cuts";
}

TEST_F(ColliderTest, APathWithAFarOrNonFinitePointIsLeftOut)
{
    GameObject* go = Make("polygon", {0, 0, 0}, "PolygonCollider2D");
    PolygonCollider2D* polygon = Get<PolygonCollider2D>(go);
    for (float bad : {2000000.0f, kNaN})
    {
        Polygon2D::Path path = Circle(6, 1.0f);
        path[2].x = bad;
        polygon->SetPath(0, path);
        EXPECT_TRUE(polygon->GetFixtures().empty());
        polygon->GetPoly().SetPathCount(2);
        polygon->SetPath(1, Circle(6, 1.0f, 5.0f));
        EXPECT_EQ(polygon->GetFixtures().size(), 1u) << "the other path is kept";
        polygon->GetPoly().SetPathCount(1);
    }
    polygon->GetPoly().SetPathCount(2);
    polygon->SetPath(0, Polygon2D::Path());
    polygon->SetPath(1, Circle(6, 1.0f));
    EXPECT_TRUE(polygon->GetFixtures().empty()) << "path 0 must have more than two points";
}

TEST(PolygonValidity, RefusesWhatTheLibraryWouldRefuse)
{
    const Vector2f square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vector2f welded[] = {{0, 0}, {0.001f, 0}, {0, 0.001f}};
    const Vector2f line[] = {{0, 0}, {1, 0}, {2, 0}};
    const Vector2f sliver[] = {{0, 0}, {1, 0}, {0.5f, 1e-7f}};
    const Vector2f huge[] = {{-1e30f, -1e30f}, {1e30f, -1e30f}, {0, 1e30f}};
    struct
    {
        const Vector2f* points;
        int count;
        bool valid;
    } cases[] = {{square, 4, true}, {square, 2, false}, {welded, 3, false},
                 {line, 3, false},  {sliver, 3, false}, {huge, 3, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsValidPolygon(c.points, c.count), c.valid);
}

TEST_F(ColliderTest, LoadedDensityAndOffsetAreRepaired)
{
    GameObject* go = Make("box", {0, 0, 0}, "BoxCollider2D");
    BoxCollider2D* box = Get<BoxCollider2D>(go);
    for (auto [density, expected] : {std::pair{-3.0f, 0.0f}, std::pair{2e6f, 1e6f}, std::pair{kNaN, 1.0f}})
    {
        box->SetDensity(density);
        box->CheckConsistency();
        EXPECT_FLOAT_EQ(box->GetDensity(), expected);
    }
    box->SetOffsetWithoutRebuild({kNaN, 1.0f});
    box->CheckConsistency();
    EXPECT_EQ(box->GetOffset().x, 0.0f);
    EXPECT_EQ(box->GetOffset().y, 0.0f);
}

// A stored path whose point count the bytes cannot hold (0x7FFFFFFF) fails the read (the reader refuses the
// count before allocating), and the collider takes a new path afterwards.
TEST_F(ColliderTest, AStoredPathCountBeyondTheDataFailsTheReadCleanly)
{
    GameObject* go = Make("hero", {0, 0, 0}, "PolygonCollider2D");
    PolygonCollider2D* polygon = Get<PolygonCollider2D>(go);
    ASSERT_EQ(polygon->GetPoly().GetTotalPointCount(), 5u);
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    polygon->TransferWrite(writer);
    ASSERT_TRUE(writer.FinishWriting());
    std::vector<uint8_t> bytes(sink.GetSize());
    MemoryCacherReadBlocks whole(sink.GetBlocks(), int32_t(sink.GetSize()), BlockMemoryCacheWriter::kBlockSize);
    whole.ReadRange(bytes.data(), 0, bytes.size());
    // The one path: its count 5, then the first point (0, 1).
    const uint32_t pattern[3] = {5u, 0u, 0x3F800000u};
    size_t at = bytes.size();
    for (size_t i = 0; i + sizeof(pattern) <= bytes.size(); i += 4)
        if (std::memcmp(bytes.data() + i, pattern, sizeof(pattern)) == 0)
            at = i;
    ASSERT_LT(at, bytes.size());
    const uint8_t huge[4] = {0xFF, 0xFF, 0xFF, 0x7F};
    for (size_t k = 0; k < 4; ++k)
        sink.GetBlocks()[(at + k) / BlockMemoryCacheWriter::kBlockSize][(at + k) % BlockMemoryCacheWriter::kBlockSize] = huge[k];

    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(sink.GetSize()), BlockMemoryCacheWriter::kBlockSize);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, sink.GetSize());
    polygon->TransferRead(reader);
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_LE(polygon->GetPoly().GetTotalPointCount(), 5u);
    polygon->CheckConsistency();
    polygon->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    const Vector2f square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    polygon->GetPoly().SetPathCount(1);
    polygon->GetPoly().SetPath(0, square, 4);
    polygon->Create(nullptr);
    EXPECT_EQ(polygon->GetFixtures().size(), 1u);
}

// A collider added to a body, or on its own to the ground, makes its fixtures once: none is taken off and made
// again, so adding n colliders between two steps costs the library n proxy insertions and no searches.
TEST_F(ColliderTest, AddingCollidersMakesEachFixtureOnce)
{
    constexpr int kCount = 300;
    struct Case
    {
        const char* name;
        ClassIDType first;
        ClassIDType second;
        ClassIDType collider;
        /// Fixtures taken off a body for each object: a box made before its body moves off the ground once.
        int removalsEach;
    };
    const Case cases[] = {
        {"a body, then its box", Rigidbody2D::kClassID, BoxCollider2D::kClassID, BoxCollider2D::kClassID, 0},
        {"a circle on the ground", CircleCollider2D::kClassID, 0, CircleCollider2D::kClassID, 0},
        {"a polygon on the ground", PolygonCollider2D::kClassID, 0, PolygonCollider2D::kClassID, 0},
        {"a box, then its body", BoxCollider2D::kClassID, Rigidbody2D::kClassID, BoxCollider2D::kClassID, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<GameObject*> objects;
        gFixturesDestroyed = 0;
        gFixturesCreated = 0;
        for (int i = 0; i < kCount; ++i)
        {
            GameObject* go = Make("piece", {float(i % 30) * 2.0f, float(i / 30) * 2.0f, 0.0f});
            AddComponent(go, c.first, nullptr, nullptr);
            if (c.second != 0)
                AddComponent(go, c.second, nullptr, nullptr);
            objects.push_back(go);
        }
        EXPECT_EQ(gFixturesDestroyed, c.removalsEach * kCount);
        EXPECT_EQ(gFixturesCreated, (1 + c.removalsEach) * kCount);
        for (GameObject* go : objects)
        {
            const Collider2D* collider = static_cast<const Collider2D*>(go->FindComponentOfExactClass(c.collider));
            ASSERT_NE(collider, nullptr);
            ASSERT_EQ(collider->GetFixtures().size(), 1u);
            const Rigidbody2D* body = Get<Rigidbody2D>(go);
            EXPECT_EQ(collider->GetAttachedBody(), body != nullptr ? body->GetBody() : GetPhysics2DGroundBody());
        }
        for (GameObject* go : objects)
            DestroyObjectWithChecks(go, false);
    }
}
} // namespace
} // namespace Physics2DTests

// Every fixture the library takes off a body costs it a search of the proxies moved since the last step, so
// the count of these calls while colliders are added is what keeps the adds linear. The library's own
// function is found behind this one and called on.
void b2Body::DestroyFixture(b2Fixture* fixture)
{
    using Destroy = void (*)(b2Body*, b2Fixture*);
    static const Destroy library = reinterpret_cast<Destroy>(dlsym(RTLD_NEXT, "_ZN6b2Body14DestroyFixtureEP9b2Fixture"));
    ++Physics2DTests::gFixturesDestroyed;
    library(this, fixture);
}


b2Fixture* b2Body::CreateFixture(const b2FixtureDef* definition)
{
    using Create = b2Fixture* (*)(b2Body*, const b2FixtureDef*);
    static const Create library = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "_ZN6b2Body13CreateFixtureEPK12b2FixtureDef"));
    ++Physics2DTests::gFixturesCreated;
    return library(this, definition);
}
