// Whole-file load of a scene-sized serialized file through the persistent manager, side by side with a
// plain read of the same file's bytes into memory.
//
// The file holds 100000 game objects, each with a transform, in a wide tree (1000 roots with 99 children
// each). It is written once with the serialized-file writer into a fresh temporary folder and removed at
// exit. Every load iteration opens the file afresh, loads all its objects with preallocated instance IDs
// and integrates them; destroying the objects and closing the file happen outside the timing.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr int kGameObjectCount = 100000;
constexpr int kChildrenPerRoot = 99;
/// Game objects and transforms.
constexpr int64_t kObjectCount = 2 * int64_t(kGameObjectCount);

std::string g_Folder;
std::string g_Path;
uint64_t g_FileSize = 0;

int RemoveOne(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

void DestroyAllObjects()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfClass(Object::kClassID, objects, false);
    for (Object* object : objects)
        Object::DeleteObject(object);
}

/// Builds the hierarchy in memory, writes it (game object i at path ID 2i + 1, its transform at 2i + 2) and
/// destroys the live objects again.
bool WriteSceneFile()
{
    const char* root = getenv("TMPDIR");
    std::string pattern = std::string(root != nullptr && root[0] != '\0' ? root : "/tmp") + "/quarn-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return false;
    g_Folder = pattern;
    g_Path = g_Folder + "/scene.assets";

    SerializedFileWriter writer(SerializedFileWriterSettings{});
    Quarn::Transform* parent = nullptr;
    for (int i = 0; i < kGameObjectCount; ++i)
    {
        auto* go = static_cast<Quarn::GameObject*>(
            Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        auto* transform = static_cast<Quarn::Transform*>(
            Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (go == nullptr || transform == nullptr)
            return false;
        go->SetName("Node");
        go->SetActive(false);
        go->AddComponentInternal(transform);
        transform->SetLocalPosition(Vector3f{float(i % 100), 0.0f, float(i / 100)});
        if (i % (kChildrenPerRoot + 1) == 0)
            parent = transform;
        else if (!transform->SetParent(parent, Quarn::kLocalPositionStays))
            return false;
        writer.AddObject(2 * int64_t(i) + 1, *go);
        writer.AddObject(2 * int64_t(i) + 2, *transform);
    }
    const bool written = writer.WriteToFile(g_Path.c_str());
    DestroyAllObjects();
    if (!written)
        return false;
    const int fd = open(g_Path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    g_FileSize = uint64_t(lseek(fd, 0, SEEK_END));
    close(fd);
    return g_FileSize != 0;
}

void RemoveSceneFile()
{
    if (!g_Folder.empty())
        nftw(g_Folder.c_str(), &RemoveOne, 8, FTW_DEPTH | FTW_PHYS);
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
        DestroyAllObjects();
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

    InstallPlayerDrivers();
    PlayerInitRuntime();
    CreatePersistentManager();
    InitializeEngineNoGraphics();
    FinishMessageHandlerRegistration();
    const bool ready = WriteSceneFile();
    if (!ready)
        std::fprintf(stderr, "Could not write the scene file in %s\n", g_Folder.c_str());
    else
    {
        std::printf("Scene file: %d game objects with transforms, %llu bytes\n", kGameObjectCount,
                    static_cast<unsigned long long>(g_FileSize));
        benchmark::RunSpecifiedBenchmarks();
    }
    DestroyAllObjects();
    PlayerCleanup(true);
    PlayerCleanupRuntime();
    benchmark::Shutdown();
    RemoveSceneFile();
    return ready ? 0 : 1;
}
