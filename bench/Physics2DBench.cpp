// 2D physics: 1000 dynamic boxes falling onto a ground, stepped 200 times through the manager's fixed step
// (the world step, the contact report and the write-back into the boxes' Transforms) beside the same world
// built directly in Box2D and stepped with b2World::Step, then a plain loop copying every body's pose into a
// Transform; and the decomposition of a 64-point concave path (a star) into convex pieces beside the bare GLU
// tessellation of it into triangles. Both sides of each pair start from the same state and do the same steps.
#include <benchmark/benchmark.h>

#include <GL/glu.h>
#include <box2d/box2d.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Colliders/PolygonCollider2D.h"
#include "Runtime/Physics2D/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/World/Physics2DManager.h"
#include "Runtime/Physics2D/World/Physics2DState.h"
#include "Runtime/Player/TimeManager.h"
#include "bench/ObjectBenchRuntime.h"

namespace
{
constexpr int kBoxes = 1000;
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

void BoxesThroughTheManager(benchmark::State& state)
{
    std::vector<Quarn::GameObject*> objects;
    Quarn::GameObject* ground = CreateGameObjectWithComponents("ground", "Transform", "BoxCollider2D", nullptr);
    static_cast<BoxCollider2D*>(ground->FindComponentOfExactClass(BoxCollider2D::kClassID))->SetSize({60.0f, 1.0f});
    objects.push_back(ground);
    for (int i = 0; i < kBoxes; ++i)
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
    state.SetItemsProcessed(state.iterations() * kBoxes);
    DestroyAll(objects);
}

void BoxesThroughBareBox2D(benchmark::State& state)
{
    std::vector<Quarn::GameObject*> objects;
    std::vector<Quarn::Transform*> transforms;
    b2World world(b2Vec2(0.0f, -9.81f));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2PolygonShape groundShape;
    groundShape.SetAsBox(30.0f, 0.5f);
    ground->CreateFixture(&groundShape, 0.0f);
    std::vector<b2Body*> bodies;
    for (int i = 0; i < kBoxes; ++i)
    {
        b2BodyDef definition;
        definition.type = b2_dynamicBody;
        definition.position = BoxStart(i);
        b2Body* body = world.CreateBody(&definition);
        b2PolygonShape shape;
        shape.SetAsBox(0.5f, 0.5f);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 1.0f;
        fixture.friction = 0.4f;
        body->CreateFixture(&fixture);
        bodies.push_back(body);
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
    state.SetItemsProcessed(state.iterations() * kBoxes);
    DestroyAll(objects);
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

void DecomposeConcavePath(benchmark::State& state)
{
    Polygon2D polygon;
    polygon.SetPathCount(1);
    polygon.SetPath(0, Star());
    Matrix4x4f identity;
    identity.SetIdentity();
    std::vector<b2PolygonShape> shapes;
    for (auto _ : state)
    {
        shapes.clear();
        benchmark::DoNotOptimize(PolygonCollider2D::DecomposePaths(polygon, identity, {0.0f, 0.0f}, 0.01f, shapes));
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
    const Polygon2D::Path star = Star();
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
}
} // namespace

BENCHMARK(BoxesThroughTheManager)->Iterations(kSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BoxesThroughBareBox2D)->Iterations(kSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(DecomposeConcavePath)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareGluTessellation)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    StartRuntime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
