/*
 * Packs each caster's draw order into one 64-bit key and sorts items by it with a quicksort that
 * hands some partitions to worker jobs. The whole sort keeps its context on its own stack, and the
 * recursive sort and its jobs claim slots there through a shared atomic counter. Sync has to run
 * before the context goes away, since the jobs hold pointers into it and into the item array.
 * Partitions do not overlap, so the items need no lock.
 */
#include "Runtime/Lighting/Shadows/ShadowCasterSort.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Runtime/Core/Jobs/JobSystem.h"

namespace
{
/// Ranges this small are insertion-sorted.
constexpr std::ptrdiff_t kInsertionSortSize = 31;
/// A smaller side at least this large may go to a job.
constexpr std::ptrdiff_t kJobSideSize = 32;

uint64_t MedianOfThree(uint64_t a, uint64_t b, uint64_t c)
{
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// Returns a key that occurs in the range, so the equal run in the sort is never empty and each
// pass shrinks what is left. Above 64 items it takes the median of three medians; with 80 items
// the samples are items 0, 10, 20, 30, 40, 50, 59, 69 and 79.
uint64_t ChoosePivot(const ShadowCasterSortItem* first, const ShadowCasterSortItem* last)
{
    const std::ptrdiff_t n = last - first;
    const ShadowCasterSortItem* mid = first + n / 2;
    const ShadowCasterSortItem* back = last - 1;
    if (n <= 64)
        return MedianOfThree(first->key, mid->key, back->key);
    const std::ptrdiff_t e = n / 8;
    return MedianOfThree(MedianOfThree(first->key, (first + e)->key, (first + 2 * e)->key),
                         MedianOfThree((mid - e)->key, mid->key, (mid + e)->key),
                         MedianOfThree((back - 2 * e)->key, (back - e)->key, back->key));
}

void InsertionSort(ShadowCasterSortItem* first, ShadowCasterSortItem* last)
{
    for (ShadowCasterSortItem* i = first + 1; i < last; ++i)
    {
        ShadowCasterSortItem item = *i;
        ShadowCasterSortItem* j = i;
        for (; j > first && item.key < (j - 1)->key; --j)
            *j = *(j - 1);
        *j = item;
    }
}

void SortJob(void* data)
{
    auto* slot = static_cast<ShadowCasterSortContext::Slot*>(data);
    SortShadowCasterItems(*slot->context, slot->first, slot->last, slot->depthBudget);
}
} // namespace

uint64_t MakeShadowCasterSortKey(bool mirrored, uint32_t shaderSortValue, uint16_t batchingValue, float depth)
{
    // A NaN depth fails the comparison and becomes 0. Depth 0.5 gives 8191.5, cut to 8191.
    const float d = depth >= 0.0f ? std::min(depth, 1.0f) : 0.0f;
    const uint64_t depthBits = uint64_t(std::trunc(d * 16383.0f)) & 0x3FFFu;
    return (uint64_t(mirrored ? 1 : 0) << 63) | (uint64_t(shaderSortValue & 0x7FFFFFFFu) << 32) |
           (uint64_t(batchingValue) << 16) | depthBits;
}

int32_t ShadowCasterSortContext::GetJobCount() const
{
    // The counter also counts failed claims and can pass the budget, hence the minimum.
    return std::min(nextSlot.load(std::memory_order_acquire), jobBudget);
}

void ShadowCasterSortContext::Sync()
{
    // A job's own jobs take later slots, so waiting in slot order sees every fence after it was stored.
    for (Slot& slot : slots)
        SyncJobFence(slot.fence);
}

int32_t GetShadowCasterSortJobBudget(int32_t itemCount)
{
    if (itemCount <= 0 || GetJobQueue() == nullptr)
        return 0;
    // 64 items give 6 - 5 = 1 job, and 512 or more reach the limit of 4.
    const int32_t j = int32_t(std::floor(std::log2(double(itemCount))));
    return j < 5 ? 0 : std::min(j - 5, kMaxShadowCasterSortJobs);
}

void SortShadowCasterItems(ShadowCasterSortContext& context, ShadowCasterSortItem* first, ShadowCasterSortItem* last,
                           int32_t depthBudget)
{
    auto less = [](const ShadowCasterSortItem& a, const ShadowCasterSortItem& b) { return a.key < b.key; };
    while (last - first > kInsertionSortSize && depthBudget > 0)
    {
        const uint64_t pivot = ChoosePivot(first, last);
        // Three ways: below the pivot, equal to it, above it; the equal run is in place.
        ShadowCasterSortItem* lowEnd =
            std::partition(first, last, [pivot](const ShadowCasterSortItem& item) { return item.key < pivot; });
        ShadowCasterSortItem* highBegin =
            std::partition(lowEnd, last, [pivot](const ShadowCasterSortItem& item) { return item.key == pivot; });
        // About three quarters of the budget remain after each split, 100 becoming 25 + 50 = 75,
        // so a long run of unbalanced splits ends in the heap sort below.
        depthBudget = depthBudget / 4 + depthBudget / 2;
        const bool lowSmaller = lowEnd - first < last - highBegin;
        ShadowCasterSortItem* smallFirst = lowSmaller ? first : highBegin;
        ShadowCasterSortItem* smallLast = lowSmaller ? lowEnd : last;
        // The loop goes on with the larger side, which keeps the recursion shallow, as the
        // recursive call gets at most half the items.
        if (lowSmaller)
            first = highBegin;
        else
            last = lowEnd;
        if (smallLast - smallFirst >= kJobSideSize && context.jobBudget > 0)
        {
            const int32_t slot = context.nextSlot.fetch_add(1, std::memory_order_acq_rel);
            // Only a claim below the budget owns a slot; a late one sorts the side inline.
            if (slot < context.jobBudget)
            {
                ShadowCasterSortContext::Slot& s = context.slots[slot];
                s.context = &context;
                s.first = smallFirst;
                s.last = smallLast;
                s.depthBudget = depthBudget;
                ScheduleJob(s.fence, &SortJob, &s);
                continue;
            }
        }
        SortShadowCasterItems(context, smallFirst, smallLast, depthBudget);
    }
    if (last - first > kInsertionSortSize)
    {
        std::make_heap(first, last, less);
        std::sort_heap(first, last, less);
    }
    else if (last - first > 1)
        InsertionSort(first, last);
}

int32_t SortShadowCasterItems(ShadowCasterSortItem* items, int32_t count)
{
    if (count <= 1)
        return 0;
    ShadowCasterSortContext context;
    context.jobBudget = GetShadowCasterSortJobBudget(count);
    SortShadowCasterItems(context, items, items + count, count);
    context.Sync();
    return context.GetJobCount();
}
