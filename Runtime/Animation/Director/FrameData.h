// FrameData: the timing record of one bound playable graph, handed to every frame callback of its nodes.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Services/ScriptingTypes.h"

/// Frame timing of a bound graph. The graph's time step advances it; the traversal reads it.
struct FrameData
{
    /// Set while a frame's evaluation found the graph's topology hash changed; cleared by every time step.
    static constexpr uint32_t kTopologyChanged = 1;

    /// 0 at binding, incremented by every time step.
    int32_t frameId = 0;
    double time = 0.0;
    /// The time before the last time step.
    double previousTime = 0.0;
    /// The engine's time scale at the last time step.
    float timeScale = 1.0f;
    /// True when every node reached at binding may be prepared on a job thread.
    bool canRunInJob = true;
    uint32_t flags = 0;
    /// The managed object given when the graph was bound (may be null).
    ScriptingObjectPtr playerData = nullptr;
};
