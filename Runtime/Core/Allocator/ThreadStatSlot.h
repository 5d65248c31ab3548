// ThreadStatSlot: a small process-wide number per thread, so that allocators can keep per-thread statistics
// that only their own thread writes.
#pragma once

#include <cstdint>

namespace ThreadStatSlot
{
/// Slots handed to one thread each.
constexpr int kExclusiveCount = 64;
/// The slot of every thread beyond those, and of a thread whose slot was already given back at its exit:
/// shared, so changed only by atomic read-modify-write operations.
constexpr int kShared = kExclusiveCount;
/// Slots an allocator keeps: the exclusive ones and the shared one.
constexpr int kCount = kExclusiveCount + 1;

namespace Detail
{
inline constexpr int kUnassigned = -1;
extern constinit thread_local int t_Slot;
int Assign();
} // namespace Detail

/// The calling thread's slot, taken on its first call and given back when the thread ends.
inline int Current()
{
    const int slot = Detail::t_Slot;
    return slot != Detail::kUnassigned ? slot : Detail::Assign();
}
} // namespace ThreadStatSlot
