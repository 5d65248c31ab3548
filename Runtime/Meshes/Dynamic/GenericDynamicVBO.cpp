/*
 * Hands out mapped vertex and index memory for dynamic chunks from growing lists of device
 * buffers, and later draws those chunks. A chunk passes through the allocation calls, which map
 * memory and note the buffer in its record, then CommitChunkToDevice, which notes the byte offsets
 * and ends the writes, then SubmitChunkToDevice, which turns the record into a draw. The records
 * sit in tables shared by every instance, while buffers and write offsets belong to the object.
 * AdvanceFrame drops old records and rewinds the offsets.
 */
#include "Runtime/Meshes/Dynamic/GenericDynamicVBO.h"

#include <algorithm>

#include "Runtime/Core/Math/PowerOfTwo.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/VertexDeclaration.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormat.h"

namespace
{
/// The chunk records of every generic dynamic VBO: main-thread chunks by the parity of their frame, then
/// the render thread's. A record's index is its chunk's id.
struct ChunkRecordTables
{
    std::vector<DynamicVBOChunkRecord> mainThread[2];
    std::vector<DynamicVBOChunkRecord> renderThread;
};

ChunkRecordTables& RecordTables()
{
    static ChunkRecordTables tables;
    return tables;
}

std::vector<DynamicVBOChunkRecord>& TableOf(const DynamicVBOChunkHandle& handle)
{
    ChunkRecordTables& tables = RecordTables();
    if (handle.frame < 0)
        return tables.renderThread;
    // Frames 6 and 8 share table 0, so a handle kept for two frames looks into the newer frame's
    // records.
    return tables.mainThread[handle.frame & 1];
}
} // namespace

GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, GfxBufferMode mode, uint32_t minVertexBytes,
                                     uint32_t minIndexBytes)
    : m_Device(device), m_Mode(mode), m_MinVertexBytes(minVertexBytes), m_MinIndexBytes(minIndexBytes)
{
    m_VertexBuffers.reserve(8);
    m_IndexBuffers.reserve(8);
    ChunkRecordTables& tables = RecordTables();
    for (std::vector<DynamicVBOChunkRecord>* table : {&tables.mainThread[0], &tables.mainThread[1], &tables.renderThread})
        table->reserve(64);
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    for (GfxBuffer* buffer : m_VertexBuffers)
        m_Device.DeleteBuffer(buffer);
    for (GfxBuffer* buffer : m_IndexBuffers)
        m_Device.DeleteBuffer(buffer);
    ChunkRecordTables& tables = RecordTables();
    for (std::vector<DynamicVBOChunkRecord>* table : {&tables.mainThread[0], &tables.mainThread[1], &tables.renderThread})
        table->clear();
}

// The pointer goes straight into the table's storage. A later call that grows the same table can
// move the records, so it must not be kept across lookups with create set.
DynamicVBO::ChunkRecord* GenericDynamicVBO::LookupChunkRecord(const ChunkHandle& handle, bool create)
{
    if (handle.id < 0)
        return nullptr;
    std::vector<DynamicVBOChunkRecord>& table = TableOf(handle);
    if (size_t(handle.id) >= table.size())
    {
        if (!create)
            return nullptr;
        table.resize(size_t(handle.id) + 1);
    }
    return &table[size_t(handle.id)];
}

void* GenericDynamicVBO::Allocate(std::vector<GfxBuffer*>& buffers, int64_t& current, uint32_t& offset,
                                  uint32_t minimum, size_t bytes, uint32_t align, bool vertices, GfxBuffer*& used)
{
    used = nullptr;
    if (m_Mode != 2)
    {
        current += 1;
        offset = 0;
    }
    else if (current < 0)
    {
        current = 0;
        offset = 0;
    }
    else
    {
        // Rounding up to a whole multiple of the stride lets the chunk be addressed by vertex
        // number: offset 100 with align 24 gives 123 / 24 * 24 = 120.
        if (align != 0)
            offset = uint32_t((uint64_t(offset) + align - 1) / align * align);
        const GfxBuffer* buffer = size_t(current) < buffers.size() ? buffers[size_t(current)] : nullptr;
        const size_t size = buffer != nullptr ? buffer->size : 0;
        // The comparison is strict, so a request that would fill the buffer to its last byte also
        // moves on: 1000 + 24 is not below 1024. An index past the end of the list counts as size
        // 0 and moves on as well.
        if (!(uint64_t(offset) + bytes < size))
        {
            current += 1;
            offset = 0;
        }
    }
    if (size_t(current) >= buffers.size())
    {
        GfxBuffer* created = vertices ? static_cast<GfxBuffer*>(m_Device.CreateVertexBuffer())
                                      : static_cast<GfxBuffer*>(m_Device.CreateIndexBuffer());
        if (created == nullptr)
            return nullptr;
        buffers.push_back(created);
        // An earlier failed creation can have left current beyond the list's end, so it is set to
        // the buffer just added.
        current = int64_t(buffers.size()) - 1;
    }
    GfxBuffer* buffer = buffers[size_t(current)];
    const size_t request = std::max<size_t>(bytes, minimum);
    if (m_Mode == 1 || m_Mode == 4)
    {
        if (buffer->size != request)
            m_Device.UpdateBuffer(buffer, m_Mode, 0, request, nullptr, 0);
    }
    else if (buffer->size < request)
        m_Device.UpdateBuffer(buffer, m_Mode, 0, NextPowerOfTwoSize(request), nullptr, 0);
    // The size is read again, because a resize that did not happen must not lead to a write past
    // the end. used is still null here, so the chunk gets no buffer and its draw is skipped.
    if (buffer->size < uint64_t(offset) + bytes)
        return nullptr;
    void* memory = m_Device.BeginBufferWrite(buffer, offset, bytes);
    if (memory != nullptr)
        used = buffer;
    return memory;
}

void* GenericDynamicVBO::AllocateVertexMemory(size_t bytes, ChunkHandle& handle)
{
    ChunkRecord* record = LookupChunkRecord(handle, true);
    if (record == nullptr)
        return nullptr;
    // The record's stride is the alignment, so it has to be set before this call; a stride of 0
    // leaves the offset unrounded.
    void* memory = Allocate(m_VertexBuffers, m_CurrentVertexBuffer, m_VertexOffset, m_MinVertexBytes, bytes,
                            record->stride, true, m_MappedVertices);
    record->vertexBuffer = m_MappedVertices;
    return memory;
}

void* GenericDynamicVBO::AllocateIndexMemory(size_t bytes, ChunkHandle& handle)
{
    ChunkRecord* record = LookupChunkRecord(handle, true);
    if (record == nullptr)
        return nullptr;
    void* memory = Allocate(m_IndexBuffers, m_CurrentIndexBuffer, m_IndexOffset, m_MinIndexBytes, bytes, 2, false,
                            m_MappedIndices);
    record->indexBuffer = m_MappedIndices;
    return memory;
}

// The object holds a single mapped vertex buffer and a single mapped index buffer, so a chunk must
// be committed before the next one is allocated.
void GenericDynamicVBO::CommitChunkToDevice(ChunkHandle& handle, uint32_t vertices, uint32_t indices)
{
    ChunkRecord* record = LookupChunkRecord(handle, false);
    const uint32_t stride = record != nullptr ? record->stride : 0;
    const size_t vertexBytes = size_t(stride) * vertices;
    if (record != nullptr)
    {
        record->vertexByteOffset = m_VertexOffset;
        record->indexByteOffset = m_IndexOffset;
    }
    // Moves on by what was used, not by what was allocated: room for 100 vertices with 40 used at
    // stride 24 advances 960 bytes, and the rest is free for the next chunk.
    m_VertexOffset += uint32_t(vertexBytes);
    m_IndexOffset += 2 * indices;
    if (m_MappedVertices != nullptr)
        m_Device.EndBufferWrite(m_MappedVertices, vertexBytes);
    if (m_MappedIndices != nullptr)
        m_Device.EndBufferWrite(m_MappedIndices, size_t(indices) * 2);
    m_MappedVertices = m_MappedIndices = nullptr;
}

void GenericDynamicVBO::SubmitChunkToDevice(const ChunkHandle& handle, const VertexChannelMap& pass,
                                            uint32_t channelMask, VertexDeclaration* declaration,
                                            const DrawBuffersRange& range, uint32_t stride)
{
    const ChunkRecord* record = LookupChunkRecord(handle, false);
    if (record == nullptr || stride == 0 || record->vertexBuffer == nullptr)
        return;
    MeshBuffers buffers;
    buffers.streams[0] = VertexStreamSource{record->vertexBuffer, stride};
    buffers.streamCount = 1;
    DrawBuffersRange draw = range;
    if (record->indexed)
    {
        if (record->indexBuffer == nullptr)
            return;
        draw.firstIndexByte += record->indexByteOffset;
        draw.baseVertex = (record->vertexByteOffset + stride + range.baseVertex - 1) / stride;
    }
    else
        draw.firstVertex = (record->vertexByteOffset + stride + range.firstVertex - 1) / stride;
    // Vertices are numbered from the buffer's start, so the count takes in those before the chunk:
    // baseVertex 5 with 4 vertices asks for 9.
    AddDefaultVertexStreams(m_Device, buffers, draw.baseVertex + draw.firstVertex + draw.vertexCount, pass.sourceMask,
                            channelMask);
    m_Device.DrawFromBuffers(record->indexed ? record->indexBuffer : nullptr, buffers.streams, buffers.streamCount,
                             &draw, 1, declaration, pass);
}

void GenericDynamicVBO::AdvanceFrame(int frameNumber)
{
    DynamicVBO::AdvanceFrame(frameNumber);
    ChunkRecordTables& tables = RecordTables();
    // The table of the new frame's parity is emptied for reuse, while the other one keeps the
    // previous frame's records.
    tables.mainThread[frameNumber & 1].clear();
    tables.renderThread.clear();
    if (m_CurrentVertexBuffer != -1)
        m_CurrentVertexBuffer = 0;
    if (m_CurrentIndexBuffer != -1)
        m_CurrentIndexBuffer = 0;
    m_VertexOffset = 0;
    m_IndexOffset = 0;
}
