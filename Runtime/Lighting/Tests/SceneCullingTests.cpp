// The scene-node culling jobs on the job system's workers: the ranges of a list, the compacted ascending
// results, the per-node tests (layer mask with layers past 31, disabled nodes, planes, layer distances) and a
// custom culling callback that empties a range; and the culling sequence's records and callback lists, filled
// by range jobs, in list order.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Renderers/IntermediateRenderer.h"
#include "Runtime/Camera/Renderers/IntermediateRenderers.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Culling/SceneNodeFilters.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Lighting/Culling/CullScene.h"
#include "Runtime/Lighting/Culling/SceneNodeCulling.h"
#include "Runtime/Lighting/Scene/RendererScene.h"
#include "Runtime/Meshes/Geometry/Intersection.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

namespace
{
// Runs scene culling through the job system and compares the outcome with lists worked out
// serially in the test. SceneCullingJobs drives the node culling directly: MakeList lays out nodes
// and planes, a test adjusts them, and Cull schedules the jobs, waits and returns the visible
// indices. CullingSequence goes through CullScene with a camera and checks the records, the
// callback lists and the intermediate renderers. The job system must exist before anything is
// scheduled, and the node and bounds arrays are passed by pointer, so they have to stay in place
// until culling is done.
class PlainRenderer : public BaseRenderer
{
public:
    PlainRenderer() : BaseRenderer(kRendererIntermediate) {}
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
            // All nodes share one renderer, so these tests tell nodes apart by index only.
            nodes[size_t(i)].renderer = &renderer;
            bounds[size_t(i)] = AABB{{float(i), 0, 0}, {0.25f, 0.25f, 0.25f}};
        }
        // A plane keeps the side where normal . p + distance is not negative: x - lo >= 0 here and
        // hi - x >= 0 below. The boxes reach only 0.25 from their centres, so with lo = 100 the
        // box at 99 ends at 99.25 and is out, which makes whole-number limits exact.
        parameters.planes[0] = Plane{{1, 0, 0}, -lo};
        parameters.planes[1] = Plane{{-1, 0, 0}, hi};
        parameters.planeCount = 2;
        // The list points into the two vectors. A test may change their elements afterwards, but
        // resizing them could leave these pointers dangling.
        parameters.lists[kCullDynamicNodes] = {bounds.data(), nodes.data(), size_t(count)};
    }
    std::vector<int32_t> Cull()
    {
        JobFence fence;
        ScheduleSceneNodeCulling(fence, JobFence{}, parameters, output);
        // The workers write to output, so it may be read only after this wait.
        SyncJobFence(fence);
        const auto& list = output.visible[kCullDynamicNodes];
        // Only the first count entries of indices are results; the array may be longer.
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
    // Fewer than four ranges are accepted. The size is checked only for four, where 1000 nodes
    // split into 250 each.
    if (count == 4)
    {
        EXPECT_EQ(ranges[0].elementCount, 250u);
    }

    MakeList(1000, 100.0f, 899.0f);
    // Every node of the second half's odd indices is disabled.
    for (int i = 501; i < 1000; i += 2)
        nodes[size_t(i)].disabled = 1;
    // Indices 100 to 500 give 401 nodes and the even ones from 502 to 898 give 199, so 600 are
    // expected. In four ranges that is 150, 250, 125 and 75, and the gaps between them must be
    // closed.
    const std::vector<int32_t> visible = Cull();
    std::vector<int32_t> expected;
    for (int i = 100; i <= 899; ++i)
        if (i <= 500 || (i % 2) == 0)
            expected.push_back(i);
    EXPECT_EQ(visible, expected);
}

TEST_F(SceneCullingJobs, EmptyListsGetNoJob)
{
    // MakeList is not called, so the parameters still hold their default empty lists. The fence
    // then stays empty and there is nothing to wait for.
    JobFence fence;
    ScheduleSceneNodeCulling(fence, JobFence{}, parameters, output);
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_EQ(output.visible[kCullDynamicNodes].count, 0);
}

// The layer of a node is the game object's as stored: one past 31 has no mask bit and no distance.
TEST_F(SceneCullingJobs, LayersPast31AreCulledAndLayerDistancesApply)
{
    // The planes are far enough out to keep all 40 nodes, which leaves the layers and distances to
    // decide. Nodes not given a layer below stay on layer 0, which the mask excludes.
    MakeList(40, -100.0f, 100.0f);
    parameters.cullingMask = 1u << 8;
    nodes[1].layer = 8;
    nodes[2].layer = 40; // 40 & 31 would be 8
    nodes[3].layer = 8;
    parameters.layerCullMode = kLayerCullSpherical;
    parameters.position = Vector3f{0, 0, 0};
    parameters.layerFarDistances[8] = 2.0f;
    // Node 3's box starts at x = 2.75, beyond the limit of 2, while node 1 lies within it.
    EXPECT_EQ(Cull(), (std::vector<int32_t>{1}));
    parameters.layerFarDistances[8] = 0.0f; // no limit
    EXPECT_EQ(Cull(), (std::vector<int32_t>{1, 3}));
    parameters.layerCullMode = kLayerCullPlanar;
    // Planar mode measures along the view direction. As the nodes lie on that axis, it gives the
    // same distances as the spherical mode: a limit of 3 keeps node 3 and a limit of 2 drops it.
    parameters.viewDirection = Vector3f{1, 0, 0};
    parameters.layerFarDistances[8] = 3.0f;
    EXPECT_EQ(Cull(), (std::vector<int32_t>{1, 3}));
    parameters.layerFarDistances[8] = 2.0f;
    EXPECT_EQ(Cull(), (std::vector<int32_t>{1}));
}

// Six oblique planes with normals of every sign, against boxes of random centres and extents: the jobs keep
// exactly the boxes the plain box-planes test keeps.
TEST_F(SceneCullingJobs, ObliquePlanesKeepWhatTheBoxPlanesTestKeeps)
{
    MakeList(2000, -100.0f, 100.0f);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-12.0f, 12.0f), size(0.0f, 3.0f);
    // The boxes are overwritten in place, so the list set up by MakeList still points at them. Its
    // two planes are replaced below.
    for (AABB& box : bounds)
        box = AABB{{place(random), place(random), place(random)}, {size(random), size(random), size(random)}};
    // The normals have unit length, so with a distance of 6 each plane lies 6 units from the
    // origin, which is inside all of them.
    const Vector3f normals[6] = {{0.6f, 0.8f, 0.0f},    {-0.6f, 0.0f, 0.8f},    {0.0f, -0.8f, -0.6f},
                                 {0.48f, -0.6f, 0.64f}, {-0.36f, 0.48f, -0.8f}, {0.0f, 0.6f, 0.8f}};
    for (int p = 0; p < 6; ++p)
        parameters.planes[p] = Plane{normals[p], 6.0f};
    parameters.planeCount = 6;
    std::vector<int32_t> expected;
    for (int i = 0; i < 2000; ++i)
        if (IntersectAABBPlanes(bounds[size_t(i)], parameters.planes, 6))
            expected.push_back(i);
    // If nearly all or nearly no boxes were kept, equal lists would prove little, so the sample
    // must contain plenty of both.
    ASSERT_GT(expected.size(), 100u);
    ASSERT_LT(expected.size(), 1900u);
    EXPECT_EQ(Cull(), expected);
    std::vector<int32_t> byPlanes(bounds.size());
    // The filter may keep every index, so the buffer starts at full size and is then cut to the
    // returned count.
    byPlanes.resize(size_t(FilterRangeByPlanes(parameters, bounds.data(), 0, int32_t(bounds.size()), byPlanes.data())));
    EXPECT_EQ(byPlanes, expected);
}

// Compacts the index list in place and returns its new length. The write position never passes the
// read position, so no unread entry is lost: {298, 299, 300, 301} becomes 300, 301 in front and
// the result is 2.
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
    // The planes keep all 1000 nodes, so only the callback removes any. In four ranges the first
    // keeps none, the second 200 and the others 250 each, which makes 700.
    MakeList(1000, -1.0f, 2000.0f);
    parameters.customCull = &DropNodesBelow300;
    const std::vector<int32_t> visible = Cull();
    // The assertion also guards front and back, which are undefined on an empty vector.
    ASSERT_EQ(visible.size(), 700u);
    EXPECT_EQ(visible.front(), 300);
    EXPECT_EQ(visible.back(), 999);
}
std::vector<BaseRenderer*> gTypeListeners;
// Replaces the recorded list on each call instead of appending, so the comparison with all visible
// renderers holds only if the last call delivers the complete list.
void HearVisibleOfType(BaseRenderer* const* renderers, int count, Camera*)
{
    gTypeListeners.assign(renderers, renderers + count);
}

class CullingSequence : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectTests::ObjectFixture::SetUp();
        CreateJobSystem();
    }
    void TearDown() override
    {
        // Done here and not in the test body, because a failed ASSERT leaves the body early and
        // would leave the callback registered for later tests.
        GetEngineEventCallbacks().prepareRenderersOfType[kRendererIntermediate].Unregister(&HearVisibleOfType);
        DestroyJobSystem();
        ObjectTests::ObjectFixture::TearDown();
    }
};

// 1200 visible nodes sort in ranges of 500 on the workers: every record holds its node's renderer in list
// order, and the cull-callback and per-type lists keep that order across the ranges.
TEST_F(CullingSequence, RecordsAndCallbackListsKeepListOrderAcrossSortingRanges)
{
    constexpr int kCount = 1300;
    // The vector gets its full size at once, since the nodes keep the addresses of its elements.
    std::vector<PlainRenderer> renderers(kCount);
    std::vector<RendererNode> nodes(kCount);
    std::vector<AABB> bounds(kCount);
    for (int i = 0; i < kCount; ++i)
    {
        nodes[size_t(i)].renderer = &renderers[size_t(i)];
        // Among the visible nodes the multiples of 7 run from 105 to 1295, so the callback list
        // draws from every sorting range.
        nodes[size_t(i)].needsCullCallback = (i % 7) == 0 ? 1 : 0;
        bounds[size_t(i)] = AABB{{float(i), 0, 0}, {0.25f, 0.25f, 0.25f}};
    }
    SceneCullingParameters parameters;
    parameters.planes[0] = Plane{{1, 0, 0}, -100.0f};
    parameters.planeCount = 1;
    parameters.lists[kCullDynamicNodes] = {bounds.data(), nodes.data(), size_t(kCount)};
    GetEngineEventCallbacks().prepareRenderersOfType[kRendererIntermediate].Register(&HearVisibleOfType);
    auto* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(camera, nullptr);
    // The list is global and could still hold pointers recorded by an earlier test.
    gTypeListeners.clear();
    CullResults results;
    CullScene(parameters, *camera, results);

    std::vector<BaseRenderer*> visible, callbacks;
    for (int i = 100; i < kCount; ++i)
    {
        visible.push_back(&renderers[size_t(i)]);
        if ((i % 7) == 0)
            callbacks.push_back(&renderers[size_t(i)]);
    }
    // The loop below indexes both lists by the same position, so differing sizes must end the test
    // here.
    ASSERT_EQ(results.visibleRenderers.size(), visible.size());
    for (size_t i = 0; i < visible.size(); ++i)
    {
        ASSERT_EQ(results.visibleRenderers[i].renderer, visible[i]) << "record " << i;
        EXPECT_EQ(results.visibleRenderers[i].lodFade, 0.0f);
    }
    EXPECT_EQ(std::vector<BaseRenderer*>(results.cullCallbackRenderers.begin(), results.cullCallbackRenderers.end()),
              callbacks);
    // Every node's renderer was built with the type listened for, so the listener hears of all
    // visible ones, not only those needing a cull callback.
    EXPECT_EQ(gTypeListeners, visible);
    Object::DeleteObject(camera);
}
} // namespace

namespace
{
// The one-frame renderers are culled with the scene's: a camera's own list by that camera only, the global
// list by every camera; the renderer scene's frame end empties the global list and destroys its renderers.
TEST_F(CullingSequence, IntermediateRenderersOfTheCameraAndTheGlobalListAreCulledWithTheScene)
{
    CreateRendererScene();
    auto* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    auto* other = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(other, nullptr);
    Matrix4x4f at;
    at.SetIdentity();
    const AABB unit{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    at.Get(0, 3) = 5.0f;
    // The last argument picks the list: this camera's own here, the global one when it is null, as
    // for shared below.
    BaseRenderer* own = CanvasBatchIntermediateRenderer::Create(nullptr, nullptr, 60, nullptr, at, 0, unit, 0, 3, 0,
                                                                false, &camera->GetIntermediateRenderers());
    at.Get(0, 3) = -5.0f; // behind the plane: culled
    CanvasBatchIntermediateRenderer::Create(nullptr, nullptr, 60, nullptr, at, 0, unit, 0, 3, 0, false,
                                            &camera->GetIntermediateRenderers());
    at.Get(0, 3) = 7.0f;
    BaseRenderer* shared = CanvasBatchIntermediateRenderer::Create(nullptr, nullptr, 60, nullptr, at, 0, unit, 0, 40,
                                                                   0, false, nullptr);
    ASSERT_TRUE(own != nullptr && shared != nullptr);
    EXPECT_EQ(shared->GetLayer(), 0u) << "a layer of 32 or more is stored as 0";

    // The lists are prepared anew on each call, so a later call sees the global list as it is
    // then. The single plane keeps x >= 0: the boxes at 5 and 7 pass, the one at -5 ends at -4.5
    // and is dropped.
    const auto visibleOf = [](Camera& viewer) {
        SceneCullingParameters parameters;
        PrepareSceneCullingLists(parameters);
        parameters.planes[0] = Plane{{1, 0, 0}, 0.0f};
        parameters.planeCount = 1;
        CullResults results;
        CullScene(parameters, viewer, results);
        std::vector<BaseRenderer*> visible;
        for (const VisibleRenderer& record : results.visibleRenderers)
            visible.push_back(record.renderer);
        return visible;
    };
    // Order matters in this comparison: the global list's renderers come before the camera's own.
    EXPECT_EQ(visibleOf(*camera), (std::vector<BaseRenderer*>{shared, own}));
    EXPECT_EQ(visibleOf(*other), (std::vector<BaseRenderer*>{shared}));

    // From here on shared points to a destroyed renderer and must not be used again.
    GetRendererScene()->ClearIntermediates();
    EXPECT_EQ(GetGlobalIntermediateRenderers().GetCount(), 0u);
    EXPECT_EQ(visibleOf(*other), (std::vector<BaseRenderer*>{}));
    // The count includes the renderer behind the plane, since culling hides it but does not take
    // it off the list.
    EXPECT_EQ(camera->GetIntermediateRenderers().GetCount(), 2u) << "a camera's list empties when it renders";
    Object::DeleteObject(camera);
    Object::DeleteObject(other);
    DestroyRendererScene();
}
} // namespace
