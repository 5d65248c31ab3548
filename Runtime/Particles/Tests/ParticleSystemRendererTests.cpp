// The particle renderer: its class and renderer type, the stored settings with their clamps and tolerant
// reads, the mesh cache (empty slots, several sub-meshes, strips, lines, a deleted mesh), the bounds the
// system hands it and its scene membership beside a system, and the renderer a system's reset adds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Particles/Tests/ParticleModuleTestSupport.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using ParticleSystemTests::ParticleSystemFixture;

namespace
{
/// A mesh of four vertices with one sub-mesh of `topology` per entry of `subMeshes`.
Mesh* MakeMesh(const std::vector<uint32_t>& subMeshes, float size = 1.0f)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The corners of a square in the z = 0 plane with one corner at the origin. Its bounding box
    // has half sizes of size/2, size/2 and 0, from which the mesh extent expected further down
    // follows.
    const Vector3f positions[4] = {{0, 0, 0}, {size, 0, 0}, {0, size, 0}, {size, size, 0}};
    EXPECT_TRUE(mesh->SetVertices(positions, 4));
    // The sub-meshes must exist before the loop gives indices to each one by its number.
    mesh->SetSubMeshCount(uint32_t(subMeshes.size()), false);
    for (uint32_t s = 0; s < subMeshes.size(); ++s)
    {
        // Two triangles as a list, a five-index strip with one degenerate triangle, or a line pair.
        static const uint16_t kList[6] = {0, 1, 2, 2, 1, 3};
        // Five strip indices form three triangles: 0 1 2, 1 2 3 and 2 3 3. The last repeats a
        // vertex and has no area, which leaves two usable ones.
        static const uint16_t kStrip[5] = {0, 1, 2, 3, 3};
        static const uint16_t kLine[2] = {0, 3};
        const uint32_t topology = subMeshes[s];
        const uint16_t* indices = topology == kPrimitiveTriangles       ? kList
                                  : topology == kPrimitiveTriangleStrip ? kStrip
                                                                        : kLine;
        // Has to match the length of the array picked above: 6 for the list, 5 for the strip, 2
        // for the line. Any topology other than the first two is treated as a line in both places.
        const uint32_t count = topology == kPrimitiveTriangles ? 6 : topology == kPrimitiveTriangleStrip ? 5 : 2;
        EXPECT_TRUE(mesh->SetIndices(indices, count, s, topology, Mesh::kIndices16Bit));
    }
    mesh->RecalculateBounds();
    return mesh;
}

/// A stored renderer layout without the pivot.
struct StoredRendererWithoutPivot
{
    static const char* GetTypeString() { return "ParticleSystemRenderer"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(renderMode, "m_RenderMode");
        transfer.Transfer(lengthScale, "m_LengthScale");
    }
    // Both values differ from what the reading renderer holds by then, mesh particles and a length
    // scale of 2, so a field that was not read would show.
    uint16_t renderMode = ParticleSystemRenderer::kStretchedBillboard;
    float lengthScale = 7.0f;
};

// The cast relies on the lookup matching the exact class. The tests reset the system first, since
// the reset is what adds the renderer.
ParticleSystemRenderer* RendererOf(ParticleSystem* system)
{
    return static_cast<ParticleSystemRenderer*>(
        system->GetGameObject().FindComponentOfExactClass(ParticleSystemRenderer::kClassID));
}
} // namespace

TEST_F(ParticleSystemFixture, TheRendererIsAParticleRendererWhoseLoadedSizesAndNormalsAreClamped)
{
    ParticleSystem* system = MakeSystem("drawn");
    system->ResetFromContext();
    ParticleSystemRenderer* renderer = RendererOf(system);
    ASSERT_NE(renderer, nullptr) << "a reset adds the renderer";
    EXPECT_EQ(renderer->GetRendererKind(), kRendererParticleSystem);
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->m_MaxParticleSize, 0.5f);
    EXPECT_EQ(renderer->m_LengthScale, 2.0f);
    // A second reset keeps the renderer and its materials.
    renderer->SetMaterialCount(3);
    // Three materials differ from the single one the first reset gave, so a reset that set the
    // renderer up afresh would be noticed even if the pointer stayed the same.
    system->ResetFromContext();
    EXPECT_EQ(RendererOf(system), renderer);
    EXPECT_EQ(renderer->GetMaterialCount(), 3);

    // The minimum is settled first and then bounds the maximum: sizes 0.3 and 0.1 give 0.3 and
    // 0.3, and -1 and -2 both end at 0. A NaN minimum becomes 0 and leaves the maximum of 0.2
    // alone. The normal direction is held within 0 to 1.
    const struct
    {
        float minSize, maxSize, normal;
        float expectedMin, expectedMax, expectedNormal;
    } cases[] = {
        {-1.0f, -2.0f, 1.0f, 0.0f, 0.0f, 1.0f},
        {0.3f, 0.1f, 1.0f, 0.3f, 0.3f, 1.0f},
        {0.1f, 0.4f, 1.7f, 0.1f, 0.4f, 1.0f},
        {0.0f, 0.5f, -0.2f, 0.0f, 0.5f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.2f, 0.5f, 0.0f, 0.2f, 0.5f},
    };
    for (const auto& c : cases)
    {
        renderer->m_MinParticleSize = c.minSize;
        renderer->m_MaxParticleSize = c.maxSize;
        renderer->m_NormalDirection = c.normal;
        renderer->CheckConsistency();
        EXPECT_EQ(renderer->m_MinParticleSize, c.expectedMin) << c.minSize;
        EXPECT_EQ(renderer->m_MaxParticleSize, c.expectedMax) << c.minSize;
        EXPECT_EQ(renderer->m_NormalDirection, c.expectedNormal) << c.normal;
    }
}

TEST_F(ParticleSystemFixture, TheRendererSettingsRoundTripAndATolerantReadKeepsAnAbsentPivot)
{
    ParticleSystem* system = MakeSystem("stored");
    system->ResetFromContext();
    ParticleSystemRenderer* written = RendererOf(system);
    Mesh* mesh = MakeMesh({kPrimitiveTriangles});
    written->m_RenderMode = ParticleSystemRenderer::kMeshParticles;
    written->m_SortMode = ParticleSystemRenderer::kSortByDistance;
    written->m_VelocityScale = 0.25f;
    written->m_Pivot = Vector3f{0.5f, -1.0f, 2.0f};
    // Slot 2 is filled while 0 and 1 stay as they were. The stored form keeps the slot number,
    // unlike the mesh cache, which closes up gaps.
    written->m_Meshes[2] = PPtr<Mesh>(mesh);

    TransferTests::VectorSink sink(64);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    written->TransferWrite(writer);
    ASSERT_TRUE(writer.FinishWriting());
    const std::vector<uint8_t> bytes = sink.Bytes();

    ParticleSystem* other = MakeSystem("read");
    other->ResetFromContext();
    ParticleSystemRenderer* read = RendererOf(other);
    TransferTests::VectorSource source(bytes, 64);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, bytes.size());
    read->TransferRead(reader);
    EXPECT_EQ(reader.End(), bytes.size());
    EXPECT_EQ(read->m_RenderMode, ParticleSystemRenderer::kMeshParticles);
    EXPECT_EQ(read->m_SortMode, ParticleSystemRenderer::kSortByDistance);
    EXPECT_EQ(read->m_VelocityScale, 0.25f);
    EXPECT_EQ(read->m_Pivot.z, 2.0f);
    EXPECT_EQ(read->m_Meshes[2].GetInstanceID(), mesh->GetInstanceID());

    // The type tree carries the pivot's flag; a stored layout without the pivot keeps the current one.
    TypeTree tree;
    TypeTreeBuilder builder(tree, 0);
    read->TransferTypeTree(builder);
    const TypeTreeCursor pivot = TypeTree::FindNodeByPath(tree.Root(), "m_Pivot");
    ASSERT_TRUE(pivot.IsValid());
    EXPECT_NE(pivot.MetaFlags() & ParticleSystemRenderer::kPivotMetaFlag, 0u);
    StoredRendererWithoutPivot stored;
    const std::vector<uint8_t> old = ParticleModuleTests::Write(stored);
    TypeTree oldTree;
    TypeTreeBuilder oldBuilder(oldTree, 0);
    oldBuilder.Transfer(stored, "Base");
    TransferTests::VectorSource oldSource(old, 64);
    TolerantBinaryReader tolerant(0, kMemTempAlloc);
    tolerant.Init(oldTree.Root(), 0, old.size(), 0, kMemTempAlloc);
    tolerant.GetCachedReader().InitRead(oldSource, 0, old.size());
    // Reads into the renderer that already took the pivot from the round trip. The old layout
    // replaces the render mode and length scale, and the pivot's 0.5 must survive because the data
    // says nothing about it.
    read->TransferTolerantRead(tolerant);
    EXPECT_EQ(read->m_RenderMode, ParticleSystemRenderer::kStretchedBillboard);
    EXPECT_EQ(read->m_LengthScale, 7.0f);
    EXPECT_EQ(read->m_Pivot.x, 0.5f);
    EXPECT_FALSE(other->IsProcedural()) << "stretched particles are never simulated in closed form";
}

TEST_F(ParticleSystemFixture, TheMeshCacheKeepsUsableOneSubMeshMeshesFromTheFrontAndForgetsADeletedOne)
{
    ParticleSystem* system = MakeSystem("meshes");
    system->ResetFromContext();
    ParticleSystemRenderer* renderer = RendererOf(system);
    // Twice the size of the other meshes, so that the largest extent can be traced to this one.
    Mesh* strip = MakeMesh({kPrimitiveTriangleStrip}, 2.0f);
    Mesh* twoParts = MakeMesh({kPrimitiveTriangles, kPrimitiveTriangles});
    Mesh* list = MakeMesh({kPrimitiveTriangles});
    Mesh* lines = MakeMesh({kPrimitiveLines});
    renderer->m_Meshes[0] = PPtr<Mesh>();
    renderer->m_Meshes[1] = PPtr<Mesh>(strip);
    renderer->m_Meshes[2] = PPtr<Mesh>(twoParts);
    renderer->m_Meshes[3] = PPtr<Mesh>(list);
    // Of the four slots, the empty one and the mesh with two sub-meshes drop out. The strip from
    // slot 1 moves to cache entry 0 and the list from slot 3 to entry 1, so a cache index is not a
    // slot index.
    renderer->UpdateCachedMeshes();
    EXPECT_EQ(renderer->GetCachedMesh(0), strip);
    EXPECT_EQ(renderer->GetCachedMesh(1), list);
    EXPECT_EQ(renderer->GetCachedMesh(2), nullptr);
    EXPECT_EQ(renderer->GetCachedTriangles(0).size(), 6u) << "two strip triangles, the degenerate one left out";
    EXPECT_EQ(renderer->GetCachedTriangles(1).size(), 6u);
    // The strip's square of side 2 has half sizes 1, 1 and 0, a length of √2. The list mesh of
    // side 1 reaches only about 0.71.
    EXPECT_NEAR(renderer->GetLargestMeshExtent(), std::sqrt(2.0f), 1e-5f);

    renderer->m_Meshes[3] = PPtr<Mesh>(lines);
    renderer->UpdateCachedMeshes();
    EXPECT_EQ(renderer->GetCachedMesh(1), lines);
    EXPECT_TRUE(renderer->GetCachedTriangles(1).empty()) << "a line mesh has no triangles";

    // The strip mesh going away reaches the renderer through the mesh's users.
    DestroyObjectWithChecks(strip, true);
    // The cache is not rebuilt in between, so the deletion itself must have cleared the entry. It
    // is emptied in place: the line mesh stays at index 1 and does not move up.
    EXPECT_EQ(renderer->GetCachedMesh(0), nullptr);
    EXPECT_EQ(renderer->GetCachedMesh(1), lines);
}

TEST_F(ParticleSystemFixture, TheSystemHandsItsRendererItsWorldBoundsAndARendererAloneIsNeverDrawn)
{
    ParticleSystem* system = MakeSystem("bounded");
    system->ResetFromContext();
    ParticleSystemRenderer* renderer = RendererOf(system);
    // The bounds set below are then relative to the emitter, and the transform's position has to
    // be added to get world bounds.
    system->GetReadOnlyState().moveWithTransform = true;
    static_cast<Quarn::Transform*>(system->GetGameObject().FindTransform())->SetPosition(Vector3f{10.0f, 0.0f, 0.0f});
    system->GetState().boundsMin = Vector3f{-1.0f, 0.0f, 0.0f};
    system->GetState().boundsMax = Vector3f{1.0f, 2.0f, 4.0f};
    // Must follow the move and come before FinishUpdate, which otherwise would work with matrices
    // from the old position.
    system->UpdateEmitterMatrices();
    system->FinishUpdate();
    const AABB& bounds = renderer->GetStoredWorldBounds();
    // In x the bounds run from -1 to 1, centre 0, plus the transform's 10. In z, 0 to 4 gives a
    // centre of 2. The extent is half the size, so 0 to 2 in y gives 1.
    EXPECT_NEAR(bounds.m_Center.x, 10.0f, 1e-5f);
    EXPECT_NEAR(bounds.m_Center.z, 2.0f, 1e-5f);
    EXPECT_NEAR(bounds.m_Extent.y, 1.0f, 1e-5f);
    EXPECT_TRUE(renderer->IsQueuedForUpdate());
    // Called directly in place of waiting for the queue to be worked off, so the geometry can be
    // checked at once.
    renderer->UpdateRenderer();
    EXPECT_TRUE(renderer->HasGeometry());

    Quarn::GameObject* alone = CreateGameObjectWithComponents("alone", "Transform", "ParticleSystemRenderer", nullptr);
    auto* lonely =
        static_cast<ParticleSystemRenderer*>(alone->FindComponentOfExactClass(ParticleSystemRenderer::kClassID));
    // The same call that gave the other renderer geometry must leave this one without any, and
    // outside the scene with a handle of -1, because its game object has no particle system.
    lonely->UpdateRenderer();
    EXPECT_FALSE(lonely->HasGeometry());
    EXPECT_EQ(lonely->GetSceneHandle(), -1);
}
