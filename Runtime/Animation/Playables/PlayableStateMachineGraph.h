// PlayableStateMachineGraph: the state machine evaluation's graph operations over the animation playables, so
// that the evaluation builds real mixers and clip nodes. The clip objects it is handed are AnimationClips.
#pragma once

#include "Runtime/Animation/Gaitrix/StateMachine/StateMachineGraph.h"

class PlayableStateMachineGraph final : public gaitrix::StateMachineGraph
{
public:
    Playable* CreateAnimationMixerPlayable(gaitrix::memory::Allocator& allocator) override;
    Playable* CreateAnimationClipPlayable(const void* clip, gaitrix::memory::Allocator& allocator) override;
    Playable* CreateAnimationPosePlayable(bool captureOnNextEvaluation, gaitrix::memory::Allocator& allocator) override;
    bool Connect(Playable* child, Playable* parent, int32_t childOutputIndex, int32_t parentInputIndex) override;
    void Disconnect(Playable* parent, int32_t inputIndex) override;
    void SetInputWeight(Playable* playable, int32_t inputIndex, float weight) override;
    float GetInputWeight(const Playable* playable, int32_t inputIndex) const override;
    int32_t GetInputCount(const Playable* playable) const override;
    Playable* GetInput(const Playable* playable, int32_t inputIndex) const override;
    void ReleaseRecursive(Playable* playable, gaitrix::memory::Allocator& allocator) override;
    gaitrix::StateMachineClipState* GetStateMachineClipState(Playable* playable) override;
    void SetStateMachineMessageMask(Playable* clipPlayable, uint8_t mask, float weight) override;
    /// No reader of this system asks a clip playable for its mask: the evaluation skips the walks.
    bool ReadsClipMessageMasks() const override { return false; }
    void SetEventFlags(Playable* clipPlayable, int32_t flags) override;
    const void* ResolveClipOverride(const void* clipOverrides, const void* clip) const override;
};

/// The graph every controller playable hands to the evaluation.
PlayableStateMachineGraph& GetPlayableStateMachineGraph();
