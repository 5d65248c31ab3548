// The GI worker threads: starting and stopping the group in any order, its console lines, Execute waiting for
// every thread, and the kit solving through the group into an output texture the engine's updater points at,
// and into a system's rectangle of an atlas texture the main thread applies meanwhile.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/GIKit/Tests/GlimmerKitTestSupport.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/GI/Commands/GICommands.h"
#include "Runtime/GI/Mapping/GISceneMapping.h"
#include "Runtime/GI/Tests/GITestSupport.h"
#include "Runtime/GI/Runtime/SystemAtlasTextures.h"
#include "Runtime/GI/Textures/GITextures.h"
#include "Runtime/GI/Workers/GIWorkerThreads.h"
#include "Runtime/GI/Workers/HLRTManager.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Textures/SharedTextureData.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
std::mutex gConsoleMutex;
std::vector<std::string> gConsole;

int CaptureAll(int, const char* format, va_list args)
{
    char buffer[512];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    std::lock_guard<std::mutex> lock(gConsoleMutex);
    gConsole.emplace_back(buffer);
    return 0;
}

int CountLines(const std::string& text)
{
    std::lock_guard<std::mutex> lock(gConsoleMutex);
    int count = 0;
    for (const std::string& line : gConsole)
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

class GIWorkerThreads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            std::lock_guard<std::mutex> lock(gConsoleMutex);
            gConsole.clear();
        }
        SetConsolePrintHook(&CaptureAll);
    }
    void TearDown() override { SetConsolePrintHook(nullptr); }
};
} // namespace

TEST_F(GIWorkerThreads, StartAndStopInAnyOrderAndLogOnceEach)
{
    HLRTThreadGroup* group = HLRTThreadGroup::Create(3);
    EXPECT_EQ(group->GetNumThreads(), 3);
    group->Stop(); // never started
    group->Stop();
    group->Start(nullptr);
    group->Start(nullptr); // stops the first three
    EXPECT_EQ(CountLines("Setting up 3 worker threads for realtime GI.\n"), 2);
    // The threads log as they begin; Execute waits for all of them, which have logged by then.
    Glimmer::TaskProcessor idle[3] = {{nullptr, nullptr, 0}, {nullptr, nullptr, 1}, {nullptr, nullptr, 2}};
    group->Execute(idle, "idle");
    group->Execute(idle, "idle again");
    EXPECT_EQ(CountLines("  Thread -> id: "), 6);
    EXPECT_EQ(CountLines(" -> priority: 1 \n"), 6);
    group->Stop();
    group->Stop();
    group->Release();

    HLRTThreadGroup* one = HLRTThreadGroup::Create(0);
    EXPECT_EQ(one->GetNumThreads(), 1);
    one->Release(); // never started: nothing to join
}

namespace
{
/// The two-cluster system's blocks read into the kit, released at the end.
struct KitSystem
{
    const GlimmerTests::TwoClusterSystem blocks;
    Glimmer::InputWorkspace* workspace;
    Glimmer::VisibilityData* visibility;
    Glimmer::RadiosityCore* core;
    KitSystem()
    {
        GlimmerTests::MemoryStream ws(blocks.workspace), vis(blocks.visibility), rsc(blocks.core);
        workspace = Glimmer::ReadInputWorkspace(ws);
        visibility = Glimmer::ReadVisibilityData(vis);
        core = Glimmer::ReadRadiosityCore(rsc);
    }
    ~KitSystem()
    {
        Glimmer::ReleaseRadiosityCore(core);
        Glimmer::ReleaseVisibilityData(visibility);
        Glimmer::ReleaseInputWorkspace(workspace);
    }
    KitSystem(const KitSystem&) = delete;
    KitSystem& operator=(const KitSystem&) = delete;
    bool IsValid() const { return workspace != nullptr && visibility != nullptr && core != nullptr; }
};

/// The output texels of the two-cluster system, as an atlas of its own.
struct OutputBuffer : SystemAtlasSource
{
    static constexpr int32_t kPitch = 12;
    std::vector<uint8_t> texels = std::vector<uint8_t>(kPitch, 0);
    int textures = 0;

    int32_t GetSystemAtlasRowBytes(const Hash128&) override { return kPitch; }
    uint8_t* GetSystemAtlasPixels(const Hash128&, SystemAtlasTextures*& record, int32_t, int32_t, int32_t) override
    {
        record = nullptr;
        ++textures;
        return texels.data();
    }
};
} // namespace

TEST_F(GIWorkerThreads, TheKitSolvesThroughTheGroupIntoTheEnginesTexture)
{
    const KitSystem kit;
    ASSERT_TRUE(kit.IsValid());

    OutputBuffer output;
    QuarnGPUTextureAllocator textures;
    HLRTManager* manager = CreateHLRTManager(&textures, 4, &output);
    ASSERT_NE(manager, nullptr);
    Glimmer::CpuSystem* system = manager->AllocateSystem(kit.core, kit.workspace, kit.visibility, 1);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(output.textures, 1);
    ASSERT_TRUE(manager->EnqueueAddSystem(system, nullptr, nullptr));
    // A sky of 2 in every direction: the floor sees half of it through +y, the ceiling none.
    std::vector<float> sky(6 * 4, 2.0f);
    manager->EnqueueUpdateEnvironment(GlimmerTests::MakeGuid(9), 1, sky.data());
    for (int update = 0; update < 3; ++update)
    {
        manager->Update();
        manager->EnqueueWorkerProperties(Glimmer::WorkerProperties{1.0f, 1.0f});
    }
    manager->FlushCommands();
    // Floor: 2 x 0.5 = 1 as RGBM of range 5 (alpha 51, colour 255); the ceiling without albedo bounce: 0.
    EXPECT_EQ(output.texels[0], 255);
    EXPECT_EQ(output.texels[3], 51);
    EXPECT_EQ(output.texels[4], 0);
    EXPECT_EQ(CountLines("Setting up 4 worker threads for realtime GI.\n"), 1);
    manager->Shutdown();
    manager->Release(); // releases the system (its texture and updater) and the group

}

namespace
{
class GIAtlasWorkerThreads : public GINullDeviceFixture
{
};
} // namespace

TEST_F(GIAtlasWorkerThreads, TheKitsSolvesLandInTheSystemsRectangleWhileTheMainThreadAppliesAndFlushes)
{
    const KitSystem kit;
    ASSERT_TRUE(kit.IsValid());

    GISceneMapping mapping;
    GISystemAtlasInformation atlas;
    atlas.atlasSize = 4;
    atlas.atlasHash.bytes[0] = 3;
    mapping.GetSystemAtlases().push_back(atlas);
    GISystemInformation system;
    std::memcpy(system.inputSystemHash.bytes, kit.core->system.bytes, 16);
    system.atlasOffsetX = 1;
    system.atlasOffsetY = 2;
    mapping.GetSystems().push_back(system);
    SystemAtlasTextureTable table;
    MappedSystemAtlases atlases(&mapping, nullptr, table);

    QuarnGPUTextureAllocator textures;
    HLRTManager* manager = CreateHLRTManager(&textures, 3, &atlases);
    Glimmer::CpuSystem* kitSystem = manager->AllocateSystem(kit.core, kit.workspace, kit.visibility, 1);
    ASSERT_NE(kitSystem, nullptr);
    ASSERT_EQ(table.GetRecordCount(), 1u);
    EXPECT_EQ(table.Find(atlas.atlasHash)->useCount.load(), 1);
    ASSERT_TRUE(manager->EnqueueAddSystem(kitSystem, nullptr, nullptr));
    std::vector<float> sky(6 * 4, 2.0f);
    manager->EnqueueUpdateEnvironment(GlimmerTests::MakeGuid(9), 1, sky.data());
    int applied = 0;
    for (int update = 0; update < 4; ++update)
    {
        manager->Update(); // publishes the previous solve while the next one runs on the workers
        applied += table.ApplyChangedTextures() ? 1 : 0;
        manager->EnqueueWorkerProperties(Glimmer::WorkerProperties{1.0f, 1.0f});
        manager->FlushCommands();
    }
    EXPECT_EQ(applied, 4) << "the new texture once, then every published solve";
    Texture2D* irradiance = table.GetTexture(atlas.atlasHash, 0);
    ASSERT_NE(irradiance, nullptr);
    const uint8_t* pixels = irradiance->GetTextureData()->GetImageData(0, 0);
    for (int texel = 0; texel < 16; ++texel)
    {
        const uint8_t* rgbm = pixels + texel * 4;
        if (texel == 2 * 4 + 1) // the floor: 1 as RGBM of range 5
            EXPECT_TRUE(rgbm[0] == 255 && rgbm[3] == 51) << int(rgbm[0]) << " " << int(rgbm[3]);
        else if (texel == 2 * 4 + 2) // the ceiling: dark without albedo
            EXPECT_EQ(rgbm[0], 0);
        else // outside the system's rectangle
            EXPECT_EQ(rgbm[0] + rgbm[1] + rgbm[2] + rgbm[3], 0) << "texel " << texel;
    }
    manager->Shutdown();
    manager->Release();
    EXPECT_EQ(table.Find(atlas.atlasHash)->useCount.load(), 0) << "the released system gave up its use";
    table.ReleaseUnused();
    EXPECT_EQ(table.GetRecordCount(), 0u);

}

TEST_F(GIAtlasWorkerThreads, LightsAndParameterCommandsReachTheWorkerAndACommandForAGoneSystemDoesNothing)
{
    const KitSystem kit;
    ASSERT_TRUE(kit.IsValid());
    OutputBuffer output;
    QuarnGPUTextureAllocator textures;
    HLRTManager* manager = CreateHLRTManager(&textures, 2, &output);
    Glimmer::CpuSystem* system = manager->AllocateSystem(kit.core, kit.workspace, kit.visibility, 1);
    ASSERT_NE(system, nullptr);
    ASSERT_TRUE(manager->EnqueueAddSystem(system, nullptr, nullptr));
    Hash128 guid, environment;
    std::memcpy(guid.bytes, kit.core->system.bytes, 16);
    environment.bytes[0] = 8;

    QueueSetSystemEnvironment(*manager, guid, environment);
    manager->FlushCommands();
    EXPECT_EQ(system->GetEnvironment().bytes[0], 8);
    EXPECT_NE(system->GetChangeFlags() & Glimmer::CpuSystem::kInputsChanged, 0u);

    Quarn::GameObject* go = CreateGameObjectWithComponents("Lamp", "Transform", "Light", nullptr);
    ASSERT_NE(go, nullptr);
    auto* light = dynamic_cast<Light*>(&go->GetComponentAtIndex(1));
    light->SetType(kLightSpot);
    light->SetSpotAngle(60.0f);
    light->SetIntensity(2.0f);
    Hash128 lightGuid;
    lightGuid.bytes[0] = 21;
    ASSERT_TRUE(EnqueueLightUpdate(lightGuid, *light, manager));
    Glimmer::LightDesc sent;
    ASSERT_TRUE(manager->GetLight(Glimmer::Guid{{21}}, sent));
    EXPECT_EQ(sent.type, Glimmer::kSpotLight);
    EXPECT_NEAR(sent.color[0], 4.5947938f, 1e-4f);
    EXPECT_NEAR(sent.spotCosine, std::cos(0.5235988f), 1e-5f) << "half the outer angle";
    light->SetType(kLightArea);
    lightGuid.bytes[0] = 22;
    EXPECT_FALSE(EnqueueLightUpdate(lightGuid, *light, manager));
    EXPECT_FALSE(manager->GetLight(Glimmer::Guid{{22}}, sent));
    DestroyGameObjectImmediate(go);

    manager->EnqueueRemoveSystem(kit.core->system); // releases the system
    manager->FlushCommands();
    QueueSetSystemEnvironment(*manager, guid, Hash128{});
    QueueSetSystemAlbedoData(*manager, guid, nullptr, nullptr);
    manager->FlushCommands(); // nothing to find: nothing is touched
    EXPECT_EQ(manager->GetSystemCount(), 0);
    manager->Shutdown();
    manager->Release();
}
