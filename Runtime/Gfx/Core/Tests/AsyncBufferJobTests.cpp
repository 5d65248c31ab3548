/*
 * Runs buffer-filling jobs through a null device whose buffers are ordinary byte arrays, so the
 * tests can read what the jobs wrote. ExecuteAsync maps the buffers and hands the pointers to
 * FillJob through each argument's output; waiting on a handle unmaps them, which the device
 * records in `ended`, and ending the frame retires the handles still outstanding. Waiting on a
 * stale handle must change nothing. The last test needs neither device nor jobs and checks the
 * layout arithmetic for arguments that share one vertex chunk.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Gfx/Core/Async/AsyncBufferJobs.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"

namespace
{
/// A device whose buffers are plain byte arrays (a null buffer pointer's write fails).
class MappingDevice : public NullGfxDevice
{
public:
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
    {
        ++begun;
        if (buffer == failing)
            return nullptr;
        // A GfxBuffer pointer here is just the address of the test's bytes; this device does not
        // dereference it as a buffer.
        return reinterpret_cast<uint8_t*>(buffer) + offset;
    }
    void EndBufferWrite(GfxBuffer* buffer, size_t bytes) override { ended.push_back({buffer, bytes}); }

    GfxBuffer* failing = nullptr;
    int begun = 0;
    std::vector<std::pair<GfxBuffer*, size_t>> ended;
};

void FillJob(GfxDeviceAsyncCommand::Arg* arg)
{
    AsyncBufferJobOutput* out = arg->output;
    // A buffer that could not be mapped arrives as null and is skipped.
    if (out->vertexData != nullptr)
        std::memset(out->vertexData, 0xAB, out->vertexCountOrBytes);
    if (out->indexData != nullptr)
        std::memset(out->indexData, 0xCD, out->indexCountOrBytes);
}

struct JobSystemScope
{
    JobSystemScope() { CreateJobSystem(); }
    ~JobSystemScope() { DestroyJobSystem(); }
};
} // namespace

TEST(AsyncBufferJobs, JobsWriteMappedBuffersThatAreUnmappedWhenWaitedOn)
{
    // Declared first, so it is destroyed last: the device goes while the job system still exists.
    JobSystemScope jobs;
    MappingDevice device;
    std::vector<uint8_t> vertices(64, 0), indices(16, 0);
    AsyncBufferJobOutput outputs[2];
    AsyncBufferJobArg args[2];
    AsyncBufferJobArg* pointers[2] = {&args[0], &args[1]};
    for (int i = 0; i < 2; ++i)
    {
        args[i].handle = device.GetAsyncHandleList().Allocate();
        args[i].output = &outputs[i];
    }
    args[0].vertexBuffer = reinterpret_cast<GfxBuffer*>(vertices.data());
    // Offset 8 and 32 bytes cover bytes 8 to 39; the checks on 7 and 40 catch a write just outside
    // that range.
    args[0].vertexOffset = 8;
    args[0].vertexBytes = 32;
    args[0].indexBuffer = reinterpret_cast<GfxBuffer*>(indices.data());
    args[0].indexBytes = 16;
    args[1].vertexBuffer = reinterpret_cast<GfxBuffer*>(vertices.data() + 48);
    args[1].vertexBytes = 16;
    device.failing = args[1].vertexBuffer; // cannot be mapped: the job gets null, nothing is unmapped
    device.ExecuteAsync(&FillJob, pointers, 2);
    // Read before any wait: the mapping result must be settled when ExecuteAsync returns.
    EXPECT_EQ(outputs[1].vertexData, nullptr);

    device.WaitOnAsyncHandle(args[0].handle);
    EXPECT_EQ(vertices[7], 0);
    EXPECT_EQ(vertices[8], 0xAB);
    EXPECT_EQ(vertices[39], 0xAB);
    EXPECT_EQ(vertices[40], 0);
    EXPECT_EQ(indices[15], 0xCD);
    ASSERT_EQ(device.ended.size(), 2u);
    // The vertex buffer is unmapped first, then the index buffer, each with its own byte count.
    EXPECT_EQ(device.ended[0].second, 32u);
    EXPECT_EQ(device.ended[1].second, 16u);

    device.WaitOnAsyncHandle(args[0].handle); // freed already: stale, nothing happens
    EXPECT_EQ(device.ended.size(), 2u);
    device.EndAsyncFrame();
    EXPECT_EQ(device.ended.size(), 2u); // the unmappable buffer is never unmapped
    EXPECT_FALSE(device.GetAsyncHandleList().IsValid(args[1].handle));
}

TEST(AsyncBufferJobs, AStaleHandleDoesNothingAndAnEmptyFrameOnlyRebuildsTheFreeList)
{
    JobSystemScope jobs;
    MappingDevice device;
    const uint32_t handle = device.GetAsyncHandleList().Allocate();
    device.GetAsyncHandleList().Free(handle);
    const uint32_t reused = device.GetAsyncHandleList().Allocate(); // same index, next version
    // The old version no longer matches, so this wait must not free the handle that now has the
    // same index.
    device.WaitOnAsyncHandle(handle);
    EXPECT_TRUE(device.GetAsyncHandleList().IsValid(reused));
    device.EndAsyncFrame();
    EXPECT_FALSE(device.GetAsyncHandleList().IsValid(reused));
    EXPECT_TRUE(device.ended.empty());
}

// Starts are byte offsets, -1 for an argument with stride 0; the total is in vertices of the
// common stride. In the first case 12 and 16 share the stride 48, and the 80 bytes used round up
// to 2 vertices.
TEST(AsyncBufferJobs, SharedChunkLayoutUsesTheCommonStrideAndSkipsArgumentsWithoutVertices)
{
    const struct
    {
        std::vector<uint32_t> strides;
        std::vector<uint32_t> counts;
        uint32_t stride;
        std::vector<int64_t> starts;
        uint64_t totalVertices;
    } cases[] = {
        {{12, 16}, {3, 2}, 48, {0, 48}, 2},      // 36 bytes, then the first multiple of 16: 48, + 32 = 80
        {{12, 0, 16}, {3, 5, 2}, 48, {0, -1, 48}, 2}, // a stride of 0 takes no space and no part in the stride
        {{0}, {4}, 0, {-1}, 0},
        {{20}, {0}, 20, {0}, 0},
    };
    for (const auto& c : cases)
    {
        std::vector<AsyncBufferJobArg> args(c.strides.size());
        std::vector<AsyncBufferJobArg*> pointers;
        for (size_t i = 0; i < args.size(); ++i)
        {
            args[i].vertexStride = c.strides[i];
            args[i].vertexCount = c.counts[i];
            args[i].indexCount = 3;
            pointers.push_back(&args[i]);
        }
        dynamic_array<int64_t> starts;
        dynamic_array<uint64_t> indexStarts;
        const AsyncDynamicVBOLayout layout =
            LayOutAsyncDynamicVBOArgs(pointers.data(), int(pointers.size()), starts, indexStarts);
        EXPECT_EQ(layout.stride, c.stride);
        EXPECT_EQ(layout.totalVertices, c.totalVertices);
        // Indices are counted for stride-0 arguments too, so argument i starts at 3 * i whatever
        // its vertices are.
        EXPECT_EQ(layout.totalIndices, 3 * args.size());
        for (size_t i = 0; i < args.size(); ++i)
        {
            EXPECT_EQ(starts[i], c.starts[i]) << i;
            EXPECT_EQ(indexStarts[i], 3 * i);
        }
    }
}
