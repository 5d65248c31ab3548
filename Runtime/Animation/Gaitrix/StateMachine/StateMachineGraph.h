// What the state machine evaluation needs of the playable graph above it and of the behaviour sender. The
// playables live in the animator's layer above Gaitrix; that layer installs this interface.
//
// An installer provides:
// - a `StateMachineGraph` over its playables: construction of mixer, clip and pose playables from the
//   evaluation's allocator, `Connect`, `Disconnect`, `SetInputWeight`, `GetInputWeight`, input access,
//   `ReleaseRecursive` (release of a playable and all its inputs, then its destroy through the allocator),
//   the clip override lookup, and access to each clip playable's `StateMachineClipState` record;
// - a `StateMachineBehaviourSender` that tells whether evaluation may go on and delivers state machine
//   enter and exit messages;
// - `StateMachineOutput::playables`: one motion-set mixer per motion set of the state machine.
#pragma once

#include <cstdint>

#include "Runtime/Core/Blobs/BlobAllocator.h"

/// A node of the playable graph; its type belongs to the layer that installs the graph.
class Playable;

namespace gaitrix
{
struct StateMachineMemory;

/// The fields of a clip playable that the state machine writes each update.
/// Event flag of a clip playable whose state loops: events at the clip's very start and end fire once per loop.
constexpr int32_t kClipEventFlagLoopingState = 1;
/// Event flag of a clip playable whose state a transition left at its exit time in this update: a looping clip's
/// events stop at the exit point (`StateMachineClipState::exitTime`), and they are reported even at weight 0.
constexpr int32_t kClipEventFlagExitStep = 2;

struct StateMachineClipState
{
    float playbackSpeed = 1.0f;
    bool mirror = false;
    float cycleOffset = 0;
    uint32_t stateNameID = 0;
    uint32_t statePathID = 0;
    uint32_t stateFullPathID = 0;
    uint32_t stateTagID = 0;
    int32_t loop = 0;
    double time = 0;         ///< seconds
    double previousTime = 0; ///< seconds
    StateMachineMemory* stateMachineMemory = nullptr;
    bool writeDefaultValues = true;
    uint8_t messageMask = 128; ///< 128: no message
    float normalizedTime = 0;
    float stateDuration = 0;
    float stateSpeed = 0;
    float speedModifier = 0;
    /// Set by the installer when the clip is bound: stop time minus start time of its compiled data, 0 without.
    float clipLength = 0;
    /// The exit time (normalized state time) of the transition that left the state, with `kClipEventFlagExitStep`.
    float exitTime = 0;
};

/// A state mixer's inputs as arrays, for an installer that holds them so: input k is `leaves[k]` (null when
/// empty) of weight `weights[k]`, with the clip state record `clipStates[k]` (null for an input that is no clip).
/// Reading and writing through it is what the graph's input calls on the mixer do.
struct StateMachineLeafTable
{
    Playable* const* leaves = nullptr;
    float* weights = nullptr;
    StateMachineClipState* const* clipStates = nullptr;
    int32_t count = 0;
};

class StateMachineGraph
{
public:
    virtual ~StateMachineGraph() = default;

    /// An empty `AnimationMixerPlayable` in storage from `allocator`, or null.
    virtual Playable* CreateAnimationMixerPlayable(memory::Allocator& allocator) = 0;
    /// An `AnimationClipPlayable` with `AnimationClipPlayable::SetClip` done for `clip` (a clip object of
    /// `StateMachineInput::clips`, never null), or null.
    virtual Playable* CreateAnimationClipPlayable(const void* clip, memory::Allocator& allocator) = 0;
    /// An `AnimationPosePlayable`, its capture-on-next-evaluation flag set as asked, or null.
    virtual Playable* CreateAnimationPosePlayable(bool captureOnNextEvaluation, memory::Allocator& allocator) = 0;

    /// `Playable::Connect`: child becomes input `parentInputIndex` of parent (-1 appends); false when refused.
    virtual bool Connect(Playable* child, Playable* parent, int32_t childOutputIndex, int32_t parentInputIndex) = 0;
    /// `Playable::Disconnect`: empties the input slot.
    virtual void Disconnect(Playable* parent, int32_t inputIndex) = 0;
    /// `Playable::SetInputWeight`: negative weights and indices past the input count are ignored.
    virtual void SetInputWeight(Playable* playable, int32_t inputIndex, float weight) = 0;
    /// `Playable::GetInputWeight`: -1 for an index past the input count.
    virtual float GetInputWeight(const Playable* playable, int32_t inputIndex) const = 0;
    virtual int32_t GetInputCount(const Playable* playable) const = 0;
    /// The playable at an input; null for an empty slot or an index past the input count.
    virtual Playable* GetInput(const Playable* playable, int32_t inputIndex) const = 0;
    /// `Playable::ReleaseRecursive` of `playable` (null is ignored), then its destroy through `allocator`.
    virtual void ReleaseRecursive(Playable* playable, memory::Allocator& allocator) = 0;

    /// The state record of a clip playable whose motion is an animation clip; null for any other playable.
    virtual StateMachineClipState* GetStateMachineClipState(Playable* playable) = 0;
    /// `AnimationClipPlayable::SetStateMachineMessageMask`: stores `mask` (already 128 for an input of weight 0).
    virtual void SetStateMachineMessageMask(Playable* clipPlayable, uint8_t mask, float weight) = 0;
    /// Whether anything reads the per-clip message masks of this graph's clip playables: when not, the
    /// evaluation neither clears nor writes them (the state messages of the output are kept either way).
    virtual bool ReadsClipMessageMasks() const { return true; }
    /// `AnimationPlayable::SetEventFlags` of a clip playable of a state: bit 0 when the state loops, bit 1 in the
    /// update a transition leaves the state at its exit time.
    virtual void SetEventFlags(Playable* clipPlayable, int32_t flags) {}

    /// The inputs of a mixer made by `CreateAnimationMixerPlayable` as arrays, filled into `table`; false when the
    /// installer holds them otherwise (the evaluation then asks input by input).
    virtual bool GetLeafTable(const Playable* mixer, StateMachineLeafTable& table) const { return false; }
    /// Whether `GetLeafTable` may answer at all: a graph that never does spares the evaluation the calls.
    bool HoldsLeafTables() const { return m_HoldsLeafTables; }

    /// The clip to play for `clip` under `clipOverrides` (the opaque list of `StateMachineInput`): the
    /// replacement of the first pair naming the clip's instance ID when it resolves, else `clip`.
    virtual const void* ResolveClipOverride(const void* clipOverrides, const void* clip) const = 0;

protected:
    /// Set by an installer whose `GetLeafTable` answers.
    bool m_HoldsLeafTables = false;
};

/// Delivers messages to state machine behaviours and tells when a behaviour made evaluation invalid.
class StateMachineBehaviourSender
{
public:
    virtual ~StateMachineBehaviourSender() = default;
    /// False once a behaviour callback made further evaluation invalid (it destroyed the animator, say).
    virtual bool CanContinue() const = 0;
    /// True when state machine enter and exit messages are to be sent.
    virtual bool WantsStateMachineMessages() const = 0;
    /// Calls the behaviours of `fullPathID`; `message` is 32 (enter) or 64 (exit).
    virtual void SendStateMachineMessage(uint32_t fullPathID, int32_t layerIndex, uint32_t message) = 0;
};
} // namespace gaitrix
