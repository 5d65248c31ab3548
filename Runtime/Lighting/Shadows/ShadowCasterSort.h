// The order shadow casters are drawn in: a 64-bit key per caster pass (mirrored flag, shader sort value,
// batching value, depth in the shadow view) and the introspective quicksort that orders the items, handing
// large partitions to up to four worker jobs.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Jobs/JobFence.h"

/// One caster pass to draw.
struct ShadowCasterSortItem
{
    uint64_t key = 0;
    int32_t casterGroup = 0;
    int64_t casterPass = 0;
};

/// Most sort jobs one sort hands out.
inline constexpr int32_t kMaxShadowCasterSortJobs = 4;

/// Bit 63 the mirrored flag, bits 32..62 the low 31 bits of the shader's sort value, bits 16..31 the batching
/// value, bits 0..13 the depth (0..1, clamped) in steps of 1/16383.
uint64_t MakeShadowCasterSortKey(bool mirrored, uint32_t shaderSortValue, uint16_t batchingValue, float depth);

/// The shared state of one sort: the job slots, the slot counter and how many jobs it may use.
struct ShadowCasterSortContext
{
    struct Slot
    {
        ShadowCasterSortContext* context = nullptr;
        ShadowCasterSortItem* first = nullptr;
        ShadowCasterSortItem* last = nullptr;
        int32_t depthBudget = 0;
        JobFence fence;
    };
    Slot slots[kMaxShadowCasterSortJobs];
    std::atomic<int32_t> nextSlot{0};
    int32_t jobBudget = 0;

    /// How many jobs the sort handed out.
    int32_t GetJobCount() const;
    /// Waits for every job the sort handed out.
    void Sync();
};

/// floor(log2(count)) - 5, at most 4 and 0 below 32 items (0 without a job system).
int32_t GetShadowCasterSortJobBudget(int32_t itemCount);
/// Sorts [first, last) ascending by key within `context`; equal keys keep no particular order.
void SortShadowCasterItems(ShadowCasterSortContext& context, ShadowCasterSortItem* first, ShadowCasterSortItem* last,
                           int32_t depthBudget);
/// The whole sort of `count` items: the job budget, the sort and the wait for its jobs. The jobs it used.
int32_t SortShadowCasterItems(ShadowCasterSortItem* items, int32_t count);
