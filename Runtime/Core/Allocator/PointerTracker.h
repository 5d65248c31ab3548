// PointerTracker: one bit per 16-byte granule of address space, marking the blocks an allocator handed out.
#pragma once

#include <cstddef>
#include <cstdint>

/// Records block addresses in a four-level table per 4 GiB region, so that ownership is a fixed number of
/// indexed loads. Tables come from the low-level allocator; their sizes are added to / removed from the
/// owner's overhead counter passed to Add and Remove. Not thread-safe: the owner serialises the calls.
class PointerTracker
{
public:
    static constexpr int kRegionCount = 5;

    PointerTracker() = default;
    ~PointerTracker();
    PointerTracker(const PointerTracker&) = delete;
    PointerTracker& operator=(const PointerTracker&) = delete;

    /// Sets the bit of `block`; false when a table cannot be had. Regions beyond the five entries (a heap spread
    /// over more than 16 GiB of address space) are logged once each and kept in an overflow list, so that their
    /// blocks are still recognised.
    bool Add(const void* block, size_t& overhead);
    /// Clears the bit of `block` and frees every table that empties; untracked addresses are ignored.
    void Remove(const void* block, size_t& overhead);
    /// Whether the bit of `block`'s granule is set.
    bool Contains(const void* block) const;

    /// Table sizes, as counted in the overhead.
    static constexpr size_t kLevel1Bytes = 1032;
    static constexpr size_t kLevel2Bytes = 1032;
    static constexpr size_t kLevel3Bytes = 264;
    static constexpr size_t kLevel4Bytes = 136;

private:
    struct Leaf
    {
        uint64_t count;
        uint64_t words[16]; ///< 32 bits used per word.
    };
    struct Level3
    {
        uint64_t count;
        Leaf* child[32];
    };
    struct Level2
    {
        uint64_t count;
        Level3* child[128];
    };
    struct Level1
    {
        uint64_t count;
        Level2* child[128];
    };
    struct Region
    {
        uint32_t high;
        Level1* table;
    };
    struct OverflowRegion
    {
        Region region;
        OverflowRegion* next;
    };

    static void FreeRegionTables(Level1* l1);
    const Region* FindRegion(uint32_t high) const;
    Region* FindOrClaimRegion(uint32_t high);
    void* NewTable(int level, size_t bytes, size_t& overhead);
    void ReleaseTable(int level, void* table, size_t bytes, size_t& overhead);
    /// Frees the empty tables on the path of `address`, bottom up.
    void Prune(Region& region, uintptr_t address, size_t& overhead);

    Region m_Regions[kRegionCount] = {};
    OverflowRegion* m_Overflow = nullptr;
    /// One emptied table per level kept for reuse (zeroed, not counted), so that a block allocated and
    /// released over and over in a fresh range does not free and re-create its tables each time.
    void* m_Spare[4] = {};
};
