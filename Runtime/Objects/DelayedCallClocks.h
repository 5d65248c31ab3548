// The clocks delayed calls are timed against, read from the time manager.
#pragma once

#include <cstdint>

#include "Runtime/Player/TimeManager.h"

struct DelayedCallClocks
{
    double fixedTime;
    double frameTime;
    /// The time scripts read.
    double currentTime;
    int32_t frameCount;
};

/// The time manager's clocks; all zero while no time manager is loaded (the clocks of a fresh one).
inline DelayedCallClocks ReadDelayedCallClocks()
{
    const TimeManager* time = GetTimeManager();
    if (time == nullptr)
        return DelayedCallClocks{0.0, 0.0, 0.0, 0};
    return DelayedCallClocks{time->GetFixedTime(), time->GetFrameTime(), time->GetCurTime(), time->GetFrameCount()};
}
