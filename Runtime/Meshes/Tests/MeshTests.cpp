// The mesh's geometry edits: their limits and messages, bounds and their notifications, copy-on-write of the
// shared data, channel defaults on growth, and the skin forms.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Tests/MeshesLogCapture.h"

using MeshesTests::LogCapture;

namespace
{
// LogCapture compares whole texts, so both strings have to match the logged ones to the last
// character.
const char* const kTooLarge = "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.";
const char* const kTooSmall = "Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                              "referenced by the triangles array.";

// x runs through 0 to 6 and y through 0 to 4, each times scale, so another scale gives an array
// that can be told from the first. Vertex 65534 is (0, 4, 0) at scale 1 and (0, 8, 0) at scale 2.
std::vector<Vector3f> Positions(uint32_t count, float scale = 1.0f)
{
    std::vector<Vector3f> positions(count);
    for (uint32_t i = 0; i < count; ++i)
        positions[i] = Vector3f{float(i % 7) * scale, float(i % 5) * scale, 0};
    return positions;
}

/// Counts the bounds changes an intermediate user is told of.
struct BoundsListener
{
    // The callback casts the node's address back to the listener, which holds only while the node
    // is the first member.
    MeshUserNode node;
    int boundsChanges = 0;
    BoundsListener()
    {
        node.notify = [](MeshUserNode& self, int event) {
            if (event == MeshUserNode::kBoundsChanged)
                reinterpret_cast<BoundsListener*>(&self)->boundsChanges += 1;
        };
    }
};
} // namespace

TEST(Mesh, ANewMeshIsEmptyReadableAndHasOneZeroSubMesh)
{
    Mesh mesh;
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    // An assertion rather than an expectation, because the next line reads element 0.
    ASSERT_EQ(mesh.GetSubMeshes().size(), 1u);
    EXPECT_EQ(mesh.GetSubMeshes()[0].indexCount, 0u);
    EXPECT_EQ(mesh.GetLocalAABB(), AABB{});
    EXPECT_TRUE(mesh.IsReadable());
    // The mask limits the check to the two lowest flag bits, both set from the start; the others
    // may have either value.
    EXPECT_EQ(mesh.GetStateFlags() & 3, 3);
}

TEST(Mesh, PositionCountsAboveTheIndexRangeOrBelowAnIndexInUseAreRefused)
{
    Mesh mesh;
    // 65535 vertices are numbered 0 to 65534, which still fits a 16-bit index.
    const std::vector<Vector3f> most = Positions(65535);
    EXPECT_TRUE(mesh.SetVertices(most.data(), 65535));
    EXPECT_EQ(mesh.GetVertexCount(), 65535u);

    LogCapture log;
    // Scaled by 2 so that the last vertex would differ if the refused array had been copied in.
    const std::vector<Vector3f> tooMany = Positions(65536, 2.0f);
    EXPECT_FALSE(mesh.SetVertices(tooMany.data(), 65536));
    ASSERT_EQ(log.Logged().size(), 1u);
    EXPECT_EQ(log.Logged()[0].first, kTooLarge);
    EXPECT_EQ(log.Logged()[0].second, mesh.GetInstanceID());
    std::vector<Vector3f> kept(65535);
    mesh.GetVertices(kept.data());
    EXPECT_EQ(kept[65534], most[65534]);

    log.Clear();
    const uint16_t triangle[3] = {0, 1, 9};
    // Written straight into the buffer, past SetIndices and its checks. Sub-mesh 0 still has a
    // count of zero, so the refusal below comes from the indices in the buffer and not from a
    // sub-mesh's range.
    mesh.GetIndexBufferForEdit().assign(triangle, triangle + 3);
    EXPECT_FALSE(mesh.SetVertices(most.data(), 9));
    EXPECT_EQ(log.Count(kTooSmall), 1u);
    EXPECT_EQ(mesh.GetVertexCount(), 65535u);
    // Index 9 needs ten vertices: 9 are refused above, 10 are enough. With the buffer emptied, the
    // count may drop to 3.
    EXPECT_TRUE(mesh.SetVertices(most.data(), 10));
    mesh.GetIndexBufferForEdit().clear();
    EXPECT_TRUE(mesh.SetVertices(most.data(), 3));
    EXPECT_EQ(mesh.GetVertexCount(), 3u);
}

TEST(Mesh, BoundsFollowThePositionsAndAreAnnouncedOnlyWhenTheCountChanges)
{
    // The listener outlives the mesh, which tells its users of its end.
    BoundsListener listener;
    Mesh mesh;
    mesh.AddIntermediateUser(listener.node);
    // x from -1 to 3 gives centre 1 and half size 2, y from 0 to 4 gives 2 and 2, and z is 2 for
    // both vertices, so its half size is 0. The AABB holds centre and half size, not corners.
    const Vector3f first[2] = {{-1, 0, 2}, {3, 4, 2}};
    mesh.SetVertices(first, 2);
    EXPECT_EQ(listener.boundsChanges, 1);
    EXPECT_EQ(mesh.GetLocalAABB(), (AABB{{1, 2, 2}, {2, 2, 0}}));

    // Same count: positions change, the stored bounds and users do not hear of it.
    const Vector3f moved[2] = {{10, 10, 10}, {12, 10, 10}};
    mesh.SetVertices(moved, 2);
    EXPECT_EQ(listener.boundsChanges, 1);
    EXPECT_EQ(mesh.GetLocalAABB(), (AABB{{1, 2, 2}, {2, 2, 0}}));

    // Going from two vertices to one changes the count, so the box is computed again, now from the
    // moved position; a single point has zero size.
    mesh.SetVertices(moved, 1);
    EXPECT_EQ(listener.boundsChanges, 2);
    EXPECT_EQ(mesh.GetLocalAABB(), (AABB{{10, 10, 10}, {0, 0, 0}}));

    // A full-weight blend shape may push the box out; entries past the vertices take no part.
    mesh.GetBlendShapes().vertices.push_back(BlendShapeVertex{{0, -5, 0}, {}, {}, 0});
    mesh.GetBlendShapes().vertices.push_back(BlendShapeVertex{{100, 0, 0}, {}, {}, 7});
    // The one vertex at y = 10 reaches y = 5 with its offset of -5, so the box has centre 7.5 and
    // half size 2.5 in y. The second entry names vertex 7, which does not exist, and its 100 in x
    // leaves no trace. The call announces the bounds although the vertex count is unchanged.
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.GetLocalAABB(), (AABB{{10, 7.5f, 10}, {0, 2.5f, 0}}));
    EXPECT_EQ(listener.boundsChanges, 3);
    mesh.Clear(false);
    // With no vertices left the result is the default box, not an inverted or stale one.
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.GetLocalAABB(), AABB{});
}

TEST(Mesh, AnEditWhileTheSharedDataIsHeldCopiesItFirst)
{
    Mesh mesh;
    const Vector3f positions[3] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    mesh.SetVertices(positions, 3);
    SharedMeshData* held = mesh.AcquireSharedMeshData();
    // One reference belongs to the mesh and one to this test.
    EXPECT_EQ(held->GetRefCount(), 2);
    const Vector3f other[3] = {{7, 7, 7}, {8, 8, 8}, {9, 9, 9}};
    mesh.SetVertices(other, 3);
    EXPECT_NE(&mesh.GetSharedMeshData(), held);
    // The mesh gave up its reference when it moved to its own copy, so the test's is the last on
    // the old block, which still holds the first positions.
    EXPECT_EQ(held->GetRefCount(), 1);
    EXPECT_EQ(held->m_VertexData.GetChannelIterator<Vector3f>(kShaderChannelVertex)[2], (Vector3f{3, 3, 3}));
    Vector3f now[3];
    mesh.GetVertices(now);
    EXPECT_EQ(now[2], (Vector3f{9, 9, 9}));
    // This is the last reference, so held must not be read after it.
    held->Release(kMemVertexData);
}

TEST(Mesh, GrowingGivesNewVerticesOpaqueColoursAndZeroOtherChannels)
{
    Mesh mesh;
    const std::vector<Vector3f> two = Positions(2);
    mesh.SetVertices(two.data(), 2);
    const ColorRGBA32 colors[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    const Vector3f normals[2] = {{0, 0, 1}, {0, 1, 0}};
    const float uvs[4] = {0.5f, 0.5f, 0.25f, 0.25f};
    // The positions come first because the channel setters require as many entries as the mesh has
    // vertices.
    ASSERT_TRUE(mesh.SetColors32(colors, 2));
    ASSERT_TRUE(mesh.SetNormals(normals, 2));
    ASSERT_TRUE(mesh.SetUVs(0, uvs, 2, 2));
    const std::vector<Vector3f> four = Positions(4);
    mesh.SetVertices(four.data(), 4);
    ColorRGBA32 grown[4];
    mesh.GetColors32(grown);
    // Vertex 1 was there before the growth and keeps its colour; vertex 3 is new and becomes
    // opaque white.
    EXPECT_EQ(grown[1].g, 6);
    EXPECT_EQ(grown[3].r, 255);
    EXPECT_EQ(grown[3].a, 255);
    float grownUVs[8];
    mesh.GetUVs(0, grownUVs, 2);
    // Two floats per vertex: element 2 is the u of old vertex 1, element 6 the u of new vertex 3.
    EXPECT_EQ(grownUVs[2], 0.25f);
    EXPECT_EQ(grownUVs[6], 0.0f);
    const StrideIterator<Vector3f> n = mesh.GetChannelIterator<Vector3f>(kShaderChannelNormal, kVertexFormatFloat32, 3);
    EXPECT_EQ(n[1], (Vector3f{0, 1, 0}));
    EXPECT_EQ(n[3], (Vector3f{0, 0, 0}));
}

TEST(Mesh, ChannelArraysOfTheWrongSizeOrShapeChangeNothing)
{
    Mesh mesh;
    const std::vector<Vector3f> three = Positions(3);
    mesh.SetVertices(three.data(), 3);
    LogCapture log;
    EXPECT_FALSE(mesh.SetNormals(three.data(), 2));
    EXPECT_EQ(log.Count("Mesh.normals is out of bounds. The supplied array needs to be the same size as the "
                        "Mesh.vertices array."),
              1u);
    // The count of 4 does not match the three vertices. The three positions supply nine floats,
    // enough for the eight that four pairs would take. UV set 1 appears as uv2 in the message.
    EXPECT_FALSE(mesh.SetUVs(1, reinterpret_cast<const float*>(three.data()), 2, 4));
    EXPECT_EQ(log.Count("Mesh.uv2 is out of bounds. The supplied array needs to be the same size as the "
                        "Mesh.vertices array."),
              1u);
    log.Clear();
    const float values[12] = {};
    // The count is right in these three calls; set 4 and the dimensions 0 and 5 are refused
    // without a message.
    EXPECT_FALSE(mesh.SetUVs(4, values, 2, 3));
    EXPECT_FALSE(mesh.SetUVs(0, values, 0, 3));
    EXPECT_FALSE(mesh.SetUVs(0, values, 5, 3));
    EXPECT_TRUE(log.Logged().empty());
    // Positions are still the one channel present: a refused call adds no channel to the layout.
    EXPECT_EQ(mesh.GetAvailableChannels(), 1u << kShaderChannelVertex);
}

TEST(Mesh, SkinFormsAndBoneChecks)
{
    Mesh mesh;
    // A mesh without a skin passes with one bone and fails with none.
    EXPECT_TRUE(mesh.HasValidBoneIndices(1));
    EXPECT_FALSE(mesh.HasValidBoneIndices(0));
    EXPECT_EQ(mesh.GetSkinInfluences(2), nullptr);

    std::vector<BoneInfluence>& skin = mesh.GetSkinForEdit();
    skin.resize(2);
    // The two-bone form takes the first two influences, not the two heaviest, and rescales them to
    // a sum of 1: 0.25 and 0.25 become 0.5 each, and the 0.5 on bone 2 is dropped.
    skin[0] = BoneInfluence{{0.25f, 0.25f, 0.5f, 0}, {3, 1, 2, 0}};
    skin[1] = BoneInfluence{{0, 0, 0.5f, 0.5f}, {4, 5, 6, 7}}; // weighted only on its last two bones
    const auto* two = static_cast<const BoneInfluence2*>(mesh.GetSkinInfluences(2));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two[0].weight[0], 0.5f);
    EXPECT_EQ(two[0].weight[1], 0.5f);
    EXPECT_EQ(two[0].boneIndex[0], 3);
    // The first two weights of this vertex are both 0, so there is no sum to divide by; the first
    // bone gets the full weight instead.
    EXPECT_EQ(two[1].weight[0], 1.0f);
    EXPECT_EQ(two[1].weight[1], 0.0f);
    // The one-bone form is a plain array of bone numbers, the first of each vertex, so vertex 1
    // gives 4 even though its weight there is 0.
    const auto* one = static_cast<const int32_t*>(mesh.GetSkinInfluences(1));
    EXPECT_EQ(one[1], 4);
    // There is no form for three bones, so the answer is null even with a skin.
    EXPECT_EQ(mesh.GetSkinInfluences(3), nullptr);
    // The highest bone number in use is 7, which needs at least eight bones.
    EXPECT_TRUE(mesh.HasValidBoneIndices(8));
    EXPECT_FALSE(mesh.HasValidBoneIndices(7));
    mesh.ClearSkinCaches();
    // A negative number fails for any bone count; the other bone numbers are all below 100, so
    // this entry alone decides the result.
    mesh.GetSkinForEdit()[1].boneIndex[2] = -1;
    EXPECT_FALSE(mesh.HasValidBoneIndices(100));
}
