/*
 * Gathers one frame's timings and draw counters into a single record and passes it to the shell's
 * present callback. The record draws on two sources, the player loop's global timings and the
 * given device's counters, plus a count of presented frames kept here. Callback and count are
 * atomics shared by all devices.
 */
#include "Runtime/Gfx/Core/Device/FrameStatsReport.h"

#include <atomic>

#include "Runtime/Gfx/Core/Device/GfxDevice.h"

namespace
{
std::atomic<QuarnPresentCallbackFunction> gPresentCallback{nullptr};
std::atomic<uint64_t> gPresentedFrames{0};
} // namespace

void SetQuarnPresentCallback(QuarnPresentCallbackFunction callback)
{
    gPresentCallback.store(callback, std::memory_order_release);
}

QuarnFrameStats MakeQuarnFrameStats(const GfxDevice& device)
{
    const PlayerLoopTimings& t = GetPlayerLoopTimings();
    const GfxFrameCounters& c = device.GetFrameStats().Counters();
    QuarnFrameStats stats{};
    stats.fixedBehaviourUpdate = t.fixedBehaviourUpdate;
    stats.fixedPhysicsSteps = t.fixedPhysicsSteps;
    stats.updateAndLateUpdate = t.updateAndLateUpdate;
    stats.delayedCallsAndCoroutines = t.delayedCallsAndCoroutines;
    stats.skinning = t.skinning;
    stats.animation = t.animation;
    stats.renderingAndPresent = t.renderingAndPresent;
    // The render time is scaled by 1e9 in double, because a float product would lose the low
    // digits: 0.5 becomes 500000000.
    stats.deviceRenderTicks = uint64_t(double(device.GetFrameStats().GetRenderTime()) * 1e9);
    // Read before ReportFrameStatistics adds one, so the first reported frame has index 0 and the
    // second index 1.
    stats.deviceFrameIndex = gPresentedFrames.load(std::memory_order_relaxed);
    stats.fixedStepCount = t.fixedStepCount;
    stats.batchCount = c.batches;
    stats.drawVertices = uint64_t(c.draws.vertices);
    stats.drawObjects = c.draws.objects;
    stats.staticBatchCalls = c.staticBatches.calls;
    stats.staticBatchObjects = c.staticBatches.objects;
    stats.drawPrimitives = uint64_t(c.draws.primitives);
    stats.staticBatchVertices = c.staticBatches.vertices;
    stats.staticBatchPrimitives = c.staticBatches.primitives;
    stats.dynamicBatchCalls = c.dynamicBatches.calls;
    stats.dynamicBatchObjects = c.dynamicBatches.objects;
    stats.dynamicBatchVertices = c.dynamicBatches.vertices;
    stats.dynamicBatchPrimitives = c.dynamicBatches.primitives;
    stats.setPassCalls = c.setPassCalls;
    return stats;
}

void ReportFrameStatistics(const GfxDevice& device)
{
    const QuarnFrameStats stats = MakeQuarnFrameStats(device);
    // Frames count even while no callback is installed, so a callback installed later does not
    // start at 0.
    gPresentedFrames.fetch_add(1, std::memory_order_relaxed);
    if (QuarnPresentCallbackFunction callback = gPresentCallback.load(std::memory_order_acquire))
        callback(stats);
}
