// One frame's script messages of 200 of the game's behaviours (cyclers, idle camera shakes and speed zones, a
// third of each: of them only the shakes have an Update, which the engine calls every frame), and of
// 200 idle shakes alone, beside the same frame of 200 behaviours with an empty Update. Each Update is called
// through the runtime, as the engine calls a script's message.
#include <benchmark/benchmark.h>

#include <vector>

#include "Game/Game.h"
#include "Game/GameImage.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/GCHandle.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/Method.h"
#include "ScriptingAPI/QuarnEngineImage.h"
#include "bench/GameBehavioursBenchClasses.h"
#include "bench/TransformChainBench.h"

void bench_game::EmptyUpdate::Update() {}

namespace
{
constexpr int kGameBehaviours = 200;

void RegisterGameBenchImages()
{
    RegisterEngineApiImage();
    RegisterGameImage();
    bench_game::GetGameBehavioursBenchClasses();
}

tollan::Object* MadeObject(tollan::Class* klass, std::vector<uint32_t>& handles)
{
    tollan::Object* object = tollan::NewObject(klass);
    handles.push_back(tollan::NewGCHandle(object));
    return object;
}

struct GameBenchObjects
{
    /// The behaviours the engine calls each frame (those with an Update), 200 idle shakes, and the peers.
    std::vector<tollan::Object*> game, shakes, empty;
    std::vector<uint32_t> handles;
};

GameBenchObjects& GameBenchMade()
{
    static GameBenchObjects* objects = [] {
        StartTransformBenchRuntime(RegisterGameBenchImages, TransformOnlyClassSource<QuarnEngine::Transform::ManagedClass>());
        auto* made = new GameBenchObjects;
        for (int i = 0; i < kGameBehaviours; ++i)
        {
            // Cyclers and speed zones have no per-frame message: the engine never calls them in a frame.
            if (i % 3 == 0)
                MadeObject(Game::GameFlags::ManagedClass(), made->handles);
            else if (i % 3 == 1)
                made->game.push_back(MadeObject(Game::CameraShake::ManagedClass(), made->handles));
            else
                MadeObject(Game::SpeedZone::ManagedClass(), made->handles);
            made->shakes.push_back(MadeObject(Game::CameraShake::ManagedClass(), made->handles));
            made->empty.push_back(MadeObject(bench_game::EmptyUpdate::ManagedClass(), made->handles));
        }
        return made;
    }();
    return *objects;
}

void GameFrame(benchmark::State& state, const std::vector<tollan::Object*>& objects)
{
    const tollan::Method* update = tollan::FindMethod(tollan::GetObjectClass(objects.front()), "Update", 0);
    for (auto _ : state)
        for (tollan::Object* object : objects)
        {
            tollan::Object* exception = nullptr;
            benchmark::DoNotOptimize(tollan::Invoke(update, object, nullptr, &exception));
        }
    state.SetItemsProcessed(state.iterations() * int64_t(objects.size()));
}

void GameBehavioursFrame(benchmark::State& state)
{
    GameFrame(state, GameBenchMade().game);
}

void IdleShakesFrame(benchmark::State& state)
{
    GameFrame(state, GameBenchMade().shakes);
}

void EmptyUpdateFrame(benchmark::State& state)
{
    GameFrame(state, GameBenchMade().empty);
}
} // namespace

BENCHMARK(GameBehavioursFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(IdleShakesFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(EmptyUpdateFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
