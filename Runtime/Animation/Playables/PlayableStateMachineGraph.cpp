/*
 * Carries out the state machine evaluation's graph operations on ordinary playable nodes joined by
 * ports. The methods keep no state of their own between calls, so one shared instance serves every
 * caller, including the flat graph, which passes on what is neither a motion set nor a side. Nodes
 * are made through the caller's allocator and have to be destroyed through the same one.
 */
#include "Runtime/Animation/Playables/PlayableStateMachineGraph.h"

#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationPosePlayable.h"

Playable* PlayableStateMachineGraph::CreateAnimationMixerPlayable(gaitrix::memory::Allocator& allocator)
{
    return CreateAnimationPlayable<AnimationMixerPlayable>(allocator);
}

Playable* PlayableStateMachineGraph::CreateAnimationClipPlayable(const void* clip, gaitrix::memory::Allocator& allocator)
{
    // The clip comes untyped and the cast checks nothing, so the pointer must really be an
    // AnimationClip.
    return CreateAnimationPlayable<AnimationClipPlayable>(allocator, static_cast<const AnimationClip*>(clip));
}

Playable* PlayableStateMachineGraph::CreateAnimationPosePlayable(bool captureOnNextEvaluation,
                                                                  gaitrix::memory::Allocator& allocator)
{
    return CreateAnimationPlayable<AnimationPosePlayable>(allocator, captureOnNextEvaluation);
}

// The states' motions come from the controller's own clips, which the animator's bindings already hold: the
// state machines connect and disconnect through the animation connects, so that a transition asks for no
// rebind.
bool PlayableStateMachineGraph::Connect(Playable* child, Playable* parent, int32_t childOutputIndex,
                                        int32_t parentInputIndex)
{
    auto* source = dynamic_cast<AnimationPlayable*>(child);
    auto* target = dynamic_cast<AnimationPlayable*>(parent);
    // A null result alone does not show a wrong type, since a null pointer also casts to null. The
    // generic connect is therefore taken only when a node is given and is no animation node; a
    // null child with an animation parent still goes to AnimationConnect.
    if ((child != nullptr && source == nullptr) || (parent != nullptr && target == nullptr))
        return Playable::Connect(child, parent, childOutputIndex, parentInputIndex);
    return AnimationConnect(source, target, childOutputIndex, parentInputIndex);
}

void PlayableStateMachineGraph::Disconnect(Playable* parent, int32_t inputIndex)
{
    // A null parent fails the cast too and ends up in the generic call.
    if (auto* playable = dynamic_cast<AnimationPlayable*>(parent))
        AnimationDisconnect(playable, inputIndex);
    else
        Playable::Disconnect(parent, inputIndex);
}

void PlayableStateMachineGraph::SetInputWeight(Playable* playable, int32_t inputIndex, float weight)
{
    if (playable != nullptr)
        playable->SetInputWeight(inputIndex, weight);
}

float PlayableStateMachineGraph::GetInputWeight(const Playable* playable, int32_t inputIndex) const
{
    // -1 marks a missing playable, as 0 is an ordinary weight.
    return playable != nullptr ? playable->GetInputWeight(inputIndex) : -1.0f;
}

int32_t PlayableStateMachineGraph::GetInputCount(const Playable* playable) const
{
    return playable != nullptr ? playable->GetInputCount() : 0;
}

Playable* PlayableStateMachineGraph::GetInput(const Playable* playable, int32_t inputIndex) const
{
    Playable* input = playable != nullptr ? playable->GetInput(inputIndex) : nullptr;
    return IsPlayableNode(input) ? input : nullptr;
}

void PlayableStateMachineGraph::ReleaseRecursive(Playable* playable, gaitrix::memory::Allocator& allocator)
{
    // Every node of the evaluation's graph is an animation node made through `allocator`.
    AnimationPlayable* node = static_cast<AnimationPlayable*>(playable);
    // Null is accepted and ignored, so a caller may release an input that was never filled.
    if (node == nullptr)
        return;
    // The tree is released while its nodes still exist, and only then destroyed. The handle is
    // dead once this returns.
    ReleaseTree(node);
    node->DestroyTree(allocator);
}

gaitrix::StateMachineClipState* PlayableStateMachineGraph::GetStateMachineClipState(Playable* playable)
{
    // Every node of the evaluation's graph is an animation node.
    return playable != nullptr ? static_cast<AnimationPlayable*>(playable)->GetStateMachineClipState() : nullptr;
}

void PlayableStateMachineGraph::SetStateMachineMessageMask(Playable* clipPlayable, uint8_t mask, float)
{
    // A node without a clip state record is passed over. The weight argument is not used.
    if (gaitrix::StateMachineClipState* state = GetStateMachineClipState(clipPlayable))
        state->messageMask = mask;
}

void PlayableStateMachineGraph::SetEventFlags(Playable* clipPlayable, int32_t flags)
{
    if (clipPlayable != nullptr)
        static_cast<AnimationPlayable*>(clipPlayable)->SetEventFlags(flags);
}

// The override table is ignored and the clip comes back unchanged, also for the flat graph, which
// forwards here.
const void* PlayableStateMachineGraph::ResolveClipOverride(const void*, const void* clip) const
{
    // No controller of this system overrides clips.
    return clip;
}

PlayableStateMachineGraph& GetPlayableStateMachineGraph()
{
    // Built on the first call, with initialisation that C++ makes thread-safe, so callers do not
    // depend on the order in which globals are constructed.
    static PlayableStateMachineGraph graph;
    return graph;
}
