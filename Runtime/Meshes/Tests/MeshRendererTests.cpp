// Mesh filters and mesh renderers: the mesh hand-over (also to a renderer added later), the renderer's cached
// mesh following the mesh's changes and deletion, bounds of whole meshes and of statically batched sub-meshes,
// additional vertex streams, and the render nodes with their counted references.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/Renderers/RenderNodeQueue.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Tests/MeshesLogCapture.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

namespace
{
class MeshRendererTest : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        // The class callbacks run after the handler table exists and before its registration is
        // finished, so the order of these three calls matters.
        CreateMessageHandlerTable();
        Object::CallClassInitializeCallbacks();
        FinishMessageHandlerRegistration();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the fixture cleans up its objects while the handler table still
        // exists.
        ObjectFixture::TearDown();
        DestroyMessageHandlerTable();
    }
    /// A mesh of `count` vertices along x (vertex i at (i, 0, 0)) with one sub-mesh per pair of vertices.
    Mesh* MakeMesh(uint32_t count)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        std::vector<Vector3f> positions(count);
        for (uint32_t i = 0; i < count; ++i)
            positions[i] = Vector3f{float(i), 0, 0};
        EXPECT_TRUE(mesh->SetVertices(positions.data(), count));
        // Four vertices give the sub-meshes (0, 1) and (2, 3). With an odd count the last vertex
        // would belong to none.
        mesh->SetSubMeshCount(count / 2, false);
        for (uint32_t s = 0; s < count / 2; ++s)
        {
            const uint16_t pair[2] = {uint16_t(2 * s), uint16_t(2 * s + 1)};
            EXPECT_TRUE(mesh->SetIndices(pair, 2, s, kPrimitiveLines, Mesh::kIndices16Bit));
        }
        // The tests compare renderer bounds with the box of the mesh, so it has to be up to date
        // before the mesh is handed out.
        mesh->RecalculateBounds();
        return mesh;
    }
    /// A game object with a mesh filter and a mesh renderer.
    MeshRenderer* MakeRenderer(Mesh* mesh)
    {
        // The component names are a variable argument list ended by nullptr.
        Quarn::GameObject* go = CreateGameObjectWithComponents("mesh", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        auto* filter = dynamic_cast<MeshFilter*>(go->FindComponentOfExactClass(MeshFilter::kClassID));
        // The renderer is not given the mesh directly; it gets it through the filter, as in a
        // scene. A null mesh clears the filter.
        filter->SetSharedMesh(mesh != nullptr ? mesh->GetInstanceID() : kInstanceIDNone);
        return dynamic_cast<MeshRenderer*>(go->FindComponentOfExactClass(MeshRenderer::kClassID));
    }
    static AABB LocalBounds(MeshRenderer& renderer)
    {
        // Refreshed before each read, so that the returned box reflects the latest change of mesh,
        // vertices or subsets.
        renderer.UpdateLocalAABB();
        return renderer.GetLocalAABB();
    }
};
} // namespace

TEST_F(MeshRendererTest, ARendererAddedAfterItsFilterGetsTheFiltersMesh)
{
    Mesh* mesh = MakeMesh(4);
    Quarn::GameObject* go = CreateGameObjectWithComponents("late", "Transform", "MeshFilter", nullptr);
    auto* filter = dynamic_cast<MeshFilter*>(go->FindComponentOfExactClass(MeshFilter::kClassID));
    ASSERT_NE(filter, nullptr);
    filter->SetSharedMesh(mesh->GetInstanceID());
    EXPECT_EQ(filter->GetSharedMesh(), mesh->GetInstanceID());

    // The filter already has its mesh, so no later SetSharedMesh call will deliver it. Adding the
    // renderer must fetch it.
    auto* renderer = dynamic_cast<MeshRenderer*>(AddComponentByName(go, "MeshRenderer", nullptr));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetMeshID(), mesh->GetInstanceID());
    EXPECT_EQ(renderer->GetCachedMesh(), mesh);
    EXPECT_EQ(LocalBounds(*renderer), mesh->GetLocalAABB());

    // Setting the filter's mesh reaches the renderer at once.
    Mesh* other = MakeMesh(2);
    filter->SetSharedMesh(other->GetInstanceID());
    EXPECT_EQ(renderer->GetCachedMesh(), other);
}

TEST_F(MeshRendererTest, MeshChangesMoveTheBoundsAndADestroyedMeshLeavesNothingToDraw)
{
    Mesh* mesh = MakeMesh(4);
    MeshRenderer* renderer = MakeRenderer(mesh);
    ASSERT_NE(renderer, nullptr);
    // An AABB holds centre and half size: x from 0 to 3 gives 1.5 and 1.5.
    EXPECT_EQ(LocalBounds(*renderer), (AABB{{1.5f, 0, 0}, {1.5f, 0, 0}}));
    // The flags are cleared before each step, so a flag seen afterwards can only come from that
    // one mesh change.
    renderer->ClearDirtyFlags();
    const Vector3f moved[4] = {{0, 0, 0}, {0, 2, 0}, {0, 4, 0}, {0, 6, 0}};
    ASSERT_TRUE(mesh->SetVertices(moved, 4));
    EXPECT_TRUE(renderer->IsBoundsDirty());
    EXPECT_TRUE(renderer->IsTransformDirty());
    renderer->ClearDirtyFlags();
    mesh->RecalculateBounds();
    EXPECT_TRUE(renderer->IsBoundsDirty());
    // The moved vertices span y from 0 to 6, hence centre 3 and half size 3.
    EXPECT_EQ(LocalBounds(*renderer), (AABB{{0, 3, 0}, {0, 3, 0}}));

    RenderNodeQueue queue;
    // The result is the index of the new node in the queue, or -1 when there is nothing to draw,
    // as after the mesh is destroyed below.
    EXPECT_EQ(renderer->AddAsRenderNode(queue, 0, 0, -1), 0);
    ASSERT_EQ(queue.nodes.size(), 1u);
    EXPECT_EQ(queue.nodes[0].mesh, mesh);
    EXPECT_EQ(queue.nodes[0].rendererKind, kRendererMesh);
    // The node holds its own references, so it outlives the mesh.
    SharedMeshData* geometry = static_cast<SharedMeshData*>(queue.nodes[0].sharedData[0]);
    ASSERT_NE(geometry, nullptr);
    // One reference belongs to the mesh and one to the node.
    EXPECT_EQ(geometry->GetRefCount(), 2);
    EXPECT_NE(queue.nodes[0].sharedData[2], nullptr);
    EXPECT_EQ(queue.nodes[0].sharedData[1], nullptr);

    renderer->ClearDirtyFlags();
    // Destroying the mesh drops its own reference only. The renderer must forget the mesh at once,
    // while the geometry lives on with the node's reference as the last one.
    DestroyObjectWithChecks(mesh, false);
    EXPECT_EQ(renderer->GetCachedMesh(), nullptr);
    EXPECT_TRUE(renderer->IsBoundsDirty());
    EXPECT_EQ(LocalBounds(*renderer), AABB{});
    EXPECT_EQ(geometry->GetRefCount(), 1);
    // This gives up the last reference, so geometry must not be used from here on.
    queue.Release();
    EXPECT_EQ(renderer->AddAsRenderNode(queue, 0, 0, -1), -1);
    EXPECT_TRUE(queue.nodes.empty());
}

TEST_F(MeshRendererTest, StaticBatchSubsetsBoundTheirSubMeshesUntilTheMeshChanges)
{
    Mesh* mesh = MakeMesh(12); // sub-mesh s spans x = 2s .. 2s + 1
    MeshRenderer* renderer = MakeRenderer(mesh);
    // There is one material per subset index, and the count is set before the indices both times.
    renderer->SetMaterialCount(2);
    renderer->SetSubsetIndices({2, 5});
    // Sub-mesh 2 spans x from 4 to 5 and sub-mesh 5 from 10 to 11. Together they reach from 4 to
    // 11: centre 7.5, half size 3.5.
    EXPECT_EQ(LocalBounds(*renderer), (AABB{{7.5f, 0, 0}, {3.5f, 0, 0}}));
    // While subsets are set, the batch index is the instance ID of the mesh, so renderers sharing
    // a combined mesh get the same value.
    EXPECT_EQ(renderer->GetStaticBatchIndex(), int32_t(mesh->GetInstanceID()));
    renderer->SetMaterialCount(1);
    renderer->SetSubsetIndices({5});
    EXPECT_EQ(LocalBounds(*renderer), (AABB{{10.5f, 0, 0}, {0.5f, 0, 0}}));

    Mesh* other = MakeMesh(6);
    renderer->SetMesh(other->GetInstanceID());
    // Subset indices refer to the sub-meshes of the old mesh, and index 5 does not exist in the
    // new one with its three. Setting another mesh therefore drops them and the batch index, and
    // the bounds cover the whole mesh again.
    EXPECT_TRUE(renderer->GetSubsetIndices().empty());
    EXPECT_EQ(renderer->GetStaticBatchIndex(), 0);
    EXPECT_EQ(LocalBounds(*renderer), other->GetLocalAABB());
    // The handle comes from GetMeshID, not from the instance ID that the batch index uses.
    EXPECT_EQ(renderer->GetMeshHandle(), int32_t(other->GetMeshID()));
}

TEST_F(MeshRendererTest, AdditionalStreamsWithFewerVerticesAreIgnoredAndReportedOnce)
{
    Mesh* mesh = MakeMesh(4);
    Mesh* full = MakeMesh(4);
    Mesh* shortStreams = MakeMesh(2);
    MeshRenderer* renderer = MakeRenderer(mesh);
    renderer->SetAdditionalVertexStreams(full->GetInstanceID());
    EXPECT_EQ(renderer->GetAdditionalVertexStreams(), full);

    // Capture starts after the matching streams were set, so just the short ones can cause the
    // message.
    MeshesTests::LogCapture log;
    renderer->SetAdditionalVertexStreams(shortStreams->GetInstanceID());
    EXPECT_EQ(renderer->GetAdditionalVertexStreams(), nullptr);
    // Asked a second time on purpose: the streams are rejected again but not reported again.
    // Adding the render node below must not report them either.
    EXPECT_EQ(renderer->GetAdditionalVertexStreams(), nullptr);
    RenderNodeQueue queue;
    ASSERT_EQ(renderer->AddAsRenderNode(queue, 0, 0, -1), 0);
    // The renderer is still drawn, only without the additional streams.
    EXPECT_EQ(queue.nodes[0].secondMesh, nullptr);
    ASSERT_EQ(log.Logged().size(), 1u);
    // The message names the renderer, not the mesh with too few vertices.
    EXPECT_EQ(log.Logged()[0].second, renderer->GetInstanceID());
    queue.Release();
}

TEST_F(MeshRendererTest, AFilterWithoutRendererOnlyKeepsItsMesh)
{
    Mesh* mesh = MakeMesh(2);
    Quarn::GameObject* go = CreateGameObjectWithComponents("alone", "Transform", "MeshFilter", nullptr);
    auto* filter = dynamic_cast<MeshFilter*>(go->FindComponentOfExactClass(MeshFilter::kClassID));
    filter->SetSharedMesh(mesh->GetInstanceID());
    // There is no renderer to hand the mesh to, so the call must return without changing the
    // filter.
    filter->AssignMeshToRenderer();
    EXPECT_EQ(filter->GetSharedMesh(), mesh->GetInstanceID());
}
