#include "Runtime/Core/Allocator/ThreadStatSlot.h"

#include <atomic>

namespace ThreadStatSlot
{
namespace
{
static_assert(kExclusiveCount == 64, "one bit per exclusive slot");
std::atomic<uint64_t> g_TakenSlots{0};

/// Gives the thread's slot back when the thread ends; later statistics of that thread use the shared slot.
struct SlotRelease
{
    int slot = kShared;
    ~SlotRelease()
    {
        Detail::t_Slot = kShared;
        if (slot != kShared)
            g_TakenSlots.fetch_and(~(uint64_t(1) << slot), std::memory_order_release);
    }
};
} // namespace

constinit thread_local int Detail::t_Slot = Detail::kUnassigned;

int Detail::Assign()
{
    // The releasing thread's writes to the slot's counters happen before the next owner's (release/acquire on
    // the taken set), so one thread at a time writes an exclusive slot.
    uint64_t taken = g_TakenSlots.load(std::memory_order_relaxed);
    int slot = kShared;
    while (~taken != 0)
    {
        const int free = __builtin_ctzll(~taken);
        if (g_TakenSlots.compare_exchange_weak(taken, taken | (uint64_t(1) << free), std::memory_order_acquire,
                                               std::memory_order_relaxed))
        {
            slot = free;
            break;
        }
    }
    static thread_local SlotRelease s_Release;
    s_Release.slot = slot;
    t_Slot = slot;
    return slot;
}
} // namespace ThreadStatSlot
