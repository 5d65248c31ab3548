/*
 * Covers GL buffer objects from the pool that hands them out to the constant buffers built on top
 * of the dispatch. A buffer is acquired with a size and a usage, gets its GL storage on the first
 * upload, and is released to the pool, where it waits until the GPU is done with it, is then free
 * for reuse and is finally trimmed. Time in the pool is counted in calls to EndFrame, so the tests
 * step frames by hand. Most checks count GL calls as well as results, because avoiding needless
 * calls is part of the contract.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Gfx/Backends/GLES/Buffers/ConstantBufferSetGLES.h"
#include "Runtime/Gfx/Backends/GLES/Buffers/DataBufferPoolGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"

namespace
{
/// A dispatch at ES 3.0 with a fresh pool.
class GLDataBuffer : public GLContextTest
{
protected:
    void SetUp() override
    {
        GLContextTest::SetUp();
        test = std::make_unique<TestDispatch>(2);
        test->Invalidate();
    }
    void TearDown() override
    {
        // The pool goes first: deleting its buffers takes GL calls, and those need the dispatch
        // that `test` owns.
        DataBufferPoolGLES::Shutdown();
        test.reset();
    }
    GLDispatchGLES& Dispatch() { return test->dispatch; }
    DataBufferPoolGLES& Pool() { return DataBufferPoolGLES::Get(); }
    void EndFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            Pool().EndFrame();
    }
    std::vector<uint8_t> ReadBack(DataBufferGLES& buffer, int offset, int size)
    {
        // The bytes start at zero, so a failed Map shows up as zeros in the comparison and not as
        // stray memory.
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        const void* mapped = buffer.Map(offset, size, GL_MAP_READ_BIT);
        if (mapped != nullptr)
            std::memcpy(bytes.data(), mapped, bytes.size());
        buffer.Unmap();
        return bytes;
    }
    std::unique_ptr<TestDispatch> test;
};

TEST_F(GLDataBuffer, AWholeUploadToAFreshBufferIsOneBufferData)
{
    DataBufferGLES* buffer = Pool().Acquire(64, 0, false);
    std::vector<uint8_t> data(64);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 3);
    {
        GLCallCounter counter(Dispatch().gl);
        EXPECT_TRUE(buffer->Upload(0, 64, data.data()));
        EXPECT_EQ(GLCallCounter::Count("glBufferData"), 1);
        EXPECT_EQ(GLCallCounter::Count("glBufferSubData"), 0);
        // The name is generated inside the upload: Acquire alone makes no GL buffer.
        EXPECT_EQ(GLCallCounter::Count("glGenBuffers"), 1);
    }
    EXPECT_TRUE(buffer->IsAllocated());
    EXPECT_EQ(ReadBack(*buffer, 0, 64), data);

    // A partial upload writes through glBufferSubData only.
    const uint8_t patch[4] = {9, 9, 9, 9};
    GLCallCounter counter(Dispatch().gl);
    // 60 + 4 = 64 ends exactly at the buffer's end, which is still allowed.
    EXPECT_TRUE(buffer->Upload(60, 4, patch));
    EXPECT_EQ(GLCallCounter::Count("glBufferSubData"), 1);
    EXPECT_EQ(GLCallCounter::Count("glBufferData"), 0);
    buffer->Release();
}

TEST_F(GLDataBuffer, RangesPastTheBufferAreRefusedBeforeGL)
{
    DataBufferGLES* buffer = Pool().Acquire(64, 1, false);
    DataBufferGLES* other = Pool().Acquire(64, 1, false);
    std::vector<uint8_t> data(128);
    LogCapture logs;
    GLCallCounter counter(Dispatch().gl);
    const struct
    {
        // Each row breaks the range in its own way: one byte too long, 60 + 8 = 68 past 64, a
        // negative offset, a negative size, and an empty range that starts past the end. In the
        // last row 0x7FFFFFF0 + 0x20 does not fit a 32-bit int, so the check must not rely on that
        // sum.
        int offset;
        int size;
    } cases[] = {{0, 65}, {60, 8}, {-4, 8}, {8, -1}, {65, 0}, {0x7FFFFFF0, 0x20}};
    for (const auto& c : cases)
    {
        EXPECT_FALSE(buffer->Upload(c.offset, c.size, data.data())) << c.offset << "+" << c.size;
        EXPECT_EQ(buffer->Map(c.offset, c.size, GL_MAP_WRITE_BIT), nullptr) << c.offset << "+" << c.size;
        EXPECT_FALSE(buffer->CopyFrom(*other, c.offset, 0, c.size)) << c.offset << "+" << c.size;
    }
    EXPECT_EQ(GLCallCounter::Total(), 0);
    // Upload, Map and CopyFrom log one message each per row, so 6 rows give 18.
    EXPECT_EQ(logs.Count(), 3 * std::size(cases));
    EXPECT_FALSE(buffer->IsAllocated());
    buffer->Release();
    other->Release();
}

TEST_F(GLDataBuffer, FreeBuffersAreReusedUpToTwiceTheRequest)
{
    const struct
    {
        // A free buffer serves a request if it is at least as large and less than twice as large:
        // for 1000 bytes, 1000 and 1999 fit while 999 and 2000 do not.
        int freeSize;
        int request;
        bool reused;
    } cases[] = {{1999, 1000, true}, {2000, 1000, false}, {1000, 1000, true}, {999, 1000, false}};
    for (const auto& c : cases)
    {
        DataBufferGLES* held = Pool().Acquire(c.freeSize, 2, false);
        // A new buffer counts as used in frame 0, so four frames must pass first; released
        // earlier, it would be pending and could not be reused yet.
        EndFrames(4);
        held->Release();
        DataBufferGLES* got = Pool().Acquire(c.request, 2, false);
        EXPECT_EQ(got == held, c.reused) << c.freeSize << " for " << c.request;
        got->Release();
        // Empties the pool so that a buffer left by one row cannot serve the next.
        DataBufferPoolGLES::Shutdown();
    }
}

TEST_F(GLDataBuffer, ABufferTheGPUUsedWaitsFourFrames)
{
    DataBufferGLES* buffer = Pool().Acquire(256, 0, false);
    buffer->Upload(0, 256, nullptr);
    buffer->MarkUsedByGPU();
    EXPECT_TRUE(buffer->IsInUseByGPU());
    buffer->Release();
    EXPECT_EQ(Pool().GetPendingCount(), 1u);
    // Three frames are one too few, so the next request must get a different buffer.
    EndFrames(3);
    DataBufferGLES* early = Pool().Acquire(256, 0, false);
    EXPECT_NE(early, buffer);
    early->Release(); // its GPU frame (0) is three frames back: it waits one more frame too
    Pool().EndFrame();
    EXPECT_EQ(Pool().GetPendingCount(), 0u);
    EXPECT_FALSE(buffer->IsInUseByGPU());
    std::vector<DataBufferGLES*> got = {Pool().Acquire(256, 0, false), Pool().Acquire(256, 0, false)};
    // Both buffers are free by now and either may be handed out first, so the test does not depend
    // on the order.
    EXPECT_TRUE((got[0] == buffer && got[1] == early) || (got[0] == early && got[1] == buffer));
    for (DataBufferGLES* b : got)
        b->Release();
}

TEST_F(GLDataBuffer, IdleBuffersAreTrimmedSoonerTheLargerTheyAre)
{
    DataBufferGLES* small = Pool().Acquire(10, 0, false);
    DataBufferGLES* large = Pool().Acquire(600000, 0, false);
    // The uploads carry no contents; they give the buffers GL storage, so that trimming has
    // something to delete.
    small->Upload(0, 10, nullptr);
    large->Upload(0, 600000, nullptr);
    small->Release();
    large->Release();
    EndFrames(9);
    // Both have left the pending state and neither has been idle long enough to be trimmed.
    EXPECT_EQ(Pool().GetFreeCount(0), 2u);
    Pool().EndFrame(); // frame 10
    EXPECT_EQ(Pool().GetFreeCount(0), 1u);
    EndFrames(40); // frame 50
    EXPECT_EQ(Pool().GetFreeCount(0), 1u);
    // Started after the large buffer has gone, so the single glDeleteBuffers belongs to the small
    // one.
    GLCallCounter counter(Dispatch().gl);
    EndFrames(10); // frame 60
    EXPECT_EQ(Pool().GetFreeCount(0), 0u);
    EXPECT_EQ(GLCallCounter::Count("glDeleteBuffers"), 1);
}

TEST_F(GLDataBuffer, UsageKindsOutsideTheTableActAsTheDynamicVertexKind)
{
    for (int usage : {11, -1, 1000})
    {
        ConsoleCapture console;
        DataBufferGLES* buffer = Pool().Acquire(32, usage, false);
        EXPECT_NE(console.Text().find("ERROR: Invalid DataBufferGLES usage: " + std::to_string(usage)),
                  std::string::npos);
        // The bad kind is replaced by 1 in the buffer itself, so the binding target, the hint and
        // the free list all follow from the corrected value.
        EXPECT_EQ(buffer->GetUsage(), 1);
        EXPECT_EQ(buffer->GetHint(), GLenum(GL_DYNAMIC_DRAW));
        EXPECT_TRUE(buffer->Upload(0, 32, nullptr));
        EXPECT_EQ(Dispatch().GetBufferBinding(DataBufferTarget(Dispatch(), 1)), buffer->GetBuffer());
        buffer->Release();
        EndFrames(4);
        // Freed under kind 1, where later requests of that kind can find it, and not under the
        // invalid number.
        EXPECT_EQ(Pool().GetFreeCount(1), 1u);
        DataBufferPoolGLES::Shutdown();
    }
}

TEST_F(GLDataBuffer, DeletingABufferUndoesItsCachedBindings)
{
    GLuint name = Dispatch().CreateBuffer(kGLArrayBuffer, 64, nullptr, GL_STATIC_DRAW);
    Dispatch().BindUniformBuffer(3, name);
    ASSERT_EQ(Dispatch().GetUniformBufferBinding(3), name);
    // A copy is needed because DeleteBuffer overwrites the caller's variable with 0xFFFFFFFF.
    const GLuint old = name;
    Dispatch().DeleteBuffer(name);
    EXPECT_EQ(name, 0xFFFFFFFFu);
    EXPECT_EQ(Dispatch().GetUniformBufferBinding(3), 0u);
    for (int target = 0; target < kGLGenericBufferTargetCount; ++target)
        EXPECT_NE(Dispatch().GetBufferBinding(target), old) << target;
    // Asks GL directly, so the cache and the real binding are both shown to be 0. Starting from -1
    // keeps a query that wrote nothing from passing.
    GLint bound = -1;
    Dispatch().gl.glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 3, &bound);
    EXPECT_EQ(bound, 0);
    GLCallCounter counter(Dispatch().gl);
    // The variable now holds the "no buffer" value, and deleting that must not reach GL.
    Dispatch().DeleteBuffer(name);
    EXPECT_EQ(GLCallCounter::Total(), 0);
}

TEST_F(GLDataBuffer, ConstantBuffersCommitOnlyChangesAndTheirWholeSize)
{
    const int largest = test->caps.gles.maxUniformBlockSize;
    ASSERT_GE(largest, 65536);
    ConstantBufferSetGLES set(Dispatch());
    set.Add(7, 65536);
    // Blocks are told apart by id and size together, so the three calls leave two blocks: index 0
    // with 65536 bytes and index 1 with 16.
    set.Add(7, 16); // another block: the same id with another size
    set.Add(7, 65536);
    ASSERT_EQ(set.GetCount(), 2u);
    // Find also assigns the block to binding 2, which is where the buffer is expected after the
    // commit.
    const int big = set.Find(7, 2, 65536);
    ASSERT_EQ(big, 0);
    const uint32_t word = 0xA5A5A5A5u;
    // The last four bytes, 65532 to 65535, are written, so reading them back proves that the
    // commit covered the full size.
    EXPECT_TRUE(set.Write(big, 65532, &word, 4));
    set.Commit();
    GLuint buffer = set.GetBuffer(big);
    // The copy-write target is used for mapping so that the uniform-buffer binding under test
    // stays as it was.
    Dispatch().BindBuffer(buffer, kGLCopyWriteBuffer);
    const void* mapped = Dispatch().MapBufferRange(buffer, kGLCopyWriteBuffer, 65532, 4, GL_MAP_READ_BIT);
    ASSERT_NE(mapped, nullptr);
    uint32_t read = 0;
    std::memcpy(&read, mapped, 4);
    Dispatch().UnmapBuffer(buffer, kGLCopyWriteBuffer);
    EXPECT_EQ(read, word);
    EXPECT_EQ(Dispatch().GetUniformBufferBinding(2), buffer);

    // Writing the same value and committing again reaches GL not at all.
    GLCallCounter counter(Dispatch().gl);
    EXPECT_TRUE(set.Write(big, 65532, &word, 4));
    set.Commit();
    EXPECT_EQ(GLCallCounter::Total(), 0);

    LogCapture logs;
    // Five refusals follow, with one message each: 65533 + 4 runs past 65536, block 5 does not
    // exist, an offset is negative, a binding number is out of range, and a block is larger than
    // the context allows.
    EXPECT_FALSE(set.Write(big, 65533, &word, 4));
    EXPECT_FALSE(set.Write(5, 0, &word, 4));
    EXPECT_FALSE(set.Write(big, -4, &word, 4));
    EXPECT_EQ(set.Find(7, kGLMaxUniformBufferBindings, 16), 1); // found, binding refused
    set.Add(8, largest + 16);
    EXPECT_EQ(logs.Count(), 5u);
    EXPECT_EQ(set.GetCount(), 2u);
    // The counter has been running since the repeated write, so this shows that the refused calls
    // did not reach GL either.
    EXPECT_EQ(GLCallCounter::Total(), 0);
}
} // namespace
