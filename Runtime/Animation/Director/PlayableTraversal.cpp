/*
 * Walks a playable tree depth first, passing the product of port weights down and gathering the
 * topology hash and job flag in the visitor, which the root call resets.
 */
#include "Runtime/Animation/Director/PlayableTraversal.h"

#include "Runtime/Animation/Director/Playable.h"

namespace
{
uint64_t RotateLeft64(uint64_t value, uint32_t count)
{
    count &= 63;
    // A shift by 64 would be undefined, so a count of 0 returns early; port 63 gets there.
    return count == 0 ? value : (value << count) | (value >> (64 - count));
}
} // namespace

void PlayableTraversal::Visit(PlayableTraversalVisitor& visitor, const FrameData& frame, Playable* node,
                              const Playable* parent, DirectorPlayer* player, int32_t port, void* userData, float weight)
{
    if (node == nullptr)
        return;
    if (parent == nullptr)
    {
        visitor.hash = 0;
        visitor.canRunInJob = true;
    }
    if (visitor.canRunInJob && !node->CanRunInJob())
        visitor.canRunInJob = false;
    if (weight > 0.0f && visitor.callback != nullptr)
        visitor.callback(visitor, frame, node, player, port, userData);

    visitor.hash ^= node->GetInnerTopologyKey();
    const int32_t count = node->GetInputCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Playable* source = node->GetInput(i);
        const uint64_t bits = uint64_t(reinterpret_cast<uintptr_t>(source));
        // Rotating by the port number makes the same source hash differently on another port.
        visitor.hash ^= RotateLeft64(bits * 0x106689D45497FDB5ull, uint32_t(i + 1));
        if (!IsPlayableNode(source))
            continue;
        const float portWeight = node->GetInputWeight(i);
        // Weights 0.5 and 0.5 give the grandchild 0.25; below a followed input of weight 0, nodes
        // are hashed but get no callback.
        if ((visitor.followPlayingInputs && source->GetPlayState() == Playable::kPlaying) || portWeight > 0.0f)
            Visit(visitor, frame, source, node, player, port, userData, portWeight * weight);
    }
}
