// Lightmap settings: scene ranges of merged lightmaps, renumbered renderer indices on unload, the lightmap
// limit, older stored settings and the decode vectors.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Renderers/RendererSceneInterface.h"
#include "Runtime/GI/Settings/LightmapSettings.h"
#include "Runtime/GI/Tests/GITestSupport.h"
#include "Runtime/GI/Workers/GIWorkerThreads.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Player/Tests/StoredDataSupport.h"

namespace
{
dynamic_array<LightmapData> Lightmaps(size_t count)
{
    dynamic_array<LightmapData> lightmaps;
    lightmaps.resize_uninitialized(count);
    for (LightmapData& data : lightmaps)
        data = LightmapData{};
    return lightmaps;
}

/// A renderer scene of plain renderers whose lightmap indices the unload renumbers.
class IndexScene : public IRendererScene
{
public:
    struct PlainRenderer : BaseRenderer
    {
        PlainRenderer() : BaseRenderer(0) {}
    };
    explicit IndexScene(std::initializer_list<uint16_t> baked)
    {
        for (uint16_t index : baked)
        {
            PlainRenderer& renderer = renderers.emplace_back();
            renderer.SetLightmapIndex(index);
            renderer.SetDynamicLightmapIndex(index);
            nodes.emplace_back().renderer = &renderer;
        }
    }
    int32_t InsertRenderer(BaseRenderer*) override { return -1; }
    BaseRenderer* EraseRenderer(int32_t) override { return nullptr; }
    void MarkBoundsDirty(int32_t) override {}
    RendererNode* GetNode(int32_t handle) override { return &nodes[size_t(handle)]; }
    AABB* GetNodeBounds(int32_t) override { return nullptr; }
    int32_t GetNodeCount() const override { return int32_t(nodes.size()); }
    std::deque<PlainRenderer> renderers;
    std::vector<RendererNode> nodes;
};

class LightmapSettingsTest : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectTests::ObjectFixture::SetUp();
        InitManagerContext();
        SetManagerInSlot(kLightmapSettingsSlot, &settings);
    }
    void TearDown() override
    {
        SetManagerInSlot(kLightmapSettingsSlot, nullptr);
        SetIRendererScene(nullptr);
        ObjectTests::ObjectFixture::TearDown();
    }
    LightmapSettings settings{kMemBaseObject, kCreateObjectDefault};
};
} // namespace

TEST_F(LightmapSettingsTest, AppendedScenesGetRangesAndUnloadingTheMiddleRenumbersWhatFollows)
{
    settings.SetLightmaps(Lightmaps(3).data(), 3);
    settings.SetSingleSceneRanges(11);
    settings.AppendLightmaps(12, Lightmaps(2));
    settings.AppendLightmaps(13, Lightmaps(2));
    const auto& ranges = settings.GetLightmapSceneRanges();
    ASSERT_EQ(ranges.size(), 3u);
    EXPECT_EQ(ranges[0].sceneHandle, 11);
    EXPECT_EQ(ranges[0].count, 3);
    EXPECT_EQ(ranges[1].sceneHandle, 12);
    EXPECT_EQ(ranges[1].firstIndex, 3);
    EXPECT_EQ(ranges[1].count, 2);
    EXPECT_EQ(ranges[2].firstIndex, 5);
    EXPECT_EQ(settings.GetLightmaps().size(), 7u);

    IndexScene scene{0, 2, 3, 5, 6, 0xFFFE, 0xFFFF};
    SetIRendererScene(&scene);
    LightmapSettings::OnSceneUnloaded(12);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[1].sceneHandle, 13);
    EXPECT_EQ(ranges[1].firstIndex, 3);
    EXPECT_EQ(settings.GetLightmaps().size(), 5u);
    const uint16_t before[] = {0, 2, 3, 5, 6, 0xFFFE, 0xFFFF};
    const uint16_t expected[] = {0, 2, 3, 3, 4, 0xFFFE, 0xFFFF};
    for (size_t i = 0; i < scene.nodes.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(scene.renderers[i].GetLightmapIndex(), expected[i]);
        // The dynamic indices are atlas indices: the scene had no GI systems, so they stay.
        EXPECT_EQ(scene.renderers[i].GetDynamicLightmapIndex(), before[i]);
    }

    // The last scene: nothing follows it, nothing is renumbered.
    LightmapSettings::OnSceneUnloaded(13);
    EXPECT_EQ(scene.renderers[1].GetLightmapIndex(), 2);
    EXPECT_EQ(scene.renderers[3].GetLightmapIndex(), 3);
    EXPECT_EQ(settings.GetLightmaps().size(), 3u);
    EXPECT_EQ(settings.RemoveLightmapsForScene(99), LightmapSettings::kNothingFollows);
}

TEST_F(LightmapSettingsTest, TheLightmapLimitRefusesTheWholeAppend)
{
    settings.SetLightmaps(Lightmaps(65530).data(), 65530);
    {
        GILogCapture log;
        settings.AppendLightmaps(2, Lightmaps(4)); // 65534
        EXPECT_TRUE(log.Contains(
            "Can't append 4 lightmaps, since that would exceed the 65533 lightmaps limit. "));
        EXPECT_EQ(settings.GetLightmaps().size(), 65530u);
        EXPECT_TRUE(settings.GetLightmapSceneRanges().empty());
    }
    GILogCapture log;
    settings.AppendLightmaps(2, Lightmaps(3)); // exactly 65533
    EXPECT_EQ(settings.GetLightmaps().size(), 65533u);
    EXPECT_TRUE(log.Messages().empty());
    settings.AppendLightmaps(3, Lightmaps(0));
    EXPECT_EQ(settings.GetLightmapSceneRanges().size(), 1u);
}

TEST_F(LightmapSettingsTest, TextureTablesAndDecodeVectors)
{
    settings.SetLightmaps(Lightmaps(2).data(), 2);
    EXPECT_NE(settings.GetLightmapTextureIDs(1), nullptr);
    EXPECT_EQ(settings.GetLightmapTextureIDs(2)[0], 0) << "past the table: the empty pair";
    const TextureID triples[] = {1, 2, 3, 4, 5, 6};
    settings.SetRealtimeLightmapTextureIDs(triples, 2);
    EXPECT_EQ(settings.GetRealtimeLightmapTextureIDs(1)[2], 6);
    EXPECT_EQ(settings.GetRealtimeLightmapTextureIDs(2)[0], 0);
    settings.SetRealtimeLightmapTextureIDs(nullptr, 0);
    EXPECT_EQ(settings.GetRealtimeLightmapTextureIDCount(), 0u);

    const Vector4f gamma = GetDynamicLightmapDecodeValues();
    if (GetCachedActiveColorSpace() == 0)
    {
        EXPECT_EQ(gamma.x, 5.0f);
        EXPECT_EQ(gamma.y, 0.45454547f);
        EXPECT_EQ(gamma.z, 0.0f);
        EXPECT_EQ(gamma.w, 0.0f);
    }
    else
        EXPECT_EQ(gamma.y, 1.0f);
}

namespace
{
struct StoredGISettingsFirst
{
    static const char* GetTypeString() { return "GISettings"; }
    bool m_DynamicEnv = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_DynamicEnv, "m_DynamicEnv");
        transfer.Align();
    }
};

struct StoredSettingsFirst
{
    static const char* GetTypeString() { return "LightmapSettings"; }
    int32_t m_LightmapsMode = 2;
    StoredGISettingsFirst m_GISettings;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
        transfer.Transfer(m_GISettings, "m_GISettings");
    }
};
} // namespace

TEST_F(LightmapSettingsTest, OlderStoredSettingsAreUpgraded)
{
    StoredSettingsFirst stored;
    ASSERT_TRUE(PlayerTests::ReadStored(stored, settings, true));
    EXPECT_EQ(settings.GetLightmapsMode(), 1);
    EXPECT_TRUE(settings.GetGISettings().m_EnableBakedLightmaps);
    EXPECT_FALSE(settings.GetGISettings().m_EnableRealtimeLightmaps);
    EXPECT_EQ(settings.GetGISettings().m_EnvironmentLightingMode, 1u);

    stored.m_GISettings.m_DynamicEnv = true;
    ASSERT_TRUE(PlayerTests::ReadStored(stored, settings, true));
    EXPECT_EQ(settings.GetGISettings().m_EnvironmentLightingMode, 0u);

    settings.SetRuntimeCPUUsage(80);
    settings.SetLightmapsMode(2);
    settings.Reset();
    EXPECT_EQ(settings.GetRuntimeCPUUsage(), 25);
    EXPECT_EQ(settings.GetLightmapsMode(), 1);

    // A full round trip keeps every field.
    settings.GetGISettings().m_BounceScale = 2.5f;
    settings.SetRuntimeCPUUsage(60);
    LightmapSettings copy(kMemBaseObject, kCreateObjectDefault);
    PlayerTests::CopyThroughStream(settings, copy);
    EXPECT_EQ(copy.GetGISettings().m_BounceScale, 2.5f);
    EXPECT_EQ(copy.GetRuntimeCPUUsage(), 60);
}

TEST_F(LightmapSettingsTest, TheWorkerCountFollowsTheProcessorShare)
{
    SetManagerInSlot(kLightmapSettingsSlot, nullptr);
    EXPECT_EQ(CalculateGIWorkerThreadCount(4), 1) << "25 % without lightmap settings";
    EXPECT_EQ(CalculateGIWorkerThreadCount(8), 2);
    EXPECT_EQ(CalculateGIWorkerThreadCount(2), 1);
    SetManagerInSlot(kLightmapSettingsSlot, &settings);
    const struct
    {
        int32_t usage, processors, workers;
    } cases[] = {{0, 4, 1}, {-10, 4, 1}, {1, 4, 1}, {100, 4, 4}, {150, 4, 4}, {30, 6, 1}, {50, 8, 4}, {100, 0, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.usage);
        settings.SetRuntimeCPUUsage(c.usage);
        EXPECT_EQ(CalculateGIWorkerThreadCount(c.processors), c.workers);
    }
}
