#include "Runtime/Meshes/Dynamic/DynamicVBO.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Gfx/Async/AsyncBufferJobs.h"

namespace
{
constexpr int32_t kTopologyQuads = 2;
constexpr int32_t kNoFrame = int32_t(0x80000000u);
/// The largest chunk: 16-bit indices reach this many vertices.
constexpr uint32_t kMaxChunkVertices = 65536;
} // namespace

DynamicVBO::DynamicVBO() : m_CreatedOffMainThread(!IsMainThread())
{
}

DynamicVBOChunkHandle DynamicVBO::AllocateChunkHandle()
{
    DynamicVBOChunkHandle handle;
    handle.id = m_NextId.fetch_add(1, std::memory_order_relaxed);
    handle.frame = m_CreatedOffMainThread ? kNoFrame : (m_Frame & 0x7FFFFFFF);
    return handle;
}

bool DynamicVBO::GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, int32_t topology,
                          DynamicVBOChunkHandle& handle)
{
    handle.vertices = nullptr;
    handle.indices = nullptr;
    if (m_ChunkInProgress || stride == 0 || vertexCount == 0 || vertexCount > kMaxChunkVertices ||
        indexCount > kMaxChunkVertices * 6)
    {
        ErrorString(FormatString("DynamicVBO: a chunk of %u vertices of %u bytes and %u indices refused%s.",
                                 vertexCount, stride, indexCount, m_ChunkInProgress ? " (another is open)" : ""));
        return false;
    }
    if (handle.id == -1 || (!m_CreatedOffMainThread && handle.frame >= 0 && handle.frame != (m_Frame & 0x7FFFFFFF)))
        handle = AllocateChunkHandle();
    m_Info = DynamicVBOChunkInfo{stride, vertexCount, indexCount, topology, 0, 0};
    handle.vertices = AcquireVertexMemory(size_t(stride) * vertexCount);
    // Quads keep their indices (if any) beside the chunk; triangles for them are made at release.
    const bool quads = topology == kTopologyQuads && m_ConvertsQuads;
    if (indexCount > 0 && !quads)
        handle.indices = AcquireIndexMemory(indexCount);
    if (handle.vertices == nullptr || (indexCount > 0 && !quads && handle.indices == nullptr))
    {
        ReleaseBuffers(0, 0);
        handle.vertices = nullptr;
        handle.indices = nullptr;
        return false;
    }
    m_ChunkInProgress = true;
    return true;
}

void DynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t verticesWritten, uint32_t indicesWritten)
{
    if (!m_ChunkInProgress)
        return;
    m_ChunkInProgress = false;
    verticesWritten = std::min(verticesWritten, m_Info.vertexCount);
    indicesWritten = std::min(indicesWritten, m_Info.indexCount);
    size_t indexCount = indicesWritten;
    if (m_Info.topology == kTopologyQuads && m_ConvertsQuads)
    {
        // Four vertices a quad, two triangles each.
        const uint32_t quads = verticesWritten / 4;
        verticesWritten = quads * 4;
        uint16_t* indices = quads > 0 ? AcquireIndexMemory(size_t(quads) * 6) : nullptr;
        for (uint32_t q = 0; indices != nullptr && q < quads; ++q)
        {
            const uint16_t base = uint16_t(q * 4);
            const uint16_t six[6] = {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2),
                                     uint16_t(base + 3)};
            std::copy(six, six + 6, indices + size_t(q) * 6);
        }
        indexCount = indices != nullptr ? size_t(quads) * 6 : 0;
    }
    m_Info.verticesWritten = verticesWritten;
    m_Info.indicesWritten = uint32_t(indexCount);
    ReleaseBuffers(size_t(verticesWritten) * m_Info.stride, indexCount);
    handle.vertices = nullptr;
    handle.indices = nullptr;
}

void DynamicVBO::DrawChunk(const DynamicVBOChunkHandle&, const VertexChannelMap& channels, uint32_t,
                           VertexDeclaration* declaration, const DynamicVBODrawParams* params)
{
    const bool quads = m_Info.topology == kTopologyQuads && m_ConvertsQuads;
    const bool indexed = m_Info.indexCount > 0 || quads;
    if (m_Info.verticesWritten == 0 || (indexed && m_Info.indicesWritten == 0))
        return;
    DynamicVBODrawParams range =
        params != nullptr ? *params
                          : DynamicVBODrawParams{int32_t(m_Info.stride), 0, int32_t(m_Info.verticesWritten), 0,
                                                 int32_t(m_Info.indicesWritten)};
    if (quads && params != nullptr)
    {
        range.firstIndex = range.firstVertex / 4 * 6;
        range.indexCount = range.vertexCount / 4 * 6;
        range.firstVertex = 0;
    }
    DrawChunkInternal(channels, declaration, range, quads ? 0 : m_Info.topology);
}

void DynamicVBO::NewFrame(int frameIndex)
{
    m_Frame = frameIndex;
    if (m_CreatedOffMainThread)
        m_NextId.store(0, std::memory_order_relaxed);
}

namespace
{
bool AcquireAsyncChunk(DynamicVBO& vbo, uint32_t stride, uint32_t vertices, uint32_t indices, int32_t topology,
                       AsyncDynamicVBOChunk& chunk)
{
    DynamicVBOChunkHandle handle;
    if (!vbo.GetChunk(stride, vertices, indices, topology, handle))
        return false;
    chunk = AsyncDynamicVBOChunk{handle.vertices, handle.indices, handle.id, handle.frame};
    return true;
}

void ReleaseAsyncChunk(DynamicVBO& vbo, AsyncDynamicVBOChunk& chunk, uint32_t vertices, uint32_t indices)
{
    if (!vbo.IsChunkInProgress())
        return;
    DynamicVBOChunkHandle handle{chunk.vertices, chunk.indices, chunk.id, chunk.frame};
    vbo.ReleaseChunk(handle, vertices, indices);
}

const AsyncDynamicVBOHooks kAsyncHooks{&AcquireAsyncChunk, &ReleaseAsyncChunk};
} // namespace

void InstallDynamicVBOAsyncHooks()
{
    SetAsyncDynamicVBOHooks(&kAsyncHooks);
}
