// Render nodes from a renderer: the fields copied, the material records (with the fallback for empty slots),
// the sub-mesh per slot, the references the queue holds until it is released, and the sorting key.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Renderers/RenderNodeQueue.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace
{
// A renderer whose material slots and sub-meshes the test sets directly, with a fixed transform
// that is easy to recognise once copied into a node.
class SlotRenderer : public BaseRenderer
{
public:
    SlotRenderer() : BaseRenderer(kRendererIntermediate) {}
    std::vector<InstanceID> materials;
    std::vector<int> subsets;
    int updates = 0;
    int GetMaterialCount() const override { return int(materials.size()); }
    InstanceID GetMaterialID(int index) const override { return materials[size_t(index)]; }
    // Slots beyond the end of `subsets` use their own index: with subsets {4}, slot 0 gives 4 and
    // slot 1 gives 1.
    int GetSubsetIndex(int index) const override { return size_t(index) < subsets.size() ? subsets[size_t(index)] : index; }
    bool IsBatchable() const override { return true; }
    void UpdateTransformInfo() override
    {
        // The count lets the test check that adding a node refreshes the transform exactly once.
        ++updates;
        m_WorldMatrix.SetIdentity();
        m_WorldMatrix.Get(0, 3) = 3.0f;
        m_LocalAABB = AABB{{0, 0, 0}, {1, 1, 1}};
        m_WorldAABB = AABB{{3, 0, 0}, {1, 1, 1}};
        m_TransformType = 1;
    }
    void SetShadows(uint8_t cast, bool receive)
    {
        m_CastShadows = cast;
        m_ReceiveShadows = receive ? 1 : 0;
    }
};

// Adds nothing to its base, because the tests only look at its address and reference count.
struct SharedMaterial : ThreadSharedObject
{
};

/// Materials 100 and 200 resolve (tag values 7 and -1); 900 is the fallback; anything else is lost.
SharedMaterial* gShared[3];
bool ResolveTestMaterial(InstanceID id, int32_t tag, ThreadSharedObject*& data, int32_t& tagValue)
{
    const int slot = id == 100 ? 0 : id == 200 ? 1 : id == 900 ? 2 : -1;
    // Ids 0 and 555 both end here without touching the outputs or taking a reference.
    if (slot < 0)
        return false;
    // Each successful resolve takes a reference, which the queue later gives back through
    // ReleaseTestMaterial.
    gShared[slot]->AddRef();
    data = gShared[slot];
    // The value 7 needs both material 100 and tag 3, so it also shows that the tag passed to
    // AddAsRenderNode reaches the hook.
    tagValue = id == 100 && tag == 3 ? 7 : -1;
    return true;
}
InstanceID TestFallback()
{
    return 900;
}
void ReleaseTestMaterial(ThreadSharedObject* data)
{
    data->Release(kMemShader);
}

class RenderNodes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture keeps one reference to each object until TearDown, so the counts can still
        // be read after the queue has released its own.
        for (SharedMaterial*& shared : gShared)
            shared = QUARN_NEW(SharedMaterial, kMemShader)();
        SetRenderNodeMaterialHooks(&hooks);
    }
    void TearDown() override
    {
        // The hooks go first because ResolveTestMaterial uses the objects released below.
        SetRenderNodeMaterialHooks(nullptr);
        for (SharedMaterial* shared : gShared)
            shared->Release(kMemShader);
    }
    RenderNodeMaterialHooks hooks{&ResolveTestMaterial, &TestFallback, &ReleaseTestMaterial};
};

TEST_F(RenderNodes, ANodeCopiesTheRendererAndHoldsItsMaterialsUntilTheQueueIsReleased)
{
    SlotRenderer renderer;
    // One slot that resolves, one empty and one whose material is lost.
    renderer.materials = {100, 0, 555};
    renderer.subsets = {4};
    renderer.SetShadows(2, true);
    RenderNodeQueue queue;
    // The arguments after the queue are the source list, the source index and the material tag;
    // the result is the new node's index.
    ASSERT_EQ(renderer.AddAsRenderNode(queue, 1, 8, 3), 0);
    EXPECT_EQ(renderer.updates, 1);
    const RenderNode& node = queue.nodes[0];
    EXPECT_EQ(node.sourceList, 1);
    EXPECT_EQ(node.sourceIndex, 8);
    EXPECT_EQ(node.worldMatrix.Get(0, 3), 3.0f);
    EXPECT_EQ(node.transformType, 1u);
    EXPECT_EQ(node.worldBounds.m_Center.x, 3.0f);
    // A cast value of 2 gives the two-sided bit, so all three flags are set: 1 + 2 + 4 = 7.
    EXPECT_EQ(node.flags, kRenderNodeBatchable | kRenderNodeTwoSidedShadows | kRenderNodeReceiveShadows);
    EXPECT_EQ(node.rendererKind, kRendererIntermediate);
    EXPECT_EQ(node.renderer, &renderer);
    EXPECT_EQ(node.lightmapIndex, 0xFFFF);
    EXPECT_EQ(node.reflectionProbeIndex, -1);
    EXPECT_EQ(node.customDataOffset, -1);
    ASSERT_EQ(node.materialCount, 3);

    const RenderNodeMaterial* materials = queue.GetMaterials(node);
    struct Expected
    {
        InstanceID material;
        int32_t tagValue;
        int subMesh;
    };
    // An empty slot and a lost one draw with the fallback material and no tag value.
    const Expected expected[3] = {{100, 7, 4}, {900, -1, 1}, {900, -1, 2}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(materials[i].material, expected[i].material);
        EXPECT_EQ(materials[i].tagValue, expected[i].tagValue);
        EXPECT_NE(materials[i].sharedData, nullptr);
        EXPECT_EQ(queue.GetSubMeshes(node)[i], expected[i].subMesh);
    }
    // Material 100 has the fixture's reference and one from slot 0. The fallback has the fixture's
    // and one each from slots 1 and 2, which makes 3.
    EXPECT_EQ(gShared[0]->GetRefCount(), 2);
    EXPECT_EQ(gShared[2]->GetRefCount(), 3);

    // A second node of a renderer without materials; the first node's records stay where they were.
    SlotRenderer empty;
    ASSERT_EQ(empty.AddAsRenderNode(queue, -1, -1, 3), 1);
    EXPECT_EQ(queue.nodes[1].materialCount, 0);
    // The records are looked up again through the queue, since adding a node may move the byte
    // buffer and leave `materials` dangling.
    EXPECT_EQ(queue.GetMaterials(queue.nodes[0])[2].material, 900);
    // A third node's records follow the first's three sub-mesh numbers, aligned for their pointers.
    SlotRenderer single;
    single.materials = {200};
    ASSERT_EQ(single.AddAsRenderNode(queue, -1, -1, 3), 2);
    // Three sub-mesh numbers take 12 bytes, which is not a multiple of 8, so records holding
    // 8-byte pointers would be misaligned without the rounding in AllocateData.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(queue.GetMaterials(queue.nodes[2])) % alignof(RenderNodeMaterial), 0u);
    EXPECT_EQ(queue.GetMaterials(queue.nodes[2])[0].material, 200);

    queue.Release();
    EXPECT_TRUE(queue.nodes.empty());
    // Only the fixture's own references are left, so every one taken for a slot was returned once.
    EXPECT_EQ(gShared[0]->GetRefCount(), 1);
    EXPECT_EQ(gShared[1]->GetRefCount(), 1);
    EXPECT_EQ(gShared[2]->GetRefCount(), 1);
}

TEST_F(RenderNodes, ThePropertyBlockGoesIntoTheNodeWithItsHashAndAReference)
{
    SlotRenderer renderer;
    auto* sheet = QUARN_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    FastPropertyName fade;
    fade.index = 1;
    sheet->SetFloat(fade, 0.5f, false);
    // Taken before the sheet is handed over, to compare with the hash stored in the node.
    const int32_t hash = sheet->ComputeHash();
    renderer.SetPropertySheet(sheet);
    RenderNodeQueue queue;
    renderer.AddAsRenderNode(queue, 0, 0, -1);
    EXPECT_EQ(queue.nodes[0].propertySheet, sheet);
    EXPECT_EQ(queue.nodes[0].propertySheetHash, hash);
    // One of the two references is the node's; Release gives back that one and leaves the other.
    EXPECT_EQ(sheet->GetRefCount(), 2);
    queue.Release();
    EXPECT_EQ(sheet->GetRefCount(), 1);
}
} // namespace
