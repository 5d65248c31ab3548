// The tests a state machine makes of its transitions: condition modes over the parameter types, exit times
// across loops, and finding states and the transition in progress.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Controller/ControllerMemory.h"

namespace gaitrix
{
bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant& values,
                       const ValueArray& valueArray);
/// A condition whose parameter was resolved to its type and slot (type 0: not found).
bool EvaluateResolvedCondition(uint32_t mode, float threshold, uint32_t type, uint32_t slot, const ValueArray& valueArray);
bool EvaluateSelectorConditions(const SelectorTransitionConstant& transition, const ValueArrayConstant& values,
                                const ValueArray& valueArray);

/// Exit time and conditions of one transition between two normalized times of its source.
struct TransitionTimes
{
    float previous = 0;
    float current = 0;
};
struct TransitionResult
{
    bool passed = false;
    float overshoot = 0;
};
void EvaluateTransition(const TransitionConstant& transition, const TransitionTimes& times, TransitionResult& result,
                        const ValueArrayConstant& values, const ValueArray& valueArray);
/// The exit-time half of `EvaluateTransition`: false when the transition fails before its conditions are read
/// (with `result` as that call leaves it); true when the conditions decide.
bool PassesExitTime(const TransitionConstant& transition, const TransitionTimes& times, TransitionResult& result);

/// First state whose full-path, path or name ID equals `id`; -1 when none does.
int32_t FindStateByID(const StateMachineConstant& machine, uint32_t id);
/// The transition in progress, or null.
const TransitionConstant* GetActiveTransition(const StateMachineConstant& machine, const StateMachineMemory& memory);
/// Position of the in-progress transition's own list among the lists tested while it runs; -1 when not tested.
int32_t GetInterruptionListIndex(int32_t source, int32_t sourceKind);
} // namespace gaitrix
