// DynamicVBO: vertex and index memory for geometry built every frame. A caller asks for a chunk, writes it,
// releases it with the counts it wrote and draws it; quads are turned into triangles for devices that cannot
// draw them. Back ends provide the memory and the draw.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/Gfx/Device/GfxDeviceTypes.h"

class VertexChannelMap;
class VertexDeclaration;

/// One chunk as its caller holds it.
struct DynamicVBOChunkHandle
{
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    int32_t id = -1;          ///< -1: no chunk
    int32_t frame = 0;        ///< bit 31 set: not bound to a frame
};

/// Optional draw ranges of a chunk.
struct DynamicVBODrawParams
{
    int32_t stride;
    int32_t firstVertex;
    int32_t vertexCount;
    int32_t firstIndex;
    int32_t indexCount;
};

/// What a chunk was asked for and released with.
struct DynamicVBOChunkInfo
{
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    int32_t topology = 0;
    uint32_t verticesWritten = 0;
    uint32_t indicesWritten = 0;
};

class DynamicVBO
{
public:
    DynamicVBO();
    virtual ~DynamicVBO() = default;

    /// Memory for `vertexCount` vertices of `stride` bytes and `indexCount` 16-bit indices; a handle whose
    /// id is -1 gets a new id. False (both pointers null, nothing held) when memory cannot be had.
    virtual bool GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, int32_t topology,
                          DynamicVBOChunkHandle& handle);
    /// Ends the write with the counts written (at most those asked for); quads become triangles here.
    virtual void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t verticesWritten, uint32_t indicesWritten);
    /// Draws the released chunk; nothing for a chunk without vertices, or indexed without indices.
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, const VertexChannelMap& channels, uint32_t channelMask,
                           VertexDeclaration* declaration, const DynamicVBODrawParams* params);
    virtual void NewFrame(int frameIndex);
    virtual const DynamicVBOChunkInfo* GetChunkInfo(const DynamicVBOChunkHandle&) const { return &m_Info; }

    DynamicVBOChunkHandle AllocateChunkHandle();
    /// Whether a chunk was handed out and not released yet.
    bool IsChunkInProgress() const { return m_ChunkInProgress; }

protected:
    virtual void* AcquireVertexMemory(size_t bytes) = 0;
    virtual uint16_t* AcquireIndexMemory(size_t count) = 0;
    /// Draws the chunk's range with its topology (quads already turned into indexed triangles).
    virtual void DrawChunkInternal(const VertexChannelMap& channels, VertexDeclaration* declaration,
                                   const DynamicVBODrawParams& params, int32_t topology) = 0;
    /// Ends the writes of the chunk: `vertexBytes` and `indexCount` were written.
    virtual void ReleaseBuffers(size_t vertexBytes, size_t indexCount) = 0;

    DynamicVBOChunkInfo m_Info;
    std::vector<uint16_t> m_QuadIndices; ///< triangle indices of a quad chunk, made at release
    bool m_ChunkInProgress = false;
    bool m_CreatedOffMainThread = false;
    bool m_ConvertsQuads = true;
    int32_t m_Frame = 0;
    std::atomic<int32_t> m_NextId{0};
};

/// Lets the device's asynchronous buffer-write jobs take their shared chunk from dynamic VBOs.
void InstallDynamicVBOAsyncHooks();
