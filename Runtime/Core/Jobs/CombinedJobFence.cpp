// Combined fences: the table of added fences lives in the fence's group field until the closing job takes it.
#include "Runtime/Core/Jobs/CombinedJobFence.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
struct CombinedFenceEntry
{
    JobGroup* group;
    int32_t version;
};

/// Table header; `capacity` entries follow it.
struct alignas(16) CombinedFenceTable
{
    int32_t capacity;
    int32_t count;
    uint32_t closed;
};

CombinedFenceEntry* EntriesOf(CombinedFenceTable* table)
{
    return reinterpret_cast<CombinedFenceEntry*>(table + 1);
}

CombinedFenceTable* TableOf(const JobFence& fence)
{
    return reinterpret_cast<CombinedFenceTable*>(fence.group);
}

void SyncCombinedEntries(void* data)
{
    CombinedFenceTable* table = static_cast<CombinedFenceTable*>(data);
    for (int32_t i = 0; i < table->count; ++i)
    {
        JobFence entry{EntriesOf(table)[i].group, EntriesOf(table)[i].version};
        SyncJobFence(entry);
    }
    FreeLabelled(table, kMemTempJobAlloc);
}
} // namespace

void CombinedFenceBegin(JobFence& fence, int32_t capacity)
{
    if (!fence.IsEmpty())
        SyncJobFence(fence);
    if (capacity <= 0)
        return;
    const size_t size = sizeof(CombinedFenceTable) + sizeof(CombinedFenceEntry) * static_cast<size_t>(capacity);
    void* memory = AllocateLabelled(size, 16, kMemTempJobAlloc, kAllocateOptionMayFail, "", __LINE__);
    if (memory == nullptr)
    {
        ErrorString("CombinedFenceBegin: out of memory for the fence table; added groups are synced at once");
        return;
    }
    CombinedFenceTable* table = static_cast<CombinedFenceTable*>(memory);
    table->capacity = capacity;
    table->count = 0;
    table->closed = 0;
    fence.group = reinterpret_cast<JobGroup*>(table);
    fence.version = 0;
}

void CombinedFenceAddForEach(JobFence& fence, JobForEachFunction function, void* userData, uint32_t count,
                             const JobFence& dependency, JobCompletionFunction completion, uint32_t flags)
{
    JobFence added;
    ScheduleJobForEachDepends(added, function, userData, count, dependency, completion, flags);
    if (added.IsEmpty())
        return;
    CombinedFenceTable* table = TableOf(fence);
    if (table == nullptr || table->count >= table->capacity)
    {
        ErrorString("CombinedFenceAddForEach: the combined fence is full; the group is synced at once");
        SyncJobFence(added);
        return;
    }
    EntriesOf(table)[table->count].group = added.group;
    EntriesOf(table)[table->count].version = added.version;
    ++table->count;
}

void CombinedFenceEnd(JobFence& fence, uint32_t flags)
{
    CombinedFenceTable* table = TableOf(fence);
    if (table == nullptr)
        return;
    fence.Clear();
    table->closed = 1;
    const JobFence first =
        table->count > 0 ? JobFence{EntriesOf(table)[0].group, EntriesOf(table)[0].version} : JobFence{};
    ScheduleJobDepends(fence, &SyncCombinedEntries, table, first, flags);
    if (fence.IsEmpty())
        SyncCombinedEntries(table); // no job system or no memory: finish here rather than leak the table
}
