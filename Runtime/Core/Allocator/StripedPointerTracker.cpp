#include "Runtime/Core/Allocator/StripedPointerTracker.h"

using namespace PointerTrackerTables;

namespace
{
/// True when this was the first child.
inline bool AddChild(uint64_t& count) { return __atomic_fetch_add(&count, 1, __ATOMIC_RELAXED) == 0; }
/// True when this was the last child.
inline bool DropChild(uint64_t& count) { return __atomic_sub_fetch(&count, 1, __ATOMIC_RELAXED) == 0; }
inline uint64_t ChildCount(const uint64_t& count) { return __atomic_load_n(&count, __ATOMIC_RELAXED); }

/// The table operations of the shared code for one stripe: its spares and overhead, and a level-1 table
/// counted while it has children.
struct StripeTables
{
    using Stripe = StripedPointerTracker::Stripe;
    Stripe& stripe;

    void* New(int level, size_t bytes)
    {
        void* table = TakeTable(stripe.spare[level - 2], bytes);
        if (table != nullptr)
            Stripe::Add(stripe.overhead, bytes);
        return table;
    }
    void Release(int level, void* table, size_t bytes)
    {
        Stripe::Subtract(stripe.overhead, bytes);
        GiveBackTable(stripe.spare[level - 2], table);
    }
    void AddLevel1Child(Level1* l1)
    {
        if (AddChild(l1->count))
            Stripe::Add(stripe.overhead, kLevel1Bytes);
    }
    void DropLevel1Child(Level1* l1)
    {
        if (DropChild(l1->count))
            Stripe::Subtract(stripe.overhead, kLevel1Bytes);
    }
};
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
        stripe.lock.Lock();
}

void StripedPointerTracker::UnlockAll() const
{
    for (int i = kStripeCount - 1; i >= 0; --i)
        m_Stripes[i].lock.Unlock();
}

StripedPointerTracker::~StripedPointerTracker()
{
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

size_t StripedPointerTracker::UsedSum() const
{
    size_t total = 0;
    for (const Stripe& stripe : m_Stripes)
        total += stripe.used.load(std::memory_order_relaxed);
    return total;
}

size_t StripedPointerTracker::PeakSum() const
{
    size_t total = 0;
    for (const Stripe& stripe : m_Stripes)
        total += stripe.peak.load(std::memory_order_relaxed);
    return total;
}

void StripedPointerTracker::ReportNewRegions()
{
    ReportRegionsBeyondEntries(m_Regions.TakeUnreported());
}

int64_t StripedPointerTracker::CountSum() const
{
    int64_t total = 0;
    for (const Stripe& stripe : m_Stripes)
        total += stripe.count.load(std::memory_order_relaxed);
    return total;
}

StripedPointerTracker::Region* StripedPointerTracker::FindOrClaimRegion(uint32_t high)
{
    return m_Regions.FindOrClaim(high, [this](RegionSet& regions) -> Region* {
        // An entry whose level-1 table has emptied is free as well: its table goes.
        Region* free = nullptr;
        for (int i = 1; i < kRegionCount && free == nullptr; ++i)
            if (ChildCount(regions.entries[i].table->count) == 0)
                free = &regions.entries[i];
        for (OverflowRegion* node = regions.overflow; node != nullptr && free == nullptr; node = node->next)
            if (ChildCount(node->region.table->count) == 0)
                free = &node->region;
        if (free != nullptr)
        {
            GiveBackTable(m_SpareLevel1, free->table);
            free->table = nullptr;
        }
        return free;
    });
}

StripedPointerTracker::AddResult StripedPointerTracker::AddBelowLevel1(uintptr_t a, Stripe& stripe)
{
    const Region* region = m_Regions.Find(High(a));
    if (region == nullptr || region->table == nullptr)
        return AddResult::kNeedsLevel1;
    StripeTables tables{stripe};
    return PointerTrackerTables::AddBelowLevel1(region->table, a, tables) ? AddResult::kAdded : AddResult::kFailed;
}

bool StripedPointerTracker::AddWithRegion(uintptr_t a, Stripe& stripe)
{
    Region* region = FindOrClaimRegion(High(a));
    if (region == nullptr)
        return false;
    if (region->table == nullptr)
    {
        // Counted as overhead once it gets its first child.
        region->table = static_cast<Level1*>(TakeTable(m_SpareLevel1, kLevel1Bytes));
        if (region->table == nullptr)
            return false;
    }
    return AddBelowLevel1(a, stripe) == AddResult::kAdded;
}

bool StripedPointerTracker::ClearLocked(uintptr_t a, Stripe& stripe)
{
    const Region* region = m_Regions.Find(High(a));
    if (region == nullptr || region->table == nullptr)
        return false;
    StripeTables tables{stripe};
    return ClearBelowLevel1(region->table, a, tables);
}

bool StripedPointerTracker::Contains(const void* block) const
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(block);
    SpinLockGuard lock(StripeOf(a).lock);
    const Region* region = m_Regions.Find(High(a));
    return region != nullptr && region->table != nullptr && TestBit(region->table, a);
}
