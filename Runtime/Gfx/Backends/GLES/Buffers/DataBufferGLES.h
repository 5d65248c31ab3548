// DataBufferGLES: one GL buffer object with its usage kind, size and the pool frames in which it was
// allocated, written and last used by the GPU. Ranges past the buffer are refused before GL sees them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Gfx/Backends/GLES/Dispatch/GLHeaders.h"

class DataBufferPoolGLES;
class GLDispatchGLES;

/// Usage kinds 0..10 (0..3 vertex, 4..6 index, 9 compute).
inline constexpr int kDataBufferUsageCount = 11;
/// Frames the GPU may still read a buffer after the frame that last used it.
inline constexpr int kDataBufferGPUFrames = 3;

/// The GL usage hint of a kind (GL_DYNAMIC_DRAW outside 0..10).
GLenum DataBufferUsageHint(int usage);
/// The engine buffer target a kind binds to on `dispatch`'s context (kind 1's outside 0..10).
int DataBufferTarget(const GLDispatchGLES& dispatch, int usage);

class DataBufferGLES
{
public:
    /// A kind outside 0..10 prints "ERROR: Invalid DataBufferGLES usage: %d" and is kept as kind 1 (the
    /// dynamic vertex kind: its hint, target and pool). With `clear` the storage is allocated and zeroed.
    DataBufferGLES(DataBufferPoolGLES& pool, int size, int usage, bool clear);
    ~DataBufferGLES();
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;

    void Allocate(int size, const void* data);
    void EnsureSize(int size);
    /// Writes `size` bytes at `offset`; a range outside the buffer is refused (logged).
    bool Upload(int offset, int size, const void* data);
    /// Null (logged) for a range outside the buffer.
    void* Map(int offset, int size, GLbitfield access);
    void FlushMapped(int offset, int size);
    void Unmap();
    /// Copies from `src`; ranges outside either buffer are refused (logged).
    bool CopyFrom(const DataBufferGLES& src, int srcOffset, int dstOffset, int size);
    void MarkWritten();
    void MarkUsedByGPU();
    /// True until more than kDataBufferGPUFrames frames of the pool have ended since the last GPU use.
    bool IsInUseByGPU() const;
    /// Hands the buffer back to the pool.
    void Release();

    GLuint GetBuffer() const { return m_Buffer; }
    int GetSize() const { return m_Size; }
    int GetUsage() const { return m_Usage; }
    GLenum GetHint() const { return m_Hint; }
    bool IsAllocated() const { return m_Allocated; }
    int GetAllocationFrame() const { return m_AllocationFrame; }
    int GetWriteFrame() const { return m_WriteFrame; }
    int GetGPUFrame() const { return m_GPUFrame; }
    /// Forgets the GL name without deleting it (the context is gone).
    void ForgetName() { m_Buffer = 0; }

private:
    bool RangeValid(int offset, int size, const char* what) const;
    int Target() const;

    DataBufferPoolGLES* m_Pool;
    GLuint m_Buffer = 0;
    int m_Size;
    int m_Usage;
    GLenum m_Hint;
    bool m_Allocated = false;
    bool m_ReadMapping = false;
    int m_AllocationFrame = 0;
    int m_WriteFrame = 0;
    int m_GPUFrame = 0;
};
