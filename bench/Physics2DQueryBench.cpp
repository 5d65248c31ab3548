// 2D queries: 10000 ray casts through the manager's ray cast into a world of 1000 static boxes beside the same
// rays through bare b2World::RayCast with a callback that collects every fixture (as the manager's ray core
// does), and 1000 circle casts through the manager beside a bare loop of b2World::QueryAABB over each swept box
// and b2TimeOfImpact against every candidate (the manager with its start-inside rule on, as by default, and
// off). Both sides of a pair cast the same segments into the same boxes.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>
#include <box2d/b2_time_of_impact.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"
#include "Runtime/Player/TimeManager.h"
#include "bench/ObjectBenchRuntime.h"

namespace
{
constexpr int kBoxes = 1000;
constexpr int kRays = 10000;
constexpr int kCircles = 1000;
constexpr float kLength = 20.0f;
constexpr float kRadius = 0.3f;

Physics2DManager* gManager = nullptr;

template <class T> T* NewManager(int slot)
{
    auto* manager = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    SetManagerInSlot(slot, manager);
    return manager;
}

/// Box `i` of a 40-wide grid, 2.5 units apart.
b2Vec2 BoxCentre(int i)
{
    return {float(i % 40) * 2.5f - 50.0f, float(i / 40) * 2.5f - 30.0f};
}

/// The segments both sides cast: starts spread over the grid, directions turning by a fixed step.
struct Segment
{
    b2Vec2 start;
    b2Vec2 direction;
};

std::vector<Segment> Segments(int count)
{
    std::vector<Segment> segments;
    uint32_t state = 12345u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    };
    for (int i = 0; i < count; ++i)
    {
        const float angle = next() * 6.2831855f;
        segments.push_back({{next() * 100.0f - 51.25f, next() * 62.5f - 31.25f}, {std::cos(angle), std::sin(angle)}});
    }
    return segments;
}

std::vector<Quarn::GameObject*> gObjects;

void StartRuntime()
{
    StartObjectBenchRuntime();
    gManager = QUARN_NEW(Physics2DManager, kMemPhysics2D)();
    SetIPhysics2D(gManager);
    GetPhysics2DState()->manager = gManager;
    NewManager<TimeManager>(kTimeManagerSlot);
    NewManager<Physics2DSettings>(kPhysics2DSettingsSlot);
    for (int i = 0; i < kBoxes; ++i)
    {
        // Placed first, so the collider is built where its Transform is.
        Quarn::GameObject* go = CreateGameObjectWithComponents("box", "Transform", nullptr);
        const b2Vec2 centre = BoxCentre(i);
        static_cast<Quarn::Transform*>(go->FindTransform())->SetPosition({centre.x, centre.y, 0.0f});
        AddComponent(go, BoxCollider2D::kClassID, nullptr, nullptr);
        gObjects.push_back(go);
    }
}

void BuildBareWorld(b2World& world)
{
    for (int i = 0; i < kBoxes; ++i)
    {
        b2BodyDef definition;
        definition.position = BoxCentre(i);
        b2Body* body = world.CreateBody(&definition);
        b2PolygonShape shape;
        shape.SetAsBox(0.5f, 0.5f);
        body->CreateFixture(&shape, 0.0f);
    }
}

void RaycastsThroughTheManager(benchmark::State& state)
{
    const std::vector<Segment> segments = Segments(kRays);
    const float inf = std::numeric_limits<float>::infinity();
    int64_t hits = 0;
    for (auto _ : state)
    {
        RaycastHit2D hit;
        for (const Segment& s : segments)
            hits += gManager->Raycast({s.start.x, s.start.y}, {s.direction.x, s.direction.y}, -1, 0, &hit, 1, kLength,
                                      -inf, inf);
    }
    state.counters["hits"] = double(hits) / double(state.iterations());
}

/// Collects every fixture along the ray, as the manager's ray core does.
class CollectingCallback : public b2RayCastCallback
{
public:
    struct Hit
    {
        b2Fixture* fixture;
        b2Vec2 point;
        b2Vec2 normal;
        float fraction;
    };
    std::vector<Hit> hits;
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        hits.push_back({fixture, point, normal, fraction});
        return 1.0f;
    }
};

void RaycastsThroughBareBox2D(benchmark::State& state)
{
    b2World world(b2Vec2(0.0f, -9.81f));
    BuildBareWorld(world);
    const std::vector<Segment> segments = Segments(kRays);
    CollectingCallback callback;
    int64_t hits = 0;
    for (auto _ : state)
    {
        for (const Segment& s : segments)
        {
            callback.hits.clear();
            world.RayCast(&callback, s.start, s.start + kLength * s.direction);
            hits += callback.hits.empty() ? 0 : 1;
        }
    }
    state.counters["hits"] = double(hits) / double(state.iterations());
}

/// With the settings' start-inside rule as the argument says: on (the default) each candidate is first tested
/// for touching the start; the bare loop has no such test.
void CircleCastsThroughTheManager(benchmark::State& state)
{
    GetPhysics2DSettingsPtr()->SetQueriesStartInColliders(state.range(0) != 0);
    const std::vector<Segment> segments = Segments(kCircles);
    const float inf = std::numeric_limits<float>::infinity();
    int64_t hits = 0;
    for (auto _ : state)
    {
        RaycastHit2D hit;
        for (const Segment& s : segments)
            hits += gManager->CircleCast({s.start.x, s.start.y}, {s.direction.x, s.direction.y}, -1, &hit, 1, kRadius,
                                         kLength, -inf, inf);
    }
    state.counters["hits"] = double(hits) / double(state.iterations());
    GetPhysics2DSettingsPtr()->SetQueriesStartInColliders(true);
}

class CandidateCallback : public b2QueryCallback
{
public:
    std::vector<b2Fixture*> fixtures;
    bool ReportFixture(b2Fixture* fixture) override
    {
        fixtures.push_back(fixture);
        return true;
    }
};

void CircleCastsThroughBareBox2D(benchmark::State& state)
{
    b2World world(b2Vec2(0.0f, -9.81f));
    BuildBareWorld(world);
    const std::vector<Segment> segments = Segments(kCircles);
    b2CircleShape circle;
    circle.m_radius = kRadius;
    CandidateCallback candidates;
    int64_t hits = 0;
    for (auto _ : state)
    {
        for (const Segment& s : segments)
        {
            const b2Vec2 end = s.start + kLength * s.direction;
            b2AABB box;
            box.lowerBound = b2Min(s.start, end) - b2Vec2(kRadius, kRadius);
            box.upperBound = b2Max(s.start, end) + b2Vec2(kRadius, kRadius);
            candidates.fixtures.clear();
            world.QueryAABB(&candidates, box);
            float best = 2.0f;
            for (b2Fixture* fixture : candidates.fixtures)
            {
                const b2Body* body = fixture->GetBody();
                b2TOIInput input;
                input.proxyA.Set(&circle, 0);
                input.proxyB.Set(fixture->GetShape(), 0);
                input.sweepA.localCenter.SetZero();
                input.sweepA.c0 = s.start;
                input.sweepA.c = end;
                input.sweepA.a0 = input.sweepA.a = 0.0f;
                input.sweepA.alpha0 = 0.0f;
                input.sweepB.localCenter = body->GetLocalCenter();
                input.sweepB.c0 = input.sweepB.c = body->GetWorldCenter();
                input.sweepB.a0 = input.sweepB.a = body->GetAngle();
                input.sweepB.alpha0 = 0.0f;
                input.tMax = 1.0f;
                b2TOIOutput output;
                b2TimeOfImpact(&output, &input);
                if (output.state == b2TOIOutput::e_touching && output.t < best)
                    best = output.t;
            }
            hits += best <= 1.0f ? 1 : 0;
        }
    }
    state.counters["hits"] = double(hits) / double(state.iterations());
}
} // namespace

BENCHMARK(RaycastsThroughTheManager)->Unit(benchmark::kMillisecond);
BENCHMARK(RaycastsThroughBareBox2D)->Unit(benchmark::kMillisecond);
BENCHMARK(CircleCastsThroughTheManager)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(CircleCastsThroughBareBox2D)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    StartRuntime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (Quarn::GameObject* go : gObjects)
        DestroyObjectWithChecks(go, false);
    return 0;
}
