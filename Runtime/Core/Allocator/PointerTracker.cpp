#include "Runtime/Core/Allocator/PointerTracker.h"

#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Logging/Log.h"

static_assert(sizeof(uint64_t) * 129 == PointerTracker::kLevel1Bytes);
static_assert(sizeof(uint64_t) * 129 == PointerTracker::kLevel2Bytes);
static_assert(sizeof(uint64_t) * 33 == PointerTracker::kLevel3Bytes);
static_assert(sizeof(uint64_t) * 17 == PointerTracker::kLevel4Bytes);

namespace
{
inline unsigned Index1(uintptr_t a) { return (a >> 25) & 127; }
inline unsigned Index2(uintptr_t a) { return (a >> 18) & 127; }
inline unsigned Index3(uintptr_t a) { return (a >> 13) & 31; }
inline unsigned WordIndex(uintptr_t a) { return (a >> 9) & 15; }
inline uint64_t BitMask(uintptr_t a) { return uint64_t(1) << ((a >> 4) & 31); }
inline uint32_t High(uintptr_t a) { return uint32_t(uint64_t(a) >> 32); }
} // namespace

void PointerTracker::FreeRegionTables(Level1* l1)
{
    if (l1 == nullptr)
        return;
    for (Level2* l2 : l1->child)
    {
        if (l2 == nullptr)
            continue;
        for (Level3* l3 : l2->child)
        {
            if (l3 == nullptr)
                continue;
            for (Leaf* leaf : l3->child)
                LowLevelAllocator::Free(leaf);
            LowLevelAllocator::Free(l3);
        }
        LowLevelAllocator::Free(l2);
    }
    LowLevelAllocator::Free(l1);
}

PointerTracker::~PointerTracker()
{
    for (Region& region : m_Regions)
    {
        FreeRegionTables(region.table);
        region.table = nullptr;
    }
    while (m_Overflow != nullptr)
    {
        OverflowRegion* next = m_Overflow->next;
        FreeRegionTables(m_Overflow->region.table);
        LowLevelAllocator::Free(m_Overflow);
        m_Overflow = next;
    }
    for (void*& spare : m_Spare)
    {
        LowLevelAllocator::Free(spare);
        spare = nullptr;
    }
}

const PointerTracker::Region* PointerTracker::FindRegion(uint32_t high) const
{
    // Addresses below 4 GiB always live in entry 0.
    if (high == 0)
        return &m_Regions[0];
    for (int i = 1; i < kRegionCount; ++i)
        if (m_Regions[i].table != nullptr && m_Regions[i].high == high)
            return &m_Regions[i];
    for (const OverflowRegion* node = m_Overflow; node != nullptr; node = node->next)
        if (node->region.table != nullptr && node->region.high == high)
            return &node->region;
    return nullptr;
}

PointerTracker::Region* PointerTracker::FindOrClaimRegion(uint32_t high)
{
    if (high == 0)
        return &m_Regions[0];
    if (const Region* found = FindRegion(high))
        return const_cast<Region*>(found);

    Region* free = nullptr;
    for (int i = 1; i < kRegionCount && free == nullptr; ++i)
        if (m_Regions[i].table == nullptr)
            free = &m_Regions[i];
    for (OverflowRegion* node = m_Overflow; node != nullptr && free == nullptr; node = node->next)
        if (node->region.table == nullptr)
            free = &node->region;
    if (free == nullptr)
    {
        LogMessageWithContext("Using memoryadresses from more that 16GB of memory", 0, "", __LINE__, kLogModeError, 0,
                              0, 0);
        OverflowRegion* node = static_cast<OverflowRegion*>(LowLevelAllocator::Malloc(sizeof(OverflowRegion)));
        if (node == nullptr)
            return nullptr;
        node->region.table = nullptr;
        node->next = m_Overflow;
        m_Overflow = node;
        free = &node->region;
    }
    free->high = high;
    return free;
}

void* PointerTracker::NewTable(int level, size_t bytes, size_t& overhead)
{
    void* table = m_Spare[level];
    if (table != nullptr)
        m_Spare[level] = nullptr;
    else
        table = LowLevelAllocator::Calloc(bytes / sizeof(uint64_t), sizeof(uint64_t));
    if (table != nullptr)
        overhead += bytes;
    return table;
}

void PointerTracker::ReleaseTable(int level, void* table, size_t bytes, size_t& overhead)
{
    overhead -= bytes;
    // An empty table is all zeroes already, so it can be kept as the spare without clearing.
    if (m_Spare[level] == nullptr)
        m_Spare[level] = table;
    else
        LowLevelAllocator::Free(table);
}

bool PointerTracker::Add(const void* block, size_t& overhead)
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(block);
    Region* region = FindOrClaimRegion(High(a));
    if (region == nullptr)
        return false;

    Level1* l1 = region->table;
    if (l1 == nullptr)
    {
        l1 = static_cast<Level1*>(NewTable(0, kLevel1Bytes, overhead));
        if (l1 == nullptr)
            return false;
        region->table = l1;
    }
    Level2*& l2 = l1->child[Index1(a)];
    if (l2 == nullptr)
    {
        l2 = static_cast<Level2*>(NewTable(1, kLevel2Bytes, overhead));
        if (l2 == nullptr)
        {
            Prune(*region, a, overhead);
            return false;
        }
        ++l1->count;
    }
    Level3*& l3 = l2->child[Index2(a)];
    if (l3 == nullptr)
    {
        l3 = static_cast<Level3*>(NewTable(2, kLevel3Bytes, overhead));
        if (l3 == nullptr)
        {
            Prune(*region, a, overhead);
            return false;
        }
        ++l2->count;
    }
    Leaf*& leaf = l3->child[Index3(a)];
    if (leaf == nullptr)
    {
        leaf = static_cast<Leaf*>(NewTable(3, kLevel4Bytes, overhead));
        if (leaf == nullptr)
        {
            Prune(*region, a, overhead);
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

void PointerTracker::Remove(const void* block, size_t& overhead)
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(block);
    Region* region = const_cast<Region*>(FindRegion(High(a)));
    if (region == nullptr || region->table == nullptr)
        return;
    Level2* l2 = region->table->child[Index1(a)];
    if (l2 == nullptr)
        return;
    Level3* l3 = l2->child[Index2(a)];
    if (l3 == nullptr)
        return;
    Leaf* leaf = l3->child[Index3(a)];
    if (leaf == nullptr)
        return;
    uint64_t& word = leaf->words[WordIndex(a)];
    const uint64_t mask = BitMask(a);
    if ((word & mask) == 0)
        return;
    word &= ~mask;
    if (--leaf->count == 0)
        Prune(*region, a, overhead);
}

void PointerTracker::Prune(Region& region, uintptr_t a, size_t& overhead)
{
    Level1* l1 = region.table;
    if (l1 == nullptr)
        return;
    Level2*& l2 = l1->child[Index1(a)];
    if (l2 != nullptr)
    {
        Level3*& l3 = l2->child[Index2(a)];
        if (l3 != nullptr)
        {
            Leaf*& leaf = l3->child[Index3(a)];
            if (leaf != nullptr && leaf->count == 0)
            {
                ReleaseTable(3, leaf, kLevel4Bytes, overhead);
                leaf = nullptr;
                --l3->count;
            }
            if (l3->count == 0)
            {
                ReleaseTable(2, l3, kLevel3Bytes, overhead);
                l3 = nullptr;
                --l2->count;
            }
        }
        if (l2->count == 0)
        {
            ReleaseTable(1, l2, kLevel2Bytes, overhead);
            l2 = nullptr;
            --l1->count;
        }
    }
    if (l1->count == 0)
    {
        ReleaseTable(0, l1, kLevel1Bytes, overhead);
        region.table = nullptr;
    }
}

bool PointerTracker::Contains(const void* block) const
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(block);
    const Region* region = FindRegion(High(a));
    if (region == nullptr || region->table == nullptr)
        return false;
    const Level2* l2 = region->table->child[Index1(a)];
    if (l2 == nullptr)
        return false;
    const Level3* l3 = l2->child[Index2(a)];
    if (l3 == nullptr)
        return false;
    const Leaf* leaf = l3->child[Index3(a)];
    if (leaf == nullptr)
        return false;
    return (leaf->words[WordIndex(a)] & BitMask(a)) != 0;
}
