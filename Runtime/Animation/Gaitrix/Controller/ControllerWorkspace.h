// Per-instance scratch of a controller's evaluation, sized once from the constant so that no evaluation step
// allocates: the input (speed and go-to requests), the per-state-machine workspaces and outputs, and the blend
// tree inputs, outputs and node arrays under them.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"

class Playable;

namespace gaitrix
{
/// A pending request to move a layer's state machine to a state; stateID 0 is none.
struct GotoStateInfo
{
    uint32_t stateID = 0;
    float normalizedTime = 0;
    float transitionDuration = 0;
    float transitionTime = 0;
    float timeOffset = 0;
    bool fixedDuration = false;
};

struct ControllerInput
{
    float speed = 1.0f;
    GotoStateInfo* gotoStates = nullptr;
    uint32_t gotoStateCount = 0;
};

/// A parameter resolved against the controller's values: its type and slot, type 0 when it is not there.
struct ParameterSlot
{
    uint32_t type = 0;
    uint32_t index = 0;
};

struct BlendTreeInput
{
    const ValueArrayConstant* values = nullptr;
    const ValueArray* valueArray = nullptr;
    /// Each node's blend parameters (x, y) resolved against `values`, two per node; null to find them by ID.
    const ParameterSlot* nodeSlots = nullptr;
};

struct BlendTreeClipOutput
{
    float weight = 0;
    int32_t clipID = 0; ///< -1 ends the used entries
    float speed = 1.0f;
    bool mirror = false;
    float cycleOffset = 0;
    uint32_t leafIndex = 0;
};

struct BlendTreeOutput
{
    BlendTreeClipOutput* clips = nullptr;
    uint32_t maxClips = 0;
    float duration = 0;
};

struct BlendTreeWorkspace
{
    float* nodeWeights = nullptr;
    float* childWeights = nullptr;
    int32_t* childNeighbour = nullptr;
    float* childDeltas = nullptr; ///< pairs
    uint32_t nodeCount = 0;
};

struct MotionSetWorkspace
{
    BlendTreeInput** inputs = nullptr;
    BlendTreeOutput** outputs = nullptr;
    BlendTreeWorkspace** workspaces = nullptr;
    uint32_t count = 0;
};

struct StateMachineRecord;

struct StateMachineWorkspace
{
    MotionSetWorkspace* motionSets = nullptr;
    const ValueArrayConstant* values = nullptr;
    uint8_t* const* triggerResetFlags = nullptr;
    /// The machine written flat over the controller's values, owned here; read only while it matches the
    /// evaluated machine and `values`, null to evaluate from the constant alone.
    StateMachineRecord* record = nullptr;
};

/// Messages to a state's behaviours; bit values are the evaluation's.
struct StateMachineOutput
{
    bool ikOnFeet = false;
    uint32_t currentStateMessages = 128;
    uint32_t nextStateMessages = 128;
    Playable* const* playables = nullptr; ///< one motion-set mixer per motion set, set by the graph's owner
    bool interrupted = false;
};

struct ControllerWorkspace
{
    StateMachineWorkspace** stateMachineWorkspaces = nullptr;
    StateMachineOutput** stateMachineOutputs = nullptr;
    uint8_t* triggerResetFlags = nullptr;
    uint32_t triggerResetCount = 0;
    uint32_t stateMachineCount = 0;
    float* motionSetWeights = nullptr;
    uint32_t motionSetWeightCount = 0;
    bool ikOnFeet = false;
};

ControllerInput* CreateControllerInput(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerInput(ControllerInput* input, memory::Allocator& allocator);

/// Everything one controller's evaluation needs, sized from `constant`; null when memory runs out.
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);

/// Largest node count of the blend trees the states of `machine` play in any of its motion sets.
uint32_t LargestBlendTreeNodeCount(const StateMachineConstant& machine);

StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& machine, uint32_t nodeCount,
                                                   memory::Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);
MotionSetWorkspace* CreateMotionSetWorkspace(uint32_t count, uint32_t nodeCount, uint32_t clipCount,
                                             memory::Allocator& allocator);
void DestroyMotionSetWorkspace(MotionSetWorkspace* workspace, memory::Allocator& allocator);
StateMachineOutput* CreateStateMachineOutput(memory::Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);
BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator);
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator);
BlendTreeOutput* CreateBlendTreeOutput(uint32_t clipCount, memory::Allocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCount, memory::Allocator& allocator);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator);
} // namespace gaitrix
