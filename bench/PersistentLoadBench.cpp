// Whole-file load of a scene-sized serialized file through the persistent manager, side by side with a
// plain read of the same file's bytes into memory.
//
// The file holds 100000 game objects, each with a transform, in a wide tree (1000 roots with 99 children
// each). It is written once with the serialized-file writer into a fresh temporary folder and removed at
// exit. Every load iteration opens the file afresh, loads all its objects with preallocated instance IDs
// and integrates them; destroying the objects and closing the file happen outside the timing.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "bench/BenchSceneFile.h"

namespace
{
constexpr int kGameObjectCount = 100000;
constexpr int kChildrenPerRoot = 99;
/// Game objects and transforms.
constexpr int64_t kObjectCount = 2 * int64_t(kGameObjectCount);

std::string g_Folder;
std::string g_Path;
uint64_t g_FileSize = 0;

/// Writes the hierarchy (game object i at path ID 2i + 1, its transform at 2i + 2) and notes its size.
bool WriteSceneFile()
{
    g_Folder = MakeBenchFolder();
    if (g_Folder.empty())
        return false;
    g_Path = g_Folder + "/scene.assets";
    if (!WriteBenchHierarchy(g_Path, kGameObjectCount, kChildrenPerRoot, false))
        return false;
    const int fd = open(g_Path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    g_FileSize = uint64_t(lseek(fd, 0, SEEK_END));
    close(fd);
    return g_FileSize != 0;
}

void PersistentManagerWholeFileLoad(benchmark::State& state)
{
    PersistentManager& manager = GetPersistentManager();
    for (auto _ : state)
    {
        dynamic_array<int64_t> localIDs(kMemSerialization);
        dynamic_array<InstanceID> instanceIDs(kMemSerialization);
        LoadProgress progress;
        manager.Lock();
        const int result = manager.LoadFileObjects(g_Path.c_str(), localIDs, instanceIDs, -1, true, progress);
        manager.Unlock();
        manager.IntegrateAllThreadedObjects();

        state.PauseTiming();
        const bool complete = result == 0 && int64_t(instanceIDs.size()) == kObjectCount &&
                              Object::FindInstanceIDInMap(instanceIDs[instanceIDs.size() - 1]) != nullptr;
        DestroyAllBenchObjects();
        manager.UnloadFile(g_Path.c_str(), true);
        state.ResumeTiming();
        if (!complete)
        {
            state.SkipWithError("the file did not load completely");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    state.SetBytesProcessed(int64_t(state.iterations() * g_FileSize));
}

void PlainReadIntoMemory(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<uint8_t> bytes(g_FileSize);
        const int fd = open(g_Path.c_str(), O_RDONLY);
        uint64_t total = 0;
        ssize_t got;
        while (fd >= 0 && total < g_FileSize && (got = read(fd, bytes.data() + total, g_FileSize - total)) > 0)
            total += uint64_t(got);
        if (fd >= 0)
            close(fd);
        benchmark::DoNotOptimize(bytes.data());
        if (total != g_FileSize)
        {
            state.SkipWithError("short read");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    state.SetBytesProcessed(int64_t(state.iterations() * g_FileSize));
}

BENCHMARK(PersistentManagerWholeFileLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainReadIntoMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    StartPlayerBenchRuntime();
    const bool ready = WriteSceneFile();
    if (!ready)
        std::fprintf(stderr, "Could not write the scene file in %s\n", g_Folder.c_str());
    else
    {
        std::printf("Scene file: %d game objects with transforms, %llu bytes\n", kGameObjectCount,
                    static_cast<unsigned long long>(g_FileSize));
        benchmark::RunSpecifiedBenchmarks();
    }
    StopPlayerBenchRuntime();
    benchmark::Shutdown();
    RemoveBenchFolder(g_Folder);
    return ready ? 0 : 1;
}
