#include "Runtime/Core/Allocator/PointerTrackerTables.h"

#include "Runtime/Core/Logging/Log.h"

namespace PointerTrackerTables
{
void FreeRegionTables(Level1* l1)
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

RegionSet::~RegionSet()
{
    for (Region& region : entries)
    {
        FreeRegionTables(region.table);
        region.table = nullptr;
    }
    while (overflow != nullptr)
    {
        OverflowRegion* next = overflow->next;
        FreeRegionTables(overflow->region.table);
        LowLevelAllocator::Free(overflow);
        overflow = next;
    }
}

Region* RegionSet::FindUnused()
{
    for (int i = 1; i < kRegionCount; ++i)
        if (entries[i].table == nullptr)
            return &entries[i];
    for (OverflowRegion* node = overflow; node != nullptr; node = node->next)
        if (node->region.table == nullptr)
            return &node->region;
    return nullptr;
}

void ReportRegionsBeyondEntries(uint32_t count)
{
    // Without a scripting stack trace: this runs inside an allocation, and the scripting runtime's stack trace
    // allocates in turn, possibly under a lock the allocation's own caller holds.
    for (uint32_t i = 0; i < count; ++i)
        LogMessageWithContext("Using memoryadresses from more that 16GB of memory", 0, "", __LINE__,
                              kLogModeError | kLogModeNoStacktrace, 0, 0, 0);
}

Region* RegionSet::AppendOverflow()
{
    unreported.fetch_add(1, std::memory_order_relaxed);
    OverflowRegion* node = static_cast<OverflowRegion*>(LowLevelAllocator::Malloc(sizeof(OverflowRegion)));
    if (node == nullptr)
        return nullptr;
    node->region.table = nullptr;
    node->next = overflow;
    overflow = node;
    return &node->region;
}
} // namespace PointerTrackerTables
