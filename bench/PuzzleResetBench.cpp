// A puzzle room's rebuild: `PuzzleResetter::Rebuild` of nine pieces (100 passes of the nine finds by name and
// the destroys of what they find, then nine copies placed at their markers under the room) through the engine
// API, beside a C++ loop making the same finds, destroys and copies through the native object calls the API
// reaches. Each iteration is one rebuild and the frame's delayed-call pass that carries the destroys out, so
// the next rebuild finds the fresh copies again. Times are per rebuild.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Game/Game.h"
#include "Game/Puzzles/PuzzleData.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/CloneObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/ScriptingDestroy.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "bench/BenchManagers.h"
#include "bench/ObjectBenchRuntime.h"

// The rebuild makes no keyboard, notification or attached-body call.
void EngineApiTests::RegisterKeyboardStandIns() {}
void EngineApiTests::RegisterNotificationStandIns() {}
void EngineApiTests::RegisterPhysics2DStandIns() {}

namespace
{
namespace QE = QuarnEngine;

constexpr int kPieces = 9;

struct Room
{
    Game::PuzzleResetter* resetter = nullptr;
    DelayedCallManager* delayed = nullptr;
    TimeManager* time = nullptr;
    Quarn::Transform* container = nullptr;
    std::vector<Quarn::GameObject*> prefabs;
    std::vector<Vector3f> markers;
    double now = 0.0;
};

Quarn::GameObject* MakeAt(const char* name, float x, float y)
{
    Quarn::GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
    static_cast<Quarn::Transform*>(go->FindTransform())->SetPosition(Vector3f{x, y, 0.0f});
    return go;
}

QE::GameObject* ManagedOf(Quarn::GameObject* go)
{
    return static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(go));
}

/// The frame's end for the destroys: the clock steps on and the update pass runs the queued destroys.
void EndFrame(Room& room)
{
    room.now += 0.02;
    room.time->SetFrameTime(room.now);
    room.delayed->Update(kDelayedCallUpdate);
}

/// Keeps the rebuild's log line (composed and dispatched as ever) off the benchmark's output.
int DropLogLines(int level, const char*, va_list)
{
    return level == kConsoleLog ? 0 : 1;
}

Room& TheRoom()
{
    static Room s_Room = [] {
        StartObjectBenchRuntime();
        EngineApiTests::StartEngineApi();
        Game::GetGameClasses();
        if (ScriptingDomainPtr domain = GetScriptingDomain())
            AttachScriptingThread(domain);
        EngineApiTests::LoadScriptingManager({"Game.dll"});
        NewBenchManager<TagManager>(kTagManagerSlot);
        Room room;
        room.time = NewBenchManager<TimeManager>(kTimeManagerSlot);
        room.delayed = NewBenchManager<DelayedCallManager>(kDelayedCallManagerSlot);
        InstallTimeManagerClockSource();
        SetConsolePrintHook(&DropLogLines);

        // A level's worth of other objects that every find walks past.
        for (int i = 0; i < 200; ++i)
            MakeAt("Scenery", float(i), -5.0f);
        Quarn::GameObject* container = MakeAt("Room", 10.0f, 10.0f);
        room.container = static_cast<Quarn::Transform*>(container->FindTransform());
        Quarn::GameObject* owner = MakeAt("Resetter", 0.0f, 0.0f);
        auto* behaviour = static_cast<MonoBehaviour*>(
            AddComponent(owner, MonoBehaviour::kClassID, Game::PuzzleResetter::ManagedClass(), nullptr));
        room.resetter = static_cast<Game::PuzzleResetter*>(static_cast<void*>(behaviour->GetInstance()));
        room.resetter->container = ManagedOf(container);
        QE::Ref<QE::GameObject>* prefabs[kPieces] = {
            &room.resetter->piecePrefab1, &room.resetter->piecePrefab2, &room.resetter->piecePrefab3,
            &room.resetter->piecePrefab4, &room.resetter->piecePrefab5, &room.resetter->piecePrefab6,
            &room.resetter->piecePrefab7, &room.resetter->piecePrefab8, &room.resetter->piecePrefab9};
        QE::Ref<QE::GameObject>* markers[kPieces] = {
            &room.resetter->spawnPoint1, &room.resetter->spawnPoint2, &room.resetter->spawnPoint3,
            &room.resetter->spawnPoint4, &room.resetter->spawnPoint5, &room.resetter->spawnPoint6,
            &room.resetter->spawnPoint7, &room.resetter->spawnPoint8, &room.resetter->spawnPoint9};
        for (int i = 0; i < kPieces; ++i)
        {
            // The prefabs stand in for the stored ones: a piece with a child, as the level's pieces have.
            const std::string name = "Piece" + std::to_string(i + 1);
            Quarn::GameObject* prefab = MakeAt(name.c_str(), 0.0f, -100.0f);
            static_cast<Quarn::Transform*>(MakeAt("Sprite", 0.0f, -100.0f)->FindTransform())
                ->SetParent(static_cast<Quarn::Transform*>(prefab->FindTransform()));
            room.prefabs.push_back(prefab);
            room.markers.push_back(Vector3f{float(i), 3.0f, 0.0f});
            *prefabs[i] = ManagedOf(prefab);
            *markers[i] = ManagedOf(MakeAt("Marker", float(i), 3.0f));
        }
        // The first rebuild makes the copies that every later one destroys.
        room.resetter->Rebuild();
        EndFrame(room);
        return room;
    }();
    return s_Room;
}

/// The rebuild in C++: the same 100 × 9 finds by name and destroys of what they find, and the nine copies.
__attribute__((noinline)) void NativeRebuild(Room& room)
{
    static const std::vector<std::string> names(std::begin(Game::Data::kResetPieceNames),
                                                std::end(Game::Data::kResetPieceNames));
    for (int pass = 0; pass < Game::Data::kResetPasses; ++pass)
        for (const std::string& name : names)
            if (Quarn::Transform* found = Quarn::FindTransformWithPath(name))
                ScriptingDestroyObject(found->GetGameObject().GetInstanceID(), 0.0f);
    for (int i = 0; i < kPieces; ++i)
    {
        auto* copy = static_cast<Quarn::GameObject*>(
            Quarn::InstantiateObject(room.prefabs[i], room.markers[i], Quaternionf{}));
        static_cast<Quarn::Transform*>(copy->FindTransform())->SetParent(room.container, Quarn::kWorldPositionStays);
    }
}

int32_t Children(const Room& room)
{
    return int32_t(room.container->GetChildrenCount());
}

void NativeRoomRebuild(benchmark::State& state)
{
    Room& room = TheRoom();
    for (auto _ : state)
    {
        NativeRebuild(room);
        EndFrame(room);
    }
    state.counters["pieces"] = Children(room);
}

void PuzzleResetterRebuild(benchmark::State& state)
{
    Room& room = TheRoom();
    for (auto _ : state)
    {
        room.resetter->Rebuild();
        EndFrame(room);
    }
    state.counters["pieces"] = Children(room);
}
} // namespace

BENCHMARK(NativeRoomRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(PuzzleResetterRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
