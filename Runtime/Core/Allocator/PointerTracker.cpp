#include "Runtime/Core/Allocator/PointerTracker.h"

using namespace PointerTrackerTables;

/// The table operations of the shared code: every table counted in `overhead` from creation to release.
struct PointerTracker::Tables
{
    void** spare;
    size_t& overhead;

    void* New(int level, size_t bytes)
    {
        void* table = TakeTable(spare[level - 1], bytes);
        if (table != nullptr)
            overhead += bytes;
        return table;
    }
    void Release(int level, void* table, size_t bytes)
    {
        overhead -= bytes;
        GiveBackTable(spare[level - 1], table);
    }
    static void AddLevel1Child(Level1* l1) { ++l1->count; }
    static void DropLevel1Child(Level1* l1) { --l1->count; }
};

PointerTracker::~PointerTracker()
{
    for (void*& spare : m_Spare)
    {
        LowLevelAllocator::Free(spare);
        spare = nullptr;
    }
}

void PointerTracker::ReleaseIfEmpty(Region& region, size_t& overhead)
{
    if (region.table != nullptr && region.table->count == 0)
    {
        Tables{m_Spare, overhead}.Release(1, region.table, kLevel1Bytes);
        region.table = nullptr;
    }
}

bool PointerTracker::Add(const void* block, size_t& overhead)
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(block);
    Region* region = m_Regions.FindOrClaim(High(a), [](RegionSet&) -> Region* { return nullptr; });
    if (region == nullptr)
        return false;

    Tables tables{m_Spare, overhead};
    if (region->table == nullptr)
    {
        region->table = static_cast<Level1*>(tables.New(1, kLevel1Bytes));
        if (region->table == nullptr)
            return false;
    }
    if (AddBelowLevel1(region->table, a, tables))
        return true;
    ReleaseIfEmpty(*region, overhead);
    return false;
}

void PointerTracker::Remove(const void* block, size_t& overhead)
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(block);
    Region* region = const_cast<Region*>(m_Regions.Find(High(a)));
    if (region == nullptr || region->table == nullptr)
        return;
    Tables tables{m_Spare, overhead};
    if (ClearBelowLevel1(region->table, a, tables))
        ReleaseIfEmpty(*region, overhead);
}

bool PointerTracker::Contains(const void* block) const
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(block);
    const Region* region = m_Regions.Find(High(a));
    return region != nullptr && region->table != nullptr && TestBit(region->table, a);
}
