// The player loop's per-frame timing totals and the frame statistics record the graphics back end's present
// hands to the shell (the totals followed by the device's frame counters).
#pragma once

#include <cstddef>
#include <cstdint>

/// Totals of one frame in monotonic clock ticks (nanoseconds), then the number of fixed steps run.
struct PlayerLoopTimings
{
    uint64_t fixedBehaviourUpdate;
    uint64_t fixedPhysicsSteps;
    uint64_t updateAndLateUpdate;
    uint64_t delayedCallsAndCoroutines;
    uint64_t skinning;
    uint64_t animation;
    uint64_t renderingAndPresent;
    int32_t fixedStepCount;
};

/// What the present callback receives: the seven totals, the device's counters in a fixed layout.
struct QuarnFrameStats
{
    uint64_t fixedBehaviourUpdate;
    uint64_t fixedPhysicsSteps;
    uint64_t updateAndLateUpdate;
    uint64_t delayedCallsAndCoroutines;
    uint64_t skinning;
    uint64_t animation;
    uint64_t renderingAndPresent;
    uint64_t deviceRenderTicks;
    uint64_t deviceFrameIndex;
    int32_t fixedStepCount;
    int32_t batchCount;
    uint64_t drawVertices;
    int32_t drawObjects;
    int32_t staticBatchCalls;
    int32_t staticBatchObjects;
    uint64_t drawPrimitives;
    int32_t staticBatchVertices;
    int32_t staticBatchPrimitives;
    int32_t dynamicBatchCalls;
    int32_t dynamicBatchObjects;
    int32_t dynamicBatchVertices;
    int32_t dynamicBatchPrimitives;
    int32_t setPassCalls;
    int32_t reserved;
};
static_assert(offsetof(QuarnFrameStats, fixedStepCount) == 72);
static_assert(offsetof(QuarnFrameStats, drawVertices) == 80);
static_assert(offsetof(QuarnFrameStats, drawPrimitives) == 104);
static_assert(sizeof(QuarnFrameStats) == 144);

/// The loop's totals of the frame in progress; the present copies them out and zeroes them.
PlayerLoopTimings& GetPlayerLoopTimings();
