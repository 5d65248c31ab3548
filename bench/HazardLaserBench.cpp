// A level's lasers per frame: 50 `LaserHazard` behaviours, each a 2D ray cast and a beam update (its line's
// two points and the impact marker) through the engine API, among 100 idle `HazardZone`s, over a world of
// ground boxes and the walls the beams end on; beside the same 50 ray casts and line updates made by a C++
// loop on the 2D world and the line renderers directly. Items are frames.
#include <benchmark/benchmark.h>

#include <limits>
#include <string>
#include <vector>

#include "Game/Game.h"
#include "Game/Progress/ProgressData.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "bench/BenchManagers.h"
#include "bench/ObjectBenchRuntime.h"

// The lasers make no keyboard, notification or attached-body call.
void EngineApiTests::RegisterKeyboardStandIns() {}
void EngineApiTests::RegisterNotificationStandIns() {}
void EngineApiTests::RegisterPhysics2DStandIns() {}

namespace
{
namespace QE = QuarnEngine;

constexpr int kLasers = 50;
constexpr int kZones = 100;
constexpr float kBeamLength = 100.0f;

/// One laser's objects: the behaviour, its line, its start, rest and impact transforms.
struct Beam
{
    MonoBehaviour* behaviour = nullptr;
    LineRenderer* line = nullptr;
    Quarn::Transform* self = nullptr;
    Quarn::Transform* start = nullptr;
    Quarn::Transform* rest = nullptr;
    Quarn::Transform* impact = nullptr;
};

struct LaserLevel
{
    Physics2DManager* world = nullptr;
    std::vector<Beam> beams;
};

Quarn::GameObject* MakeAt(const char* name, float x, float y)
{
    Quarn::GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
    static_cast<Quarn::Transform*>(go->FindTransform())->SetPosition(Vector3f{x, y, 0.0f});
    return go;
}

LaserLevel& TheLevel()
{
    static LaserLevel s_Level = [] {
        StartObjectBenchRuntime();
        EngineApiTests::StartEngineApi();
        Game::GetGameClasses();
        if (ScriptingDomainPtr domain = GetScriptingDomain())
            AttachScriptingThread(domain);
        EngineApiTests::LoadScriptingManager({"Game.dll"});
        NewBenchManager<TagManager>(kTagManagerSlot);
        NewBenchManager<TimeManager>(kTimeManagerSlot);
        NewBenchManager<Physics2DSettings>(kPhysics2DSettingsSlot);
        LaserLevel level;
        level.world = QUARN_NEW(Physics2DManager, kMemPhysics2D)();
        SetIPhysics2D(level.world);
        GetPhysics2DState()->manager = level.world;

        // The ground, and a wall on the right of each row of lasers.
        for (int i = 0; i < 20; ++i)
            AddComponent(MakeAt("Ground", float(i), -1.0f), BoxCollider2D::kClassID, nullptr, nullptr);
        for (int row = 0; row < 10; ++row)
            AddComponent(MakeAt("Wall", 30.0f, float(row)), BoxCollider2D::kClassID, nullptr, nullptr);
        // What the lasers find at their start: the player with its controller (woken with an unlocked control
        // lock), a respawn point and the achievements object.
        Quarn::GameObject* lock = MakeAt("Control Lock", 0.0f, 0.0f);
        AddComponent(lock, MonoBehaviour::kClassID, Game::ControlLock::ManagedClass(), nullptr);
        Quarn::GameObject* player = MakeAt("Player", -50.0f, -50.0f);
        // The animated child the hazards and the controller look up when they wake (its animator is not needed
        // here).
        Quarn::GameObject* sprite = MakeAt(Game::Data::kAnimatedChildName, -50.0f, -50.0f);
        static_cast<Quarn::Transform*>(sprite->FindTransform())
            ->SetParent(static_cast<Quarn::Transform*>(player->FindTransform()));
        player->SetActive(false);
        auto* controllerBehaviour = static_cast<MonoBehaviour*>(
            AddComponent(player, MonoBehaviour::kClassID, Game::KitCharacterController::ManagedClass(), nullptr));
        auto* controller = static_cast<Game::KitCharacterController*>(static_cast<void*>(controllerBehaviour->GetInstance()));
        controller->controlLockObject = BenchManagedOf<QE::GameObject>(lock);
        controller->spriteObject = BenchManagedOf<QE::GameObject>(sprite);
        player->SetActive(true);
        MakeAt("RespawnPoint", 0.0f, 0.0f);
        AddComponent(MakeAt("Achievements", 0.0f, 0.0f), MonoBehaviour::kClassID,
                     Game::OnlineCenterAchievements::ManagedClass(), nullptr);
        for (int i = 0; i < kLasers; ++i)
        {
            Beam beam;
            const float x = float(i % 5) * 2.0f, y = float(i / 5);
            Quarn::GameObject* go = MakeAt("Laser", x, y);
            beam.self = static_cast<Quarn::Transform*>(go->FindTransform());
            beam.line = static_cast<LineRenderer*>(AddComponent(go, LineRenderer::kClassID, nullptr, nullptr));
            beam.start = static_cast<Quarn::Transform*>(MakeAt("BeamStart", x, y)->FindTransform());
            beam.rest = static_cast<Quarn::Transform*>(MakeAt("BeamRest", x + kBeamLength, y)->FindTransform());
            beam.impact = static_cast<Quarn::Transform*>(MakeAt("Impact", x, y)->FindTransform());
            beam.behaviour = static_cast<MonoBehaviour*>(
                AddComponent(go, MonoBehaviour::kClassID, Game::LaserHazard::ManagedClass(), nullptr));
            auto* laser = static_cast<Game::LaserHazard*>(static_cast<void*>(beam.behaviour->GetInstance()));
            laser->beamStart = BenchManagedOf<QE::Transform>(beam.start);
            laser->beamRestEnd = BenchManagedOf<QE::Transform>(beam.rest);
            laser->impactMarker = BenchManagedOf<QE::GameObject>(&beam.impact->GetGameObject());
            laser->lineRenderer = BenchManagedOf<QE::LineRenderer>(beam.line);
            laser->hitLayers = QE::LayerMask::FromInt(-1);
            level.beams.push_back(beam);
        }
        for (int i = 0; i < kZones; ++i)
            AddComponent(MakeAt("Zone", float(i), 20.0f), MonoBehaviour::kClassID, Game::HazardZone::ManagedClass(), nullptr);
        // The first frame starts the lasers.
        for (Beam& beam : level.beams)
            beam.behaviour->Update();
        (void)controller;
        return level;
    }();
    return s_Level;
}

/// What the lasers' frame is in C++: each ray cast on the world, the line's two points and the marker.
__attribute__((noinline)) int NativeBeams(Physics2DManager& world, std::vector<Beam>& beams)
{
    const float inf = std::numeric_limits<float>::infinity();
    int hits = 0;
    for (Beam& beam : beams)
    {
        beam.line->SetPosition(0, beam.start->GetPosition());
        const Vector3f from = beam.self->GetPosition();
        const Vector3f along = RotateVectorByQuat(beam.self->GetRotation(), Vector3f{1.0f, 0.0f, 0.0f});
        RaycastHit2D hit;
        Vector3f end = beam.rest->GetPosition();
        if (world.Raycast(Vector2f{from.x, from.y}, Vector2f{along.x, along.y}, -1, 0, &hit, 1, kBeamLength, -inf, inf) > 0)
        {
            end = Vector3f{hit.point.x, hit.point.y, 0.0f};
            ++hits;
        }
        beam.line->SetPosition(1, end);
        beam.impact->SetPosition(end);
    }
    return hits;
}

void NativeLaserFrame(benchmark::State& state)
{
    LaserLevel& level = TheLevel();
    int hits = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(hits = NativeBeams(*level.world, level.beams));
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations());
}

void LaserHazardFrame(benchmark::State& state)
{
    LaserLevel& level = TheLevel();
    for (auto _ : state)
        for (Beam& beam : level.beams)
            beam.behaviour->Update();
    state.counters["impact x"] = level.beams.front().impact->GetPosition().x;
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK(NativeLaserFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(LaserHazardFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
