// The GI kit's update manager: a solve's input light, bounce and RGBM output on two facing clusters, the same
// with the phases on a thread group, each update showing the inputs of the one before, probe records, and
// commands and flushes from the main thread while the worker solves.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "Platform/GIKit/Memory/GlimmerAllocator.h"
#include "Platform/GIKit/Tests/GlimmerKitTestSupport.h"
#include "Platform/GIKit/Textures/GlimmerGpuTexture.h"
#include "Platform/GIKit/Threads/GlimmerThreadGroup.h"
#include "Platform/GIKit/Update/GlimmerUpdateManager.h"

using namespace GlimmerTests;

namespace
{
/// An output of `width` texels a row, two rows apart by a padded pitch.
class TestTexture : public Glimmer::IGpuTexture, public Glimmer::IGpuTextureUpdater
{
public:
    // Two texels of 4 bytes fill 8 of the 16, so the rest of each row is padding.
    static constexpr int32_t kPitch = 16;
    // Does nothing because the test owns the texture, on its stack.
    void Release() override {}
    Glimmer::IGpuTextureUpdater* GetUpdater() override { return this; }
    void* GetTexelPointer() override { return texels.data(); }
    int32_t GetRowPitch() const override { return kPitch; }
    bool HasFormat(int32_t format) const override { return format == Glimmer::kOutputRGBM8; }
    // Filled with a value that stands for "not written yet": the first update is expected to leave
    // it in place.
    std::vector<uint8_t> texels = std::vector<uint8_t>(kPitch * 2, 0xEE);

    /// The decoded value of channel `k` of texel `x`.
    float Decoded(int x, int k) const { return 5.0f * texels[size_t(x * 4 + 3)] / 255.0f * texels[size_t(x * 4 + k)] / 255.0f; }
};

// Hands out the test's own texture whatever kind is asked for, so that the test can read the
// texels the kit wrote.
class TestSystem : public Glimmer::CpuSystem
{
public:
    TestSystem(const Glimmer::RadiosityCore* c, const Glimmer::InputWorkspace* w, const Glimmer::VisibilityData* v,
               TestTexture* texture)
        : CpuSystem(c, w, v), m_Texture(texture)
    {
    }
    Glimmer::IGpuTexture* CreateOutputTexture(int32_t) override { return m_Texture; }
    void Commit() override { ++commits; }
    int commits = 0;

private:
    TestTexture* m_Texture;
};

/// Its systems write into `texture`, which outlives the manager (the kit releases the systems last).
class TestManager : public Glimmer::MultithreadCpuUpdateManager
{
public:
    TestManager(const Glimmer::UpdateManagerProperties& properties, TestTexture& output)
        : MultithreadCpuUpdateManager(properties, nullptr), texture(output)
    {
    }
    TestTexture& texture;

protected:
    Glimmer::CpuSystem* CreateCpuSystem(const Glimmer::RadiosityCore* c, const Glimmer::InputWorkspace* w,
                                        const Glimmer::VisibilityData* v) override
    {
        return Glimmer::New<TestSystem>("TestSystem", c, w, v, &texture);
    }
};

/// Runs each task on a thread of its own, joined before Execute returns.
class SpawningGroup : public Glimmer::IThreadGroup
{
public:
    explicit SpawningGroup(int32_t threads) : m_Threads(threads) {}
    // Only notes the call, since the group lives on the test's stack and must not be deleted.
    void Release() override { released = true; }
    void Start(void*) override { ++starts; }
    void Stop() override { ++stops; }
    int32_t GetNumThreads() const override { return m_Threads; }
    void Execute(Glimmer::TaskProcessor* tasks, const char*) override
    {
        std::vector<std::thread> threads;
        // Each thread takes its own copy of its task, so it does not depend on the loop variable.
        // The task list must hold GetNumThreads() entries.
        for (int32_t i = 0; i < m_Threads; ++i)
            threads.emplace_back([task = tasks[i]] {
                while (Glimmer::WorkerStep(task.worker, task.threadIndex))
                {
                }
            });
        // The kit may start the next phase once Execute returns, so all work has to be finished
        // here; a std::thread destroyed while still joinable would also end the program.
        for (std::thread& thread : threads)
            thread.join();
    }
    int starts = 0, stops = 0;
    bool released = false;

private:
    int32_t m_Threads;
};

/// The two-cluster system's blocks read, and the material buffers made from them.
struct LoadedSystem
{
    // The streams are needed only while the constructor runs. The material workspace and the
    // albedo buffer are then built inside this object's own memory, which is why the destructor
    // releases just the five blocks.
    explicit LoadedSystem(const TwoClusterSystem& blocks)
    {
        MemoryStream ws(blocks.workspace), vis(blocks.visibility), rsc(blocks.core), al(blocks.albedo),
            tx(blocks.texture);
        workspace = Glimmer::ReadInputWorkspace(ws);
        visibility = Glimmer::ReadVisibilityData(vis);
        core = Glimmer::ReadRadiosityCore(rsc);
        albedoWorkspace = Glimmer::ReadAlbedoWorkspace(al);
        texture = Glimmer::ReadRGBXTexture(tx);
        // Keeps a pointer to the albedo workspace, which therefore has to stay alive as long as
        // `material` is used.
        material = Glimmer::CreateDynamicMaterialWorkspace(albedoWorkspace, materialMemory);
        albedoMemory.resize(Glimmer::CalcAlbedoBufferSize(workspace) / sizeof(float) + 1);
        albedo = Glimmer::CreateAlbedoBuffer(workspace, albedoMemory.data());
        Glimmer::InitialiseAlbedoBufferFromTexture(material, texture, 1.0f, albedo);
    }
    ~LoadedSystem()
    {
        Glimmer::ReleaseRGBXTexture(texture);
        Glimmer::ReleaseAlbedoWorkspace(albedoWorkspace);
        Glimmer::ReleaseRadiosityCore(core);
        Glimmer::ReleaseVisibilityData(visibility);
        Glimmer::ReleaseInputWorkspace(workspace);
    }
    Glimmer::InputWorkspace* workspace;
    Glimmer::VisibilityData* visibility;
    Glimmer::RadiosityCore* core;
    Glimmer::AlbedoWorkspace* albedoWorkspace;
    Glimmer::RGBXTexture* texture;
    alignas(16) uint8_t materialMemory[64];
    Glimmer::DynamicMaterialWorkspace* material;
    // `albedo` points into this vector, so it must not be resized after the constructor.
    std::vector<float> albedoMemory;
    Glimmer::AlbedoBuffer* albedo;
};

// Shines straight down: it meets the floor's upward normal head-on and the ceiling's downward
// normal from behind, so only the floor gets direct light. The id is what the later removal names.
Glimmer::LightDesc Sun()
{
    Glimmer::LightDesc sun;
    sun.id = MakeGuid(40);
    sun.type = Glimmer::kDirectionalLight;
    sun.direction[0] = 0, sun.direction[1] = -1, sun.direction[2] = 0;
    return sun;
}

/// Four updates over the two clusters under a sun removed after the second: floor and ceiling decoded after each.
std::vector<float> RunSunSequence(Glimmer::IThreadGroup* group, bool withProbes, std::vector<float>* probeOutput)
{
    const TwoClusterSystem blocks;
    LoadedSystem loaded(blocks);
    Glimmer::UpdateManagerProperties properties;
    properties.m_ThreadGroup = group;
    TestTexture output;
    auto* manager = Glimmer::New<TestManager>("TestManager", properties, output);
    Glimmer::CpuSystem* system = manager->AllocateSystem(loaded.core, loaded.workspace, loaded.visibility, 1);
    EXPECT_NE(system, nullptr);
    EXPECT_TRUE(manager->EnqueueAddSystem(system, loaded.albedo, nullptr));

    GIBlockWriter::ProbeSetCoreDesc probeDesc;
    probeDesc.system = MakeGuid(7);
    probeDesc.probeCount = 1;
    probeDesc.clusterCount = 2;
    probeDesc.transfer = {1, 0, 0, 0, 0, 0, 0, 1}; // L0 from the floor, the last L1 term from the ceiling
    const GIBlockWriter::Bytes probeBlock = GIBlockWriter::WriteProbeSetCore(probeDesc);
    MemoryStream probeStream(probeBlock);
    Glimmer::ProbeSetCore* probeCore = Glimmer::ReadProbeSetCore(probeStream);
    if (withProbes)
    {
        // Three colours of four coefficients each; the -1 fill tells a value that was never
        // written from a computed 0.
        probeOutput->assign(12, -1.0f);
        EXPECT_TRUE(manager->EnqueueAddProbeSet(manager->AllocateProbeSet(probeCore, 0, nullptr, 4, probeOutput->data())));
    }
    manager->EnqueueSetLight(Sun());
    std::vector<float> seen;
    for (int update = 0; update < 4; ++update)
    {
        manager->Update();
        // Queued after the second Update has already handed its inputs over, so the second solve
        // still has the sun and the third is the first without it. The fourth Update is the one
        // that shows the change.
        if (update == 1)
            manager->EnqueueRemoveLight(Sun().id);
        seen.push_back(manager->texture.Decoded(0, 0));
        seen.push_back(manager->texture.Decoded(1, 0));
    }
    manager->FlushCommands();
    // The worker ends and the manager goes first; the probe core, and at the end of the scope the
    // output texture and the loaded blocks, are given up only after nothing in the manager can use
    // them.
    manager->Shutdown();
    manager->Release();
    Glimmer::ReleaseProbeSetCore(probeCore);
    return seen;
}
} // namespace

TEST(GlimmerUpdate, EachUpdateShowsTheSolveOfTheInputsBeforeIt)
{
    const std::vector<float> seen = RunSunSequence(nullptr, false, nullptr);
    // Each bounce multiplies by albedo times form factor, 0.502 x 0.2, about 0.1. The ceiling thus
    // reaches 0.1 from the floor's 1.0, and the floor 0.01 from the ceiling's 0.1, because a solve
    // gathers the light of the solve before it.
    const float albedo = 128.0f / 255.0f, f = 0.2f;
    // Update 1 shows nothing yet (the texels are untouched); 2 the first solve: the floor lit, no bounce; 3 the
    // second: the ceiling gets the floor's bounce; 4 the third, whose sun was removed: only the bounce is left.
    const float expected[][2] = {{-1, -1}, {1.0f, 0.0f}, {1.0f, albedo * f}, {albedo * f * albedo * f, albedo * f}};
    // Starts at the second update: the first pair in the table only holds the place of texels not
    // yet written.
    for (int u = 1; u < 4; ++u)
    {
        SCOPED_TRACE(u);
        // The tolerance leaves room for 8-bit rounding: with a full colour byte, one step of the
        // multiplier byte is worth 5/255, about 0.02.
        EXPECT_NEAR(seen[size_t(u * 2)], expected[u][0], 0.02f);
        EXPECT_NEAR(seen[size_t(u * 2 + 1)], expected[u][1], 0.01f);
    }
}

TEST(GlimmerUpdate, PhasesOnAThreadGroupGiveTheSameTexelsAndProbes)
{
    std::vector<float> probes;
    const std::vector<float> alone = RunSunSequence(nullptr, false, nullptr);
    SpawningGroup group(3);
    const std::vector<float> grouped = RunSunSequence(&group, true, &probes);
    // Compared exactly, without a tolerance: neither the split over threads nor the added probe
    // set may change a single texel.
    EXPECT_EQ(alone, grouped);
    // One start and one stop for all four updates: the threads belong to the worker's lifetime,
    // not to a solve.
    EXPECT_EQ(group.starts, 1);
    EXPECT_EQ(group.stops, 1);
    EXPECT_TRUE(group.released) << "the kit releases the group with its worker";
    // The last published solve: floor (albedo f)^2, ceiling albedo f; red's four values come first.
    const float albedo = 128.0f / 255.0f, f = 0.2f;
    // The transfer row of coefficient 0 takes the floor alone, about 0.01, and that of coefficient
    // 3 the ceiling alone, about 0.1.
    EXPECT_NEAR(probes[0], albedo * f * albedo * f, 1e-4f);
    EXPECT_NEAR(probes[3], albedo * f, 1e-4f);
    EXPECT_EQ(probes[1], 0.0f);
    // Index 9 is coefficient 1 of the third colour (2 x 4 + 1). Its transfer row is all zero, so
    // an exact 0 in place of the -1 shows that the last colour was written too.
    EXPECT_EQ(probes[9], 0.0f);
}

TEST(GlimmerUpdate, MainThreadCommandsAndFlushesMeetTheWorkerSafely)
{
    const TwoClusterSystem blocks;
    LoadedSystem loaded(blocks);
    SpawningGroup group(2);
    Glimmer::UpdateManagerProperties properties;
    properties.m_ThreadGroup = &group;
    TestTexture output;
    auto* manager = Glimmer::New<TestManager>("TestManager", properties, output);
    // Six faces of 2 x 2 texels with four floats each, matching the face size of 2 passed below.
    std::vector<float> cube(6 * 4 * 4, 0.25f);
    for (int round = 0; round < 40; ++round)
    {
        // Every round allocates a system over the same blocks, so all of them carry the same GUID,
        // 7.
        Glimmer::CpuSystem* system = manager->AllocateSystem(loaded.core, loaded.workspace, loaded.visibility, 1);
        ASSERT_TRUE(manager->EnqueueAddSystem(system, loaded.albedo, nullptr));
        Glimmer::LightDesc light = Sun();
        light.color[0] = float(round % 5);
        manager->EnqueueSetLight(light);
        manager->EnqueueUpdateEnvironment(MakeGuid(9), 2, cube.data());
        manager->EnqueueWorkerProperties(Glimmer::WorkerProperties{1.0f + float(round % 3), 1.0f});
        manager->EnqueueSystemOrder(-1);
        manager->Update();
        // Flushes come every third round and removals every fourth. The two periods share no
        // factor, so each pairing of the two turns up within 12 rounds.
        if (round % 3 == 0)
            manager->FlushCommands();
        if (round % 4 == 0)
            manager->EnqueueRemoveSystem(MakeGuid(7));
        (void)manager->IsUpdatePending();
    }
    manager->Update();
    // Adding a system whose GUID is already present must not pile up: 40 adds leave one at most.
    EXPECT_LE(manager->GetSystemCount(), 1);
    manager->Shutdown();
    // A second Shutdown has to be harmless.
    manager->Shutdown();
    manager->FlushCommands(); // after the worker ended: returns at once
    manager->Release();
}

TEST(GlimmerUpdate, AllocationRefusesMismatchedBlocks)
{
    const TwoClusterSystem blocks;
    LoadedSystem loaded(blocks);
    Glimmer::UpdateManagerProperties properties;
    TestTexture output;
    auto* manager = Glimmer::New<TestManager>("TestManager", properties, output);
    EXPECT_EQ(manager->AllocateSystem(loaded.core, nullptr, loaded.visibility, 1), nullptr);
    // A shallow copy that shares the `sky` array with the original, so it must not be released;
    // only the count differs.
    Glimmer::VisibilityData fewer = *loaded.visibility;
    fewer.clusterCount = 1;
    EXPECT_EQ(manager->AllocateSystem(loaded.core, loaded.workspace, &fewer, 1), nullptr);
    EXPECT_EQ(manager->AllocateProbeSet(nullptr, 0, nullptr, 4, nullptr), nullptr);
    Glimmer::CpuSystem* system = manager->AllocateSystem(loaded.core, loaded.workspace, loaded.visibility, 1);
    // Claims three clusters over memory for two. The add has to be refused on the count, before
    // anything reads past the eighth float.
    Glimmer::AlbedoBuffer wrong{3, loaded.albedo->rgba};
    EXPECT_FALSE(manager->EnqueueAddSystem(system, &wrong, nullptr));
    manager->Shutdown();
    EXPECT_FALSE(manager->EnqueueAddSystem(system, loaded.albedo, nullptr)) << "no worker to add it";
    // Both adds were refused, so the system still belongs to the test, which must release it
    // itself; in the other tests an accepted system is left to the manager.
    system->Release();
    // The table belongs to the manager: still readable after Shutdown, but not after Release.
    const Glimmer::FalloffTable& falloff = manager->GetFalloffTable();
    EXPECT_FLOAT_EQ(falloff.Lookup(0.0f), 1.0f);
    EXPECT_EQ(falloff.Lookup(1.0f), 0.0f);
    EXPECT_GT(falloff.Lookup(0.1f), falloff.Lookup(0.2f));
    manager->Release();
}
