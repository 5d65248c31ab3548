// The director's update phases, time update modes and the records its phase lists hold.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class DirectorGraph;
class DirectorPlayer;
class Playable;

/// The seven evaluation points of the player loop.
enum DirectorUpdatePhase : int32_t
{
    kDirectorPhaseFixedUpdate = 0, ///< in each fixed step, after the FixedUpdate behaviours
    kDirectorPhaseAfterPhysics = 1, ///< in each fixed step, after the physics simulation
    kDirectorPhaseUpdate = 2,       ///< after the Update behaviours
    kDirectorPhaseAnimation = 3,    ///< after the coroutines and delayed calls
    kDirectorPhaseAfterAnimation = 4, ///< after the legacy animation update
    kDirectorPhaseLateUpdate = 5,   ///< after the LateUpdate behaviours
    kDirectorPhaseBeforeRender = 6, ///< after the audio update, in frames that render
    kDirectorPhaseCount = 7
};

/// Where a graph's time steps take their delta from.
enum DirectorTimeUpdateMode : int32_t
{
    kDirectorTimeScaled = 0,
    kDirectorTimePlayerScaled = 1,
    kDirectorTimeUnscaled = 2,
    /// Not registered; the time changes only when set.
    kDirectorTimeManual = 3
};

/// One bound player of a registered graph.
struct GraphEvaluationItem
{
    DirectorGraph* graph;
    DirectorPlayer* player;
    int32_t port;
    Playable* root;
    /// The topology hash of the last walk.
    uint64_t hash;
};

using DirectorPhaseFunction = void (*)(dynamic_array<GraphEvaluationItem>& items);

/// A callback a player asks for in a phase.
struct DirectorPhaseCallback
{
    DirectorPhaseFunction function;
    int32_t phase;
};
