// Scene loads of a scene file of 10000 game objects with transforms, objects per second: synchronously
// (LoadScene, whose draining sleeps 10 + 1 ms after every step; those sleeps are reported apart), on the
// loading thread (LoadSceneAsync with per-frame steps back to back), and beside them the persistent
// manager's raw whole-file load of the same file (preallocated IDs, then integration).
//
// The data folder ("level0" with its shared assets "sharedassets0.assets") is written once with the
// serialized-file writer into a fresh temporary folder and removed at exit. Loads are additive into a loaded
// scene, so that each iteration's scene can be unloaded again outside the timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Loading/Operations/LoadSceneOperation.h"
#include "Runtime/Loading/Preload/PreloadManager.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"
#include "bench/BenchSceneFile.h"

namespace
{
constexpr int kGameObjectCount = 10000;
constexpr int kChildrenPerRoot = 99;
/// Game objects and transforms.
constexpr int64_t kObjectCount = 2 * int64_t(kGameObjectCount);
/// The pause the draining takes after each step.
constexpr double kDrainPauseMs = 11.0;

std::string g_Folder;

bool WriteDataFolder()
{
    g_Folder = MakeBenchFolder();
    if (g_Folder.empty() || !WriteBenchHierarchy(g_Folder + "/level0", kGameObjectCount, kChildrenPerRoot, true))
        return false;
    SerializedFileWriter shared(SerializedFileWriterSettings{});
    Object* preload = Object::Produce(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    shared.AddObject(1, *preload);
    const bool written = shared.WriteToFile((g_Folder + "/sharedassets0.assets").c_str());
    DestroyAllBenchObjects();
    return written;
}

std::string ScenePath()
{
    return g_Folder + "/level0";
}

std::string SharedAssetsPath()
{
    return g_Folder + "/sharedassets0.assets";
}

/// Unloads the scene loaded by an iteration and checks that it held every object.
bool UnloadLoadedScene(LoadedScene* scene)
{
    RuntimeSceneManager& scenes = *GetRuntimeSceneManager();
    const bool complete = scene != nullptr && scene->GetRootCount() == size_t(kGameObjectCount / (kChildrenPerRoot + 1));
    if (scene != nullptr)
        scenes.UnloadAndRemoveScene(scene);
    return complete;
}

void PersistentManagerRawLoad(benchmark::State& state)
{
    PersistentManager& manager = GetPersistentManager();
    for (auto _ : state)
    {
        dynamic_array<int64_t> localIDs(kMemSerialization);
        dynamic_array<InstanceID> instanceIDs(kMemSerialization);
        LoadProgress progress;
        manager.Lock();
        const int result = manager.LoadFileObjects(ScenePath().c_str(), localIDs, instanceIDs, -1, true, progress);
        manager.Unlock();
        manager.IntegrateAllThreadedObjects();

        state.PauseTiming();
        const bool complete = result == 0 && int64_t(instanceIDs.size()) == kObjectCount;
        for (InstanceID id : instanceIDs)
            if (Object* object = Object::FindInstanceIDInMap(id))
                Object::DeleteObject(object);
        manager.UnloadFile(ScenePath().c_str(), true);
        state.ResumeTiming();
        if (!complete)
        {
            state.SkipWithError("the file did not load completely");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

void LoadSceneSynchronously(benchmark::State& state)
{
    PreloadManager& preload = *GetPreloadManager();
    double pausesMs = 0.0;
    double totalMs = 0.0;
    for (auto _ : state)
    {
        const uint64_t stepsBefore = preload.GetDrainStepCount();
        const auto start = std::chrono::steady_clock::now();
        LoadedScene* scene = GetRuntimeSceneManager()->LoadScene(
            "Assets/Bench.scene", ScenePath().c_str(), SharedAssetsPath().c_str(), Hash128(), 0, kSceneLoadAdditive);
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        pausesMs += double(preload.GetDrainStepCount() - stepsBefore) * kDrainPauseMs;
        state.PauseTiming();
        const bool complete = UnloadLoadedScene(scene);
        state.ResumeTiming();
        if (!complete)
        {
            state.SkipWithError("the scene did not load completely");
            break;
        }
    }
    // The loading thread works while the main thread sleeps, so the wall time is what the load costs; the
    // time outside the sleeps is the main thread's own steps.
    const double iterations = double(state.iterations());
    state.counters["drain_sleep_ms"] = pausesMs / iterations;
    state.counters["ms_outside_sleeps"] = (totalMs - pausesMs) / iterations;
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

void LoadSceneOnTheLoadingThread(benchmark::State& state)
{
    PreloadManager& preload = *GetPreloadManager();
    double loadingThreadMs = 0.0;
    double totalMs = 0.0;
    for (auto _ : state)
    {
        const auto begin = std::chrono::steady_clock::now();
        const SceneLoadStart start = GetRuntimeSceneManager()->LoadSceneAsync("Assets/Bench.scene", ScenePath().c_str(),
                                                                              SharedAssetsPath().c_str(), Hash128(), 0,
                                                                              kSceneLoadAdditive, false);
        // Until the progress reaches 0.9 the loading thread reads the file; the rest is the main thread's
        // integration and activation.
        bool performed = false;
        while (!start.operation->IsDone())
        {
            preload.UpdateWithBudget();
            if (!performed && start.operation->GetProgress() >= 0.9f)
            {
                performed = true;
                loadingThreadMs +=
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
            }
        }
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        state.PauseTiming();
        start.operation->Release();
        const bool complete = UnloadLoadedScene(start.scene);
        state.ResumeTiming();
        if (!complete)
        {
            state.SkipWithError("the scene did not load completely");
            break;
        }
    }
    const double iterations = double(state.iterations());
    state.counters["loading_thread_ms"] = loadingThreadMs / iterations;
    state.counters["main_thread_ms"] = (totalMs - loadingThreadMs) / iterations;
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

BENCHMARK(PersistentManagerRawLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadSceneSynchronously)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadSceneOnTheLoadingThread)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    StartPlayerBenchRuntime();
    const bool ready = WriteDataFolder();
    if (!ready)
        std::fprintf(stderr, "Could not write the data folder in %s\n", g_Folder.c_str());
    else
    {
        std::printf("Scene file: %d game objects with transforms\n", kGameObjectCount);
        // The scene each load is added to, so that the loaded one can be unloaded again.
        GetRuntimeSceneManager()->CreateInitialScene();
        benchmark::RunSpecifiedBenchmarks();
    }
    ReleasePreloadManager();
    StopPlayerBenchRuntime();
    benchmark::Shutdown();
    RemoveBenchFolder(g_Folder);
    return ready ? 0 : 1;
}
