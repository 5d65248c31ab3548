#include "Runtime/Meshes/Dynamic/GenericDynamicVBO.h"

#include <algorithm>

#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Device/GfxBuffer.h"
#include "Runtime/Gfx/Device/GfxDevice.h"
#include "Runtime/Gfx/Device/VertexDeclaration.h"

GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, GfxBufferMode mode, size_t vertexBytes, size_t indexBytes)
    : m_Device(device), m_Mode(mode), m_VertexBudget(vertexBytes), m_IndexBudget(indexBytes)
{
    m_Vertices = m_Device.CreateVertexBuffer();
    m_Indices = m_Device.CreateIndexBuffer();
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    m_Device.DeleteBuffer(m_Vertices);
    m_Device.DeleteBuffer(m_Indices);
}

size_t GenericDynamicVBO::Reserve(GfxBuffer* buffer, size_t& capacity, size_t& used, size_t budget, size_t bytes,
                                  size_t align)
{
    size_t offset = (used + align - 1) / align * align;
    if (m_Mode != 2 || budget == 0 || offset + bytes > capacity)
    {
        // New storage: the chunks drawn from the old one keep it until the GPU is done with them.
        capacity = std::max(budget, bytes);
        m_Device.UpdateBuffer(buffer, m_Mode, 0, capacity, nullptr, 0);
        offset = 0;
    }
    used = offset + bytes;
    return offset;
}

void* GenericDynamicVBO::AcquireVertexMemory(size_t bytes)
{
    if (m_Vertices == nullptr || bytes == 0)
        return nullptr;
    m_ChunkVertexOffset = Reserve(m_Vertices, m_VertexCapacity, m_VertexUsed, m_VertexBudget, bytes, m_Info.stride);
    void* memory = m_Device.BeginBufferWrite(m_Vertices, m_ChunkVertexOffset, bytes);
    m_VerticesOpen = memory != nullptr;
    return memory;
}

uint16_t* GenericDynamicVBO::AcquireIndexMemory(size_t count)
{
    if (m_Indices == nullptr || count == 0)
        return nullptr;
    const size_t bytes = count * sizeof(uint16_t);
    m_ChunkIndexOffset = Reserve(m_Indices, m_IndexCapacity, m_IndexUsed, m_IndexBudget, bytes, sizeof(uint16_t));
    void* memory = m_Device.BeginBufferWrite(m_Indices, m_ChunkIndexOffset, bytes);
    m_IndicesOpen = memory != nullptr;
    return static_cast<uint16_t*>(memory);
}

void GenericDynamicVBO::ReleaseBuffers(size_t vertexBytes, size_t indexCount)
{
    if (m_VerticesOpen)
        m_Device.EndBufferWrite(m_Vertices, vertexBytes);
    if (m_IndicesOpen)
        m_Device.EndBufferWrite(m_Indices, indexCount * sizeof(uint16_t));
    m_VerticesOpen = m_IndicesOpen = false;
}

void GenericDynamicVBO::DrawChunkInternal(const VertexChannelMap& channels, VertexDeclaration* declaration,
                                          const DynamicVBODrawParams& params, int32_t topology)
{
    if (params.stride <= 0)
        return;
    const VertexStreamSource stream{m_Vertices, uint32_t(params.stride)};
    const uint32_t chunkFirstVertex = uint32_t(m_ChunkVertexOffset / size_t(params.stride));
    DrawBuffersRange range;
    range.topology = uint32_t(topology);
    range.vertexCount = uint32_t(params.vertexCount);
    const bool indexed = params.indexCount > 0;
    if (indexed)
    {
        range.firstIndexByte = uint32_t(m_ChunkIndexOffset) + uint32_t(params.firstIndex) * 2;
        range.indexCount = uint32_t(params.indexCount);
        range.baseVertex = chunkFirstVertex + uint32_t(params.firstVertex);
    }
    else
        range.firstVertex = chunkFirstVertex + uint32_t(params.firstVertex);
    m_Device.DrawFromBuffers(indexed ? m_Indices : nullptr, &stream, 1, &range, 1, declaration, channels);
}
