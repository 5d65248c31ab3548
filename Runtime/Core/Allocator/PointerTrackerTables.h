// PointerTrackerTables: the four-level bit tables and region entries shared by PointerTracker and
// StripedPointerTracker.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/LowLevelAllocator.h"

/// One bit per 16-byte granule: a region entry per 4 GiB of address space, each with a level-1 table of
/// 128 level-2 tables of 128 level-3 tables of 32 leaves of 16 words (32 bits used each). Every table leads
/// with the count of its children (for a leaf: of its set bits), so that it can be freed as it empties.
namespace PointerTrackerTables
{
constexpr int kRegionCount = 5;

/// Table sizes, as counted in the owner's overhead.
constexpr size_t kLevel1Bytes = 1032;
constexpr size_t kLevel2Bytes = 1032;
constexpr size_t kLevel3Bytes = 264;
constexpr size_t kLevel4Bytes = 136;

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
    uint64_t count; ///< Changed by several stripes at once in the striped tracker: atomic access only there.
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

static_assert(sizeof(Level1) == kLevel1Bytes && sizeof(Level2) == kLevel2Bytes);
static_assert(sizeof(Level3) == kLevel3Bytes && sizeof(Leaf) == kLevel4Bytes);

inline unsigned Index1(uintptr_t a) { return (a >> 25) & 127; }
inline unsigned Index2(uintptr_t a) { return (a >> 18) & 127; }
inline unsigned Index3(uintptr_t a) { return (a >> 13) & 31; }
inline unsigned WordIndex(uintptr_t a) { return (a >> 9) & 15; }
inline uint64_t BitMask(uintptr_t a) { return uint64_t(1) << ((a >> 4) & 31); }
inline uint32_t High(uintptr_t a) { return uint32_t(uint64_t(a) >> 32); }

/// Frees a region's level-1 table and every table below it; null is ignored.
void FreeRegionTables(Level1* l1);

/// Logs "Using memoryadresses from more that 16GB of memory" once per region beyond the five entries. The
/// trackers never log themselves: their owners call this once their locks are released, so that a log hook
/// may allocate from the very allocator that met the region.
void ReportRegionsBeyondEntries(uint32_t count);

/// The five region entries and the overflow list beyond them; frees every table with itself.
struct RegionSet
{
    Region entries[kRegionCount] = {};
    OverflowRegion* overflow = nullptr;
    /// Overflow regions claimed and not yet reported.
    std::atomic<uint32_t> unreported{0};

    /// The overflow regions claimed since the last call.
    uint32_t TakeUnreported() { return unreported.exchange(0, std::memory_order_relaxed); }

    RegionSet() = default;
    ~RegionSet();
    RegionSet(const RegionSet&) = delete;
    RegionSet& operator=(const RegionSet&) = delete;

    /// The entry of `high` (entry 0 always holds addresses below 4 GiB), or null.
    const Region* Find(uint32_t high) const
    {
        if (high == 0)
            return &entries[0];
        for (int i = 1; i < kRegionCount; ++i)
            if (entries[i].table != nullptr && entries[i].high == high)
                return &entries[i];
        for (const OverflowRegion* node = overflow; node != nullptr; node = node->next)
            if (node->region.table != nullptr && node->region.high == high)
                return &node->region;
        return nullptr;
    }
    /// The entry of `high`, else an unused one, else the one `reclaim(*this)` frees (null for none), else a
    /// new overflow node (counted for the report); null when that cannot be had.
    template <class Reclaim> Region* FindOrClaim(uint32_t high, Reclaim&& reclaim)
    {
        if (const Region* found = Find(high))
            return const_cast<Region*>(found);
        Region* free = FindUnused();
        if (free == nullptr)
            free = reclaim(*this);
        if (free == nullptr)
            free = AppendOverflow();
        if (free != nullptr)
            free->high = high;
        return free;
    }

private:
    Region* FindUnused();
    Region* AppendOverflow();
};

/// A zeroed table of `bytes`: `spare` when there is one (taken), else a new one; null when none can be had.
inline void* TakeTable(void*& spare, size_t bytes)
{
    void* table = spare;
    if (table != nullptr)
        spare = nullptr;
    else
        table = LowLevelAllocator::Calloc(bytes / sizeof(uint64_t), sizeof(uint64_t));
    return table;
}

/// Keeps an emptied table as `spare` (an empty table is all zeroes already), or frees it if there is one.
inline void GiveBackTable(void*& spare, void* table)
{
    if (spare == nullptr)
        spare = table;
    else
        LowLevelAllocator::Free(table);
}

/// The leaf holding the bit of `a`, or null.
inline Leaf* FindLeaf(const Level1* l1, uintptr_t a)
{
    const Level2* l2 = l1->child[Index1(a)];
    if (l2 == nullptr)
        return nullptr;
    const Level3* l3 = l2->child[Index2(a)];
    if (l3 == nullptr)
        return nullptr;
    return l3->child[Index3(a)];
}

/// Whether the bit of `a` is set below `l1`.
inline bool TestBit(const Level1* l1, uintptr_t a)
{
    const Leaf* leaf = FindLeaf(l1, a);
    return leaf != nullptr && (leaf->words[WordIndex(a)] & BitMask(a)) != 0;
}

// The operations below take the owner's `tables`, which provides
//   void* New(int level, size_t bytes);                 level 2, 3 or 4; counts the overhead
//   void Release(int level, void* table, size_t bytes); uncounts and frees or keeps the table
//   void AddLevel1Child(Level1*); void DropLevel1Child(Level1*);

/// Frees the empty tables below `l1` on the path of `a`, bottom up.
template <class Tables> void PruneBelowLevel1(Level1* l1, uintptr_t a, Tables& tables)
{
    Level2*& l2 = l1->child[Index1(a)];
    if (l2 == nullptr)
        return;
    Level3*& l3 = l2->child[Index2(a)];
    if (l3 != nullptr)
    {
        Leaf*& leaf = l3->child[Index3(a)];
        if (leaf != nullptr && leaf->count == 0)
        {
            tables.Release(4, leaf, kLevel4Bytes);
            leaf = nullptr;
            --l3->count;
        }
        if (l3->count == 0)
        {
            tables.Release(3, l3, kLevel3Bytes);
            l3 = nullptr;
            --l2->count;
        }
    }
    if (l2->count == 0)
    {
        tables.Release(2, l2, kLevel2Bytes);
        l2 = nullptr;
        tables.DropLevel1Child(l1);
    }
}

/// Sets the bit of `a` below `l1`, creating the missing tables; false (with nothing left created below
/// `l1`) when a table cannot be had.
template <class Tables> bool AddBelowLevel1(Level1* l1, uintptr_t a, Tables& tables)
{
    Level2*& l2 = l1->child[Index1(a)];
    if (l2 == nullptr)
    {
        l2 = static_cast<Level2*>(tables.New(2, kLevel2Bytes));
        if (l2 == nullptr)
            return false;
        tables.AddLevel1Child(l1);
    }
    Level3*& l3 = l2->child[Index2(a)];
    if (l3 == nullptr)
    {
        l3 = static_cast<Level3*>(tables.New(3, kLevel3Bytes));
        if (l3 == nullptr)
        {
            PruneBelowLevel1(l1, a, tables);
            return false;
        }
        ++l2->count;
    }
    Leaf*& leaf = l3->child[Index3(a)];
    if (leaf == nullptr)
    {
        leaf = static_cast<Leaf*>(tables.New(4, kLevel4Bytes));
        if (leaf == nullptr)
        {
            PruneBelowLevel1(l1, a, tables);
            return false;
        }
        ++l3->count;
    }
    uint64_t& word = leaf->words[WordIndex(a)];
    const uint64_t mask = BitMask(a);
    if ((word & mask) == 0)
    {
        word |= mask;
        ++leaf->count;
    }
    return true;
}

/// Clears the bit of `a` below `l1` and frees the tables that empty; true when it was set.
template <class Tables> bool ClearBelowLevel1(Level1* l1, uintptr_t a, Tables& tables)
{
    Leaf* leaf = FindLeaf(l1, a);
    if (leaf == nullptr)
        return false;
    uint64_t& word = leaf->words[WordIndex(a)];
    const uint64_t mask = BitMask(a);
    if ((word & mask) == 0)
        return false;
    word &= ~mask;
    if (--leaf->count == 0)
        PruneBelowLevel1(l1, a, tables);
    return true;
}
} // namespace PointerTrackerTables
