// 2D physics: 250 to 4000 dynamic boxes falling onto a ground, stepped 200 times through the manager's fixed
// step (the world step, the contact report and the write-back into the boxes' Transforms) beside the same world
// built directly in Box2D and stepped with b2World::Step, then a plain loop copying every body's pose into a
// Transform; each run of either side starts from a world of its own. Adding 1000 and 8000 boxes between two
// steps (the time per box stays flat). Destroying piles of 250 to 8000 resting
// boxes whose colliders touch their neighbours (the time per box stays flat). And the decomposition of a
// concave path (a 64-point star, and a 32000-point wavy outline) into convex pieces, and the tessellator's
// triangles-only cut of the outline, beside the bare GLU tessellation of it into triangles. Both sides of each pair start from the same state and do the same steps.
#include <benchmark/benchmark.h>

#include <GL/glu.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Platform/Tessellator/PolygonTessellator.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/PolygonCollider2D.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"
#include "Runtime/Player/TimeManager.h"
#include "bench/ObjectBenchRuntime.h"

namespace
{
constexpr int kSteps = 200;
constexpr float kStep = 0.02f;

Physics2DManager* gManager = nullptr;

template <class T> T* NewManager(int slot)
{
    auto* manager = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    SetManagerInSlot(slot, manager);
    return manager;
}

/// The object model with the 2D physics manager published and known to the world's record, and the time
/// manager and 2D settings in their slots.
void StartRuntime()
{
    StartObjectBenchRuntime();
    gManager = QUARN_NEW(Physics2DManager, kMemPhysics2D)();
    SetIPhysics2D(gManager);
    GetPhysics2DState()->manager = gManager;
    NewManager<TimeManager>(kTimeManagerSlot)->SetFixedTimestep(kStep);
    NewManager<Physics2DSettings>(kPhysics2DSettingsSlot);
}

/// The box at `i` of a 25-wide grid above the ground, every other row shifted by half a box.
b2Vec2 BoxStart(int i)
{
    const int row = i / 25;
    return {float(i % 25) * 1.1f - 13.0f + (row % 2) * 0.5f, 1.0f + float(row) * 1.1f};
}

void DestroyAll(const std::vector<Quarn::GameObject*>& objects)
{
    for (Quarn::GameObject* go : objects)
        DestroyObjectWithChecks(go, false);
}

/// Every run of the engine's side starts from a world of its own, as the bare side's does.
void StartFreshWorld()
{
    Physics2DState* record = GetPhysics2DState();
    record->DestroyWorld();
    record->CreateWorld(b2Vec2(0.0f, -9.81f));
}

void BoxesThroughTheManager(benchmark::State& state)
{
    const int boxes = int(state.range(0));
    StartFreshWorld();
    std::vector<Quarn::GameObject*> objects;
    Quarn::GameObject* ground = CreateGameObjectWithComponents("ground", "Transform", "BoxCollider2D", nullptr);
    static_cast<BoxCollider2D*>(ground->FindComponentOfExactClass(BoxCollider2D::kClassID))->SetSize({60.0f, 1.0f});
    objects.push_back(ground);
    for (int i = 0; i < boxes; ++i)
    {
        // Placed first, so the body starts at the Transform's pose.
        Quarn::GameObject* go = CreateGameObjectWithComponents("box", "Transform", nullptr);
        const b2Vec2 start = BoxStart(i);
        static_cast<Quarn::Transform*>(go->FindTransform())->SetPosition({start.x, start.y, 0.0f});
        AddComponent(go, Rigidbody2D::kClassID, nullptr, nullptr);
        AddComponent(go, BoxCollider2D::kClassID, nullptr, nullptr);
        objects.push_back(go);
        const b2Body* body = static_cast<Rigidbody2D*>(go->FindComponentOfExactClass(Rigidbody2D::kClassID))->GetBody();
        if (body == nullptr || (body->GetPosition() - start).LengthSquared() > 1e-6f)
        {
            state.SkipWithError("a box's body is not where its Transform is");
            DestroyAll(objects);
            return;
        }
    }
    for (auto _ : state)
        gManager->FixedUpdate();
    state.SetItemsProcessed(state.iterations() * boxes);
    DestroyAll(objects);
}

/// The boxes of a pile's row.
constexpr int kPileColumns = 50;

/// `boxes` boxes (a body, then its box) standing edge to edge in rows from just above the ground.
void AddPileBoxes(int boxes, std::vector<Quarn::GameObject*>& objects)
{
    for (int i = 0; i < boxes; ++i)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents("box", "Transform", nullptr);
        static_cast<Quarn::Transform*>(go->FindTransform())
            ->SetPosition({float(i % kPileColumns) - 25.0f, 1.0f + float(i / kPileColumns), 0.0f});
        AddComponent(go, Rigidbody2D::kClassID, nullptr, nullptr);
        AddComponent(go, BoxCollider2D::kClassID, nullptr, nullptr);
        objects.push_back(go);
    }
}

/// Adding boxes (a body, then its box) to a fresh world between two steps: each collider makes its fixture
/// once, so the cost per box stays flat from 1000 to 8000.
void AddBoxesBetweenSteps(benchmark::State& state)
{
    const int boxes = int(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        StartFreshWorld();
        std::vector<Quarn::GameObject*> objects;
        objects.reserve(size_t(boxes));
        state.ResumeTiming();
        AddPileBoxes(boxes, objects);
        state.PauseTiming();
        DestroyAll(objects);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * boxes);
}

/// The ground of the bare side: a static box 60 wide.
void AddBareGround(b2World& world)
{
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2PolygonShape groundShape;
    groundShape.SetAsBox(30.0f, 0.5f);
    ground->CreateFixture(&groundShape, 0.0f);
}

/// A dynamic unit box of the bare side at `position`, with the engine's default friction and polygon skin.
b2Body* AddBareBox(b2World& world, const b2Vec2& position)
{
    b2BodyDef definition;
    definition.type = b2_dynamicBody;
    definition.position = position;
    b2Body* body = world.CreateBody(&definition);
    b2PolygonShape shape;
    shape.SetAsBox(0.5f, 0.5f);
    shape.m_radius = 0.01f;
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = 1.0f;
    fixture.friction = 0.4f;
    body->CreateFixture(&fixture);
    return body;
}

void BoxesThroughBareBox2D(benchmark::State& state)
{
    const int boxes = int(state.range(0));
    std::vector<Quarn::GameObject*> objects;
    std::vector<Quarn::Transform*> transforms;
    b2World world(b2Vec2(0.0f, -9.81f));
    AddBareGround(world);
    std::vector<b2Body*> bodies;
    for (int i = 0; i < boxes; ++i)
    {
        bodies.push_back(AddBareBox(world, BoxStart(i)));
        Quarn::GameObject* go = CreateGameObjectWithComponents("box", "Transform", nullptr);
        objects.push_back(go);
        transforms.push_back(static_cast<Quarn::Transform*>(go->FindTransform()));
    }
    for (auto _ : state)
    {
        world.Step(kStep, 8, 3);
        for (size_t i = 0; i < bodies.size(); ++i)
        {
            const b2Vec2& p = bodies[i]->GetPosition();
            const float half = bodies[i]->GetAngle() * 0.5f;
            transforms[i]->SetPositionAndRotation({p.x, p.y, 0.0f}, Quaternionf{0.0f, 0.0f, std::sin(half), std::cos(half)});
        }
    }
    state.SetItemsProcessed(state.iterations() * boxes);
    DestroyAll(objects);
}

/// A pile of boxes standing edge to edge in columns on a ground, stepped once so that every neighbour's
/// contact touches; then the time of destroying them all, per box.
void DestroyRestingPile(benchmark::State& state)
{
    const int boxes = int(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        StartFreshWorld();
        std::vector<Quarn::GameObject*> objects;
        Quarn::GameObject* ground = CreateGameObjectWithComponents("ground", "Transform", "BoxCollider2D", nullptr);
        static_cast<BoxCollider2D*>(ground->FindComponentOfExactClass(BoxCollider2D::kClassID))->SetSize({60.0f, 1.0f});
        AddPileBoxes(boxes, objects);
        gManager->FixedUpdate();
        const int32_t pairs = GetPhysics2DState()->listener.GetTable().size();
        if (pairs < boxes)
        {
            state.SkipWithError("the pile's boxes do not touch");
            DestroyAll(objects);
            DestroyObjectWithChecks(ground, false);
            return;
        }
        state.counters["pairs"] = double(pairs);
        state.ResumeTiming();
        DestroyAll(objects);
        state.PauseTiming();
        DestroyObjectWithChecks(ground, false);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * boxes);
}

/// The same pile built in a world of Box2D's own and stepped once, then the time of destroying its bodies.
void DestroyRestingPileInBareBox2D(benchmark::State& state)
{
    const int boxes = int(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        auto world = std::make_unique<b2World>(b2Vec2(0.0f, -9.81f));
        AddBareGround(*world);
        std::vector<b2Body*> bodies;
        for (int i = 0; i < boxes; ++i)
            bodies.push_back(AddBareBox(*world, b2Vec2(float(i % kPileColumns) - 25.0f, 1.0f + float(i / kPileColumns))));
        world->Step(kStep, 8, 3);
        state.counters["contacts"] = double(world->GetContactCount());
        state.ResumeTiming();
        for (b2Body* body : bodies)
            world->DestroyBody(body);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * boxes);
}

/// A 32-armed star: 64 points alternating between radius 4 and 2.
Polygon2D::Path Star()
{
    Polygon2D::Path path;
    for (int k = 0; k < 64; ++k)
    {
        const float angle = 6.2831855f * float(k) / 64.0f;
        const float radius = k % 2 == 0 ? 4.0f : 2.0f;
        path.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return path;
}

/// A wavy closed outline of `count` points about a circle of radius 100, far enough apart not to weld.
Polygon2D::Path WavyOutline(int count)
{
    Polygon2D::Path path;
    for (int k = 0; k < count; ++k)
    {
        const float angle = 6.2831855f * float(k) / float(count);
        const float radius = 100.0f + 8.0f * std::sin(37.0f * angle) + 2.0f * std::sin(401.0f * angle);
        path.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return path;
}

/// The star for an argument of 64, else the wavy outline of that many points.
Polygon2D::Path ConcavePath(int count)
{
    return count == 64 ? Star() : WavyOutline(count);
}

void DecomposeConcavePath(benchmark::State& state)
{
    Polygon2D polygon;
    polygon.SetPathCount(1);
    polygon.SetPath(0, ConcavePath(int(state.range(0))));
    Matrix4x4f identity;
    identity.SetIdentity();
    std::vector<b2PolygonShape> shapes;
    for (auto _ : state)
    {
        shapes.clear();
        benchmark::DoNotOptimize(PolygonCollider2D::DecomposePaths(polygon, identity, {0.0f, 0.0f}, 0.01f, shapes));
    }
    state.counters["pieces"] = double(shapes.size());
}

/// The tessellator's triangles-only cut (as the sprite outline's mesh takes it) of the same path: no merging.
void TessellateTrianglesOnly(benchmark::State& state)
{
    const Polygon2D::Path path = ConcavePath(int(state.range(0)));
    for (auto _ : state)
    {
        PolygonTessellator tessellator;
        tessellator.AddContour(&path.data()->x, int(path.size()));
        benchmark::DoNotOptimize(tessellator.Tessellate(3));
        state.counters["triangles"] = double(tessellator.GetPolygonCount());
    }
}

using GluCallback = void (*)();
void CollectVertex(void* vertex, void* data)
{
    static_cast<std::vector<int>*>(data)->push_back(int(reinterpret_cast<intptr_t>(vertex)));
}
void KeepEdgeFlag(GLboolean, void*) {}

void BareGluTessellation(benchmark::State& state)
{
    const Polygon2D::Path star = ConcavePath(int(state.range(0)));
    std::vector<double> coords;
    for (const Vector2f& point : star)
        coords.insert(coords.end(), {double(point.x), double(point.y), 0.0});
    std::vector<int> triangles;
    for (auto _ : state)
    {
        triangles.clear();
        GLUtesselator* tess = gluNewTess();
        gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
        gluTessNormal(tess, 0.0, 0.0, 1.0);
        gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<GluCallback>(&CollectVertex));
        gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<GluCallback>(&KeepEdgeFlag));
        gluTessBeginPolygon(tess, &triangles);
        gluTessBeginContour(tess);
        for (size_t i = 0; i < star.size(); ++i)
            gluTessVertex(tess, &coords[3 * i], reinterpret_cast<void*>(intptr_t(i)));
        gluTessEndContour(tess);
        gluTessEndPolygon(tess);
        gluDeleteTess(tess);
        benchmark::DoNotOptimize(triangles.data());
    }
    state.counters["triangles"] = double(triangles.size() / 3);
}
} // namespace

BENCHMARK(BoxesThroughTheManager)->Iterations(kSteps)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BoxesThroughBareBox2D)->Iterations(kSteps)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(AddBoxesBetweenSteps)->Iterations(3)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(DestroyRestingPile)->Iterations(3)->Arg(250)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(DestroyRestingPileInBareBox2D)->Iterations(3)->Arg(250)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(DecomposeConcavePath)->Arg(64)->Arg(32000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TessellateTrianglesOnly)->Arg(32000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareGluTessellation)->Arg(64)->Arg(32000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    StartRuntime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
