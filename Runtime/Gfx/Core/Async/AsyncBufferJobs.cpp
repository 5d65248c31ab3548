/*
 * Hands geometry-writing jobs their destination memory, schedules them, and closes the
 * destinations once the jobs are done. ExecuteAsync maps a separate buffer range for each
 * argument, while ExecuteAsyncWithDynamicVBO places all arguments in one chunk obtained through
 * the installed hooks. Both leave what must be undone in a record found by the handle's index.
 * Finish reads that record back, waits for the fence and only then unmaps or releases; it is
 * reached through WaitOnAsyncHandle or, for everything left, EndAsyncFrame.
 */
#include "Runtime/Gfx/Core/Async/AsyncBufferJobs.h"

#include <cstdint>
#include <cstring>
#include <numeric>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"

namespace
{
// Room for the first 128 handle indices, so the record array seldom has to grow while jobs are
// being scheduled.
constexpr size_t kReservedRecords = 128;
AsyncDynamicVBOHooks gDynamicVBOHooks{nullptr, nullptr};

// The job receives the caller's argument itself, not a copy, so the argument and its output must
// stay alive until the job has finished.
void RunBufferJob(void* userData)
{
    AsyncBufferJobArg* arg = static_cast<AsyncBufferJobArg*>(userData);
    if (arg->function != nullptr)
        arg->function(arg);
}
} // namespace

void SetAsyncDynamicVBOHooks(const AsyncDynamicVBOHooks* hooks)
{
    // The struct is copied, so the caller's need not outlive the call.
    gDynamicVBOHooks = hooks != nullptr ? *hooks : AsyncDynamicVBOHooks{nullptr, nullptr};
}

// The first pass finds the common stride, the second places the data. Strides 12 and 16 with 3 and
// 2 vertices give a stride of 48: the first argument takes bytes 0 to 36, the second starts at 48
// and ends at 80, and the total is 2 units of 48 bytes. As 48 is a multiple of both strides, a
// chunk that begins at a multiple of it keeps both starts aligned to their own stride.
AsyncDynamicVBOLayout LayOutAsyncDynamicVBOArgs(AsyncBufferJobArg* const args[], int count,
                                                dynamic_array<int64_t>& vertexStarts,
                                                dynamic_array<uint64_t>& indexStarts)
{
    AsyncDynamicVBOLayout layout;
    // A negative count is treated as 0: the loops do not run and the layout stays empty.
    vertexStarts.resize_uninitialized(size_t(count < 0 ? 0 : count));
    indexStarts.resize_uninitialized(size_t(count < 0 ? 0 : count));
    uint64_t stride = 0;
    for (int i = 0; i < count; ++i)
        if (args[i]->vertexStride != 0)
            stride = stride == 0 ? args[i]->vertexStride : std::lcm(stride, uint64_t(args[i]->vertexStride));
    uint64_t offset = 0;
    for (int i = 0; i < count; ++i)
    {
        const uint64_t s = args[i]->vertexStride;
        indexStarts[size_t(i)] = layout.totalIndices;
        layout.totalIndices += args[i]->indexCount;
        if (s == 0)
        {
            vertexStarts[size_t(i)] = -1;
            continue;
        }
        // Rounds up to the next multiple of this argument's stride: offset 36 with stride 16 gives
        // 48.
        const uint64_t start = (offset + s - 1) / s * s;
        vertexStarts[size_t(i)] = int64_t(start);
        offset = start + s * args[i]->vertexCount;
    }
    layout.stride = uint32_t(stride);
    layout.totalVertices = stride == 0 ? 0 : (offset + stride - 1) / stride;
    return layout;
}

AsyncBufferJobState::AsyncBufferJobState() = default;

// The reference is good only until a later call grows the array, so callers fetch it anew for each
// handle.
AsyncBufferJobState::Record& AsyncBufferJobState::RecordFor(uint32_t handle)
{
    const size_t index = handle & VersionedHandleList::kIndexMask;
    if (index >= m_Records.size())
    {
        const size_t old = m_Records.size();
        m_Records.resize_uninitialized(index + 1);
        // The new elements are raw memory. Zeroing makes Finish see no buffers and no counts in
        // records that no job has used, including those skipped over: going from size 3 to index 5
        // clears records 3, 4 and 5.
        std::memset(static_cast<void*>(m_Records.data() + old), 0, (index + 1 - old) * sizeof(Record));
    }
    return m_Records[index];
}

void AsyncBufferJobState::ExecuteAsync(GfxDevice& device, GfxDeviceAsyncCommand::Func function,
                                       AsyncBufferJobArg* const args[], int count)
{
    m_Records.reserve(kReservedRecords);
    for (int i = 0; i < count; ++i)
    {
        AsyncBufferJobArg& arg = *args[i];
        Record& record = RecordFor(arg.handle);
        void* vertices = nullptr;
        void* indices = nullptr;
        if (arg.vertexBuffer != nullptr)
        {
            vertices = device.BeginBufferWrite(arg.vertexBuffer, arg.vertexOffset, arg.vertexBytes);
            // Only a mapping that succeeded is noted, so Finish never ends a write that was not
            // begun. The job still runs and finds a null pointer in its output.
            if (vertices != nullptr)
            {
                record.vertexBuffer = arg.vertexBuffer;
                record.vertexBytes = uint32_t(arg.vertexBytes);
            }
        }
        if (arg.indexBuffer != nullptr)
        {
            indices = device.BeginBufferWrite(arg.indexBuffer, arg.indexOffset, arg.indexBytes);
            if (indices != nullptr)
            {
                record.indexBuffer = arg.indexBuffer;
                record.indexBytes = uint32_t(arg.indexBytes);
            }
        }
        if (arg.output != nullptr)
        {
            arg.output->vertexData = vertices;
            arg.output->indexData = indices;
            // In this form the two sizes are bytes; the dynamic-VBO form stores counts in the same
            // fields.
            arg.output->vertexCountOrBytes = arg.vertexBytes;
            arg.output->indexCountOrBytes = arg.indexBytes;
        }
        // Set before scheduling, as a worker may run the job at once.
        arg.function = function;
        ScheduleJobDepends(record.fence, &RunBufferJob, &arg, arg.dependency);
    }
}

void AsyncBufferJobState::ExecuteAsyncWithDynamicVBO(GfxDevice& device, GfxDeviceAsyncCommand::Func function,
                                                     AsyncBufferJobArg* const args[], int count, int32_t topology)
{
    if (count <= 0)
        return;
    m_Records.reserve(kReservedRecords);
    dynamic_array<int64_t> vertexStarts(kMemTempAlloc);
    dynamic_array<uint64_t> indexStarts(kMemTempAlloc);
    const AsyncDynamicVBOLayout layout = LayOutAsyncDynamicVBOArgs(args, count, vertexStarts, indexStarts);
    // One chunk of the device's dynamic VBO holds every job's data; it stays the shared chunk until released.
    AsyncDynamicVBOChunk chunk;
    bool granted = false;
    // No chunk is asked for when there is nothing to write, when an earlier batch still holds the
    // shared chunk, or when a total does not fit 32 bits. The jobs are scheduled all the same,
    // with null pointers in their outputs.
    if ((layout.totalVertices != 0 || layout.totalIndices != 0) && m_SharedChunk.id == -1 &&
        layout.totalVertices <= UINT32_MAX && layout.totalIndices <= UINT32_MAX && gDynamicVBOHooks.acquire != nullptr)
        if (DynamicVBO* vbo = device.GetDynamicVBO())
            granted = gDynamicVBOHooks.acquire(*vbo, layout.stride, uint32_t(layout.totalVertices),
                                               uint32_t(layout.totalIndices), topology, chunk);
    if (granted)
        m_SharedChunk = chunk;
    dynamic_array<JobBatchEntry> entries(kMemTempAlloc);
    for (int i = 0; i < count; ++i)
    {
        AsyncBufferJobArg& arg = *args[i];
        if (arg.output != nullptr)
        {
            const bool vertices = granted && arg.vertexStride != 0 && arg.vertexCount != 0 && chunk.vertices != nullptr;
            const bool indices = granted && arg.indexCount != 0 && chunk.indices != nullptr;
            arg.output->vertexData =
                vertices ? static_cast<uint8_t*>(chunk.vertices) + vertexStarts[size_t(i)] : nullptr;
            arg.output->indexData = indices ? chunk.indices + indexStarts[size_t(i)] : nullptr;
            arg.output->vertexCountOrBytes = arg.vertexStride != 0 ? arg.vertexCount : 0;
            arg.output->indexCountOrBytes = arg.indexCount;
        }
        arg.function = function;
        entries.push_back({&RunBufferJob, &arg});
        // One group waits for one fence: the other arguments' dependencies are met before scheduling.
        if (i > 0 && !arg.dependency.IsEmpty())
        {
            // Waits on a copy, which leaves the argument's own fence as the caller set it.
            JobFence dependency = arg.dependency;
            SyncJobFence(dependency);
        }
    }
    // The whole batch is recorded under the first argument's handle. Waiting on another argument's
    // handle neither waits for this batch nor releases its chunk.
    Record& first = RecordFor(args[0]->handle);
    // Without a grant both counts are 0, so finishing this record leaves a chunk held by an
    // earlier batch alone.
    first.dynamicVertexCount = granted ? uint32_t(layout.totalVertices) : 0;
    first.dynamicIndexCount = granted ? uint32_t(layout.totalIndices) : 0;
    ScheduleJobBatchDepends(first.fence, entries.data(), uint32_t(entries.size()), args[0]->dependency);
}

void AsyncBufferJobState::Finish(GfxDevice& device, Record& record)
{
    if (record.vertexBuffer != nullptr || record.indexBuffer != nullptr)
    {
        // The workers write straight into the mapped memory, so they must be done before it is
        // unmapped.
        SyncJobFence(record.fence);
        if (record.vertexBuffer != nullptr)
            device.EndBufferWrite(record.vertexBuffer, record.vertexBytes);
        if (record.indexBuffer != nullptr)
            device.EndBufferWrite(record.indexBuffer, record.indexBytes);
        // Cleared so that EndAsyncFrame does not end the same write again after WaitOnAsyncHandle
        // has done so.
        record.vertexBuffer = nullptr;
        record.indexBuffer = nullptr;
    }
    if (record.dynamicVertexCount != 0 || record.dynamicIndexCount != 0)
    {
        SyncJobFence(record.fence);
        DynamicVBO* vbo = device.GetDynamicVBO();
        if (m_SharedChunk.id != -1 && vbo != nullptr && gDynamicVBOHooks.release != nullptr)
            gDynamicVBOHooks.release(*vbo, m_SharedChunk, record.dynamicVertexCount, record.dynamicIndexCount);
        // Reset even when no release hook was called; otherwise no later batch could acquire a
        // chunk.
        m_SharedChunk = AsyncDynamicVBOChunk{};
        record.dynamicVertexCount = 0;
        record.dynamicIndexCount = 0;
    }
    // Covers jobs that got no memory: they may still be running and using their argument.
    if (!record.fence.IsEmpty())
        SyncJobFence(record.fence);
}

void AsyncBufferJobState::WaitOnAsyncHandle(GfxDevice& device, uint32_t handle)
{
    if (!m_Handles.IsValid(handle))
        return;
    m_Handles.Free(handle);
    const size_t index = handle & VersionedHandleList::kIndexMask;
    // A handle that was given out but never used to schedule a job may lie beyond the array.
    if (index < m_Records.size())
        Finish(device, m_Records[index]);
}

void AsyncBufferJobState::EndAsyncFrame(GfxDevice& device)
{
    // Finished before the free list is rebuilt, because an index handed out again leads to the
    // same record.
    for (Record& record : m_Records)
        Finish(device, record);
    m_Handles.RebuildFreeList();
}
