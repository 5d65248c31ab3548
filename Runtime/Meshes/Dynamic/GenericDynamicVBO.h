// GenericDynamicVBO: the real devices' dynamic VBO over two device buffers. In streaming mode (2) chunks
// follow each other through vertex and index areas of fixed budgets that are renewed when full; in mode 1
// every chunk sizes the buffers for itself.
#pragma once

#include "Runtime/Meshes/Dynamic/DynamicVBO.h"

class GfxDevice;
class GfxBuffer;

class GenericDynamicVBO : public DynamicVBO
{
public:
    GenericDynamicVBO(GfxDevice& device, GfxBufferMode mode, size_t vertexBytes, size_t indexBytes);
    ~GenericDynamicVBO() override;

    GfxBuffer* GetVertexBuffer() const { return m_Vertices; }
    GfxBuffer* GetIndexBuffer() const { return m_Indices; }

protected:
    void* AcquireVertexMemory(size_t bytes) override;
    uint16_t* AcquireIndexMemory(size_t count) override;
    void DrawChunkInternal(const VertexChannelMap& channels, VertexDeclaration* declaration,
                           const DynamicVBODrawParams& params, int32_t topology) override;
    void ReleaseBuffers(size_t vertexBytes, size_t indexCount) override;

private:
    /// Where a write of `bytes` starts in a buffer of `capacity` with `used` bytes taken, renewing the storage
    /// when the write does not fit.
    size_t Reserve(GfxBuffer* buffer, size_t& capacity, size_t& used, size_t budget, size_t bytes, size_t align);

    GfxDevice& m_Device;
    GfxBufferMode m_Mode;
    size_t m_VertexBudget;
    size_t m_IndexBudget;
    GfxBuffer* m_Vertices = nullptr;
    GfxBuffer* m_Indices = nullptr;
    size_t m_VertexCapacity = 0;
    size_t m_IndexCapacity = 0;
    size_t m_VertexUsed = 0;
    size_t m_IndexUsed = 0;
    size_t m_ChunkVertexOffset = 0; ///< where the chunk's vertices start
    size_t m_ChunkIndexOffset = 0;  ///< bytes
    bool m_VerticesOpen = false;
    bool m_IndicesOpen = false;
};
