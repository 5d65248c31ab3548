// PointerTracker: one bit per 16-byte granule of address space, marking the blocks an allocator handed out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/PointerTrackerTables.h"
#include "Runtime/Core/Threads/Mutex.h"

/// Records block addresses in a four-level table per 4 GiB region, so that ownership is a fixed number of
/// indexed loads. Tables come from the low-level allocator; their sizes are added to / removed from the
/// owner's overhead counter passed to Add and Remove. Not thread-safe: the owner serialises the calls.
class PointerTracker
{
public:
    static constexpr int kRegionCount = PointerTrackerTables::kRegionCount;

    PointerTracker() = default;
    ~PointerTracker();
    PointerTracker(const PointerTracker&) = delete;
    PointerTracker& operator=(const PointerTracker&) = delete;

    /// Sets the bit of `block`; false when a table cannot be had. Regions beyond the five entries (a heap spread
    /// over more than 16 GiB of address space) are kept in an overflow list, so that their blocks are still
    /// recognised, and counted for TakeNewRegions.
    bool Add(const void* block, size_t& overhead);
    /// Add under `mutex`, then, with the mutex released, the report of any region beyond the five entries
    /// (the report may allocate from the allocator that owns the tracker).
    bool AddUnder(Mutex& mutex, const void* block, size_t& overhead)
    {
        bool added;
        uint32_t newRegions;
        {
            AutoLock lock(mutex);
            added = Add(block, overhead);
            newRegions = TakeNewRegions();
        }
        PointerTrackerTables::ReportRegionsBeyondEntries(newRegions);
        return added;
    }
    /// The regions beyond the five entries met since the last call, to be handed to ReportRegionsBeyondEntries
    /// once the owner has released its lock.
    uint32_t TakeNewRegions() { return m_Regions.TakeUnreported(); }
    /// Clears the bit of `block` and frees every table that empties; untracked addresses are ignored.
    void Remove(const void* block, size_t& overhead);
    /// Whether the bit of `block`'s granule is set.
    bool Contains(const void* block) const;

    /// Table sizes, as counted in the overhead.
    static constexpr size_t kLevel1Bytes = PointerTrackerTables::kLevel1Bytes;
    static constexpr size_t kLevel2Bytes = PointerTrackerTables::kLevel2Bytes;
    static constexpr size_t kLevel3Bytes = PointerTrackerTables::kLevel3Bytes;
    static constexpr size_t kLevel4Bytes = PointerTrackerTables::kLevel4Bytes;

private:
    struct Tables;

    /// Frees the region's level-1 table once it has no children left.
    void ReleaseIfEmpty(PointerTrackerTables::Region& region, size_t& overhead);

    PointerTrackerTables::RegionSet m_Regions;
    /// One emptied table per level kept for reuse (zeroed, not counted), so that a block allocated and
    /// released over and over in a fresh range does not free and re-create its tables each time.
    void* m_Spare[4] = {};
};
