// The buffer pool: acquisition by size, the four-frame GPU wait and the idle trim.
#include "Runtime/Gfx/Backends/GLES/Buffers/DataBufferPoolGLES.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDispatchGLES.h"

namespace
{
// Recycles GL buffers between users. Acquire takes a fitting free buffer or makes a new one; Put
// files a returned buffer as free, or as pending while the GPU may still read it. EndFrame
// advances the frame count that those decisions rest on, so it has to run once per frame for
// pending buffers to come free. The pool owns the buffers it holds, while an acquired one belongs
// to its user until released.
DataBufferPoolGLES* g_Pool = nullptr;
} // namespace

DataBufferPoolGLES& DataBufferPoolGLES::Get()
{
    if (g_Pool == nullptr)
        g_Pool = new DataBufferPoolGLES;
    return *g_Pool;
}

DataBufferPoolGLES* DataBufferPoolGLES::GetIfExists()
{
    return g_Pool;
}

DataBufferPoolGLES::~DataBufferPoolGLES()
{
    for (DataBufferGLES* buffer : m_Pending)
        QuarnDelete(buffer, kMemGfxDevice);
    for (auto& kind : m_Free)
        for (auto& entry : kind)
            QuarnDelete(entry.second, kMemGfxDevice);
}

size_t DataBufferPoolGLES::GetFreeCount(int usage) const
{
    return uint32_t(usage) < uint32_t(kDataBufferUsageCount) ? m_Free[usage].size() : 0;
}

DataBufferGLES* DataBufferPoolGLES::Acquire(int size, int usage, bool clear)
{
    if (uint32_t(usage) < uint32_t(kDataBufferUsageCount))
    {
        auto& kind = m_Free[usage];
        const auto found = kind.lower_bound(size);
        // lower_bound finds the smallest free buffer that is large enough, and the strict limit
        // keeps waste below double: a request for 1000 bytes takes 1000 to 1999. A request for 0
        // never matches. The 64-bit product cannot overflow.
        if (found != kind.end() && int64_t(found->first) < 2 * int64_t(size))
        {
            DataBufferGLES* buffer = found->second;
            kind.erase(found);
            if (clear)
                if (GLDispatchGLES* dispatch = GetCurrentGLDispatch())
                    dispatch->ClearBufferRange(buffer->GetBuffer(), DataBufferTarget(*dispatch, usage), 0,
                                               buffer->GetSize());
            // The buffer keeps its real size, which can exceed the request, and its old contents
            // unless cleared.
            return buffer;
        }
    }
    return QUARN_NEW(DataBufferGLES, kMemGfxDevice)(*this, size, usage, clear);
}

void DataBufferPoolGLES::Hold(DataBufferGLES* buffer)
{
    // The size is the map key, so a held buffer must not be resized.
    m_Free[buffer->GetUsage()].emplace(buffer->GetSize(), buffer);
}

void DataBufferPoolGLES::Put(DataBufferGLES* buffer)
{
    if (!buffer->IsInUseByGPU())
        Hold(buffer);
    else
        m_Pending.push_back(buffer);
}

void DataBufferPoolGLES::EndFrame()
{
    ++m_Frame;
    for (size_t i = 0; i < m_Pending.size();)
    {
        if (!m_Pending[i]->IsInUseByGPU())
        {
            Hold(m_Pending[i]);
            // The last entry fills the gap and i stays put, so the moved buffer is tested next.
            m_Pending[i] = m_Pending.back();
            m_Pending.pop_back();
        }
        else
            ++i;
    }
    if (m_Frame % 10 != 0)
        return;
    for (auto& kind : m_Free)
        for (auto entry = kind.begin(); entry != kind.end();)
        {
            DataBufferGLES* buffer = entry->second;
            const float idle = float(m_Frame - buffer->GetGPUFrame());
            // Size adds up to 50 frames of age: a tiny buffer goes after about 59 idle frames, one
            // of 600000 bytes after 9, each at the next tenth frame.
            if (idle + std::min(float(buffer->GetSize()) * 0.00016666666f, 50.0f) >= 59.0f)
            {
                QuarnDelete(buffer, kMemGfxDevice);
                entry = kind.erase(entry);
            }
            else
                ++entry;
        }
}

void DataBufferPoolGLES::DropAll()
{
    for (DataBufferGLES* buffer : m_Pending)
    {
        // The name must be cleared first, or the buffer's destructor would try to delete it in GL.
        buffer->ForgetName();
        QuarnDelete(buffer, kMemGfxDevice);
    }
    m_Pending.clear();
    for (auto& kind : m_Free)
    {
        for (auto& entry : kind)
        {
            entry.second->ForgetName();
            QuarnDelete(entry.second, kMemGfxDevice);
        }
        kind.clear();
    }
}

void DataBufferPoolGLES::Shutdown()
{
    delete g_Pool;
    // Cleared so that a later Get builds a new pool, counting frames from 0.
    g_Pool = nullptr;
}
