// The renderer scene: insertion and erasure by swapping with the last node, deferred erasures while locked,
// dirty bounds, and the became-visible and became-invisible notices across cameras and frames.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Culling/CullingParameters.h"
#include "Runtime/Lighting/Scene/RendererScene.h"
#include "Runtime/Lighting/Tests/LightingTestSupport.h"

namespace
{
class NodeRenderer : public BaseRenderer
{
public:
    explicit NodeRenderer(float x) : BaseRenderer(kRendererIntermediate), m_X(x) {}
    void UpdateTransformInfo() override { m_WorldAABB = AABB{{m_X, 0, 0}, {1, 1, 1}}; }
    void SetSceneHandle(int32_t handle) override { this->handle = handle; }
    void OnBecameVisible() override { ++visible; }
    void OnBecameInvisible() override { ++invisible; }
    void Move(float x)
    {
        m_X = x;
        m_BoundsDirty = 1;
    }
    int32_t handle = -1;
    int visible = 0;
    int invisible = 0;

private:
    float m_X;
};

class SceneNodes : public ::testing::Test
{
protected:
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            renderers.push_back(std::make_unique<NodeRenderer>(float(i)));
            renderers.back()->handle = scene.InsertRenderer(renderers.back().get());
            ASSERT_EQ(renderers.back()->handle, i);
        }
    }
    static SceneCullingOutput Seen(std::vector<int32_t> dynamicIndices)
    {
        SceneCullingOutput output;
        for (int32_t index : dynamicIndices)
            output.visible[kCullDynamicNodes].indices.push_back(index);
        output.visible[kCullDynamicNodes].count = int32_t(dynamicIndices.size());
        return output;
    }
    RendererScene scene;
    std::vector<std::unique_ptr<NodeRenderer>> renderers;
    LightingLogCapture log;
};

TEST_F(SceneNodes, ErasingMovesTheLastNodeIntoTheFreedSlot)
{
    Fill(10);
    scene.MarkVisibleFromCulling(Seen({9}));
    scene.MarkBoundsDirty(9);
    EXPECT_EQ(scene.EraseRenderer(3), renderers[3].get());
    ASSERT_EQ(scene.GetNodeCount(), 9);
    EXPECT_EQ(scene.GetNodes()[3].renderer, renderers[9].get());
    EXPECT_EQ(scene.GetBounds()[3].m_Center.x, 9.0f);
    EXPECT_EQ(scene.GetVisibility(3), RendererScene::kSeenThisFrame | RendererScene::kNotifiedThisFrame);
    EXPECT_EQ(renderers[9]->handle, 3);
    // The moved node was queued for a bounds refresh: its new index is queued too.
    EXPECT_EQ(scene.CountDirtyBounds(), 2u);
    renderers[9]->Move(20.0f);
    scene.RefreshDirtyBounds();
    EXPECT_EQ(scene.GetBounds()[3].m_Center.x, 20.0f);
    EXPECT_EQ(scene.CountDirtyBounds(), 0u);

    // The last node goes without moving anything.
    renderers[8]->handle = 8;
    EXPECT_EQ(scene.EraseRenderer(8), renderers[8].get());
    EXPECT_EQ(scene.GetNodeCount(), 8);
    EXPECT_EQ(renderers[8]->handle, 8);

    for (int32_t invalid : {-1, 8})
    {
        SCOPED_TRACE(invalid);
        log.Clear();
        EXPECT_EQ(scene.EraseRenderer(invalid), nullptr);
        EXPECT_EQ(log.Count("Invalid SceneHandle"), 1);
    }
    EXPECT_EQ(scene.GetNodeCount(), 8);
}

TEST_F(SceneNodes, WhileLockedErasuresWaitAndInsertionsAreRefused)
{
    Fill(8);
    scene.SetStructureLocked(true);
    NodeRenderer late(50.0f);
    EXPECT_EQ(scene.InsertRenderer(&late), -1);
    EXPECT_EQ(scene.EraseRenderer(2), renderers[2].get());
    EXPECT_EQ(scene.EraseRenderer(7), renderers[7].get());
    EXPECT_EQ(scene.GetNodeCount(), 8);
    EXPECT_EQ(scene.GetNodes()[2].disabled, 1);
    scene.SetStructureLocked(false);
    scene.ApplyPendingErasures();
    // 7 went first (last, no move), then node 6 took slot 2.
    ASSERT_EQ(scene.GetNodeCount(), 6);
    EXPECT_EQ(scene.GetNodes()[2].renderer, renderers[6].get());
    EXPECT_EQ(renderers[6]->handle, 2);
}

// A pending node moved by an unlocked erasure before the pending ones are applied keeps its place in the
// pending list under its new index, and its renderer (which may be gone) is not told.
TEST_F(SceneNodes, APendingNodeMovedByAnotherErasureIsStillRemoved)
{
    Fill(4);
    scene.SetStructureLocked(true);
    scene.EraseRenderer(3);
    scene.SetStructureLocked(false);
    renderers[3]->handle = -7;
    scene.EraseRenderer(0);
    EXPECT_EQ(renderers[3]->handle, -7);
    scene.ApplyPendingErasures();
    ASSERT_EQ(scene.GetNodeCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(scene.GetNodes()[i].renderer, renderers[3].get());
}

TEST_F(SceneNodes, VisibilityNoticesComeOncePerFrameAndInvisibilityAFrameLater)
{
    Fill(3);
    // Frame 1: two cameras see node 0; the second sees node 1 too.
    scene.EndFrameVisibility();
    scene.MarkVisibleFromCulling(Seen({0}));
    scene.MarkVisibleFromCulling(Seen({0, 1}));
    EXPECT_EQ(renderers[0]->visible, 1);
    EXPECT_EQ(renderers[1]->visible, 1);
    // Frame 2: nobody sees node 0; node 1 is still seen.
    scene.EndFrameVisibility();
    scene.MarkVisibleFromCulling(Seen({1}));
    EXPECT_EQ(renderers[0]->invisible, 0);
    EXPECT_EQ(renderers[1]->visible, 1);
    // Frame 3 starts: node 0 was seen in frame 1 only.
    scene.EndFrameVisibility();
    EXPECT_EQ(renderers[0]->invisible, 1);
    EXPECT_EQ(renderers[1]->invisible, 0);
    scene.EndFrameVisibility();
    EXPECT_EQ(renderers[1]->invisible, 1);
    EXPECT_EQ(renderers[2]->visible + renderers[2]->invisible, 0);
}
} // namespace
