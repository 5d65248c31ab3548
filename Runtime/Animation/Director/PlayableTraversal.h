// PlayableTraversal: the weighted walk of a playable tree that the director evaluates it with, hashing the
// sources of every visited input port so that a topology change shows as a changed hash.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Director/FrameData.h"

class DirectorPlayer;
class Playable;

/// The walk's per-node callback and its results.
struct PlayableTraversalVisitor
{
    /// Runs for every node reached with a positive product of weights, parent first.
    void (*callback)(PlayableTraversalVisitor& visitor, const FrameData& frame, Playable* node, DirectorPlayer* player,
                     int32_t port, void* userData) = nullptr;
    /// False once a visited node answered CanRunInJob false.
    bool canRunInJob = true;
    uint64_t hash = 0;
    /// Visit playing inputs whatever their weight (their callback runs only with a positive product).
    bool followPlayingInputs = false;
};

namespace PlayableTraversal
{
/// Walks from `node` (the root when `parent` is null) with the pass-through player, port and user data.
void Visit(PlayableTraversalVisitor& visitor, const FrameData& frame, Playable* node, const Playable* parent,
           DirectorPlayer* player, int32_t port, void* userData, float weight);
} // namespace PlayableTraversal
