/*
 * Manages the life of a dynamic geometry chunk, from acquiring memory through committing the
 * written counts to submitting draws. The chunk's record carries stride, counts and topology
 * between those steps, while virtual calls supply the memory and the device work. One chunk may be
 * open at a time, and commit closes it. A handle's id and frame stamp decide whether it can still
 * be submitted: main-thread handles expire when the global frame advances, render-thread ones do
 * not. Hooks at the end let asynchronous jobs use the same acquire and commit path.
 */
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Gfx/Core/Async/AsyncBufferJobs.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"

namespace
{
// Bit 31 makes the stamp negative, which main-thread frame numbers, masked to 31 bits, never are;
// the sign therefore tells the two kinds of handle apart.
constexpr int32_t kRenderThreadStamp = int32_t(0x80000000u);
/// The largest chunk: 16-bit indices reach this many vertices.
constexpr uint32_t kMaxChunkVertices = 65536;

std::atomic<int32_t> gDynamicVBOFrame{0};
std::atomic<int32_t> gFrameChunkCounter{0};
} // namespace

// Chunk ids restart at 0 here, so a main-thread id identifies a chunk only together with its
// frame. The frame is read and stored in separate steps, so one thread at a time must advance it.
int32_t AdvanceDynamicVBOFrame()
{
    gFrameChunkCounter.store(0, std::memory_order_relaxed);
    const int32_t ended = gDynamicVBOFrame.load(std::memory_order_relaxed);
    gDynamicVBOFrame.store((ended + 1) & 0x7FFFFFFF, std::memory_order_relaxed);
    return ended;
}

int32_t GetDynamicVBOFrame()
{
    return gDynamicVBOFrame.load(std::memory_order_relaxed);
}

// Ownership is settled once by the constructing thread and selects the id counter and the expiry
// rule used from then on.
DynamicVBO::DynamicVBO() : m_RenderThreadOwned(!IsMainThread())
{
}

bool DynamicVBO::IsHandleValid(const ChunkHandle& handle) const
{
    if (handle.id == -1)
        return false;
    if (m_RenderThreadOwned)
        return true;
    return handle.frame < 0 || handle.frame == GetDynamicVBOFrame();
}

void DynamicVBO::RenewHandle(ChunkHandle& handle)
{
    const bool outdated = !m_RenderThreadOwned && handle.frame >= 0 && handle.frame != GetDynamicVBOFrame();
    // A handle that is still current keeps its id and stamp, so acquiring again with it in the
    // same frame reuses the id.
    if (handle.id != -1 && !outdated)
        return;
    handle.vertices = nullptr;
    handle.indices = nullptr;
    if (m_RenderThreadOwned)
    {
        handle.id = m_RenderThreadChunkCounter++;
        handle.frame = kRenderThreadStamp;
    }
    else
    {
        handle.id = gFrameChunkCounter.fetch_add(1, std::memory_order_relaxed);
        handle.frame = GetDynamicVBOFrame() & 0x7FFFFFFF;
    }
}

// This base version ignores the handle and shares one record among all chunks. With it, a chunk
// must be submitted before the next acquire overwrites its stride, counts and topology.
DynamicVBO::ChunkRecord* DynamicVBO::LookupChunkRecord(const ChunkHandle&, bool)
{
    return &m_FallbackRecord;
}

bool DynamicVBO::AcquireChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int32_t topology,
                              ChunkHandle& handle)
{
    // The index limit is 65536 * 6 = 393216, six indices for each reachable vertex.
    if (m_ChunkInProgress || maxVertices > kMaxChunkVertices || maxIndices > kMaxChunkVertices * 6)
    {
        // One chunk at a time: a second would be handed the memory the first is still writing.
        ErrorString(FormatString("DynamicVBO: a chunk of %u vertices of %u bytes and %u indices refused%s.",
                                 maxVertices, stride, maxIndices, m_ChunkInProgress ? " (another is open)" : ""));
        handle.vertices = nullptr;
        handle.indices = nullptr;
        m_ChunkAcquired = false;
        return false;
    }
    RenewHandle(handle);
    ChunkRecord* record = LookupChunkRecord(handle, true);
    if (record == nullptr)
        record = &m_FallbackRecord;
    *record = ChunkRecord{};
    record->stride = stride;
    record->vertexCount = maxVertices;
    record->indexCount = maxIndices;
    record->topology = topology;
    record->indexed = maxIndices != 0 ? 1 : 0;
    const size_t vertexBytes = size_t(stride) * maxVertices;
    const size_t indexBytes = size_t(maxIndices) * 2;
    bool ok = true;
    // Quads need converting only where the device lacks them; the commit repeats this test to know
    // whether the staging array was used.
    const bool quads = topology == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuads;
    handle.vertices = nullptr;
    handle.indices = nullptr;
    if (quads)
    {
        // The caller's quad indices wait beside the chunk; triangles for them are made at commit.
        m_QuadStaging.assign(maxIndices, 0);
        handle.indices = maxIndices != 0 ? m_QuadStaging.data() : nullptr;
    }
    if (ok && vertexBytes != 0)
    {
        handle.vertices = AllocateVertexMemory(vertexBytes, handle);
        ok = handle.vertices != nullptr;
    }
    if (ok && indexBytes != 0 && !quads)
    {
        handle.indices = static_cast<uint16_t*>(AllocateIndexMemory(indexBytes, handle));
        ok = handle.indices != nullptr;
    }
    // The device commit runs with zero counts even on failure, for instance when vertex memory was
    // obtained but index memory was not. The chunk never becomes open, so the caller must not
    // expect a later commit to do anything.
    if (!ok)
    {
        CommitChunkToDevice(handle, 0, 0);
        handle.vertices = nullptr;
        handle.indices = nullptr;
        m_QuadStaging.clear();
    }
    m_ChunkAcquired = ok;
    m_ChunkInProgress = ok;
    return ok;
}

void DynamicVBO::CommitChunk(ChunkHandle& handle, uint32_t vertices, uint32_t indices)
{
    if (!m_ChunkInProgress)
        return;
    m_ChunkInProgress = false;
    ChunkRecord* record = LookupChunkRecord(handle, false);
    if (record == nullptr)
        record = &m_FallbackRecord;
    if (vertices > record->vertexCount || indices > record->indexCount)
    {
        // More than was acquired would move the write offsets past the mapped memory.
        ErrorString(FormatString("DynamicVBO: a chunk committed with %u vertices and %u indices, more than the "
                                 "%u and %u acquired.",
                                 vertices, indices, record->vertexCount, record->indexCount));
        vertices = std::min(vertices, record->vertexCount);
        indices = std::min(indices, record->indexCount);
    }
    record->vertexCount = vertices;
    record->indexCount = indices;
    if (record->topology == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuads)
    {
        // Unindexed quads are counted by vertices. A remainder is dropped: 10 corners make 2 quads
        // and the last 2 are ignored.
        const uint32_t count = record->indexed ? indices : vertices;
        const uint32_t quadCount = count / 4;
        uint16_t* triangles = nullptr;
        if (quadCount > 0)
            triangles = static_cast<uint16_t*>(AllocateIndexMemory(size_t(quadCount) * 6 * 2, handle));
        for (uint32_t q = 0; triangles != nullptr && q < quadCount; ++q)
        {
            uint16_t corner[4];
            for (uint32_t k = 0; k < 4; ++k)
                corner[k] = record->indexed ? m_QuadStaging[size_t(q) * 4 + k] : uint16_t(q * 4 + k);
            // Splits the quad along the diagonal from corner 0 to corner 2. The second unindexed
            // quad has corners 4, 5, 6, 7 and yields 4, 5, 6, 4, 6, 7.
            const uint16_t six[6] = {corner[0], corner[1], corner[2], corner[0], corner[2], corner[3]};
            std::copy(six, six + 6, triangles + size_t(q) * 6);
        }
        handle.indices = triangles;
        // The chunk is now an indexed triangle list even if it was acquired without indices, so
        // submission takes its indexed branch.
        record->indexed = 1;
        record->topology = kPrimitiveTriangles;
        // If index memory could not be had, the count of 0 makes `SubmitChunk` return without
        // drawing.
        record->indexCount = triangles != nullptr ? quadCount * 6 : 0;
        // Swapping with an empty vector gives the storage back, which `clear` would not do.
        std::vector<uint16_t>().swap(m_QuadStaging);
    }
    CommitChunkToDevice(handle, record->vertexCount, record->indexCount);
    // Only the write pointers end with the commit; id and frame stay, as submission checks them.
    handle.vertices = nullptr;
    handle.indices = nullptr;
}

void DynamicVBO::SubmitChunk(const ChunkHandle& handle, const VertexChannelMap& pass, uint32_t channelMask,
                             VertexDeclaration* declaration, const DynamicVBODrawParams* range)
{
    if (!IsHandleValid(handle))
        return;
    const ChunkRecord* record = LookupChunkRecord(handle, false);
    if (record == nullptr)
        record = &m_FallbackRecord;
    if (record->vertexCount == 0 || (record->indexed && record->indexCount == 0))
        return;
    DrawBuffersRange draw;
    draw.topology = uint32_t(record->topology);
    draw.instanceCount = 0;
    if (record->indexed)
    {
        draw.firstIndexByte = range != nullptr ? uint32_t(range->firstIndex) : 0;
        draw.indexCount = range != nullptr ? uint32_t(range->indexCount) : record->indexCount;
        draw.baseVertex = range != nullptr ? uint32_t(range->firstVertex) : 0;
    }
    else
        draw.firstVertex = range != nullptr ? uint32_t(range->firstVertex) : 0;
    // A range replaces the recorded counts and stride as given, so the caller must keep it inside
    // the committed chunk.
    draw.vertexCount = range != nullptr ? uint32_t(range->vertexCount) : record->vertexCount;
    const uint32_t stride = range != nullptr ? uint32_t(range->stride) : record->stride;
    SubmitChunkToDevice(handle, pass, channelMask, declaration, draw, stride);
}

// Restarts only this object's render-thread ids; the shared main-thread counter is reset by
// `AdvanceDynamicVBOFrame`.
void DynamicVBO::AdvanceFrame(int)
{
    m_RenderThreadChunkCounter = 0;
}

namespace
{
bool AcquireAsyncChunk(DynamicVBO& vbo, uint32_t stride, uint32_t vertices, uint32_t indices, int32_t topology,
                       AsyncDynamicVBOChunk& chunk)
{
    // A default handle has id -1, so each asynchronous chunk gets a new id; on failure `chunk` is
    // left untouched.
    DynamicVBOChunkHandle handle;
    if (!vbo.AcquireChunk(stride, vertices, indices, topology, handle))
        return false;
    chunk = AsyncDynamicVBOChunk{handle.vertices, handle.indices, handle.id, handle.frame};
    return true;
}

void ReleaseAsyncChunk(DynamicVBO& vbo, AsyncDynamicVBOChunk& chunk, uint32_t vertices, uint32_t indices)
{
    if (!vbo.IsChunkInProgress())
        return;
    // Rebuilds the handle from the saved id and frame so that the commit refers to the same chunk.
    DynamicVBOChunkHandle handle{chunk.vertices, chunk.indices, chunk.id, chunk.frame};
    vbo.CommitChunk(handle, vertices, indices);
}

const AsyncDynamicVBOHooks kAsyncHooks{&AcquireAsyncChunk, &ReleaseAsyncChunk};
} // namespace

void InstallDynamicVBOAsyncHooks()
{
    // The hooks are handed over by address, which stays valid because the table has static
    // storage.
    SetAsyncDynamicVBOHooks(&kAsyncHooks);
}
