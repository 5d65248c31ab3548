// DataBufferPoolGLES: the process-wide recycler of GL buffers. A released buffer the GPU may still read waits
// four frames; free buffers are reused when at most twice the requested size and deleted after an idle time
// that shrinks with their size (checked every tenth frame).
#pragma once

#include <map>
#include <vector>

#include "Runtime/Gfx/Backends/GLES/Buffers/DataBufferGLES.h"

class DataBufferPoolGLES
{
public:
    /// The pool, created on first call.
    static DataBufferPoolGLES& Get();
    /// The pool when it exists, else null.
    static DataBufferPoolGLES* GetIfExists();

    DataBufferGLES* Acquire(int size, int usage, bool clear);
    void EndFrame();
    /// The GL context is gone: destroys every held buffer without deleting GL names.
    void DropAll();
    /// Destroys every held buffer (deleting GL names) and the pool.
    static void Shutdown();

    int GetFrame() const { return m_Frame; }
    /// Buffers waiting for the GPU, and free buffers of a kind.
    size_t GetPendingCount() const { return m_Pending.size(); }
    size_t GetFreeCount(int usage) const;

private:
    friend class DataBufferGLES;
    DataBufferPoolGLES() = default;
    ~DataBufferPoolGLES();
    void Put(DataBufferGLES* buffer);
    void Hold(DataBufferGLES* buffer);

    int m_Frame = 0;
    std::vector<DataBufferGLES*> m_Pending;
    std::multimap<int, DataBufferGLES*> m_Free[kDataBufferUsageCount];
};
