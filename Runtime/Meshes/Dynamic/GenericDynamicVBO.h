// GenericDynamicVBO: the real devices' dynamic VBO over arrays of device buffers. In mode 2 the chunks of a
// frame follow each other through large buffers that grow in powers of two and are reused every frame; in
// mode 1 every chunk takes a buffer of its own, sized exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Meshes/Dynamic/DynamicVBO.h"

class GfxDevice;

class GenericDynamicVBO : public DynamicVBO
{
public:
    GenericDynamicVBO(GfxDevice& device, GfxBufferMode mode, uint32_t minVertexBytes, uint32_t minIndexBytes);
    ~GenericDynamicVBO() override;

    ChunkRecord* LookupChunkRecord(const ChunkHandle& handle, bool create) override;
    void* AllocateVertexMemory(size_t bytes, ChunkHandle& handle) override;
    void* AllocateIndexMemory(size_t bytes, ChunkHandle& handle) override;
    void SubmitChunkToDevice(const ChunkHandle& handle, const VertexChannelMap& pass, uint32_t channelMask,
                             VertexDeclaration* declaration, const DrawBuffersRange& range, uint32_t stride) override;
    void CommitChunkToDevice(ChunkHandle& handle, uint32_t vertices, uint32_t indices) override;
    void AdvanceFrame(int frameNumber) override;

    size_t GetVertexBufferCount() const { return m_VertexBuffers.size(); }
    GfxBuffer* GetVertexBuffer(size_t index) const { return m_VertexBuffers[index]; }
    GfxBuffer* GetIndexBuffer(size_t index) const { return m_IndexBuffers[index]; }
    uint32_t GetVertexWriteOffset() const { return m_VertexOffset; }

private:
    /// Picks the buffer and offset for `bytes` (aligned to `align`), sizes it and maps the range; null on
    /// failure.
    void* Allocate(std::vector<GfxBuffer*>& buffers, int64_t& current, uint32_t& offset, uint32_t minimum,
                   size_t bytes, uint32_t align, bool vertices, GfxBuffer*& used);

    GfxDevice& m_Device;
    GfxBufferMode m_Mode;
    std::vector<GfxBuffer*> m_VertexBuffers;
    std::vector<GfxBuffer*> m_IndexBuffers;
    uint32_t m_VertexOffset = 0;
    uint32_t m_IndexOffset = 0;
    int64_t m_CurrentVertexBuffer = -1;
    int64_t m_CurrentIndexBuffer = -1;
    uint32_t m_MinVertexBytes;
    uint32_t m_MinIndexBytes;
    GfxBuffer* m_MappedVertices = nullptr;
    GfxBuffer* m_MappedIndices = nullptr;
};
