// StripedPointerTracker: the pointer tracker of the general heap, locked per address stripe so that threads
// whose system heaps sit in different address ranges do not wait for each other.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/PointerTrackerTables.h"
#include "Runtime/Core/Threads/SpinLock.h"

/// The same four-level tables as PointerTracker (one bit per 16-byte granule, five region entries, the same
/// table sizes counted as overhead, every table freed as it empties), with one spin lock per stripe of 64 MiB
/// address ranges. A stripe's lock guards the level-2 tables below its level-1 entries and everything under
/// them; region entries and level-1 tables change only while every stripe lock is held. A level-1 table
/// whose last child goes leaves the overhead at once but stays in its entry (like the spare tables), so that
/// no stripe ever reads a freed one; it is freed when the entry is claimed for another region, or with the
/// tracker. Each stripe also carries its share of the owner's statistics, summed when read. Nothing is logged
/// while a lock is held: a region beyond the five entries is reported once the locks are released.
class StripedPointerTracker
{
public:
    static constexpr int kStripeCount = 64;
    static constexpr int kRegionCount = PointerTrackerTables::kRegionCount;

    /// One stripe's lock, statistics and spare tables, on cache lines of its own.
    struct alignas(64) Stripe
    {
        SpinLock lock;
        /// Written under `lock` only; relaxed atomics so that the sums may be read without it.
        std::atomic<size_t> overhead{0}; ///< bytes of the tables this stripe created
        std::atomic<int64_t> count{0};   ///< the owner's blocks in this stripe
        std::atomic<size_t> used{0};     ///< the owner's bytes in this stripe
        std::atomic<size_t> peak{0};     ///< the highest `used` this stripe reached
        /// One emptied level-2, level-3 and leaf table kept for reuse (zeroed, not counted).
        void* spare[3] = {};

        template <class T> static void Add(std::atomic<T>& field, T value)
        {
            field.store(field.load(std::memory_order_relaxed) + value, std::memory_order_relaxed);
        }
        template <class T> static void Subtract(std::atomic<T>& field, T value)
        {
            field.store(field.load(std::memory_order_relaxed) - value, std::memory_order_relaxed);
        }
        /// One block of `size` bytes more; the stripe's peak follows.
        void CountBlock(size_t size)
        {
            Add<int64_t>(count, 1);
            const size_t now = used.load(std::memory_order_relaxed) + size;
            used.store(now, std::memory_order_relaxed);
            if (now > peak.load(std::memory_order_relaxed))
                peak.store(now, std::memory_order_relaxed);
        }
        /// One block of `size` bytes less.
        void UncountBlock(size_t size)
        {
            Add<int64_t>(count, -1);
            Subtract<size_t>(used, size);
        }
    };

    StripedPointerTracker() = default;
    ~StripedPointerTracker();
    StripedPointerTracker(const StripedPointerTracker&) = delete;
    StripedPointerTracker& operator=(const StripedPointerTracker&) = delete;

    /// Sets the bit of `block` and, on success, calls `record(stripe)` under the same lock. False when a
    /// table cannot be had (nothing is recorded then).
    template <class Record> bool Add(const void* block, Record&& record);
    /// Clears the bit of `block` and calls `forget(stripe)` under the same lock: always, or (with `onlyIfSet`)
    /// only when the bit was set. Answers whether the bit was set. Tables that empty are freed.
    template <class Forget> bool Remove(const void* block, bool onlyIfSet, Forget&& forget);
    /// Calls `update(stripe)` under the lock of `block`'s stripe.
    template <class Update> void WithStripe(const void* block, Update&& update)
    {
        Stripe& stripe = StripeOf(reinterpret_cast<uintptr_t>(block));
        SpinLockGuard lock(stripe.lock);
        update(stripe);
    }
    /// Whether the bit of `block`'s granule is set.
    bool Contains(const void* block) const;

    /// Sums of the stripes' statistics.
    size_t OverheadSum() const;
    int64_t CountSum() const;
    size_t UsedSum() const;
    size_t PeakSum() const;

private:
    using Level1 = PointerTrackerTables::Level1;
    using Region = PointerTrackerTables::Region;

    enum class AddResult
    {
        kAdded,
        kFailed,
        kNeedsLevel1,
    };

    static int StripeIndex(uintptr_t address);
    Stripe& StripeOf(uintptr_t address) const { return m_Stripes[StripeIndex(address)]; }
    void LockAll() const;
    void UnlockAll() const;
    /// Logs the regions beyond the five entries claimed since the last call; no lock may be held.
    void ReportNewRegions();

    /// Every lock held: the entry of `high`, reclaiming one whose level-1 table has emptied if need be.
    Region* FindOrClaimRegion(uint32_t high);
    /// Stripe lock held: sets the bit below an existing level-1 table.
    AddResult AddBelowLevel1(uintptr_t address, Stripe& stripe);
    /// Every lock held: claims the region and its level-1 table, then sets the bit.
    bool AddWithRegion(uintptr_t address, Stripe& stripe);
    /// Stripe lock held: clears the bit; true when it was set.
    bool ClearLocked(uintptr_t address, Stripe& stripe);

    mutable Stripe m_Stripes[kStripeCount];
    PointerTrackerTables::RegionSet m_Regions;
    void* m_SpareLevel1 = nullptr;
};

template <class Record> bool StripedPointerTracker::Add(const void* block, Record&& record)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(block);
    Stripe& stripe = StripeOf(address);
    {
        SpinLockGuard lock(stripe.lock);
        const AddResult result = AddBelowLevel1(address, stripe);
        if (result == AddResult::kFailed)
            return false;
        if (result == AddResult::kAdded)
        {
            record(stripe);
            return true;
        }
    }
    // A region or level-1 table is missing: those change with every stripe held.
    LockAll();
    const bool added = AddWithRegion(address, stripe);
    if (added)
        record(stripe);
    UnlockAll();
    ReportNewRegions();
    return added;
}

template <class Forget> bool StripedPointerTracker::Remove(const void* block, bool onlyIfSet, Forget&& forget)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(block);
    Stripe& stripe = StripeOf(address);
    SpinLockGuard lock(stripe.lock);
    const bool wasSet = ClearLocked(address, stripe);
    if (wasSet || !onlyIfSet)
        forget(stripe);
    return wasSet;
}
