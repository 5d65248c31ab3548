// The realtime GI runtime: scene data read into the store and systems brought in line with the mapping (with
// the logs of data that is missing), the module slots, the per-frame update and its rebuilds, the worker
// properties sent only on change, the published texture table and the light falloff table.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Platform/GIKit/Tests/GlimmerKitTestSupport.h"
#include "Platform/GIKit/Update/GlimmerMaterials.h"
#include "Platform/GIKit/Update/GlimmerUpdateManager.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Utilities/Hash128Text.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/GI/Mapping/GISceneMapping.h"
#include "Runtime/GI/Runtime/RealtimeGIManager.h"
#include "Runtime/GI/Settings/LightmapSettings.h"
#include "Runtime/Camera/Rendering/CameraAfterRenderHook.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/GI/Tests/GITestSupport.h"
#include "Runtime/GI/Updates/GIPreview.h"
#include "Runtime/GI/Workers/HLRTManager.h"
#include "Runtime/Lighting/Probes/LightProbes.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Tools/GIBlockWriter/GIBlockWriter.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Textures/Builtins/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
class RealtimeGIManagerTest : public GINullDeviceFixture
{
protected:
    void SetUp() override
    {
        GINullDeviceFixture::SetUp();
        InitManagerContext();
        SetManagerInSlot(kLightmapSettingsSlot, &settings);
        CreateFileSystem();
        GetFileSystem().MountHandler(&files);
        manager = std::make_unique<RealtimeGIManager>();
        manager->SetProcessorCount(4);
    }
    void TearDown() override
    {
        manager.reset();
        if (mounted)
            GetFileSystem().UnmountHandler(&files);
        DestroyFileSystem();
        SetManagerInSlot(kLightmapSettingsSlot, nullptr);
        GINullDeviceFixture::TearDown();
    }
    /// A system of kit GUID `guid` and data hash `data`, alone in a new atlas of size 8 at (1, 2).
    void AddSystem(uint8_t guid, const Hash128& data, uint8_t atlasHash)
    {
        GISceneMapping& mapping = settings.GetGISceneMapping();
        GISystemAtlasInformation atlas;
        atlas.atlasSize = 8;
        atlas.atlasHash = MakeHash(atlasHash, 2);
        atlas.firstSystemId = int32_t(mapping.GetSystems().size());
        GISystemInformation system;
        system.inputSystemHash = HashOfGuid(guid);
        system.radiositySystemHash = data;
        system.atlasIndex = int32_t(mapping.GetSystemAtlases().size());
        system.atlasOffsetX = 1;
        system.atlasOffsetY = 2;
        mapping.GetSystemAtlases().push_back(atlas);
        mapping.GetSystems().push_back(system);
    }

    /// Maps `renderer` (any object stands in) to the first system, on the instance of both its clusters.
    void MapRendererToFirstSystem(const Object& renderer)
    {
        GISceneMapping& mapping = settings.GetGISceneMapping();
        GIRendererInformation info;
        info.renderer.SetInstanceID(renderer.GetInstanceID());
        info.systemId = 0;
        info.instanceHash = HashOfGuid(1);
        mapping.GetRenderers().push_back(info);
        mapping.GetSystems()[0].rendererSize = 1;
        mapping.RebuildRendererLookup();
    }

    /// One frame once the kit's previous solve is done (a frame that finds it running is skipped).
    void Frame()
    {
        if (const HLRTManager* kit = manager->GetUpdateManager())
            for (int wait = 0; wait < 2000 && kit->IsUpdatePending(); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        manager->Update();
    }

    LightmapSettings settings{kMemBaseObject, kCreateObjectDefault};
    MemoryFileSystem files{"gi:/"};
    bool mounted = true;
    std::unique_ptr<RealtimeGIManager> manager;
    const Hash128 good = MakeHash(0x51, 7);
    const Hash128 coreless = MakeHash(0x52, 7);
};
} // namespace

TEST_F(RealtimeGIManagerTest, SystemsFollowTheMappingAndMissingDataIsLoggedInOneUpdate)
{
    WriteTwoClusterSystemFiles(good);
    WriteTwoClusterSystemFiles(coreless, ".rsc");
    AddSystem(7, good, 1);
    AddSystem(9, coreless, 2);
    {
        GILogCapture log;
        manager->UpdateSystems("gi:/GI");
        const std::string failed = "Failed loading system data for hash: 0x" + std::string(Hash128ToString(coreless).c_str());
        const auto& messages = GILogCapture::Messages();
        size_t failedAt = messages.size(), notAvailableAt = messages.size();
        for (size_t i = 0; i < messages.size(); ++i)
        {
            if (messages[i].find(failed) != std::string::npos && failedAt == messages.size())
                failedAt = i;
            if (messages[i].find("Error adding system: Data not available.") != std::string::npos)
                notAvailableAt = i;
        }
        EXPECT_LT(failedAt, notAvailableAt) << "the failed load, then the refused addition, in one update";
        ASSERT_LT(notAvailableAt, messages.size());
        EXPECT_TRUE(log.Contains("GI output for inputsystem: " + std::string(Hash128ToString(HashOfGuid(9)).c_str()) +
                                 " (" + std::string(Hash128ToString(coreless).c_str()) + ") is missing."));
        EXPECT_FALSE(log.Contains(Hash128ToString(good).c_str())) << "the whole system loads without a word";
    }
    EXPECT_EQ(manager->GetLiveSystemCount(), 1u);
    EXPECT_TRUE(manager->GetDataHashForGuid(HashOfGuid(7)) == good);
    EXPECT_TRUE(manager->GetDataHashForGuid(HashOfGuid(9)) == Hash128{});
    EXPECT_EQ(manager->GetPendingAlbedoRequestCount(), 2u) << "the added system, and every live one with GI on";

    // The table: the live system's atlas textures, black for the atlas whose system never came.
    ASSERT_EQ(settings.GetRealtimeLightmapTextureIDCount(), 2u);
    Texture2D* irradiance = manager->GetSystemOutputTexture(good, 0);
    ASSERT_NE(irradiance, nullptr);
    EXPECT_EQ(irradiance->GetDataWidth(), 8);
    EXPECT_EQ(manager->GetSystemOutputTexture(good, 1), nullptr) << "the system asks for output 0 alone";
    EXPECT_TRUE(settings.GetRealtimeLightmapTextureIDs(0)[0] == irradiance->GetTextureID());
    EXPECT_TRUE(settings.GetRealtimeLightmapTextureIDs(0)[1] == GetBlackTextureID());
    EXPECT_TRUE(settings.GetRealtimeLightmapTextureIDs(1)[0] == GetBlackTextureID());

    // The scene goes: an update with no folder drops the system and its data.
    settings.GetGISceneMapping().Clear();
    manager->UpdateSystems("");
    EXPECT_EQ(manager->GetLiveSystemCount(), 0u);
    EXPECT_EQ(manager->GetDataStore().FindSystemData(good), nullptr);
    EXPECT_EQ(settings.GetRealtimeLightmapTextureIDCount(), 0u);
    Frame();
    EXPECT_EQ(manager->GetAtlasTextures().GetRecordCount(), 0u) << "the atlas record goes with its last system";
}

TEST_F(RealtimeGIManagerTest, RenderersOutsideTheMappingGetFalseFromTheRendererSlots)
{
    WriteTwoClusterSystemFiles(good);
    AddSystem(7, good, 1);
    manager->UpdateSystems("gi:/GI");
    const size_t requests = manager->GetPendingAlbedoRequestCount();
    Texture2D outsider(kMemBaseObject, kCreateObjectDefault);
    EXPECT_FALSE(manager->SetRendererEmission(outsider, ColorRGBA{1, 1, 1, 1}));
    EXPECT_FALSE(manager->RequestRendererAlbedoUpdate(outsider.GetInstanceID()));
    EXPECT_EQ(manager->GetPendingAlbedoRequestCount(), requests);
    EXPECT_EQ(manager->GetPendingAlbedoUploadCount(), 0u);
    manager->RequestAllAlbedoUpdates();
    EXPECT_EQ(manager->GetPendingAlbedoRequestCount(), requests + 1);
}

TEST_F(RealtimeGIManagerTest, ARenderersEmissionIsQueuedAndHandedToTheKitInTheNextFrame)
{
    WriteTwoClusterSystemFiles(good);
    AddSystem(7, good, 1);
    Texture2D renderer(kMemBaseObject, kCreateObjectDefault);
    MapRendererToFirstSystem(renderer);
    manager->UpdateSystems("gi:/GI");

    EXPECT_TRUE(manager->RequestRendererAlbedoUpdate(renderer.GetInstanceID()));
    ASSERT_TRUE(manager->SetRendererEmission(renderer, ColorRGBA{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(manager->GetPendingAlbedoUploadCount(), 1u);
    SystemRadiosityData* data = manager->GetDataStore().FindSystemData(good);
    ASSERT_NE(data, nullptr);
    const Glimmer::ClusterBuffer* emissive = manager->GetDataStore().GetEmissiveBuffer(*data);
    ASSERT_NE(emissive, nullptr);
    EXPECT_NEAR(emissive->rgba[0], 0.2140411f, 1e-6f);
    Frame();
    EXPECT_EQ(manager->GetAlbedoUpdateCount(), 1);
    EXPECT_EQ(manager->GetPendingAlbedoUploadCount(), 0u);
    Frame();
    EXPECT_EQ(manager->GetAlbedoUpdateCount(), 1) << "a frame without uploads counts none";
    manager->GetUpdateManager()->FlushCommands();
    EXPECT_EQ(manager->GetUpdateManager()->FindSystem(GlimmerTests::MakeGuid(7))->GetEmissive(), emissive)
        << "the kit system holds the refreshed buffer";

}

TEST_F(RealtimeGIManagerTest, TheFrameUpdateRunsOnlyWithRealtimeGIAndRebuildsOnANewWorkerCount)
{
    WriteTwoClusterSystemFiles(good);
    AddSystem(7, good, 1);
    settings.GetGISettings().m_EnableRealtimeLightmaps = false;
    Frame();
    EXPECT_EQ(manager->GetUpdateManager(), nullptr) << "nothing is built before the first systems";
    manager->UpdateSystems("gi:/GI");
    EXPECT_EQ(manager->GetLiveSystemCount(), 1u) << "systems come and go with GI off";
    EXPECT_EQ(manager->GetWorkerThreadCount(), 1);
    EXPECT_EQ(manager->GetWorkerPropertiesSendCount(), 1) << "sent on the first build";
    EXPECT_EQ(manager->GetWorkerProperties().mode, 2);
    EXPECT_FLOAT_EQ(manager->GetWorkerProperties().sendFactor, 0.2f);
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_EQ(manager->GetUpdateCount(), 0u);
    EXPECT_EQ(manager->GetPendingAlbedoRequestCount(), 1u) << "the new system's request waits";

    settings.GetGISettings().m_EnableRealtimeLightmaps = true;
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_EQ(manager->GetUpdateCount(), 3u);
    EXPECT_GE(manager->GetTextureUpdateCount(), 1) << "the new atlas texture is uploaded";
    EXPECT_EQ(manager->GetWorkerPropertiesSendCount(), 1) << "unchanged settings send nothing";

    struct Change
    {
        const char* what;
        float GISettings::*field;
        float value;
        int sends;
    };
    const Change changes[] = {
        {"the same bounce scale", &GISettings::m_BounceScale, 1.0f, 1},
        {"a new bounce scale", &GISettings::m_BounceScale, 0.5f, 2},
        {"a new indirect output scale", &GISettings::m_IndirectOutputScale, 2.0f, 3},
        {"a new temporal coherence threshold", &GISettings::m_TemporalCoherenceThreshold, 0.25f, 4},
    };
    for (const Change& c : changes)
    {
        settings.GetGISettings().*c.field = c.value;
        Frame();
        EXPECT_EQ(manager->GetWorkerPropertiesSendCount(), c.sends) << c.what;
    }
    EXPECT_FLOAT_EQ(manager->GetWorkerProperties().bounceScale, 0.5f);

    // A new processor share: the systems leave the kit and come back from the store, no file read.
    GetFileSystem().UnmountHandler(&files);
    mounted = false;
    settings.SetRuntimeCPUUsage(50);
    {
        GILogCapture log;
        Frame();
        // The re-added system's albedo request is served (and fails on the null device); no data is read.
        EXPECT_FALSE(log.Contains("Failed loading")) << GILogCapture::Messages()[0];
        EXPECT_FALSE(log.Contains("Error adding")) << GILogCapture::Messages()[0];
    }
    EXPECT_EQ(manager->GetWorkerThreadCount(), 2);
    EXPECT_EQ(manager->GetLiveSystemCount(), 1u);
    EXPECT_EQ(manager->GetUpdateManager()->GetSystemCount(), 1);
    EXPECT_EQ(manager->GetWorkerPropertiesSendCount(), 5) << "forced on the rebuild";
}

// Waiting for the running solve: frames made back to back each take the previous frame's solve, so every
// frame updates, the atlas texture changes one frame after the emission does, and two runs give the same
// texels frame by frame whatever the workers' timing.
TEST_F(RealtimeGIManagerTest, WaitingForTheRunningSolveGivesEveryFrameTheSameResultEachRun)
{
    WriteTwoClusterSystemFiles(good);
    AddSystem(7, good, 1);
    Texture2D renderer(kMemBaseObject, kCreateObjectDefault);
    MapRendererToFirstSystem(renderer);

    constexpr int kFrames = 12;
    constexpr int kEmissionFrame = 5;
    auto run = [&] {
        manager = std::make_unique<RealtimeGIManager>();
        manager->SetProcessorCount(4);
        manager->SetWaitsForPendingSolve(true);
        manager->UpdateSystems("gi:/GI");
        std::vector<std::vector<ColorRGBA32>> frames;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            if (frame == kEmissionFrame)
            {
                EXPECT_TRUE(manager->SetRendererEmission(renderer, ColorRGBA{1.0f, 0.5f, 0.25f, 1.0f}));
            }
            manager->Update(); // no wait for the workers here: the update does it
            Texture2D* texture = manager->GetSystemOutputTexture(good, 0);
            EXPECT_NE(texture, nullptr);
            std::vector<ColorRGBA32> texels(64);
            if (texture != nullptr)
            {
                EXPECT_TRUE(texture->GetPixels32(0, texels.data(), int(texels.size())));
            }
            frames.push_back(texels);
        }
        EXPECT_EQ(manager->GetUpdateCount(), uint64_t(kFrames)) << "no frame skipped";
        return frames;
    };
    const auto first = run();
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    for (size_t frame = 0; frame < first.size(); ++frame)
        EXPECT_TRUE(std::memcmp(first[frame].data(), second[frame].data(), first[frame].size() * 4) == 0)
            << "frame " << frame << " differs between runs";
    EXPECT_EQ(std::memcmp(first[kEmissionFrame].data(), first[kEmissionFrame - 1].data(), 64 * 4), 0)
        << "the emission's frame still shows the solve before it";
    EXPECT_NE(std::memcmp(first[kEmissionFrame + 1].data(), first[kEmissionFrame].data(), 64 * 4), 0)
        << "the frame after it shows the lit system";
}

namespace
{
/// A probe set of two probes over the two-cluster system: probe 0 takes the floor into its first linear
/// value, probe 1 into its constant one.
void WriteTwoProbeSetFiles(const Hash128& probeSet)
{
    GIBlockWriter::ProbeSetCoreDesc core;
    core.system = GlimmerTests::MakeGuid(7);
    core.probeCount = 2;
    core.clusterCount = 2;
    core.transfer.assign(2 * 4 * 2, 0.0f); // [probe][value][cluster]
    core.transfer[(0 * 4 + 1) * 2 + 0] = 1.0f;
    core.transfer[(1 * 4 + 0) * 2 + 0] = 1.0f;
    WriteGIFile(std::string(GIDataFileName(probeSet, "rpc", -1)), GIBlockWriter::WriteProbeSetCore(core));
    WriteGIFile(std::string(GIDataFileName(probeSet, "pos")),
                GIBlockWriter::WriteProbeSetPositions({0, 0, 0, 1, 0, 1, 0, 1}));
}

/// The indices of a probe record's non-zero values.
std::vector<int> Lit(const RealtimeProbeValues& record)
{
    std::vector<int> lit;
    for (int i = 0; i < 12; ++i)
        if (record.values[i] != 0.0f)
            lit.push_back(i);
    return lit;
}
} // namespace

// Probe sets: the kit writes each set's probes from the set's first probe on, red's four values, then green's,
// then blue's; a set that would run past the scene's probes is refused; a new probe count moves the buffer and
// the sets follow it; an environment that stops feeding GI is taken away from the kit.
TEST_F(RealtimeGIManagerTest, ProbeSetsSolveIntoTheirProbesOfTheSceneBufferAndFollowItWhenItMoves)
{
    WriteTwoClusterSystemFiles(good);
    AddSystem(7, good, 1);
    const Hash128 inside = MakeHash(0x61, 7), past = MakeHash(0x62, 7);
    WriteTwoProbeSetFiles(inside);
    WriteTwoProbeSetFiles(past);
    auto* render = static_cast<RenderSettings*>(
        Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(render, nullptr);
    render->SetAmbient(1, ColorRGBA{1, 1, 1, 1}, ColorRGBA{1, 1, 1, 1}, ColorRGBA{1, 1, 1, 1});
    render->SetAmbientIntensity(1.0f);
    SetManagerInSlot(kRenderSettingsSlot, render);
    LightProbes probes;
    probes.SetBakedCoefficients(std::vector<SphericalHarmonicsL2>(3));
    probes.SetProbeSets({{inside, 1, 2}, {past, 2, 2}});
    settings.SetLightProbes(&probes);
    // The floor and ceiling reflect half the light (no device draws their albedo here): written into the
    // system's albedo buffer and handed over through a black emission of their renderer.
    Texture2D renderer(kMemBaseObject, kCreateObjectDefault);
    GIRendererInformation info;
    info.renderer.SetInstanceID(renderer.GetInstanceID());
    info.systemId = 0;
    info.instanceHash = HashOfGuid(1);
    settings.GetGISceneMapping().GetRenderers().push_back(info);
    settings.GetGISceneMapping().GetSystems()[0].rendererSize = 1;
    settings.GetGISceneMapping().RebuildRendererLookup();
    {
        GILogCapture log;
        manager->UpdateSystems("gi:/GI");
        EXPECT_TRUE(log.Contains("Error adding probe set: Its probes run past the light probes' coefficients."));
    }
    SystemRadiosityData* data = manager->GetDataStore().FindSystemData(good);
    ASSERT_NE(data, nullptr);
    Glimmer::ClusterBuffer* albedo = manager->GetDataStore().GetAlbedoBuffer(*data);
    ASSERT_NE(albedo, nullptr);
    for (uint32_t i = 0; i < albedo->clusterCount * 4; ++i)
        albedo->rgba[i] = 0.5f;
    ASSERT_TRUE(manager->SetRendererEmission(renderer, ColorRGBA{0, 0, 0, 1}));
    EXPECT_EQ(manager->GetLiveProbeSetCount(), 1u);
    ASSERT_EQ(manager->GetProbeCoefficients().size(), 3u);
    EXPECT_EQ(probes.GetRealtimeValues(), manager->GetProbeCoefficients().data()) << "handed to the light probes";

    const auto solved = [&](size_t record) {
        for (int frame = 0; frame < 40; ++frame)
        {
            Frame();
            if (!Lit(manager->GetProbeCoefficients()[record]).empty())
                return true;
        }
        return false;
    };
    const std::vector<int> firstLinear{1, 5, 9}, constant{0, 4, 8};
    ASSERT_TRUE(solved(1)) << "the floor's bounce reaches the set's first probe";
    EXPECT_TRUE(Lit(manager->GetProbeCoefficients()[0]).empty()) << "a probe outside every set";
    EXPECT_EQ(Lit(manager->GetProbeCoefficients()[1]), firstLinear);
    EXPECT_EQ(Lit(manager->GetProbeCoefficients()[2]), constant);
    const RealtimeProbeValues& first = manager->GetProbeCoefficients()[1];
    EXPECT_FLOAT_EQ(first.values[1], first.values[5]) << "a white sky on a grey floor";

    // One probe more: the buffer moves (zeroed), the set comes back writing into the new one.
    probes.SetBakedCoefficients(std::vector<SphericalHarmonicsL2>(4));
    probes.SetProbeSets({{inside, 2, 2}});
    manager->UpdateSystems("gi:/GI");
    ASSERT_EQ(manager->GetProbeCoefficients().size(), 4u);
    EXPECT_EQ(probes.GetRealtimeValues(), manager->GetProbeCoefficients().data());
    EXPECT_EQ(manager->GetLiveProbeSetCount(), 1u);
    ASSERT_TRUE(solved(2));
    EXPECT_EQ(Lit(manager->GetProbeCoefficients()[2]), firstLinear);
    EXPECT_EQ(Lit(manager->GetProbeCoefficients()[3]), constant);
    EXPECT_TRUE(Lit(manager->GetProbeCoefficients()[1]).empty());

    // No ambient intensity: the environment hash is zero and the kit loses its environment; nothing is lit.
    render->SetAmbientIntensity(0.0f);
    bool dark = false;
    for (int frame = 0; frame < 40 && !dark; ++frame)
    {
        Frame();
        // What bounced before dies away by the form factor each solve.
        dark = std::abs(manager->GetProbeCoefficients()[2].values[1]) < 1e-6f;
    }
    EXPECT_TRUE(dark) << "the sky's light stays with the kit";

    manager.reset();
    EXPECT_EQ(probes.GetRealtimeValues(), nullptr) << "taken back from the light probes";
    settings.SetLightProbes(nullptr);
    SetManagerInSlot(kRenderSettingsSlot, nullptr);
}

// The preview record comes with the runtime statics, selects nothing, and the camera's last step reaches it.
TEST(RealtimeGIManager, ThePreviewComesWithTheRuntimeStaticsAndSelectsNothing)
{
    RegisterGIClasses();
    CreateRuntimeStatics();
    ASSERT_TRUE(GIPreview::IsAvailable());
    EXPECT_EQ(GIPreview::Get().GetSelectedRenderer(), 0);
    EXPECT_FALSE(GIPreview::Get().IsAutoCycling());
    EXPECT_NE(GetCameraAfterRenderHook(), nullptr);
}

TEST(RealtimeGIManager, TheFalloffTableHoldsTheEngineAttenuationOfItsThirteenDistances)
{
    RealtimeGIManager manager;
    const Glimmer::FalloffTable& table = manager.GetLightFalloffTable();
    EXPECT_EQ(&table, &manager.GetLightFalloffTable()) << "made once";
    EXPECT_EQ(table.GetValue(0), 0.0f);
    EXPECT_EQ(table.GetValue(1), 0.0f);
    const float d[13] = {0.68138516f, 0.53452247f, 0.44320264f, 0.37796447f, 0.32732683f, 0.2857143f, 0.25f,
                         0.21821789f, 0.18898223f, 0.1611646f,  0.13363062f, 0.10482848f, 0.07142857f};
    float previous = 0.0f;
    for (int i = 0; i < 13; ++i)
    {
        EXPECT_EQ(table.GetValue(2 + i), ComputeLightAttenuation(d[i] * d[i])) << "float " << 2 + i;
        EXPECT_GT(table.GetValue(2 + i), previous) << "nearer distances attenuate less";
        previous = table.GetValue(2 + i);
    }
}

TEST(RealtimeGIManager, ASceneDataFolderSitsBesideTheSceneUnderGI)
{
    const struct
    {
        const char* path;
        const char* folder;
    } cases[] = {
        {"Assets/Levels/level1.scene", "Assets/Levels/GI/level1"},
        {"level1.scene", "GI/level1"},
        {"a.b/c", "a.b/GI/c"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(RealtimeGIManager::MakeSceneDataFolder(c.path).c_str(), c.folder) << c.path;
}
