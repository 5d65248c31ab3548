// A state machine written flat for its per-frame evaluation, made once when a controller instance is bound:
// every transition's conditions as one array with their parameters resolved to value slots, the transitions
// of the any-state list and of each state as ranges of one array, and each state's speed, mirror and
// cycle-offset parameters and the blend parameters of their trees' nodes resolved the same way. The evaluation
// reads it in place of finding each parameter by ID in every update; what it decides is the same.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerWorkspace.h"
#include "Runtime/Core/Blobs/BlobAllocator.h"

namespace gaitrix
{
struct ConditionRecord
{
    uint32_t mode = 0;
    float threshold = 0;
    ParameterSlot parameter;
};

/// The conditions of one transition: a range of the record's condition array.
struct TransitionRecord
{
    uint32_t firstCondition = 0;
    uint32_t conditionCount = 0;
};

struct StateRecord
{
    uint32_t firstTransition = 0; ///< the state's own transitions, in its order
    ParameterSlot speed, mirror, cycleOffset;
};

struct StateMachineRecord
{
    const StateMachineConstant* machine = nullptr; ///< what it was written from
    const ValueArrayConstant* values = nullptr;    ///< the values its slots index
    ConditionRecord* conditions = nullptr;
    uint32_t conditionCount = 0;
    TransitionRecord* transitions = nullptr; ///< the any-state transitions first, then each state's
    uint32_t transitionCount = 0;
    StateRecord* states = nullptr;
    uint32_t stateCount = 0;
    /// The blend parameters (x, y) of every node of every state's tree in each motion set.
    ParameterSlot* treeSlots = nullptr;
    uint32_t treeSlotCount = 0;
    /// Per state and motion set (state * motionSetCount + set): its tree's first slot, kNoTreeSlots without.
    uint32_t* stateTreeSlots = nullptr;
    uint32_t motionSetCount = 0;
    static constexpr uint32_t kNoTreeSlots = 0xFFFFFFFFu;
};

/// The record of `machine` over `values`; null when memory runs out.
StateMachineRecord* CreateStateMachineRecord(const StateMachineConstant& machine, const ValueArrayConstant* values,
                                             memory::Allocator& allocator);
void DestroyStateMachineRecord(StateMachineRecord* record, memory::Allocator& allocator);

/// The slot of parameter `id` in `values`; type 0 when there is none.
ParameterSlot ResolveParameter(const ValueArrayConstant* values, uint32_t id);
} // namespace gaitrix
