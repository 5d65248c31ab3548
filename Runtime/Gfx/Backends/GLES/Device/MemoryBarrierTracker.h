// MemoryBarrierTracker: when GL memory barriers are due. Writes by random-write passes carry a stamp; each
// barrier type remembers the stamp at which it was last issued, so a read after a write gets one barrier,
// either at once or with the next barrier pass. Plain bookkeeping: the caller issues the GL calls.
#pragma once

#include <cstdint>

/// Barrier types, in the order of their GL bits (`GLConstantTablesGLES::memoryBarrier`).
enum MemoryBarrierType
{
    kBarrierVertexAttribArray = 0,
    kBarrierElementArray,
    kBarrierUniform,
    kBarrierTextureFetch,
    kBarrierShaderImageAccess,
    kBarrierCommand,
    kBarrierPixelBuffer,
    kBarrierTextureUpdate,
    kBarrierBufferUpdate,
    kBarrierFramebuffer,
    kBarrierTransformFeedback,
    kBarrierAtomicCounter,
    kBarrierShaderStorage,
    kMemoryBarrierTypeCount
};

/// The GL bits a barrier pass before a draw may issue.
inline constexpr uint32_t kDrawBarrierBits = 0x3C2F;

class MemoryBarrierTracker
{
public:
    /// Counter 1, nothing issued, nothing pending, the draw's types allowed.
    void Reset();
    /// The GL bit to issue now for a read of type `type` of a resource written at `stamp`, 0 when none is due;
    /// a due barrier counts as issued.
    uint32_t Require(int64_t stamp, MemoryBarrierType type);
    /// Defers the barrier of a read of type `type` to the next pass when the resource was written at `stamp`
    /// after the type's last barrier.
    void AddPending(int64_t stamp, MemoryBarrierType type);
    /// The GL bits a barrier pass issues now (pending and allowed), 0 when none; those types count as issued
    /// and the allowed types go back to the draw's. Nothing changes when nothing is pending.
    uint32_t TakePending();
    /// The stamp a random-write pass running now gives what it writes.
    int64_t NextWriteStamp() const { return m_Counter + 1; }
    void SetAllowed(uint32_t bits) { m_Allowed = bits; }
    uint32_t GetPending() const { return m_Pending; }
    int64_t GetIssueStamp(MemoryBarrierType type) const { return m_Issued[type]; }

private:
    int64_t m_Issued[kMemoryBarrierTypeCount] = {};
    int64_t m_Counter = 1;
    uint32_t m_Pending = 0;
    uint32_t m_Allowed = kDrawBarrierBits;
};
