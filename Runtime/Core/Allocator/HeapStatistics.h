// HeapStatistics: the used bytes, block count and peak of a heap, kept in per-thread slots.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/ThreadStatSlot.h"

/// Per-thread statistics of a heap: each thread writes only its own slot, so counting a block costs no
/// atomic read-modify-write and no shared cache line. Sums over the slots are exact. The peak is kept by
/// folding each slot's change into a shared total once it exceeds kFoldBytes either way, together with the
/// highest point the slot reached since its last fold: exact while one thread allocates and releases, and
/// otherwise within kFoldBytes per thread of the real peak, however much memory goes through.
class HeapStatistics
{
public:
    static constexpr int64_t kFoldBytes = 256 * 1024;

    void Count(size_t size) { Change(1, int64_t(size)); }
    void Uncount(size_t size) { Change(-1, -int64_t(size)); }

    size_t Used() const;
    int64_t Blocks() const;
    size_t Peak() const;

private:
    struct alignas(64) Slot
    {
        std::atomic<int64_t> count{0};
        std::atomic<int64_t> used{0};
        /// The used bytes at the last fold; the change since (used - foldedUsed) and the highest it reached
        /// meanwhile.
        std::atomic<int64_t> foldedUsed{0};
        std::atomic<int64_t> pendingPeak{0};
    };

    void Change(int64_t blocks, int64_t bytes)
    {
        const int index = ThreadStatSlot::Current();
        if (__builtin_expect(index == ThreadStatSlot::kShared, 0))
            return ChangeShared(blocks, bytes);
        Slot& slot = m_Slots[index];
        slot.count.store(slot.count.load(std::memory_order_relaxed) + blocks, std::memory_order_relaxed);
        const int64_t used = slot.used.load(std::memory_order_relaxed) + bytes;
        slot.used.store(used, std::memory_order_relaxed);
        const int64_t pending = used - slot.foldedUsed.load(std::memory_order_relaxed);
        if (pending > slot.pendingPeak.load(std::memory_order_relaxed))
            slot.pendingPeak.store(pending, std::memory_order_relaxed);
        if (__builtin_expect(pending >= kFoldBytes || pending <= -kFoldBytes, 0))
            Fold(slot);
    }
    void ChangeShared(int64_t blocks, int64_t bytes);
    void Fold(Slot& slot);
    void RaisePeak(int64_t value);

    Slot m_Slots[ThreadStatSlot::kCount];
    alignas(64) std::atomic<int64_t> m_Folded{0};
    std::atomic<int64_t> m_Peak{0};
};

inline void HeapStatistics::ChangeShared(int64_t blocks, int64_t bytes)
{
    Slot& slot = m_Slots[ThreadStatSlot::kShared];
    slot.count.fetch_add(blocks, std::memory_order_relaxed);
    slot.used.fetch_add(bytes, std::memory_order_relaxed);
    RaisePeak(m_Folded.fetch_add(bytes, std::memory_order_relaxed) + bytes);
}

inline void HeapStatistics::Fold(Slot& slot)
{
    const int64_t used = slot.used.load(std::memory_order_relaxed);
    const int64_t pending = used - slot.foldedUsed.load(std::memory_order_relaxed);
    const int64_t base = m_Folded.fetch_add(pending, std::memory_order_relaxed);
    RaisePeak(base + slot.pendingPeak.load(std::memory_order_relaxed));
    slot.foldedUsed.store(used, std::memory_order_relaxed);
    slot.pendingPeak.store(0, std::memory_order_relaxed);
}

inline void HeapStatistics::RaisePeak(int64_t value)
{
    int64_t peak = m_Peak.load(std::memory_order_relaxed);
    while (value > peak && !m_Peak.compare_exchange_weak(peak, value, std::memory_order_relaxed))
    {
    }
}

inline size_t HeapStatistics::Used() const
{
    int64_t total = 0;
    for (const Slot& slot : m_Slots)
        total += slot.used.load(std::memory_order_relaxed);
    return size_t(total);
}

inline int64_t HeapStatistics::Blocks() const
{
    int64_t total = 0;
    for (const Slot& slot : m_Slots)
        total += slot.count.load(std::memory_order_relaxed);
    return total;
}

inline size_t HeapStatistics::Peak() const
{
    int64_t peak = m_Peak.load(std::memory_order_relaxed);
    const int64_t folded = m_Folded.load(std::memory_order_relaxed);
    for (const Slot& slot : m_Slots)
    {
        const int64_t reached = folded + slot.pendingPeak.load(std::memory_order_relaxed);
        if (reached > peak)
            peak = reached;
    }
    const int64_t used = int64_t(Used());
    return size_t(used > peak ? used : peak);
}

