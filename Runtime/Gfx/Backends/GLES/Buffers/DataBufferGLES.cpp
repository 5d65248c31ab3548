// GL data buffers: allocation, uploads, mappings, copies and GPU-use stamps.
#include "Runtime/Gfx/Backends/GLES/Buffers/DataBufferGLES.h"

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Backends/GLES/Buffers/DataBufferPoolGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDispatchGLES.h"

namespace
{
// Wraps a GL buffer whose storage is created late: unless clearing is asked for, the constructor
// only records size and usage, and the first Upload, Map or CopyFrom allocates. Calls reach GL
// through the dispatch object that is current at that moment. Writes and GPU use are stamped with
// the pool's frame number, and the pool reads the GPU stamp to decide when a released buffer may
// be reused. The table below is indexed by usage kind.
constexpr GLenum kHints[kDataBufferUsageCount] = {GL_STATIC_DRAW,  GL_DYNAMIC_DRAW, GL_STREAM_DRAW, GL_STATIC_COPY,
                                                  GL_STATIC_DRAW,  GL_DYNAMIC_DRAW, GL_STREAM_DRAW, GL_STATIC_DRAW,
                                                  GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW};
constexpr int kFallbackUsage = 1;

GLDispatchGLES* Dispatch()
{
    GLDispatchGLES* dispatch = GetCurrentGLDispatch();
    if (dispatch == nullptr)
        ErrorString("DataBufferGLES: no GL dispatch object is current");
    return dispatch;
}
} // namespace

GLenum DataBufferUsageHint(int usage)
{
    // The unsigned cast turns negative kinds into huge values, so one comparison rejects both ends
    // of the range.
    return uint32_t(usage) < uint32_t(kDataBufferUsageCount) ? kHints[usage] : GL_DYNAMIC_DRAW;
}

int DataBufferTarget(const GLDispatchGLES& dispatch, int usage)
{
    if (uint32_t(usage) >= uint32_t(kDataBufferUsageCount))
        usage = kFallbackUsage;
    const GraphicsCapsGLES& caps = dispatch.GetCaps().gles;
    const bool own = caps.useOwnBufferTarget;
    const bool copy = caps.hasCopyBuffer;
    // Kinds 0..2 and 4..6 use their own vertex or index target when the caps ask for it or when
    // there is no copy target. Kind 5 with a copy target and no own-target flag gives the
    // copy-write target.
    if (usage <= 2)
        return own ? kGLArrayBuffer : (copy ? kGLCopyWriteBuffer : kGLArrayBuffer);
    if (usage >= 4 && usage <= 6)
        return own ? kGLElementArrayBuffer : (copy ? kGLCopyWriteBuffer : kGLElementArrayBuffer);
    return copy ? kGLCopyWriteBuffer : kGLArrayBuffer;
}

// A negative size is kept as 0. For a kind out of range the hint is already GL_DYNAMIC_DRAW, the
// same as kind 1's, so only m_Usage needs correcting in the body.
DataBufferGLES::DataBufferGLES(DataBufferPoolGLES& pool, int size, int usage, bool clear)
    : m_Pool(&pool), m_Size(size < 0 ? 0 : size), m_Usage(usage), m_Hint(DataBufferUsageHint(usage))
{
    if (uint32_t(usage) >= uint32_t(kDataBufferUsageCount))
    {
        ConsolePrintf("ERROR: Invalid DataBufferGLES usage: %d", usage);
        m_Usage = kFallbackUsage;
    }
    if (clear)
    {
        Allocate(m_Size, nullptr);
        if (GLDispatchGLES* dispatch = Dispatch())
            dispatch->ClearBufferRange(m_Buffer, Target(), 0, m_Size);
    }
}

DataBufferGLES::~DataBufferGLES()
{
    // After ForgetName the name is 0, so destroying the buffer makes no GL call.
    if (m_Buffer != 0 && m_Buffer != kGLDeletedName)
        if (GLDispatchGLES* dispatch = Dispatch())
            dispatch->DeleteBuffer(m_Buffer);
}

int DataBufferGLES::Target() const
{
    GLDispatchGLES* dispatch = GetCurrentGLDispatch();
    return dispatch != nullptr ? DataBufferTarget(*dispatch, m_Usage) : kGLArrayBuffer;
}

bool DataBufferGLES::RangeValid(int offset, int size, const char* what) const
{
    // Written with a subtraction so that large values cannot overflow. In a 100-byte buffer,
    // offset 90 takes 10 bytes but not 11; an empty range at offset 100 is valid.
    if (offset >= 0 && size >= 0 && offset <= m_Size && size <= m_Size - offset)
        return true;
    ErrorString(FormatString("DataBufferGLES::%s: range %d+%d is outside the buffer's %d bytes", what, offset, size,
                             m_Size));
    return false;
}

void DataBufferGLES::Allocate(int size, const void* data)
{
    GLDispatchGLES* dispatch = Dispatch();
    if (dispatch == nullptr || size < 0)
        return;
    // An existing name is kept and given new storage, so other holders of the name stay valid but
    // the old contents are replaced.
    if (m_Buffer != 0 && m_Buffer != kGLDeletedName)
        dispatch->BufferData(m_Buffer, Target(), size, data, m_Hint);
    else
        m_Buffer = dispatch->CreateBuffer(Target(), size, data, m_Hint);
    m_Size = size;
    m_AllocationFrame = m_Pool->GetFrame();
    m_Allocated = true;
}

void DataBufferGLES::EnsureSize(int size)
{
    // Storage that is large enough is left alone. Otherwise it is replaced without data, so
    // earlier contents do not survive growing.
    if (m_Allocated && m_Size >= size)
        return;
    Allocate(size, nullptr);
}

bool DataBufferGLES::Upload(int offset, int size, const void* data)
{
    if (!RangeValid(offset, size, "Upload"))
        return false;
    if (!m_Allocated)
    {
        // A first upload that covers the whole buffer hands its data to the allocation, which
        // saves a second call. A partial one needs storage of the full size first.
        if (offset == 0 && size == m_Size)
        {
            Allocate(size, data);
            m_WriteFrame = m_Pool->GetFrame();
            return true;
        }
        Allocate(m_Size, nullptr);
    }
    // Null data copies nothing, yet the write frame is still stamped.
    if (data != nullptr)
        if (GLDispatchGLES* dispatch = Dispatch())
            dispatch->BufferSubData(m_Buffer, Target(), offset, size, data);
    m_WriteFrame = m_Pool->GetFrame();
    return true;
}

void* DataBufferGLES::Map(int offset, int size, GLbitfield access)
{
    if (!RangeValid(offset, size, "Map"))
        return nullptr;
    if (!m_Allocated)
        Allocate(m_Size, nullptr);
    GLDispatchGLES* dispatch = Dispatch();
    if (dispatch == nullptr)
        return nullptr;
    // Remembered for Unmap, which has no access flags of its own: a mapping with read and no write
    // access does not count as a write.
    m_ReadMapping = (access & GL_MAP_READ_BIT) != 0 && (access & GL_MAP_WRITE_BIT) == 0;
    return dispatch->MapBufferRange(m_Buffer, Target(), offset, size, access);
}

void DataBufferGLES::FlushMapped(int offset, int size)
{
    if (!RangeValid(offset, size, "FlushMapped"))
        return;
    GLDispatchGLES* dispatch = Dispatch();
    if (dispatch != nullptr && dispatch->GetCaps().gles.hasMapBufferRange)
        dispatch->FlushMappedBufferRange(m_Buffer, Target(), offset, size);
}

void DataBufferGLES::Unmap()
{
    if (GLDispatchGLES* dispatch = Dispatch())
        dispatch->UnmapBuffer(m_Buffer, Target());
    if (!m_ReadMapping)
        m_WriteFrame = m_Pool->GetFrame();
}

bool DataBufferGLES::CopyFrom(const DataBufferGLES& src, int srcOffset, int dstOffset, int size)
{
    // Each range is checked against its own buffer before anything is allocated or copied.
    if (!src.RangeValid(srcOffset, size, "CopyFrom") || !RangeValid(dstOffset, size, "CopyFrom"))
        return false;
    if (!m_Allocated)
        Allocate(m_Size, nullptr);
    if (GLDispatchGLES* dispatch = Dispatch())
        dispatch->CopyBufferSubData(src.m_Buffer, m_Buffer, srcOffset, dstOffset, size);
    m_WriteFrame = m_Pool->GetFrame();
    return true;
}

void DataBufferGLES::MarkWritten()
{
    m_WriteFrame = m_Pool->GetFrame();
}

void DataBufferGLES::MarkUsedByGPU()
{
    m_GPUFrame = m_Pool->GetFrame();
}

bool DataBufferGLES::IsInUseByGPU() const
{
    // A buffer last used in frame 10 counts as in use through frame 13 and is free from frame 14.
    // The stamp starts at 0, so a buffer that was never used also counts as busy during the pool's
    // frames 0 to 3.
    return m_Pool->GetFrame() - m_GPUFrame <= kDataBufferGPUFrames;
}

void DataBufferGLES::Release()
{
    // The pool may reuse or destroy the buffer from here on, so the caller must drop its pointer.
    m_Pool->Put(this);
}
