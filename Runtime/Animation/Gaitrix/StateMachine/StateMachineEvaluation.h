// One update of one state machine of a controller: the current state's time, go-to requests, transition tests
// with interruption, selector states, the next state's time and transition completion. Results go to the
// state machine's memory, its output and the playable graph that the installer of `StateMachineGraph` built.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/BlendTree/BlendTreeEvaluation.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerMemory.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerWorkspace.h"
#include "Runtime/Animation/Gaitrix/StateMachine/StateMachineGraph.h"
#include "Runtime/Animation/Gaitrix/StateMachine/TransitionEvaluation.h"

namespace gaitrix
{
/// Behaviour message bits; the low byte is what a clip playable delivers.
enum StateMachineBehaviourMessage : uint32_t
{
    kStateMessageEnter = 1,
    kStateMessageExit = 2,
    kStateMessageUpdate = 4,
    kStateMessageMove = 8,
    kStateMessageIK = 16,
    kStateMachineMessageEnter = 32,
    kStateMachineMessageExit = 64,
    kStateMessageNone = 128,
    kStateMessagesOnEnter = kStateMessageEnter | kStateMessageMove | kStateMessageIK,
    kStateMessagesOnExit = kStateMessageExit | kStateMessageMove | kStateMessageIK,
    kStateMessagesOnUpdate = kStateMessageUpdate | kStateMessageMove | kStateMessageIK,
};

/// Filled by the caller before each call.
struct StateMachineInput
{
    float deltaTime = 0;
    const void* clipOverrides = nullptr; ///< opaque; handed to `StateMachineGraph::ResolveClipOverride`
    const void* const* clips = nullptr;  ///< clip objects by a leaf's clip ID; an entry may be null
    uint32_t clipCount = 0;
    BlendTreeClipList clipConstants; ///< the compiled data of the same clips, for blend tree durations
    float speed = 1.0f;
    const ValueArray* valueArray = nullptr;
    const float* motionSetWeights = nullptr; ///< one per motion set
    GotoStateInfo* gotoState = nullptr;
    uint32_t firstEval = 0;
    StateMachineBehaviourSender* sender = nullptr;
    int32_t layerIndex = 0;
    memory::Allocator* allocator = nullptr;
    StateMachineGraph* graph = nullptr;
};

/// Advances `machine` by one update. The workspace's `values` and `triggerResetFlags` and the output's
/// `playables` are set by the caller; a constant is expected to have passed `ValidateControllerConstant`.
void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace);

/// True when the sender is present and reports that evaluation must stop.
bool IsEvaluationStopped(const StateMachineInput& input);

} // namespace gaitrix
