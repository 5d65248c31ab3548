// The dynamic VBO's chunk rules over memory of its own: quads become two triangles per whole quad, commits
// cannot pass what was acquired, draws see the committed counts, and handles are bound to their frame.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Meshes/Tests/MeshesLogCapture.h"

namespace
{
// A dynamic VBO is driven with vectors in place of a device: the base class hands out, cuts and
// converts chunks, and four overridden hooks supply memory and record what reaches them. A chunk
// is acquired, filled through the handle's pointers, committed and then submitted. The vectors
// belong to the VBO, not to a chunk, so the tests read the latest chunk's contents there, while
// recorded draws pile up until a test clears them.
class MemoryDynamicVBO : public DynamicVBO
{
public:
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    std::vector<DrawBuffersRange> draws;
    size_t committedVertexBytes = 0;
    uint32_t committedIndices = 0;

    void* AllocateVertexMemory(size_t bytes, ChunkHandle&) override
    {
        // Assigning may move the storage, so a pointer handed out for an earlier chunk must not be
        // used after this.
        vertices.assign(bytes, 0);
        return vertices.data();
    }
    void* AllocateIndexMemory(size_t bytes, ChunkHandle&) override
    {
        // Indices are 16-bit, so 12 bytes give 6 entries; the 0xFFFF fill makes an entry nobody
        // wrote stand out in the comparisons.
        indices.assign(bytes / 2, 0xFFFF);
        return indices.data();
    }
    void SubmitChunkToDevice(const ChunkHandle&, const VertexChannelMap&, uint32_t, VertexDeclaration*,
                             const DrawBuffersRange& range, uint32_t) override
    {
        draws.push_back(range);
    }
    void CommitChunkToDevice(ChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override
    {
        // The hook receives counts only, so the stride comes from the chunk's record.
        committedVertexBytes = size_t(vertexCount) * LookupChunkRecord(handle, false)->stride;
        committedIndices = indexCount;
    }
};
} // namespace

TEST(DynamicVBO, QuadChunksDrawAsTwoTrianglesPerWholeQuad)
{
    MemoryDynamicVBO vbo;
    VertexChannelMap channels;
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.AcquireChunk(16, 6, 0, kPrimitiveQuads, handle));
    EXPECT_EQ(handle.indices, nullptr) << "no indices were asked for";
    vbo.CommitChunk(handle, 6, 0); // one whole quad and two stray vertices
    // 6 / 4 gives one quad, split along its 0-2 diagonal; vertices 4 and 5 are left out.
    EXPECT_EQ(vbo.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    vbo.SubmitChunk(handle, channels, 0, nullptr);
    ASSERT_EQ(vbo.draws.size(), 1u);
    EXPECT_EQ(vbo.draws[0].topology, uint32_t(kPrimitiveTriangles));
    EXPECT_EQ(vbo.draws[0].indexCount, 6u);

    // Indexed quads take their corners from the indices the caller wrote.
    ASSERT_TRUE(vbo.AcquireChunk(16, 8, 8, kPrimitiveQuads, handle));
    ASSERT_NE(handle.indices, nullptr);
    const uint16_t quads[8] = {4, 5, 6, 7, 0, 1, 2, 3};
    std::copy(quads, quads + 8, handle.indices);
    vbo.CommitChunk(handle, 8, 8);
    // Eight caller indices become twelve: 4,5,6,7 turns into 4,5,6 and 4,6,7, and the second quad
    // follows in the same pattern.
    EXPECT_EQ(vbo.indices, (std::vector<uint16_t>{4, 5, 6, 4, 6, 7, 0, 1, 2, 0, 2, 3}));

    // Fewer than four elements draw nothing.
    vbo.draws.clear();
    ASSERT_TRUE(vbo.AcquireChunk(16, 3, 0, kPrimitiveQuads, handle));
    vbo.CommitChunk(handle, 3, 0);
    vbo.SubmitChunk(handle, channels, 0, nullptr);
    EXPECT_TRUE(vbo.draws.empty());
}

TEST(DynamicVBO, CommitsAreCutToWhatWasAcquired)
{
    MemoryDynamicVBO vbo;
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.AcquireChunk(8, 4, 6, kPrimitiveTriangles, handle));
    MeshesTests::LogCapture log;
    // Both counts are too large, yet a single message is expected; 1000 vertices fall to 4 and
    // 70000 indices to 6.
    vbo.CommitChunk(handle, 1000, 70000);
    EXPECT_EQ(log.Logged().size(), 1u);
    EXPECT_EQ(vbo.committedVertexBytes, 4u * 8u);
    EXPECT_EQ(vbo.committedIndices, 6u);
}

TEST(DynamicVBO, EmptyChunksDrawNothingAndHandlesAreBoundToTheirFrame)
{
    MemoryDynamicVBO vbo;
    VertexChannelMap channels;
    DynamicVBOChunkHandle handle;
    EXPECT_FALSE(vbo.IsHandleValid(handle));
    // An empty request succeeds but gives null pointers, so success alone does not mean there is
    // memory to write to.
    ASSERT_TRUE(vbo.AcquireChunk(0, 0, 0, kPrimitiveTriangles, handle));
    EXPECT_EQ(handle.vertices, nullptr);
    EXPECT_EQ(handle.indices, nullptr);
    vbo.CommitChunk(handle, 0, 0);

    ASSERT_TRUE(vbo.AcquireChunk(8, 3, 3, kPrimitiveTriangles, handle));
    const int32_t first = handle.id;
    // Three indices were acquired, so zero committed ones means nothing to draw, not a switch to
    // unindexed drawing.
    vbo.CommitChunk(handle, 3, 0); // indexed, but no index written
    vbo.SubmitChunk(handle, channels, 0, nullptr);
    EXPECT_TRUE(vbo.draws.empty());
    ASSERT_TRUE(vbo.AcquireChunk(8, 3, 0, kPrimitiveTriangles, handle));
    EXPECT_EQ(handle.id, first) << "the same frame keeps the handle";
    vbo.CommitChunk(handle, 3, 0);
    EXPECT_TRUE(vbo.IsHandleValid(handle));

    const int32_t ended = AdvanceDynamicVBOFrame();
    vbo.AdvanceFrame(ended);
    // The mask keeps frame numbers non-negative: after 0x7FFFFFFF comes 0.
    EXPECT_EQ(GetDynamicVBOFrame(), (ended + 1) & 0x7FFFFFFF);
    EXPECT_FALSE(vbo.IsHandleValid(handle)) << "a handle of the frame before";
    // Submitting a stale handle is harmless: no draw is recorded.
    vbo.SubmitChunk(handle, channels, 0, nullptr);
    EXPECT_TRUE(vbo.draws.empty());
    ASSERT_TRUE(vbo.AcquireChunk(8, 3, 0, kPrimitiveTriangles, handle));
    EXPECT_TRUE(vbo.IsHandleValid(handle));
    EXPECT_EQ(handle.frame, GetDynamicVBOFrame());
    vbo.CommitChunk(handle, 3, 0);
    // Sizes no 16-bit index can reach are refused.
    MeshesTests::LogCapture log;
    EXPECT_FALSE(vbo.AcquireChunk(8, 70000, 0, kPrimitiveTriangles, handle));
    // Refusal also clears the pointer left in the reused handle by the previous acquire.
    EXPECT_EQ(handle.vertices, nullptr);
    EXPECT_FALSE(vbo.WasChunkAcquired());
}
