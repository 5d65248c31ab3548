// DrawBufferGLES: an engine index or vertex buffer on GL. It holds at most one pooled data buffer and takes
// a fresh one whenever the GPU may still read the old one; writes go through a mapped range or a staging
// array uploaded when the write ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Gfx/Core/Device/GfxBuffer.h"

class DataBufferGLES;

/// The data-buffer usage kind of a buffer mode.
int IndexBufferUsageKindGLES(GfxBufferMode mode);
int VertexBufferUsageKindGLES(GfxBufferMode mode);

template <typename Base> class DrawBufferGLES : public Base
{
public:
    DrawBufferGLES();
    ~DrawBufferGLES() override;

    void Update(GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data);
    /// A writable range of `size` bytes (0: the whole buffer) at `offset`; null (logged) for a range past
    /// the buffer's end or a streaming buffer that UpdateBuffer never sized.
    void* BeginWrite(size_t offset, size_t size);
    void EndWrite(size_t written);

    DataBufferGLES* GetDataBuffer() const { return m_DataBuffer; }
    int GetUsageKind() const { return m_UsageKind; }
    /// The CPU copy kept between writes (empty when none).
    const std::vector<uint8_t>& GetStaging() const { return m_Staging; }

private:
    bool EnsureDataBuffer(size_t size);
    int UsageKind(GfxBufferMode mode) const;

    DataBufferGLES* m_DataBuffer = nullptr;
    int m_UsageKind;
    std::vector<uint8_t> m_Staging;
    bool m_Mapped = false;
    bool m_Writing = false;
    size_t m_WriteOffset = 0;
    size_t m_WriteSize = 0;
};

using IndexBufferGLES = DrawBufferGLES<IndexBuffer>;
using VertexBufferGLES = DrawBufferGLES<VertexBuffer>;

/// The GL buffer name of an engine buffer made by the GL device; 0 when it has no storage.
unsigned GetDrawBufferNameGLES(const GfxBuffer* buffer);
/// The pooled data buffer of an engine buffer made by the GL device; null when none.
DataBufferGLES* GetDrawBufferDataGLES(const GfxBuffer* buffer);
