// Sub-meshes and indices: the checks on new indices, how a sub-mesh's range moves the others, vertex ranges and
// bounds, the triangle lists of strips and quads, and changing the number of sub-meshes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Tests/MeshesLogCapture.h"

using MeshesTests::LogCapture;

namespace
{
/// A mesh of `count` vertices at (i, 2i, -i).
void MakeVertices(Mesh& mesh, uint32_t count)
{
    std::vector<Vector3f> positions(count);
    for (uint32_t i = 0; i < count; ++i)
        positions[i] = Vector3f{float(i), float(2 * i), -float(i)};
    // ASSERT_TRUE returns from this helper alone, so a failure is recorded but the calling test
    // runs on; the macro also needs the helper to return void.
    ASSERT_TRUE(mesh.SetVertices(positions.data(), count));
}

// Takes the vector by value so that tests can pass a plain brace list, and hands back SetIndices'
// own result for the caller to assert on.
bool Set16(Mesh& mesh, std::vector<uint16_t> indices, uint32_t subMesh, uint32_t topology)
{
    return mesh.SetIndices(indices.data(), uint32_t(indices.size()), subMesh, topology, Mesh::kIndices16Bit);
}

struct IntermediateCounter
{
    // Has to stay the first member: the callback is given the node's address and casts it straight
    // back to the counter.
    MeshUserNode node;
    int boundsChanges = 0;
    IntermediateCounter()
    {
        node.notify = [](MeshUserNode& self, int event) {
            if (event == MeshUserNode::kBoundsChanged)
                reinterpret_cast<IntermediateCounter*>(&self)->boundsChanges += 1;
        };
    }
};
} // namespace

// Each case breaks one rule on the same mesh of three vertices and one triangle. As the mesh is
// not rebuilt between cases, an edit that slipped through would show in the index check of its own
// case.
TEST(MeshSubMeshes, RefusedIndicesLogAndLeaveTheMeshUnchanged)
{
    Mesh mesh;
    MakeVertices(mesh, 3);
    ASSERT_TRUE(Set16(mesh, {0, 1, 2}, 0, kPrimitiveTriangles));
    const std::vector<uint32_t> good32 = {0, 1, 2};
    // With three vertices the valid indices are 0 to 2, so the 3 is the first value out of range.
    // Both 32-bit arrays are passed with options 0, without the 16-bit flag.
    const std::vector<uint32_t> past32 = {0, 1, 3};
    const uint16_t five[] = {0, 1, 2, 0, 1};
    struct Case
    {
        const void* indices;
        uint32_t count;
        uint32_t subMesh;
        uint32_t topology;
        uint32_t options;
        const char* error;
    };
    const Case cases[] = {
        {nullptr, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit, "failed setting triangles. triangles is NULL"},
        {good32.data(), 3, 1, kPrimitiveTriangles, 0, "Failed setting triangles. Submesh index is out of bounds."},
        {five, 5, 0, kPrimitiveTriangles, Mesh::kIndices16Bit,
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {past32.data(), 3, 0, kPrimitiveTriangles, 0,
         "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, VertexCount: 3"},
    };
    for (const Case& c : cases)
    {
        // A capture per case starts with an empty log and unhooks at the end of the pass, so the
        // next one, and the one after the loop, never overlap it.
        LogCapture log;
        EXPECT_FALSE(mesh.SetIndices(c.indices, c.count, c.subMesh, c.topology, c.options)) << c.error;
        // Stops the test here if nothing was logged, because the next lines read element 0.
        ASSERT_EQ(log.Logged().size(), 1u) << c.error;
        EXPECT_EQ(log.Logged()[0].first, c.error);
        EXPECT_EQ(log.Logged()[0].second, mesh.GetInstanceID());
        EXPECT_EQ(mesh.GetIndices(), (std::vector<uint16_t>{0, 1, 2}));
        EXPECT_EQ(mesh.GetSubMeshes()[0].topology, uint32_t(kPrimitiveTriangles));
    }
    // Other topologies take any count; 32-bit input is narrowed.
    LogCapture log;
    // The five indices refused above as triangles pass as quads, although they make one quad with
    // one index left over.
    EXPECT_TRUE(Set16(mesh, {0, 1, 2, 0, 1}, 0, kPrimitiveQuads));
    EXPECT_TRUE(mesh.SetIndices(good32.data(), 3, 0, kPrimitiveLineStrip, 0));
    EXPECT_EQ(mesh.GetIndices(), (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_TRUE(log.Logged().empty());
    // A null array of no indices empties the sub-mesh.
    EXPECT_TRUE(mesh.SetIndices(nullptr, 0, 0, kPrimitiveTriangles, 0));
    EXPECT_TRUE(mesh.GetIndices().empty());
    // The vertex range is reset along with the indices; a null array is refused above when its
    // count is 3 and accepted here with 0.
    EXPECT_EQ(mesh.GetSubMeshes()[0].vertexCount, 0u);
}

// The sub-meshes lie one after another in a single index buffer, so a new length for one shifts
// the start of those behind it while their index values stay as they were.
TEST(MeshSubMeshes, ResizingOneSubMeshMovesTheLaterOnesAndKeepsTheirIndices)
{
    Mesh mesh;
    MakeVertices(mesh, 10);
    // The sub-meshes have to exist before their indices are set, since SetIndices refuses a
    // sub-mesh number at or above the count.
    mesh.SetSubMeshCount(3, false);
    ASSERT_TRUE(Set16(mesh, {0, 1, 2}, 0, kPrimitiveTriangles));
    ASSERT_TRUE(Set16(mesh, {4, 9, 6}, 1, kPrimitiveTriangles));
    ASSERT_TRUE(Set16(mesh, {7, 8}, 2, kPrimitiveLines));
    // Sub-mesh 0 grows from three indices to six, so the starts of the later two go from 3 to 6
    // and from 6 to 9.
    ASSERT_TRUE(Set16(mesh, {3, 4, 5, 5, 4, 3}, 0, kPrimitiveTriangles));
    EXPECT_EQ(mesh.GetIndices(), (std::vector<uint16_t>{3, 4, 5, 5, 4, 3, 4, 9, 6, 7, 8}));
    // A reference, not a copy: the checks at the end of the test read the moved ranges through it
    // after another SetIndices.
    const std::vector<SubMesh>& subs = mesh.GetSubMeshes();
    EXPECT_EQ(subs[1].firstIndex, 6u); // 12 bytes: moved by twice the growth of three indices
    EXPECT_EQ(subs[2].firstIndex, 9u);
    // The vertex range runs from the lowest to the highest index used, gaps included: 4 to 9 gives
    // 9 - 4 + 1 = 6, though three vertices are referenced. The box covers just those three: x from
    // 4 to 9 has centre 6.5 and half size 2.5, y from 8 to 18 has 13 and 5.
    EXPECT_EQ(subs[1].firstVertex, 4u);
    EXPECT_EQ(subs[1].vertexCount, 6u);
    // Vertices 4, 6 and 9 at (i, 2i, -i).
    EXPECT_EQ(subs[1].localAABB, (AABB{{6.5f, 13, -6.5f}, {2.5f, 5, 2.5f}}));
    std::vector<uint32_t> indices;
    mesh.GetIndices(indices, 2);
    EXPECT_EQ(indices, (std::vector<uint32_t>{7, 8}));
    EXPECT_EQ(mesh.GetSubMeshIndices(2), mesh.GetIndices().data() + 9);

    // Shrinking moves the others back by the difference of four, 6 to 2 and 9 to 5. The topology
    // changes in the same call, and a repeated index is accepted.
    ASSERT_TRUE(Set16(mesh, {1, 1}, 0, kPrimitiveLines));
    EXPECT_EQ(mesh.GetIndices(), (std::vector<uint16_t>{1, 1, 4, 9, 6, 7, 8}));
    EXPECT_EQ(subs[1].firstIndex, 2u);
    EXPECT_EQ(subs[2].firstIndex, 5u);
}

TEST(MeshSubMeshes, SettingIndicesAnnouncesTheBoundsAndCopiesSharedData)
{
    // The counter outlives the mesh, which tells its users of its end.
    IntermediateCounter counter;
    // Locals are destroyed in reverse order, so declaring the mesh second makes it go first, while
    // the counter's node is still alive.
    Mesh mesh;
    MakeVertices(mesh, 4);
    // Added after the vertices are set, so that the one change counted below comes from
    // SetIndices.
    mesh.AddIntermediateUser(counter.node);
    // A second reference to the data makes the next edit work on a copy; the held block then still
    // shows the state before the indices, an empty index buffer.
    SharedMeshData* held = mesh.AcquireSharedMeshData();
    mesh.ClearSkinCaches();
    ASSERT_TRUE(Set16(mesh, {0, 1, 2}, 0, kPrimitiveTriangles));
    EXPECT_EQ(counter.boundsChanges, 1);
    EXPECT_TRUE(held->m_IndexBuffer.empty());
    EXPECT_NE(&mesh.GetSharedMeshData(), held);
    EXPECT_NE(mesh.GetStateFlags() & Mesh::kIndexDataChanged, 0);
    // Gives back the reference taken by AcquireSharedMeshData; held must not be used after this.
    held->Release(kMemVertexData);
}

TEST(MeshSubMeshes, TriangleListsOfEveryTopology)
{
    Mesh mesh;
    MakeVertices(mesh, 8);
    mesh.SetSubMeshCount(4, false);
    ASSERT_TRUE(Set16(mesh, {0, 1, 2}, 0, kPrimitiveTriangles));
    ASSERT_TRUE(Set16(mesh, {0, 1, 2, 3, 4, 5}, 1, kPrimitiveQuads));
    // The strip's windows are 0 1 2, 1 2 2, 2 2 3 and 2 3 4. The middle two repeat a vertex and
    // are dropped; the last starts at odd position 3, so its first two indices swap to 3 2 4 to
    // keep the winding.
    ASSERT_TRUE(Set16(mesh, {0, 1, 2, 2, 3, 4}, 2, kPrimitiveTriangleStrip));
    ASSERT_TRUE(Set16(mesh, {6, 7}, 3, kPrimitiveLines));

    struct Case
    {
        uint32_t subMesh;
        std::vector<uint32_t> triangles;
    };
    const Case cases[] = {
        {0, {0, 1, 2}},
        {1, {0, 1, 2, 0, 2, 3}}, // the incomplete group 4, 5 is ignored
        {2, {0, 1, 2, 3, 2, 4}}, // degenerate triangles dropped, the one at odd position 3 swapped
    };
    for (const Case& c : cases)
    {
        std::vector<uint32_t> out;
        mesh.GetTriangles(out, c.subMesh);
        EXPECT_EQ(out, c.triangles) << c.subMesh;
    }
    // Installed after the loop, so the messages compared at the end come from the calls below, in
    // their order.
    LogCapture log;
    std::vector<uint32_t> all;
    // Without a sub-mesh number the lists are joined in sub-mesh order. The lines of sub-mesh 3
    // add no index but log the topology message, which is the first of the three expected texts.
    mesh.GetTriangles(all);
    EXPECT_EQ(all, (std::vector<uint32_t>{0, 1, 2, 0, 1, 2, 0, 2, 3, 0, 1, 2, 3, 2, 4}));
    // The 99 marks the output: GetTriangles leaves it alone when the sub-mesh number is out of
    // bounds, whereas GetIndices empties it.
    std::vector<uint32_t> out{99};
    mesh.GetTriangles(out, 4);
    EXPECT_EQ(out, std::vector<uint32_t>{99});
    mesh.GetIndices(out, 7);
    EXPECT_TRUE(out.empty());
    // Raw indices can be read for lines too, so this call logs nothing.
    mesh.GetIndices(out, 3);
    EXPECT_EQ(out, (std::vector<uint32_t>{6, 7}));
    std::vector<std::string> texts;
    for (const auto& message : log.Logged())
        texts.push_back(message.first);
    EXPECT_EQ(texts, (std::vector<std::string>{"Failed getting triangles. Submesh topology is lines or points.",
                                               "Failed getting triangles. Submesh index is out of bounds.",
                                               "Failed getting indices. Submesh index is out of bounds."}));
}

TEST(MeshSubMeshes, TheSubMeshCountCutsAppendsOrEmpties)
{
    IntermediateCounter counter; // outlives the mesh, which tells its users of its end
    Mesh mesh;
    MakeVertices(mesh, 6);
    mesh.SetSubMeshCount(3, false);
    ASSERT_TRUE(Set16(mesh, {0, 1, 2}, 0, kPrimitiveTriangles));
    ASSERT_TRUE(Set16(mesh, {3, 4, 5}, 1, kPrimitiveTriangles));
    ASSERT_TRUE(Set16(mesh, {1, 2}, 2, kPrimitiveLines));

    // Added after the set-up, so the counter starts at zero for the count changes below.
    mesh.AddIntermediateUser(counter.node);
    // Cutting drops the indices of the removed sub-meshes from the buffer as well, and tells the
    // users of no bounds change.
    mesh.SetSubMeshCount(1, true);
    EXPECT_EQ(mesh.GetSubMeshCount(), 1u);
    EXPECT_EQ(mesh.GetIndices(), (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(counter.boundsChanges, 0);

    // Two sub-meshes are appended with one announcement. They are empty and start at 3, the end of
    // the indices that are left, and an empty sub-mesh has a null index pointer.
    mesh.SetSubMeshCount(3, true);
    EXPECT_EQ(counter.boundsChanges, 1);
    ASSERT_EQ(mesh.GetSubMeshCount(), 3u);
    EXPECT_EQ(mesh.GetSubMeshes()[2].firstIndex, 3u);
    EXPECT_EQ(mesh.GetSubMeshes()[2].indexCount, 0u);
    EXPECT_EQ(mesh.GetSubMeshIndices(2), nullptr);

    mesh.SetSubMeshCount(0, false);
    EXPECT_EQ(mesh.GetSubMeshCount(), 0u);
    EXPECT_TRUE(mesh.GetIndices().empty());
    // Clear brings back the single sub-mesh a new mesh has, even from a count of zero.
    mesh.Clear(false);
    EXPECT_EQ(mesh.GetSubMeshCount(), 1u);
}
