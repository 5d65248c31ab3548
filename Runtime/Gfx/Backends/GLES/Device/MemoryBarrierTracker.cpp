// The bookkeeping of GL memory barriers.
#include "Runtime/Gfx/Backends/GLES/Device/MemoryBarrierTracker.h"

#include "Runtime/Gfx/Backends/GLES/Dispatch/GLEnumTables.h"

static_assert(sizeof(GLConstantTablesGLES::memoryBarrier) / sizeof(GLbitfield) == kMemoryBarrierTypeCount);

namespace
{
uint32_t BitOf(int type)
{
    return GetGLConstantTables().memoryBarrier[type];
}
} // namespace

void MemoryBarrierTracker::Reset()
{
    *this = MemoryBarrierTracker();
}

uint32_t MemoryBarrierTracker::Require(int64_t stamp, MemoryBarrierType type)
{
    if (type < 0 || type >= kMemoryBarrierTypeCount || m_Issued[type] >= stamp)
        return 0;
    // The issue stamp is the advanced counter: every write stamped before now (counter + 1 at most) is
    // covered, every later one is above it.
    m_Issued[type] = ++m_Counter;
    m_Pending &= ~BitOf(type);
    return BitOf(type);
}

void MemoryBarrierTracker::AddPending(int64_t stamp, MemoryBarrierType type)
{
    if (type >= 0 && type < kMemoryBarrierTypeCount && stamp > m_Issued[type])
        m_Pending |= BitOf(type);
}

uint32_t MemoryBarrierTracker::TakePending()
{
    if (m_Pending == 0)
        return 0;
    const uint32_t issued = m_Pending & m_Allowed;
    ++m_Counter;
    for (int type = 0; type < kMemoryBarrierTypeCount; ++type)
        if ((issued & BitOf(type)) != 0)
            m_Issued[type] = m_Counter;
    m_Pending &= ~issued;
    m_Allowed = kDrawBarrierBits;
    return issued;
}
