#include "Runtime/Core/Allocator/StripedPointerTracker.h"

#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Allocator/PointerTracker.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
inline unsigned Index1(uintptr_t a) { return (a >> 25) & 127; }
inline unsigned Index2(uintptr_t a) { return (a >> 18) & 127; }
inline unsigned Index3(uintptr_t a) { return (a >> 13) & 31; }
inline unsigned WordIndex(uintptr_t a) { return (a >> 9) & 15; }
inline uint64_t BitMask(uintptr_t a) { return uint64_t(1) << ((a >> 4) & 31); }
inline uint32_t High(uintptr_t a) { return uint32_t(uint64_t(a) >> 32); }

constexpr size_t kLevel1Bytes = PointerTracker::kLevel1Bytes;
constexpr size_t kLevel2Bytes = PointerTracker::kLevel2Bytes;
constexpr size_t kLevel3Bytes = PointerTracker::kLevel3Bytes;
constexpr size_t kLevel4Bytes = PointerTracker::kLevel4Bytes;

/// True when this was the first child.
inline bool AddChild(uint64_t& count) { return __atomic_fetch_add(&count, 1, __ATOMIC_RELAXED) == 0; }
/// True when this was the last child.
inline bool DropChild(uint64_t& count) { return __atomic_sub_fetch(&count, 1, __ATOMIC_RELAXED) == 0; }
inline uint64_t ChildCount(const uint64_t& count) { return __atomic_load_n(&count, __ATOMIC_RELAXED); }
} // namespace

int StripedPointerTracker::StripeIndex(uintptr_t address)
{
    // A function of the high 32 bits and the level-1 index only, so that a stripe owns whole level-1
    // entries. Neighbouring 64 MiB ranges (the system heap's per-thread arenas) get neighbouring stripes.
    const uint64_t a = uint64_t(address);
    return int(((a >> 26) ^ (a >> 38) ^ (a >> 44)) & (kStripeCount - 1));
}

void StripedPointerTracker::LockAll() const
{
    for (Stripe& stripe : m_Stripes)
        stripe.mutex.Lock();
}

void StripedPointerTracker::UnlockAll() const
{
    for (int i = kStripeCount - 1; i >= 0; --i)
        m_Stripes[i].mutex.Unlock();
}

void StripedPointerTracker::FreeRegionTables(Level1* l1)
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

StripedPointerTracker::~StripedPointerTracker()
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
    LowLevelAllocator::Free(m_SpareLevel1);
    for (Stripe& stripe : m_Stripes)
        for (void*& spare : stripe.spare)
        {
            LowLevelAllocator::Free(spare);
            spare = nullptr;
        }
}

size_t StripedPointerTracker::OverheadSum() const
{
    size_t total = 0;
    for (const Stripe& stripe : m_Stripes)
        total += stripe.overhead.load(std::memory_order_relaxed);
    return total;
}

size_t StripedPointerTracker::ReservedSum() const
{
    size_t total = 0;
    for (const Stripe& stripe : m_Stripes)
        total += stripe.reserved.load(std::memory_order_relaxed);
    return total;
}

int64_t StripedPointerTracker::CountSum() const
{
    int64_t total = 0;
    for (const Stripe& stripe : m_Stripes)
        total += stripe.count.load(std::memory_order_relaxed);
    return total;
}

const StripedPointerTracker::Region* StripedPointerTracker::FindRegion(uint32_t high) const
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

StripedPointerTracker::Region* StripedPointerTracker::FindOrClaimRegion(uint32_t high)
{
    if (const Region* found = FindRegion(high))
        return const_cast<Region*>(found);

    Region* free = nullptr;
    for (int i = 1; i < kRegionCount && free == nullptr; ++i)
        if (m_Regions[i].table == nullptr)
            free = &m_Regions[i];
    for (OverflowRegion* node = m_Overflow; node != nullptr && free == nullptr; node = node->next)
        if (node->region.table == nullptr)
            free = &node->region;
    // An entry whose level-1 table has emptied is free as well: its table goes.
    for (int i = 1; i < kRegionCount && free == nullptr; ++i)
        if (ChildCount(m_Regions[i].table->count) == 0)
            free = &m_Regions[i];
    for (OverflowRegion* node = m_Overflow; node != nullptr && free == nullptr; node = node->next)
        if (ChildCount(node->region.table->count) == 0)
            free = &node->region;
    if (free != nullptr && free->table != nullptr)
    {
        if (m_SpareLevel1 == nullptr)
            m_SpareLevel1 = free->table;
        else
            LowLevelAllocator::Free(free->table);
        free->table = nullptr;
    }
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

void* StripedPointerTracker::NewTable(void*& spare, size_t bytes, Stripe& stripe)
{
    void* table = spare;
    if (table != nullptr)
        spare = nullptr;
    else
        table = LowLevelAllocator::Calloc(bytes / sizeof(uint64_t), sizeof(uint64_t));
    if (table != nullptr)
        stripe.Add(stripe.overhead, bytes);
    return table;
}

void StripedPointerTracker::ReleaseTable(void*& spare, void* table, size_t bytes, Stripe& stripe)
{
    stripe.Subtract(stripe.overhead, bytes);
    // An empty table is all zeroes already, so it can be kept as the spare without clearing.
    if (spare == nullptr)
        spare = table;
    else
        LowLevelAllocator::Free(table);
}

StripedPointerTracker::AddResult StripedPointerTracker::AddBelowLevel1(uintptr_t a, Stripe& stripe)
{
    const Region* region = FindRegion(High(a));
    if (region == nullptr || region->table == nullptr)
        return AddResult::kNeedsLevel1;
    Level1* l1 = region->table;

    Level2*& l2 = l1->child[Index1(a)];
    if (l2 == nullptr)
    {
        l2 = static_cast<Level2*>(NewTable(stripe.spare[0], kLevel2Bytes, stripe));
        if (l2 == nullptr)
            return AddResult::kFailed; // nothing was created below an existing level-1 table
        if (AddChild(l1->count))
            stripe.Add(stripe.overhead, kLevel1Bytes);
    }
    Level3*& l3 = l2->child[Index2(a)];
    if (l3 == nullptr)
    {
        l3 = static_cast<Level3*>(NewTable(stripe.spare[1], kLevel3Bytes, stripe));
        if (l3 == nullptr)
        {
            PruneBelowLevel1(l1, a, stripe);
            return AddResult::kFailed;
        }
        ++l2->count;
    }
    Leaf*& leaf = l3->child[Index3(a)];
    if (leaf == nullptr)
    {
        leaf = static_cast<Leaf*>(NewTable(stripe.spare[2], kLevel4Bytes, stripe));
        if (leaf == nullptr)
        {
            PruneBelowLevel1(l1, a, stripe);
            return AddResult::kFailed;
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
    return AddResult::kAdded;
}

bool StripedPointerTracker::AddWithRegion(uintptr_t a, Stripe& stripe)
{
    Region* region = FindOrClaimRegion(High(a));
    if (region == nullptr)
        return false;
    if (region->table == nullptr)
    {
        // Counted as overhead once it gets its first child.
        void* l1 = m_SpareLevel1;
        if (l1 != nullptr)
            m_SpareLevel1 = nullptr;
        else
            l1 = LowLevelAllocator::Calloc(kLevel1Bytes / sizeof(uint64_t), sizeof(uint64_t));
        if (l1 == nullptr)
            return false;
        region->table = static_cast<Level1*>(l1);
    }
    return AddBelowLevel1(a, stripe) == AddResult::kAdded;
}

bool StripedPointerTracker::ClearLocked(uintptr_t a, Stripe& stripe)
{
    const Region* region = FindRegion(High(a));
    if (region == nullptr || region->table == nullptr)
        return false;
    Level1* l1 = region->table;
    Level2* l2 = l1->child[Index1(a)];
    if (l2 == nullptr)
        return false;
    Level3* l3 = l2->child[Index2(a)];
    if (l3 == nullptr)
        return false;
    Leaf* leaf = l3->child[Index3(a)];
    if (leaf == nullptr)
        return false;
    uint64_t& word = leaf->words[WordIndex(a)];
    const uint64_t mask = BitMask(a);
    if ((word & mask) == 0)
        return false;
    word &= ~mask;
    if (--leaf->count == 0)
        PruneBelowLevel1(l1, a, stripe);
    return true;
}

void StripedPointerTracker::PruneBelowLevel1(Level1* l1, uintptr_t a, Stripe& stripe)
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
            ReleaseTable(stripe.spare[2], leaf, kLevel4Bytes, stripe);
            leaf = nullptr;
            --l3->count;
        }
        if (l3->count == 0)
        {
            ReleaseTable(stripe.spare[1], l3, kLevel3Bytes, stripe);
            l3 = nullptr;
            --l2->count;
        }
    }
    if (l2->count == 0)
    {
        ReleaseTable(stripe.spare[0], l2, kLevel2Bytes, stripe);
        l2 = nullptr;
        if (DropChild(l1->count))
            stripe.Subtract(stripe.overhead, kLevel1Bytes);
    }
}

bool StripedPointerTracker::Contains(const void* block) const
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(block);
    AutoLock lock(StripeOf(a).mutex);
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
