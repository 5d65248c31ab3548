// Meshes uploaded from their own vertex data and indices on the GL device: the device index buffer with the
// triangle lists after the stored indices, the CPU copy a non-readable mesh drops, uploads that send nothing
// without an edit, and the draws of meshes with and without sub-meshes, judged by counted GL calls.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Draw/DrawHelpers.h"
#include "Runtime/Gfx/Core/Draw/MeshDrawServices.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Meshes/Mesh/Mesh.h"

namespace
{
// The services are installed before the base set-up and cleared after its tear-down, since the
// draw helpers used here depend on them.
class MeshUploadGLES : public GLDrawTest
{
protected:
    void SetUp() override
    {
        InstallMeshDrawServices();
        ASSERT_NO_FATAL_FAILURE(GLDrawTest::SetUp());
    }
    void TearDown() override
    {
        GLDrawTest::TearDown();
        SetMeshDrawServices(nullptr);
    }
    // Counts the creation of buffers as well as the filling, so 0 means that no buffer was made or
    // sent.
    static int BufferCalls()
    {
        return GLCallCounter::Count("glBufferData") + GLCallCounter::Count("glBufferSubData") +
               GLCallCounter::Count("glGenBuffers");
    }
    static int DrawCalls()
    {
        return GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawElementsBaseVertex") +
               GLCallCounter::Count("glDrawElementsInstanced");
    }
};

/// Eight coloured vertices on a row; sub-mesh 0 one triangle, sub-mesh 1 two quads.
void MakeTriangleAndQuads(Mesh& mesh)
{
    std::vector<Vector3f> positions;
    std::vector<ColorRGBA32> colors;
    for (int i = 0; i < 8; ++i)
    {
        // x runs from -0.8 to 0.6, and y alternates between 0 and 0.5, so the quads have an area.
        // The red value reaches 7 * 30 = 210 and fits a byte.
        positions.push_back(Vector3f{-0.8f + 0.2f * float(i), float(i % 2) * 0.5f, 0});
        colors.push_back(ColorRGBA32{uint8_t(i * 30), 200, 100, 255});
    }
    ASSERT_TRUE(mesh.SetVertices(positions.data(), 8));
    ASSERT_TRUE(mesh.SetColors32(colors.data(), 8));
    mesh.SetSubMeshCount(2, false);
    const uint16_t triangle[] = {0, 1, 2};
    // Even vertices lie low and odd ones high, so the order 0, 1, 3, 2 goes round the quad instead
    // of crossing it. With the triangle this makes 3 + 8 = 11 stored indices.
    const uint16_t quads[] = {0, 1, 3, 2, 4, 5, 7, 6};
    ASSERT_TRUE(mesh.SetIndices(triangle, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    ASSERT_TRUE(mesh.SetIndices(quads, 8, 1, kPrimitiveQuads, Mesh::kIndices16Bit));
}
} // namespace

TEST_F(MeshUploadGLES, QuadsGetTheirTriangleListAfterTheStoredIndicesAndDrawFromIt)
{
    TestProgram program(4, ColorProgramText(false));
    program.Bind(*m_Device);
    Mesh mesh;
    MakeTriangleAndQuads(mesh);
    mesh.UploadToDevice();
    const SubMesh& quads = mesh.GetSubMeshes()[1];
    // The list follows the 11 stored indices of two bytes each, so it starts at byte 22. Two quads
    // give 2 * 6 = 12 indices.
    EXPECT_EQ(quads.triangleFirstIndex * 2, 22u);
    EXPECT_EQ(quads.triangleIndexCount, 12u);
    ASSERT_NE(mesh.GetRenderingIndexBuffer(), nullptr);
    // 11 stored indices and 12 added ones make 23. The triangle needs no list of its own.
    EXPECT_EQ(mesh.GetRenderingIndexBuffer()->size, 23u * 2u);
    // The stored indices stay as they were.
    EXPECT_EQ(mesh.GetIndices().size(), 11u);

    m_Device->GetFrameStats().ResetCounters();
    GLCallCounter counter(m_Device->GetDispatch().gl);
    DrawMeshSubset(*program.out.channels, mesh, 1);
    EXPECT_EQ(DrawCalls(), 1);
    // Two quads drawn as four triangles, which shows that the added list was used.
    EXPECT_EQ(m_Device->GetFrameStats().Counters().draws.primitives, 4);
}

TEST_F(MeshUploadGLES, ASecondUploadOrDrawWithoutAnEditSendsNoBuffer)
{
    TestProgram program(4, ColorProgramText(false));
    program.Bind(*m_Device);
    Mesh mesh;
    MakeTriangleAndQuads(mesh);
    GLCallCounter counter(m_Device->GetDispatch().gl);
    // Nothing was uploaded beforehand, so this draw has to send the buffers itself.
    DrawMeshSubset(*program.out.channels, mesh, 0);
    EXPECT_GT(BufferCalls(), 0);
    EXPECT_EQ(DrawCalls(), 1);
    GLCallCounter::Reset();
    mesh.UploadToDevice();
    DrawMeshSubset(*program.out.channels, mesh, 0);
    EXPECT_EQ(BufferCalls(), 0);
    EXPECT_EQ(DrawCalls(), 1);
    // An edit sends the indices again, not the vertices.
    GLCallCounter::Reset();
    // Same count and sub-mesh, different order: the edit alone must be enough to mark the indices
    // as changed.
    const uint16_t other[] = {2, 1, 0};
    ASSERT_TRUE(mesh.SetIndices(other, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    mesh.UploadToDevice();
    // One call covers the index buffer; sending the vertices too would make it more.
    EXPECT_EQ(GLCallCounter::Count("glBufferData") + GLCallCounter::Count("glBufferSubData"), 1);
}

TEST_F(MeshUploadGLES, ANonReadableMeshDropsItsCpuCopyAndStillDraws)
{
    TestProgram program(4, ColorProgramText(false));
    program.Bind(*m_Device);
    Mesh mesh;
    MakeTriangleAndQuads(mesh);
    // Taken while the vertices are still in memory. The bounds, the vertex count and the
    // sub-meshes must outlive the data they describe.
    const AABB bounds = mesh.GetLocalAABB();
    mesh.UploadMeshData(true);
    EXPECT_FALSE(mesh.IsReadable());
    EXPECT_EQ(mesh.GetVertexDataObject().GetDataPtr(), nullptr);
    EXPECT_TRUE(mesh.GetIndices().empty());
    EXPECT_EQ(mesh.GetVertexCount(), 8u);
    EXPECT_EQ(mesh.GetSubMeshCount(), 2u);
    EXPECT_EQ(mesh.GetLocalAABB(), bounds);

    m_Device->GetFrameStats().ResetCounters();
    GLCallCounter counter(m_Device->GetDispatch().gl);
    DrawMeshSubset(*program.out.channels, mesh, 0);
    DrawMeshSubset(*program.out.channels, mesh, 1);
    EXPECT_EQ(DrawCalls(), 2);
    // The upload already filled the device buffers, and with the CPU copy gone a draw could not
    // fill them again.
    EXPECT_EQ(BufferCalls(), 0);
    // One triangle from sub-mesh 0 and four from the two quads.
    EXPECT_EQ(m_Device->GetFrameStats().Counters().draws.primitives, 5);

    // With a skin every CPU byte stays.
    Mesh skinned;
    MakeTriangleAndQuads(skinned);
    // One skin entry for each of the 8 vertices. The same upload call as above must now leave the
    // vertex data and the 11 indices in place.
    skinned.GetSkinForEdit().resize(8);
    skinned.UploadMeshData(true);
    EXPECT_NE(skinned.GetVertexDataObject().GetDataPtr(), nullptr);
    EXPECT_EQ(skinned.GetIndices().size(), 11u);
    EXPECT_NE(skinned.GetSkinBuffer(4), nullptr);
    // Asking twice returns the same buffer, so it is kept and not built for each call.
    EXPECT_EQ(skinned.GetSkinBuffer(4), skinned.GetSkinBuffer(4));
    EXPECT_NE(skinned.GetSkinBuffer(1), nullptr);
}

TEST_F(MeshUploadGLES, MeshesWithoutVerticesIndicesOrSubMeshesDrawNothing)
{
    TestProgram program(4, ColorProgramText(false));
    program.Bind(*m_Device);
    // One counter spans the whole test, so the single check at the end covers the draws of the
    // empty mesh and of the mesh without sub-meshes.
    GLCallCounter counter(m_Device->GetDispatch().gl);
    Mesh empty;
    MeshBuffers buffers;
    // With no vertices there is nothing to bind; the return value tells the caller not to draw.
    EXPECT_FALSE(empty.GetMeshBuffers(buffers, 0x5, nullptr, false));
    DrawMeshSubset(*program.out.channels, empty, 0);

    Mesh noIndices;
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    ASSERT_TRUE(noIndices.SetVertices(positions, 3));
    noIndices.GetSkinForEdit().resize(3);
    noIndices.UploadToDevice();
    // Vertices alone upload without an index buffer. The skin buffer is null too, although three
    // skin entries are set.
    EXPECT_EQ(noIndices.GetRenderingIndexBuffer(), nullptr);
    EXPECT_EQ(noIndices.GetSkinBuffer(4), nullptr);

    // No sub-mesh at all: nothing to clamp the sub-mesh index to, so no draw.
    Mesh noSubMeshes;
    MakeTriangleAndQuads(noSubMeshes);
    noSubMeshes.SetSubMeshCount(0, false);
    DrawMeshSubset(*program.out.channels, noSubMeshes, 0);
    // This helper clamps an index past the end to the last sub-mesh, so it needs its own check for
    // a mesh that has none.
    DrawMeshDefaultType(*program.out.channels, noSubMeshes, Matrix4x4f(), 3);
    EXPECT_EQ(DrawCalls(), 0);
}

TEST_F(MeshUploadGLES, DrawRangesUseTheTriangleListForQuadsOrForStripsWhenAsked)
{
    Mesh mesh;
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    ASSERT_TRUE(mesh.SetVertices(positions, 4));
    mesh.SetSubMeshCount(2, false);
    const uint16_t quad[] = {0, 1, 2, 3};
    ASSERT_TRUE(mesh.SetIndices(quad, 4, 0, kPrimitiveQuads, Mesh::kIndices16Bit));
    ASSERT_TRUE(mesh.SetIndices(quad, 4, 1, kPrimitiveTriangleStrip, Mesh::kIndices16Bit));
    mesh.UploadToDevice();
    struct Case
    {
        uint32_t subMesh;
        bool stripsAsTriangles;
        uint32_t topology, firstByte, indexCount;
    };
    // The 8 stored indices take 16 bytes, with the strip's own at byte 8. The quad's list starts
    // at 16 and takes 12 bytes, so the strip's starts at 28. With the flag set the roles swap: the
    // strip uses its list and the quad keeps its four stored indices.
    const Case cases[] = {{0, false, kPrimitiveTriangles, 16, 6},
                          {0, true, kPrimitiveQuads, 0, 4},
                          {1, false, kPrimitiveTriangleStrip, 8, 4},
                          {1, true, kPrimitiveTriangles, 28, 6}};
    for (const Case& c : cases)
    {
        const DrawBuffersRange range = mesh.GetSubMeshDrawRange(c.subMesh, c.stripsAsTriangles);
        EXPECT_EQ(range.topology, c.topology) << c.subMesh << c.stripsAsTriangles;
        EXPECT_EQ(range.firstIndexByte, c.firstByte) << c.subMesh << c.stripsAsTriangles;
        EXPECT_EQ(range.indexCount, c.indexCount) << c.subMesh << c.stripsAsTriangles;
        // The vertex range is the same for stored indices and triangle lists, because both name
        // vertices 0 to 3.
        EXPECT_EQ(range.firstVertex, 0u);
        EXPECT_EQ(range.vertexCount, 4u);
    }
}
