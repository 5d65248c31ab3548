// The engine clocks the object model times delayed calls against, read from the player loop's time manager.
// The time manager installs its source when its class initializes; without one every clock reads zero (the
// clocks of a fresh time manager).
#pragma once

#include <cstdint>

struct EngineClocks
{
    /// The time of the current fixed step, in seconds.
    double fixedTime;
    /// The time of the current frame, in seconds.
    double frameTime;
    /// The time scripts read: the fixed-step clock inside the fixed-step loop, the frame clock otherwise.
    double currentTime;
    int32_t frameCount;
};

/// Installs the function that reads the clocks; null removes it.
void SetEngineClockSource(EngineClocks (*source)());
/// The clocks of the installed source, or all zero.
EngineClocks ReadEngineClocks();
