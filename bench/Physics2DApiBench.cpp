// The player's ground test from a script: 10000 `Physics2D.OverlapCircle` calls through the engine API over a
// world of 200 static boxes, beside the same queries made on the 2D world directly; and 10000 round trips of
// `Rigidbody2D.velocity` (set, then get) through the API beside the body's native setter and getter. Items
// are queries, or round trips.
#include <benchmark/benchmark.h>

#include <limits>
#include <vector>

#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/QuarnEngineImage.h"
#include "bench/TransformChainBench.h"

namespace
{
// Times the engine's 2D overlap query and velocity property twice each, once through the scripting
// API and once on the native objects, so the difference is the cost of the API layer. The four
// benchmarks share one lazily built world: whichever runs first builds it, ahead of its timed
// loop, and the others reuse it. Nothing here steps the simulation, so the boxes and the body stay
// where they were placed.
constexpr int kBoxes = 200;
constexpr int kCalls = 10000;
constexpr float kRadius = 0.2f;

// Only the lookup by class ID gives real answers, and only for the two component classes this
// world adds; other IDs and the other two lookups yield null. Adding another component type that
// needs a managed class means adding its case here.
const ScriptingClassSource* PhysicsClassSource()
{
    // Static because the caller receives its address, which must outlive this call.
    static const ScriptingClassSource s_Source{
        [](const char*, const char*) -> ScriptingClassPtr { return nullptr; },
        [](ClassIDType classID) -> ScriptingClassPtr {
            if (classID == BoxCollider2D::kClassID)
                return QuarnEngine::BoxCollider2D::ManagedClass();
            if (classID == Rigidbody2D::kClassID)
                return QuarnEngine::Rigidbody2D::ManagedClass();
            return nullptr;
        },
        [](int32_t) -> ScriptingImagePtr { return nullptr; }};
    return &s_Source;
}

// The cast is unchecked, so `T::kClassID` has to name `T` itself. Reset runs before the manager
// goes into its slot, so it is never published half set up.
template <class T> T* NewBenchManager(int slot)
{
    auto* manager = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    SetManagerInSlot(slot, manager);
    return manager;
}

struct World
{
    Physics2DManager* manager = nullptr;
    Rigidbody2D* body = nullptr;
    /// Ground-test points: half just above a box's top (hits), half between the boxes (misses).
    std::vector<Vector2f> points;
};

World& TheWorld()
{
    // The order matters: the runtime comes first, then the physics manager and the settings, and
    // only then the components that depend on them.
    static World s_World = [] {
        StartTransformBenchRuntime(RegisterEngineApiImage, PhysicsClassSource());
        World world;
        world.manager = QUARN_NEW(Physics2DManager, kMemPhysics2D)();
        SetIPhysics2D(world.manager);
        GetPhysics2DState()->manager = world.manager;
        NewBenchManager<TimeManager>(kTimeManagerSlot);
        NewBenchManager<Physics2DSettings>(kPhysics2DSettingsSlot);
        for (int i = 0; i < kBoxes; ++i)
        {
            Quarn::GameObject* go = CreateGameObjectWithComponents("box", "Transform", nullptr);
            // A grid 20 wide and 10 high at a spacing of 3: box 47 sits at column 7, row 2, so at
            // (21, 6).
            const Vector3f centre{float(i % 20) * 3.0f, float(i / 20) * 3.0f, 0.0f};
            static_cast<Quarn::Transform*>(go->FindTransform())->SetPosition(centre);
            AddComponent(go, BoxCollider2D::kClassID, nullptr, nullptr);
        }
        for (int i = 0; i < kCalls; ++i)
        {
            // 7 shares no factor with 200, so 200 consecutive calls visit every box once in
            // scattered order. Call 4 takes box 28 at (24, 3) and tests (24, 3.6), where the
            // circle reaches down to 3.4; call 3 takes box 21 at (3, 3) and tests the gap at (4.5,
            // 4.5).
            const int box = (i * 7) % kBoxes;
            const float x = float(box % 20) * 3.0f, y = float(box / 20) * 3.0f;
            world.points.push_back(i % 2 == 0 ? Vector2f{x, y + 0.6f} : Vector2f{x + 1.5f, y + 1.5f});
        }
        Quarn::GameObject* hero = CreateGameObjectWithComponents("hero", "Transform", nullptr);
        // Far outside the grid, which ends at (57, 27), and placed before the body is added.
        static_cast<Quarn::Transform*>(hero->FindTransform())->SetPosition({100.0f, 100.0f, 0.0f});
        world.body = static_cast<Rigidbody2D*>(AddComponent(hero, Rigidbody2D::kClassID, nullptr, nullptr));
        return world;
    }();
    return s_World;
}

/// What a translated script's ground tests compile to: one API query per point.
__attribute__((noinline)) int ScriptGroundTests(const QuarnEngine::Vector2* points, int count)
{
    int grounded = 0;
    for (int i = 0; i < count; ++i)
        grounded += QuarnEngine::Physics2D::OverlapCircle(points[i], kRadius, -5) != nullptr ? 1 : 0;
    return grounded;
}

__attribute__((noinline)) int NativeGroundTests(Physics2DManager& manager, const Vector2f* points, int count)
{
    // An unbounded range, so the limits the native call requires rule nothing out.
    const float inf = std::numeric_limits<float>::infinity();
    int grounded = 0;
    for (int i = 0; i < count; ++i)
        grounded += manager.OverlapCircle(points[i], kRadius, -5, -inf, inf) != nullptr ? 1 : 0;
    return grounded;
}

void NativeOverlapCircle(benchmark::State& state)
{
    World& world = TheWorld();
    int grounded = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(grounded = NativeGroundTests(*world.manager, world.points.data(), kCalls));
    // The count from the last iteration, not a total; it should match on both sides, or they are
    // not doing the same work.
    state.counters["grounded"] = grounded;
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void ManagedOverlapCircle(benchmark::State& state)
{
    World& world = TheWorld();
    // Converted ahead of the loop so that copying the points is not timed.
    std::vector<QuarnEngine::Vector2> points;
    for (const Vector2f& p : world.points)
        points.push_back(QuarnEngine::Vector2{p.x, p.y});
    int grounded = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(grounded = ScriptGroundTests(points.data(), kCalls));
    state.counters["grounded"] = grounded;
    state.SetItemsProcessed(state.iterations() * kCalls);
}

__attribute__((noinline)) float ScriptVelocityRoundTrips(QuarnEngine::Rigidbody2D* body, int count)
{
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // x cycles through 0 to 7, so successive writes differ; 10000 trips sum to 1250 * 28 =
        // 35000 when each read returns what was just set.
        body->set_velocity(QuarnEngine::Vector2{float(i & 7), 1.0f});
        sum += body->get_velocity().x;
    }
    return sum;
}

__attribute__((noinline)) float NativeVelocityRoundTrips(Rigidbody2D& body, int count)
{
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        body.SetVelocity(Vector2f{float(i & 7), 1.0f});
        sum += body.GetVelocity().x;
    }
    return sum;
}

void NativeVelocity(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(NativeVelocityRoundTrips(*world.body, kCalls));
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void ManagedVelocity(benchmark::State& state)
{
    World& world = TheWorld();
    auto* body = static_cast<QuarnEngine::Rigidbody2D*>(GetOrCreateScriptingWrapper(world.body));
    if (body == nullptr)
    {
        state.SkipWithError("no managed body");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ScriptVelocityRoundTrips(body, kCalls));
    state.SetItemsProcessed(state.iterations() * kCalls);
}
} // namespace

// One iteration is 10000 calls, so 500 microseconds reported means 50 nanoseconds per call.
BENCHMARK(NativeOverlapCircle)->Unit(benchmark::kMicrosecond);
BENCHMARK(ManagedOverlapCircle)->Unit(benchmark::kMicrosecond);
BENCHMARK(NativeVelocity)->Unit(benchmark::kMicrosecond);
BENCHMARK(ManagedVelocity)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
