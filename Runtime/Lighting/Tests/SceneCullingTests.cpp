// The scene-node culling jobs on the job system's workers: the ranges of a list, the compacted ascending
// results, the per-node tests (layer mask with layers past 31, disabled nodes, planes, layer distances) and a
// custom culling callback that empties a range.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Lighting/Culling/SceneNodeCulling.h"

namespace
{
class PlainRenderer : public BaseRenderer
{
public:
    PlainRenderer() : BaseRenderer(kRendererTest) {}
};

class SceneCullingJobs : public ::testing::Test
{
protected:
    void SetUp() override { CreateJobSystem(); }
    void TearDown() override { DestroyJobSystem(); }

    /// `count` nodes along x at x = index, all on layer 0; the planes keep x in [lo, hi].
    void MakeList(int count, float lo, float hi)
    {
        nodes.assign(size_t(count), RendererNode{});
        bounds.assign(size_t(count), AABB{});
        for (int i = 0; i < count; ++i)
        {
            nodes[size_t(i)].renderer = &renderer;
            bounds[size_t(i)] = AABB{{float(i), 0, 0}, {0.25f, 0.25f, 0.25f}};
        }
        parameters.planes[0] = Plane{{1, 0, 0}, -lo};
        parameters.planes[1] = Plane{{-1, 0, 0}, hi};
        parameters.planeCount = 2;
        parameters.lists[kCullDynamicNodes] = {bounds.data(), nodes.data(), size_t(count)};
    }
    std::vector<int32_t> Cull()
    {
        JobFence fence;
        ScheduleSceneNodeCulling(fence, JobFence{}, parameters, output);
        SyncJobFence(fence);
        const auto& list = output.visible[kCullDynamicNodes];
        return {list.indices.begin(), list.indices.begin() + list.count};
    }
    PlainRenderer renderer;
    std::vector<RendererNode> nodes;
    std::vector<AABB> bounds;
    SceneCullingParameters parameters;
    SceneCullingOutput output;
};

TEST_F(SceneCullingJobs, AThousandNodesCullInAtMostFourRangesCompactedAscending)
{
    JobRange ranges[kMaxJobRanges];
    const int32_t count = CalculateJobRanges(ranges, 1000, kSceneCullingNodesPerJob);
    EXPECT_LE(count, 4);
    if (count == 4)
    {
        EXPECT_EQ(ranges[0].elementCount, 250u);
    }

    MakeList(1000, 100.0f, 899.0f);
    // Every node of the second half's odd indices is disabled.
    for (int i = 501; i < 1000; i += 2)
        nodes[size_t(i)].disabled = 1;
    const std::vector<int32_t> visible = Cull();
    std::vector<int32_t> expected;
    for (int i = 100; i <= 899; ++i)
        if (i <= 500 || (i % 2) == 0)
            expected.push_back(i);
    EXPECT_EQ(visible, expected);
}

TEST_F(SceneCullingJobs, EmptyListsGetNoJob)
{
    JobFence fence;
    ScheduleSceneNodeCulling(fence, JobFence{}, parameters, output);
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_EQ(output.visible[kCullDynamicNodes].count, 0);
}

// The layer of a node is the game object's as stored: one past 31 has no mask bit and no distance.
TEST_F(SceneCullingJobs, LayersPast31AreCulledAndLayerDistancesApply)
{
    MakeList(40, -100.0f, 100.0f);
    parameters.cullingMask = 1u << 8;
    nodes[1].layer = 8;
    nodes[2].layer = 40; // 40 & 31 would be 8
    nodes[3].layer = 8;
    parameters.layerCullMode = kLayerCullSpherical;
    parameters.position = Vector3f{0, 0, 0};
    parameters.layerFarDistances[8] = 2.0f;
    EXPECT_EQ(Cull(), (std::vector<int32_t>{1}));
    parameters.layerFarDistances[8] = 0.0f; // no limit
    EXPECT_EQ(Cull(), (std::vector<int32_t>{1, 3}));
    parameters.layerCullMode = kLayerCullPlanar;
    parameters.viewDirection = Vector3f{1, 0, 0};
    parameters.layerFarDistances[8] = 3.0f;
    EXPECT_EQ(Cull(), (std::vector<int32_t>{1, 3}));
    parameters.layerFarDistances[8] = 2.0f;
    EXPECT_EQ(Cull(), (std::vector<int32_t>{1}));
}

int DropNodesBelow300(const RendererNode*, const AABB*, int32_t* visible, int count, void*)
{
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (visible[i] >= 300)
            visible[kept++] = visible[i];
    return kept;
}

TEST_F(SceneCullingJobs, ACustomCallbackThatEmptiesARangeLeavesTheOthersCompacted)
{
    MakeList(1000, -1.0f, 2000.0f);
    parameters.customCull = &DropNodesBelow300;
    const std::vector<int32_t> visible = Cull();
    ASSERT_EQ(visible.size(), 700u);
    EXPECT_EQ(visible.front(), 300);
    EXPECT_EQ(visible.back(), 999);
}
} // namespace
