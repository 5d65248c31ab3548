// Asynchronous buffer-write jobs: job-system workers write geometry straight into mapped device buffers or
// into one shared dynamic-VBO chunk; the device maps the destinations, schedules the jobs and unmaps when the
// caller waits on the job's handle or at the end of the frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Utilities/VersionedHandleList.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

class GfxDevice;

/// The one dynamic-VBO chunk a frame's jobs share, as the dynamic VBO hands it out (id -1: none).
struct AsyncDynamicVBOChunk
{
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    int32_t id = -1;
    int32_t frame = 0;
};

/// The chunk operations of the device's dynamic VBO, installed by the library that implements it.
struct AsyncDynamicVBOHooks
{
    /// A chunk of `vertices` vertices of `stride` bytes and `indices` 16-bit indices; false when refused.
    bool (*acquire)(DynamicVBO& vbo, uint32_t stride, uint32_t vertices, uint32_t indices, int32_t topology,
                    AsyncDynamicVBOChunk& chunk);
    /// Ends the chunk's writes with the counts written, when the dynamic VBO still holds it.
    void (*release)(DynamicVBO& vbo, AsyncDynamicVBOChunk& chunk, uint32_t vertices, uint32_t indices);
};
/// Installs the hooks (null removes them: dynamic-VBO jobs then get no memory).
void SetAsyncDynamicVBOHooks(const AsyncDynamicVBOHooks* hooks);

/// What a job writes into: null pointers mean nothing to write.
struct AsyncBufferJobOutput
{
    void* vertexData = nullptr;
    void* indexData = nullptr;
    size_t vertexCountOrBytes = 0;
    size_t indexCountOrBytes = 0;
};

/// One job's argument, filled by the caller (the handle comes from the device's async handle list).
struct GfxDeviceAsyncCommand::Arg
{
    uint32_t handle = 0;
    AsyncBufferJobOutput* output = nullptr;
    JobFence dependency;
    uint32_t vertexStride = 0; ///< for the dynamic-VBO form; 0: the job writes no vertices
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    GfxBuffer* vertexBuffer = nullptr; ///< for the mapped form; null: none
    size_t vertexOffset = 0;
    size_t vertexBytes = 0;
    GfxBuffer* indexBuffer = nullptr;
    size_t indexOffset = 0;
    size_t indexBytes = 0;
    GfxDeviceAsyncCommand::Func function = nullptr; ///< set by the device when it schedules the job
};
using AsyncBufferJobArg = GfxDeviceAsyncCommand::Arg;

/// Where each argument's data goes in a shared chunk.
struct AsyncDynamicVBOLayout
{
    uint32_t stride = 0;        ///< least common multiple of the arguments' non-zero strides (0: none)
    uint64_t totalVertices = 0; ///< in units of `stride`
    uint64_t totalIndices = 0;
};
/// Lays the arguments out one after another, each starting at a multiple of its own stride; `vertexStarts`
/// and `indexStarts` receive byte and index offsets. Arguments with stride 0 take no vertex space and get
/// offset -1 (they are left out of the common stride too).
AsyncDynamicVBOLayout LayOutAsyncDynamicVBOArgs(AsyncBufferJobArg* const args[], int count,
                                                dynamic_array<int64_t>& vertexStarts,
                                                dynamic_array<uint64_t>& indexStarts);

/// The device's records of scheduled jobs, indexed by handle index, and its handle list.
class AsyncBufferJobState
{
public:
    AsyncBufferJobState();

    void ExecuteAsync(GfxDevice& device, GfxDeviceAsyncCommand::Func function, AsyncBufferJobArg* const args[],
                      int count);
    /// Lays the arguments out in one chunk of the device's dynamic VBO, which becomes the frame's shared chunk
    /// until the first argument's handle is finished; without a chunk the outputs get no memory.
    void ExecuteAsyncWithDynamicVBO(GfxDevice& device, GfxDeviceAsyncCommand::Func function,
                                    AsyncBufferJobArg* const args[], int count, int32_t topology);
    /// The shared chunk of the jobs not yet finished (id -1: none).
    const AsyncDynamicVBOChunk& GetSharedChunk() const { return m_SharedChunk; }
    /// A valid handle is freed and its record finished; a stale one does nothing.
    void WaitOnAsyncHandle(GfxDevice& device, uint32_t handle);
    /// Finishes every record, then rebuilds the handle list's free list.
    void EndAsyncFrame(GfxDevice& device);

    VersionedHandleList& GetHandles() { return m_Handles; }
    size_t GetRecordCount() const { return m_Records.size(); }

private:
    struct Record
    {
        GfxBuffer* vertexBuffer;
        GfxBuffer* indexBuffer;
        uint32_t vertexBytes;
        uint32_t indexBytes;
        JobFence fence;
        uint32_t dynamicVertexCount;
        uint32_t dynamicIndexCount;
    };
    Record& RecordFor(uint32_t handle);
    void Finish(GfxDevice& device, Record& record);

    dynamic_array<Record> m_Records{kMemGfxDevice};
    AsyncDynamicVBOChunk m_SharedChunk;
    VersionedHandleList m_Handles{kMemDynamicArray};
};
