// The dynamic VBO's chunk rules over memory of its own: quads become two triangles per whole quad written,
// draws see the counts released, and handles get a new id in a new frame.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"

namespace
{
class MemoryDynamicVBO : public DynamicVBO
{
public:
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    std::vector<DynamicVBODrawParams> draws;
    std::vector<int32_t> topologies;
    size_t releasedVertexBytes = 0;

protected:
    void* AcquireVertexMemory(size_t bytes) override
    {
        vertices.assign(bytes, 0);
        return vertices.data();
    }
    uint16_t* AcquireIndexMemory(size_t count) override
    {
        indices.assign(count, 0xFFFF);
        return indices.data();
    }
    void DrawChunkInternal(const VertexChannelMap&, VertexDeclaration*, const DynamicVBODrawParams& params,
                           int32_t topology) override
    {
        draws.push_back(params);
        topologies.push_back(topology);
    }
    void ReleaseBuffers(size_t vertexBytes, size_t) override { releasedVertexBytes = vertexBytes; }
};

TEST(DynamicVBO, QuadsDrawAsTwoTrianglesPerWholeQuadWritten)
{
    MemoryDynamicVBO vbo;
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(16, 12, 0, 2, handle));
    EXPECT_EQ(handle.indices, nullptr) << "quads keep no caller indices";
    vbo.ReleaseChunk(handle, 9, 0); // two whole quads and a stray vertex
    EXPECT_EQ(vbo.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(vbo.releasedVertexBytes, 8u * 16u);
    VertexChannelMap channels;
    vbo.DrawChunk(handle, channels, 0, nullptr, nullptr);
    ASSERT_EQ(vbo.draws.size(), 1u);
    EXPECT_EQ(vbo.topologies[0], 0);
    EXPECT_EQ(vbo.draws[0].vertexCount, 8);
    EXPECT_EQ(vbo.draws[0].indexCount, 12);
}

TEST(DynamicVBO, NothingWrittenDrawsNothingAndHandlesRenewPerFrame)
{
    MemoryDynamicVBO vbo;
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(8, 3, 3, 0, handle));
    const int32_t first = handle.id;
    vbo.ReleaseChunk(handle, 3, 0); // indexed, but no index written
    VertexChannelMap channels;
    vbo.DrawChunk(handle, channels, 0, nullptr, nullptr);
    EXPECT_TRUE(vbo.draws.empty());
    ASSERT_TRUE(vbo.GetChunk(8, 3, 0, 0, handle));
    EXPECT_EQ(handle.id, first) << "the same frame keeps the handle";
    vbo.ReleaseChunk(handle, 3, 0);
    vbo.NewFrame(1);
    ASSERT_TRUE(vbo.GetChunk(8, 3, 0, 0, handle));
    EXPECT_NE(handle.id, first);
    vbo.ReleaseChunk(handle, 3, 0);
    // Sizes no 16-bit index can reach are refused.
    EXPECT_FALSE(vbo.GetChunk(8, 70000, 0, 0, handle));
    EXPECT_EQ(handle.vertices, nullptr);
}
} // namespace
