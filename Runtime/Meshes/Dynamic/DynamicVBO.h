// DynamicVBO: vertex and index memory for geometry built every frame. A caller acquires a chunk, writes it,
// commits it with the counts it wrote and submits it (whole or by ranges) within the frame; quads become
// triangles on devices that cannot draw them. Chunks are stamped with the frame and recycled when the player
// loop advances the frame. Implementations provide the memory and the draw.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Gfx/Core/Device/VertexDeclaration.h"

class GfxBuffer;
class VertexChannelMap;
class VertexDeclaration;

/// One chunk as its caller holds it; keep it across frames with id -1 at first.
struct DynamicVBOChunkHandle
{
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    int32_t id = -1;   ///< -1: no chunk yet
    int32_t frame = 0; ///< the frame masked to 31 bits; bit 31 set for chunks of a render-thread-owned buffer
};

/// A part of a committed chunk to draw: offsets in bytes.
struct DynamicVBODrawParams
{
    int32_t stride;
    int32_t firstVertex; ///< byte offset
    int32_t vertexCount;
    int32_t firstIndex; ///< byte offset
    int32_t indexCount;
};

/// What the implementation keeps of one chunk.
struct DynamicVBOChunkRecord
{
    uint8_t indexed = 0;
    uint32_t stride = 0;
    uint32_t vertexCount = 0; ///< the maximum until committed, then the count written
    uint32_t indexCount = 0;
    int32_t topology = -1;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t vertexByteOffset = 0;
    uint32_t indexByteOffset = 0;
};

class DynamicVBO
{
public:
    using ChunkHandle = DynamicVBOChunkHandle;
    using ChunkRecord = DynamicVBOChunkRecord;

    DynamicVBO();
    virtual ~DynamicVBO() = default;

    /// Memory for `maxVertices` vertices of `stride` bytes and `maxIndices` 16-bit indices; an outdated handle
    /// gets a new id. False (both pointers null) when memory cannot be had, another chunk is still being
    /// written or the counts pass what 16-bit indices reach.
    virtual bool AcquireChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int32_t topology,
                              ChunkHandle& handle);
    /// Ends the write with the counts written (counts above the maxima are logged and cut to them); quads
    /// become triangles here.
    virtual void CommitChunk(ChunkHandle& handle, uint32_t vertices, uint32_t indices);
    /// Draws the committed chunk, or the part `range` names; nothing for a chunk without vertices, or
    /// indexed without indices, or one from an earlier frame.
    virtual void SubmitChunk(const ChunkHandle& handle, const VertexChannelMap& pass, uint32_t channelMask,
                             VertexDeclaration* declaration, const DynamicVBODrawParams* range = nullptr);
    /// End-of-frame recycling.
    virtual void AdvanceFrame(int frameNumber);
    /// The record of a handle's chunk (made with `create`).
    virtual ChunkRecord* LookupChunkRecord(const ChunkHandle& handle, bool create);
    virtual void* AllocateVertexMemory(size_t bytes, ChunkHandle& handle) = 0;
    virtual void* AllocateIndexMemory(size_t bytes, ChunkHandle& handle) = 0;
    virtual void SubmitChunkToDevice(const ChunkHandle& handle, const VertexChannelMap& pass, uint32_t channelMask,
                                     VertexDeclaration* declaration, const DrawBuffersRange& range,
                                     uint32_t stride) = 0;
    virtual void CommitChunkToDevice(ChunkHandle& handle, uint32_t vertices, uint32_t indices) = 0;

    /// False for id -1 and for a main-thread handle of an earlier frame.
    bool IsHandleValid(const ChunkHandle& handle) const;
    /// Whether a chunk was acquired and not committed yet.
    bool IsChunkInProgress() const { return m_ChunkInProgress; }
    /// The result of the last acquisition.
    bool WasChunkAcquired() const { return m_ChunkAcquired; }
    bool IsRenderThreadOwned() const { return m_RenderThreadOwned; }

protected:
    /// Gives the handle a fresh id and stamp when it has none or is from an earlier frame.
    void RenewHandle(ChunkHandle& handle);

    std::vector<uint16_t> m_QuadStaging; ///< the quad indices a caller writes before conversion
    ChunkRecord m_FallbackRecord;        ///< for implementations that keep no records
    bool m_ChunkAcquired = false;
    bool m_ChunkInProgress = false;
    bool m_RenderThreadOwned = false;
    int32_t m_RenderThreadChunkCounter = 0;
};

/// Ends the frame for every dynamic VBO: resets the per-frame chunk ids and advances the frame counter;
/// returns the frame that ended (the player loop hands it to the device's end-of-frame maintenance).
int32_t AdvanceDynamicVBOFrame();
/// The current frame number (31 bits).
int32_t GetDynamicVBOFrame();

/// Lets the device's asynchronous buffer-write jobs take their shared chunk from dynamic VBOs.
void InstallDynamicVBOAsyncHooks();
