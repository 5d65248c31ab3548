// Realtime GI on the lamp room's data: one kit update (input light, bounce, RGBM output, on one worker thread
// of the GI thread group) beside a hand loop doing the same gather, bounce and encoding over the same arrays;
// and reading the room's six GI data files through the readers and their page cache beside bare read() calls.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/GIKit/Blocks/GlimmerBlocks.h"
#include "Platform/GIKit/Tests/GlimmerKitTestSupport.h"
#include "Platform/GIKit/Update/GlimmerUpdateManager.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GI/Data/GIDataFiles.h"
#include "Runtime/GI/Runtime/SystemAtlasTextures.h"
#include "Runtime/GI/Textures/GITextures.h"
#include "Runtime/GI/Workers/HLRTManager.h"
#include "Tools/DataBuilder/Levels/GameLevel1Mechanisms.h"
#include "Tools/DataBuilder/Levels/LampRoomGI.h"

namespace
{
/// The room's blocks read once, its albedo per cluster, a trilight cube.
struct Room
{
    // Declared first, so the blocks are built before the constructor body opens its streams over
    // data.files.
    LampRoomGIData data = BuildLampRoomGI(kLevel1LampX, kLevel1LampY);
    Glimmer::InputWorkspace* workspace;
    Glimmer::VisibilityData* visibility;
    Glimmer::RadiosityCore* core;
    std::vector<float> albedoMemory;
    // Built inside albedoMemory, which is why the destructor makes no release call for it;
    // resizing that vector later would leave this pointer dangling.
    Glimmer::ClusterBuffer* albedo;
    std::vector<float> cube;
    static constexpr int kCube = 2;

    // Reads the three blocks, then fills the buffers sized from them. The blocks are owned through
    // raw pointers and released in the destructor, so a Room must not be copied.
    Room()
    {
        GlimmerTests::MemoryStream iws(data.files["iws"]), vis(data.files["vis"]), rsc(data.files["rsc"]);
        workspace = Glimmer::ReadInputWorkspace(iws);
        visibility = Glimmer::ReadVisibilityData(vis);
        core = Glimmer::ReadRadiosityCore(rsc);
        // The size comes in bytes; dividing rounds down and the extra float covers the remainder,
        // so 10 bytes give 2 + 1 = 3 floats, or 12 bytes.
        albedoMemory.resize(Glimmer::CalcAlbedoBufferSize(workspace) / sizeof(float) + 1);
        albedo = Glimmer::CreateAlbedoBuffer(workspace, albedoMemory.data());
        // Clusters below 192 are an even 0.7 grey; from 192 on, only red keeps 0.7 while green and
        // blue drop to 0.1. The fourth float of each cluster is not written here.
        for (uint32_t c = 0; c < albedo->clusterCount; ++c)
            for (int k = 0; k < 3; ++k)
                albedo->rgba[c * 4 + uint32_t(k)] = c >= 192 && k > 0 ? 0.1f : 0.7f;
        // Six faces of 2 x 2 texels with 4 floats each make 96 floats. Face 2, the +Y face in
        // CubeTexel's numbering, starts at float 32 and takes the next 16.
        cube.assign(6 * kCube * kCube * 4, 0.5f);
        for (int t = 0; t < kCube * kCube * 4; ++t)
            cube[size_t(2 * kCube * kCube * 4 + t)] = 0.9f; // the sky above
    }
    ~Room()
    {
        Glimmer::ReleaseRadiosityCore(core);
        Glimmer::ReleaseVisibilityData(visibility);
        Glimmer::ReleaseInputWorkspace(workspace);
    }
};

void StartEngineServices()
{
    // The static initialiser runs once per process, which matters because the library may call a
    // benchmark function several times while it settles the iteration count.
    static const bool started = [] {
        SetMainThreadID();
        GetMemoryManager().AttachCurrentThread(0);
        CreateRuntimeStatics();
        CreateFileSystem();
        return true;
    }();
    (void)started;
}

struct Output : SystemAtlasSource
{
    std::vector<uint8_t> texels = std::vector<uint8_t>(size_t(LampRoomGIData::kAtlasSize) * LampRoomGIData::kAtlasSize * 4);
    int32_t GetSystemAtlasRowBytes(const Hash128&) override { return LampRoomGIData::kAtlasSize * 4; }
    // Every hash gets the same texels, so this source suits a single atlas; its row size must stay
    // in step with the allocation above.
    uint8_t* GetSystemAtlasPixels(const Hash128&, SystemAtlasTextures*& record, int32_t, int32_t, int32_t) override
    {
        record = nullptr;
        return texels.data();
    }
};

void BM_KitUpdateOfTheRoom(benchmark::State& state)
{
    StartEngineServices();
    Room room;
    Output output;
    QuarnGPUTextureAllocator textures;
    HLRTManager* manager = CreateHLRTManager(&textures, 1, &output);
    // The system works on blocks that the Room still owns, so the room has to outlive the manager.
    Glimmer::CpuSystem* system = manager->AllocateSystem(room.core, room.workspace, room.visibility, 1);
    manager->EnqueueAddSystem(system, room.albedo, nullptr);
    manager->EnqueueUpdateEnvironment(Glimmer::Guid{}, Room::kCube, room.cube.data());
    // Runs once outside the timing, so the first timed update already has a solve to complete.
    manager->Update();
    for (auto _ : state)
    {
        // Completes the solve the previous update started (publishing it) and starts the next.
        manager->Update();
        benchmark::DoNotOptimize(output.texels.data());
    }
    // The manager goes before the locals it was given: room, output and textures are destroyed
    // only when the function returns.
    manager->Shutdown();
    manager->Release();
}
// Wall time is measured because the solve runs on a worker, whose CPU time the main thread's clock
// would leave out.
BENCHMARK(BM_KitUpdateOfTheRoom)->Unit(benchmark::kMicrosecond)->UseRealTime();

/// The face of the cube along `n` and its texel there (the kit's rule).
const float* CubeTexel(const std::vector<float>& cube, int r, const float n[3], int& face)
{
    // The largest component picks the face, ties going to x and then y, and divides the other two,
    // so the normal must not be zero. For (0, 1, 0) and r = 2 the face is 2, x and y are both 1,
    // and the float index is ((2 * 2 + 1) * 2 + 1) * 4 = 44.
    const float ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
    float ma, sc, tc;
    if (ax >= ay && ax >= az)
        face = n[0] >= 0 ? 0 : 1, ma = ax, sc = n[0] >= 0 ? -n[2] : n[2], tc = -n[1];
    else if (ay >= az)
        face = n[1] >= 0 ? 2 : 3, ma = ay, sc = n[0], tc = n[1] >= 0 ? n[2] : -n[2];
    else
        face = n[2] >= 0 ? 4 : 5, ma = az, sc = n[2] >= 0 ? n[0] : -n[0], tc = -n[1];
    // A direction on the face's far edge gives sc / ma = 1 and so x = r, one past the last texel;
    // the clamp brings it back.
    const int x = std::clamp(int((sc / ma + 1.0f) * 0.5f * float(r)), 0, r - 1);
    const int y = std::clamp(int((tc / ma + 1.0f) * 0.5f * float(r)), 0, r - 1);
    return &cube[((size_t(face) * size_t(r) + size_t(y)) * size_t(r) + size_t(x)) * 4];
}

void BM_HandLoopOfTheRoom(benchmark::State& state)
{
    Room room;
    const uint32_t count = room.core->clusterCount;
    // The previous light starts black, so the first iteration yields direct input only and each
    // later one adds a further bounce.
    std::vector<float> input(count * 3), previous(count * 3, 0.0f), current(count * 3);
    std::vector<uint8_t> texels(size_t(room.core->width) * room.core->height * 4);
    for (auto _ : state)
    {
        for (uint32_t c = 0; c < count; ++c)
        {
            int face = 0;
            const float* sky = CubeTexel(room.cube, Room::kCube, room.workspace->clusters[c].normal, face);
            // Visibility holds six floats per cluster, one per cube face, so the factor is that of
            // the face the sky texel came from.
            const float v = room.visibility->sky[c * 6 + uint32_t(face)];
            for (int k = 0; k < 3; ++k)
                input[c * 3 + uint32_t(k)] = sky[k] * v;
        }
        for (uint32_t c = 0; c < count; ++c)
        {
            // Form factors form a count x count matrix, one row per receiving cluster. The sum
            // reads only the previous iteration's light, so the order of clusters does not affect
            // the result.
            const float* row = room.core->formFactors + size_t(c) * count;
            float g[3] = {0, 0, 0};
            for (uint32_t j = 0; j < count; ++j)
                for (int k = 0; k < 3; ++k)
                    g[k] += row[j] * previous[j * 3 + uint32_t(k)];
            for (int k = 0; k < 3; ++k)
                current[c * 3 + uint32_t(k)] = input[c * 3 + uint32_t(k)] + room.albedo->rgba[c * 4 + uint32_t(k)] * g[k];
        }
        const uint32_t texelCount = uint32_t(room.core->width * room.core->height);
        for (uint32_t t = 0; t < texelCount; ++t)
        {
            float rgb[3] = {0, 0, 0};
            // gatherStart holds one entry more than there are texels, since the end of a range is
            // the start of the next. An empty range leaves the texel black.
            for (uint32_t e = room.core->gatherStart[t]; e < room.core->gatherStart[t + 1]; ++e)
                for (int k = 0; k < 3; ++k)
                    rgb[k] += room.core->gather[e].weight * current[room.core->gather[e].cluster * 3 + uint32_t(k)];
            // The multiplier is rounded up to a whole 255th so that no channel exceeds 1 after the
            // division, up to the range limit of 5. A largest channel of 1.1 gives 0.22 * 255 =
            // 56.1, hence 57 in alpha, and is stored as 1.1 / (57 / 255 * 5) * 255, about 251. The
            // 1e-6 floor keeps the divisor above zero for black.
            const float m = std::ceil(std::min(std::max({rgb[0], rgb[1], rgb[2], 1e-6f}) / 5.0f, 1.0f) * 255.0f) / 255.0f;
            uint8_t* out = &texels[size_t(t) * 4];
            for (int k = 0; k < 3; ++k)
                out[k] = uint8_t(std::clamp(rgb[k] / (m * 5.0f), 0.0f, 1.0f) * 255.0f + 0.5f);
            out[3] = uint8_t(m * 255.0f + 0.5f);
        }
        // Hands this iteration's light to the next without a copy; the old buffer needs no
        // clearing because every element of current is assigned anew.
        previous.swap(current);
        benchmark::DoNotOptimize(texels.data());
    }
}
BENCHMARK(BM_HandLoopOfTheRoom)->Unit(benchmark::kMicrosecond)->UseRealTime();

/// The room's six files in a temporary folder, written once.
const std::string& RoomFolder(Hash128& hash)
{
    // Filled while folder is initialised, so it must be copied out only after that static exists.
    static Hash128 written;
    static const std::string folder = [] {
        // A writable array, because mkdtemp replaces the X characters in place; if it fails, the
        // files go under /tmp itself.
        char pattern[] = "/tmp/quarn-gibench-XXXXXX";
        const std::string root = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        const LampRoomGIData data = BuildLampRoomGI(kLevel1LampX, kLevel1LampY);
        WriteLampRoomGI(data, root + "/GI");
        written = data.radiositySystemHash;
        return root + "/GI";
    }();
    hash = written;
    return folder;
}

void BM_ReadRoomFilesThroughTheReaders(benchmark::State& state)
{
    StartEngineServices();
    Hash128 hash;
    const std::string& folder = RoomFolder(hash);
    for (auto _ : state)
    {
        Glimmer::InputWorkspace* iws = nullptr;
        Glimmer::VisibilityData* vis = nullptr;
        Glimmer::RadiosityCore* rsc = nullptr;
        Glimmer::AlbedoWorkspace* caw = nullptr;
        Glimmer::RGBXTexture* rgb = nullptr;
        GIImage* ecm = nullptr;
        bool ok = ReadGIInputWorkspace(iws, folder.c_str(), hash, -1, false);
        // The call stands left of && so that each reader runs even after an earlier one failed.
        ok = ReadGIVisibilityData(vis, folder.c_str(), hash, false) && ok;
        ok = ReadGIRadiosityCore(rsc, folder.c_str(), hash, -1, false) && ok;
        ok = ReadGIAlbedoMaterialData(caw, folder.c_str(), hash, false) && ok;
        ok = ReadGIAlbedoTexture(rgb, folder.c_str(), hash, false) && ok;
        ok = ReadGIImage(ecm, folder.c_str(), hash, false) && ok;
        if (!ok)
            state.SkipWithError("a file did not read");
        // Releasing is part of the timed iteration, and it keeps objects from piling up across
        // iterations.
        Glimmer::ReleaseInputWorkspace(iws);
        Glimmer::ReleaseVisibilityData(vis);
        Glimmer::ReleaseRadiosityCore(rsc);
        Glimmer::ReleaseAlbedoWorkspace(caw);
        Glimmer::ReleaseRGBXTexture(rgb);
        DestroyGIImage(ecm);
    }
}
BENCHMARK(BM_ReadRoomFilesThroughTheReaders)->Unit(benchmark::kMicrosecond);

void BM_ReadRoomFilesBare(benchmark::State& state)
{
    Hash128 hash;
    const std::string& folder = RoomFolder(hash);
    std::vector<std::string> paths;
    // These two kinds are named with the extra -1 that their readers also take; the other four go
    // without it.
    for (const char* kind : {"iws", "rsc"})
        paths.push_back(folder + "/" + std::string(GIDataFileName(hash, kind, -1)));
    for (const char* kind : {"vis", "caw", "rgb", "ecm"})
        paths.push_back(folder + "/" + std::string(GIDataFileName(hash, kind)));
    for (auto _ : state)
    {
        for (const std::string& path : paths)
        {
            const int fd = open(path.c_str(), O_RDONLY);
            const off_t size = lseek(fd, 0, SEEK_END);
            std::vector<uint8_t> bytes(static_cast<size_t>(size));
            // Reads from an explicit offset, because lseek has left the file position at the end,
            // where a plain read would return nothing.
            if (pread(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size()))
                state.SkipWithError("short read");
            close(fd);
            benchmark::DoNotOptimize(bytes.data());
        }
    }
}
BENCHMARK(BM_ReadRoomFilesBare)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
