/*
 * Decides whether transitions may fire, from parameter values and from the span of normalized time
 * covered by an update. `EvaluateTransition` applies the exit time first and reads conditions only
 * if that allows it, stopping at the first that fails. A condition is evaluated by finding its
 * parameter's type and slot and passing them to `EvaluateResolvedCondition`, which callers with
 * resolved slots can use directly. Nothing here changes the machine or the values; the outcome
 * goes into the caller's result.
 */
#include "Runtime/Animation/Gaitrix/StateMachine/TransitionEvaluation.h"

#include <cmath>

namespace gaitrix
{
namespace transitionevaluation
{
// The pointer leads into the values array itself, so it is good only as long as that array is.
const ValueConstant* FindConditionParameter(const ValueArrayConstant* values, uint32_t id)
{
    const int32_t index = FindValueIndex(values, id);
    return index < 0 ? nullptr : &values->m_ValueArray[uint32_t(index)];
}
} // namespace transitionevaluation
using namespace transitionevaluation;

bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant& values,
                       const ValueArray& valueArray)
{
    const uint32_t mode = condition.m_ConditionMode;
    // Repeats the mode test of the resolved form so that a mode which can never hold costs no
    // parameter search.
    if (mode == 0 || mode == 5 || mode > kConditionNotEqual)
        return false;
    const ValueConstant* parameter = FindConditionParameter(&values, condition.m_EventID);
    if (parameter == nullptr)
        return false;
    return EvaluateResolvedCondition(mode, condition.m_EventThreshold, parameter->m_Type, parameter->m_Index, valueArray);
}

// Anything that cannot be evaluated counts as not met: a refused mode, an unknown type (0
// included), a slot past its array, or a mode the type does not support.
bool EvaluateResolvedCondition(uint32_t mode, float threshold, uint32_t type, uint32_t slot, const ValueArray& valueArray)
{
    if (mode == 0 || mode == 5 || mode > kConditionNotEqual)
        return false;
    switch (type)
    {
    case kBoolType:
    case kTriggerType:
        if (slot >= valueArray.m_BoolCount)
            return false;
        // Triggers are read just like bools, and reading one does not reset it. Threshold is
        // ignored for both.
        if (mode == kConditionIf)
            return valueArray.m_BoolValues[slot];
        return mode == kConditionIfNot && !valueArray.m_BoolValues[slot];
    case kIntType:
    {
        if (slot >= valueArray.m_IntCount)
            return false;
        // Compared as floats, so ints beyond 2^24 may round: 16777217 equals a threshold of
        // 16777216.
        const float value = float(valueArray.m_IntValues[slot]);
        switch (mode)
        {
        case kConditionEquals: return value == threshold;
        case kConditionNotEqual: return value != threshold;
        case kConditionGreater: return value > threshold;
        case kConditionLess: return value < threshold;
        default: return false;
        }
    }
    case kFloatType:
        if (slot >= valueArray.m_FloatCount)
            return false;
        // Floats support only strict greater and less; a value equal to the threshold meets
        // neither.
        if (mode == kConditionGreater)
            return valueArray.m_FloatValues[slot] > threshold;
        return mode == kConditionLess && valueArray.m_FloatValues[slot] < threshold;
    default:
        return false;
    }
}

// With no conditions the selector transition passes, unlike a `TransitionConstant`, which then
// needs an exit time.
bool EvaluateSelectorConditions(const SelectorTransitionConstant& transition, const ValueArrayConstant& values,
                                const ValueArray& valueArray)
{
    for (uint32_t i = 0; i < transition.m_ConditionCount; ++i)
        if (!EvaluateCondition(*transition.m_ConditionConstantArray[i], values, valueArray))
            return false;
    return true;
}

bool PassesExitTime(const TransitionConstant& transition, const TransitionTimes& times, TransitionResult& result)
{
    // Without an exit time, a transition with no conditions can never fire.
    result.passed = transition.m_ConditionCount > 0;
    result.overshoot = 0;
    if (transition.m_HasExitTime)
    {
        result.passed = false;
        const float exit = transition.m_ExitTime, p = times.previous, c = times.current;
        // Beyond 1 the exit time counts whole loops and is crossed at one point of the total time.
        // For 2.5, a step from 2.4 to 2.6 passes with an overshoot of 0.1. The start is excluded
        // and the end included, so adjoining steps cannot both pass.
        if (exit > 1)
        {
            if (p < exit && exit <= c)
                result.passed = true, result.overshoot = c - exit;
        }
        else
        {
            // Up to 1 the exit time recurs in every loop, so only fractions are compared. A step
            // from 1.9 to 2.1 gives 0.9 and 0.1 and has wrapped: seen from the new loop it is -0.1
            // to 0.1, from the old one 0.9 to 1.1. Exit 0.05 passes the first test with overshoot
            // 0.05, exit 0.95 the second with 0.15.
            const float pf = p - std::trunc(p), cf = c - std::trunc(c);
            const bool wrapped = pf > cf;
            const float pw = wrapped ? pf - 1 : pf, cw = wrapped ? cf + 1 : cf;
            if (pw < exit && exit <= cf)
                result.passed = true, result.overshoot = cf - exit;
            else if (pf < exit && exit <= cw)
                result.passed = true, result.overshoot = cw - exit;
        }
        return result.passed;
    }
    return transition.m_ConditionCount != 0;
}

void EvaluateTransition(const TransitionConstant& transition, const TransitionTimes& times, TransitionResult& result,
                        const ValueArrayConstant& values, const ValueArray& valueArray)
{
    if (!PassesExitTime(transition, times, result))
        return;
    // With no conditions the loop is skipped and the exit time's verdict stands. A failing
    // condition clears `passed` but leaves `overshoot` as it was.
    for (uint32_t i = 0; i < transition.m_ConditionCount; ++i)
    {
        result.passed = EvaluateCondition(*transition.m_ConditionConstantArray[i], values, valueArray);
        if (!result.passed)
            return;
    }
}

int32_t FindStateByID(const StateMachineConstant& machine, uint32_t id)
{
    for (uint32_t i = 0; i < machine.m_StateCount; ++i)
    {
        const StateConstant& state = *machine.m_StateConstantArray[i];
        // All three IDs are tried on one state before moving on, so an earlier state matching by
        // name wins over a later one matching by full path.
        if (state.m_FullPathID == id || state.m_PathID == id || state.m_NameID == id)
            return int32_t(i);
    }
    return -1;
}

const TransitionConstant* GetActiveTransition(const StateMachineConstant& machine, const StateMachineMemory& memory)
{
    if (memory.m_TransitionIndex < 0)
        return nullptr;
    const uint32_t index = uint32_t(memory.m_TransitionIndex);
    // A source index of -1 stands for the any-state list. Any other negative becomes a huge
    // unsigned number below and fails the range check, giving null.
    if (memory.m_TransitionSourceStateIndex == -1)
        return index < machine.m_AnyStateTransitionCount ? machine.m_AnyStateTransitionConstantArray[index].Get()
                                                         : nullptr;
    const StateConstant* state = (uint32_t(memory.m_TransitionSourceStateIndex) < machine.m_StateCount ? machine.m_StateConstantArray[uint32_t(memory.m_TransitionSourceStateIndex)].Get() : nullptr);
    return state != nullptr && index < state->m_TransitionCount ? state->m_TransitionConstantArray[index].Get() : nullptr;
}

// Kind 0 comes first under every setting. Kind 1 goes with the source list and kind 2 with the
// destination list: under `kInterruptionDestinationThenSource`, kind 2 gives 1 and kind 1 gives 2.
int32_t GetInterruptionListIndex(int32_t source, int32_t sourceKind)
{
    if (sourceKind == 0)
        return 0;
    switch (source)
    {
    case kInterruptionSource: return sourceKind == 1 ? 1 : -1;
    case kInterruptionDestination: return sourceKind == 2 ? 1 : -1;
    case kInterruptionSourceThenDestination: return sourceKind == 1 ? 1 : 2;
    case kInterruptionDestinationThenSource: return sourceKind == 2 ? 1 : 2;
    default: return -1;
    }
}
} // namespace gaitrix
