// The device-independent side of the mesh upload: triangle lists built for strips and quads, and vertex
// formats the device cannot read.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Meshes/Mesh/Mesh.h"

TEST(MeshUpload, TriangleListsFollowTheStoredIndicesForStripsAndQuadsOnly)
{
    // Each entry gives topology, first index and index count, and the ranges follow one another
    // without gaps: 0 to 2, 3 to 8, 9 to 14, 15 and 16.
    std::vector<SubMesh> subs(4);
    subs[0] = SubMesh{kPrimitiveTriangles, 0, 3};
    subs[1] = SubMesh{kPrimitiveTriangleStrip, 3, 6};
    subs[2] = SubMesh{kPrimitiveQuads, 9, 6};    // one complete quad and two left over
    subs[3] = SubMesh{kPrimitiveTriangleStrip, 15, 2}; // too short for a triangle
    std::vector<uint16_t> copy = {0, 1, 2, /*strip*/ 0, 1, 2, 2, 3, 4, /*quads*/ 4, 5, 6, 7, 8, 9, /*short*/ 1, 2};
    // Appends the built lists behind the 17 stored indices and leaves those in place, so the
    // original ranges stay valid.
    BuildTriangleListRanges(subs, copy);
    const std::vector<uint16_t> expected = {0, 1, 2, 0, 1, 2, 2, 3, 4, 4, 5, 6, 7, 8, 9, 1, 2,
                                            /*strip*/ 0, 1, 2, 3, 2, 4, /*quad*/ 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(copy, expected);
    // A triangle list is drawn from its own range, so it gets no second one and its count stays 0.
    EXPECT_EQ(subs[0].triangleIndexCount, 0u);
    // The strip's six indices start at 17, right after the stored ones, and the quad's six follow
    // at 17 + 6 = 23. Indices 8 and 9 form no complete quad and add nothing.
    EXPECT_EQ(subs[1].triangleFirstIndex, 17u);
    EXPECT_EQ(subs[1].triangleIndexCount, 6u);
    EXPECT_EQ(subs[2].triangleFirstIndex, 23u);
    EXPECT_EQ(subs[2].triangleIndexCount, 6u);
    EXPECT_EQ(subs[3].triangleIndexCount, 0u);
}

TEST(MeshUpload, HalfFloatNormalsBecomeThreeFloatsWhenTheDeviceCannotReadThem)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The caps are global, so the value is put back right after the last conversion. No fatal
    // assertion stands between the change and the restore, so a failed check cannot skip it.
    const bool saved = caps.hasHalfFloatVertices;
    Mesh mesh;
    const Vector3f positions[2] = {{0, 0, 0}, {1, 2, 3}};
    ASSERT_TRUE(mesh.SetVertices(positions, 2));
    VertexChannelFormats formats;
    // Starting from the mesh's present formats keeps the positions as they are; just the two added
    // channels are given half floats.
    GetChannelFormats(mesh.GetVertexDataObject().GetChannels(), formats);
    formats[kShaderChannelNormal] = VertexChannelFormat{kVertexFormatFloat16, 4};
    formats[kShaderChannelTexCoord0] = VertexChannelFormat{kVertexFormatFloat16, 2};
    const uint32_t added = (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord0);
    mesh.ResizeVertices(2, mesh.GetAvailableChannels() | added, added, formats);

    caps.hasHalfFloatVertices = true;
    // With device support the formats stay as stored, which shows that the next conversion is
    // caused by the changed cap.
    mesh.ConvertFormatsForDevice();
    EXPECT_EQ(mesh.GetVertexDataObject().GetChannel(kShaderChannelNormal).format, kVertexFormatFloat16);
    caps.hasHalfFloatVertices = false;
    mesh.ConvertFormatsForDevice();
    caps.hasHalfFloatVertices = saved;
    const ChannelInfo& normal = mesh.GetVertexDataObject().GetChannel(kShaderChannelNormal);
    EXPECT_EQ(normal.format, kVertexFormatFloat32);
    // The fourth component of the normal is dropped in the conversion, while the UV keeps its two.
    EXPECT_EQ(normal.dimension, 3);
    const ChannelInfo& uv = mesh.GetVertexDataObject().GetChannel(kShaderChannelTexCoord0);
    EXPECT_EQ(uv.format, kVertexFormatFloat32);
    EXPECT_EQ(uv.dimension, 2);
    // The wider channels change the vertex layout, so the positions have to arrive intact in the
    // new one.
    EXPECT_EQ(mesh.GetVertexDataObject().GetChannelIterator<Vector3f>(kShaderChannelVertex)[1], positions[1]);
}
