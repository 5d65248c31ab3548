/*
 * Gives engine index and vertex buffers their GL storage and carries CPU data into it. Update
 * records mode and size and uploads everything in one go, while BeginWrite and EndWrite form a
 * pair that shares one pending range, either mapped or staged. Apart from streaming maps, these
 * paths go through EnsureDataBuffer before touching storage. The lookup functions at the end pick
 * the template instance from the buffer's target.
 */
#include "Runtime/Gfx/Backends/GLES/Buffers/DrawBufferGLES.h"

#include <limits>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Backends/GLES/Buffers/DataBufferGLES.h"
#include "Runtime/Gfx/Backends/GLES/Buffers/DataBufferPoolGLES.h"

// Index kinds 4 to 6 are disjoint from the vertex kinds 0 to 3; modes 1, 3 and unknown values
// share kind 5.
int IndexBufferUsageKindGLES(GfxBufferMode mode)
{
    switch (mode)
    {
    case 0:
        return 4;
    case 2:
        return 6;
    default:
        return 5;
    }
}

int VertexBufferUsageKindGLES(GfxBufferMode mode)
{
    return mode >= 0 && mode <= 3 ? mode : 1;
}

template <typename Base> int DrawBufferGLES<Base>::UsageKind(GfxBufferMode mode) const
{
    return this->target == kGfxBufferTargetIndex ? IndexBufferUsageKindGLES(mode) : VertexBufferUsageKindGLES(mode);
}

// UsageKind reads the target held by the base, which is constructed first: mode 0 gives 4 for an
// index buffer and 0 for a vertex buffer.
template <typename Base> DrawBufferGLES<Base>::DrawBufferGLES() : m_UsageKind(UsageKind(0))
{
}

template <typename Base> DrawBufferGLES<Base>::~DrawBufferGLES()
{
    if (m_DataBuffer != nullptr)
        m_DataBuffer->Release();
}

template <typename Base> bool DrawBufferGLES<Base>::EnsureDataBuffer(size_t size)
{
    // Sizes are passed on as int, so larger ones stop here and the casts below cannot overflow.
    if (size > size_t(std::numeric_limits<int>::max()))
    {
        ErrorString(FormatString("GL buffer of %zu bytes refused.", size));
        return false;
    }
    // An idle 4096-byte buffer is reused for 1000 bytes, but a busy or smaller one is given back
    // first.
    if (m_DataBuffer != nullptr && (m_DataBuffer->GetSize() < int(size) || m_DataBuffer->IsInUseByGPU()))
    {
        m_DataBuffer->Release();
        m_DataBuffer = nullptr;
    }
    if (m_DataBuffer == nullptr)
        m_DataBuffer = DataBufferPoolGLES::Get().Acquire(int(size), m_UsageKind, false);
    if (m_DataBuffer != nullptr && m_UsageKind == 3)
        m_DataBuffer->EnsureSize(int(size));
    return m_DataBuffer != nullptr;
}

template <typename Base>
void DrawBufferGLES<Base>::Update(GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data)
{
    this->label = label;
    if (mode != this->mode)
    {
        this->mode = mode;
        m_UsageKind = UsageKind(mode);
        // The held buffer was acquired under the previous usage kind, so it cannot serve the new
        // mode.
        if (m_DataBuffer != nullptr)
        {
            m_DataBuffer->Release();
            m_DataBuffer = nullptr;
        }
    }
    this->size = size;
    if (size == 0 || !EnsureDataBuffer(size))
        return;
    m_DataBuffer->Upload(0, int(size), data);
}

template <typename Base> void* DrawBufferGLES<Base>::BeginWrite(size_t offset, size_t size)
{
    // Zero asks for the rest of the buffer: with 256 bytes and offset 64, size becomes 192.
    if (size == 0)
        size = this->size >= offset ? this->size - offset : 0;
    // Subtracting after the offset test avoids the wraparound that offset + size could suffer.
    if (size == 0 || offset > this->size || size > this->size - offset)
    {
        ErrorString(FormatString("GL buffer write of %zu bytes at %zu refused: the buffer holds %zu.", size, offset,
                                 this->size));
        return nullptr;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    m_Mapped = caps.gles.hasMapBufferRange;
    m_WriteOffset = offset;
    m_WriteSize = size;
    if (m_Mapped)
    {
        GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT;
        if (this->mode == 2)
        {
            // A streaming buffer is sized by UpdateBuffer; its range is written while earlier ranges are read.
            if (m_DataBuffer == nullptr)
            {
                ErrorString("GL streaming buffer written before UpdateBuffer gave it storage.");
                m_Mapped = false;
                return nullptr;
            }
            // An unsynchronized map does not wait for the GPU, so the caller must not overwrite a
            // range still being read.
            if (offset != 0)
                access |= GL_MAP_UNSYNCHRONIZED_BIT;
        }
        else if (!EnsureDataBuffer(this->size))
        {
            m_Mapped = false;
            return nullptr;
        }
        void* pointer = m_DataBuffer->Map(int(offset), int(size), access);
        m_Writing = pointer != nullptr;
        if (pointer == nullptr)
            m_Mapped = false;
        return pointer;
    }
    // Staging spans the whole buffer so that one offset is valid both here and in the GL storage.
    m_Staging.resize(this->size);
    m_Writing = true;
    return m_Staging.data() + offset;
}

template <typename Base> void DrawBufferGLES<Base>::EndWrite(size_t written)
{
    if (!m_Writing)
        return;
    m_Writing = false;
    if (written > m_WriteSize)
        written = m_WriteSize;
    if (m_Mapped)
    {
        // The flush offset counts from the start of the mapped range, so it is 0 even when
        // m_WriteOffset is not.
        m_DataBuffer->FlushMapped(0, int(written));
        m_DataBuffer->Unmap();
        m_Mapped = false;
        return;
    }
    if (EnsureDataBuffer(m_WriteOffset + written))
        m_DataBuffer->Upload(int(m_WriteOffset), int(written), m_Staging.data() + m_WriteOffset);
    // Swapping with an empty vector frees the memory, whereas clear would keep the capacity.
    if (this->mode == 0)
        std::vector<uint8_t>().swap(m_Staging);
}

template class DrawBufferGLES<IndexBuffer>;
template class DrawBufferGLES<VertexBuffer>;

DataBufferGLES* GetDrawBufferDataGLES(const GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return nullptr;
    return buffer->target == kGfxBufferTargetIndex ? static_cast<const IndexBufferGLES*>(buffer)->GetDataBuffer()
                                                   : static_cast<const VertexBufferGLES*>(buffer)->GetDataBuffer();
}

unsigned GetDrawBufferNameGLES(const GfxBuffer* buffer)
{
    const DataBufferGLES* data = GetDrawBufferDataGLES(buffer);
    return data != nullptr ? data->GetBuffer() : 0;
}
