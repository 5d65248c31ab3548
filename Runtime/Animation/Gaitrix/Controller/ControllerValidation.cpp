/*
 * Walks a controller constant once before use and refuses it at the first null pointer,
 * out-of-range index or wrong array size that it tests for. Run checks the parameter layout, then
 * each state machine down through its states, transitions and blend trees, then the layers, which
 * index into the machines already checked. Each check returns false as soon as one below it does,
 * so a refused controller logs one error. A blend parameter that is not found as a float is only a
 * warning and leaves the result unchanged.
 */
#include "Runtime/Animation/Gaitrix/Controller/ControllerValidation.h"

#include <cinttypes>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

namespace gaitrix
{
namespace controllervalidation
{
// Holds the inputs of one run, so that the nested checks need not pass them along. It borrows the
// constant and the name, which must outlive it. It is built by position, so the order of the three
// fields matters.
struct Checker
{
    const ControllerConstant& constant;
    uint32_t clipCount;
    const char* name;

    // Always returns false, so a check can log and leave in one statement. Callers above pass that
    // false on without logging again, which keeps the error to one line per run.
    bool Fail(const char* what) const
    {
        ErrorString(FormatString("Animator controller \"%s\": %s; the controller plays nothing.", name, what));
        return false;
    }

    void WarnMissing(uint32_t id) const
    {
        WarningString(FormatString("Animator controller \"%s\": a blend tree node reads parameter %" PRIu32
                                   " that the controller does not have; its children weigh 0.", name, id));
    }

    // Also false when the parameter exists with another type: an int parameter used as a blend
    // input gets the same warning as an absent one.
    bool HasFloat(uint32_t id) const
    {
        // A negative index means not found, so it has to be tested before the cast to unsigned.
        const int32_t index = FindValueIndex(constant.m_Values.Get(), id);
        return index >= 0 && constant.m_Values->m_ValueArray[uint32_t(index)].m_Type == kFloatType;
    }

    bool Conditions(uint32_t count, const OffsetPtr<OffsetPtr<ConditionConstant>>& conditions) const
    {
        for (uint32_t i = 0; i < count; ++i)
            if (conditions[i].IsNull())
                return Fail("a transition condition is missing");
        return true;
    }

    // A destination is one of three things: the no-destination marker, a selector state or a plain
    // state. With 4 states and 2 selectors, plain 3 and selector index 1 pass, while plain 4 and
    // selector index 2 fail.
    bool Destination(uint32_t destination, const StateMachineConstant& machine) const
    {
        // The marker is no index, so it must be accepted before the range tests.
        if (destination == kNoDestination)
            return true;
        if (IsSelectorDestination(destination) ? SelectorIndexOf(destination) < machine.m_SelectorStateCount
                                               : destination < machine.m_StateCount)
            return true;
        // The formatted string is a temporary that lives until the end of this full expression, so
        // its character pointer stays valid while Fail logs it.
        return Fail(FormatString("transition destination %" PRIu32 " is out of range", destination).c_str());
    }

    // Shared by the transitions of a state and the any-state transitions of a machine. Both kinds
    // resolve their destinations against the same machine.
    bool Transitions(uint32_t count, const OffsetPtr<OffsetPtr<TransitionConstant>>& transitions,
                     const StateMachineConstant& machine) const
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            const TransitionConstant* transition = transitions[i].Get();
            if (transition == nullptr)
                return Fail("a transition is missing");
            if (!Destination(transition->m_DestinationState, machine) ||
                !Conditions(transition->m_ConditionCount, transition->m_ConditionConstantArray))
                return false;
        }
        return true;
    }

    // Checks that the data block belonging to the node's blend type is present and sized for its
    // children. Tree calls it only for nodes with at least one child.
    bool BlendData(const BlendTreeNodeConstant& node) const
    {
        // Held in 64 bits so that n * n below cannot wrap: 65536 children give 4294967296, which
        // 32 bits would turn into 0 and so match an empty array.
        const uint64_t n = node.m_ChildCount;
        switch (node.m_BlendType)
        {
        case kSimple1D:
            if (node.m_Blend1dData.IsNull() || node.m_Blend1dData->m_ChildThresholdCount != n)
                return Fail("a 1D blend node has not one threshold per child");
            // The warning does not end the check, so a controller with a missing blend parameter
            // still passes.
            if (!HasFloat(node.m_BlendEventID))
                WarnMissing(node.m_BlendEventID);
            return true;
        case kSimpleDirectional2D:
        case kFreeformDirectional2D:
        case kFreeformCartesian2D:
        {
            const Blend2dDataConstant* data = node.m_Blend2dData.Get();
            // Positions and magnitudes are per child, the pair arrays per ordered pair: 3 children
            // need 3, 3, 9 and 9 entries. Neighbour lists may be left out altogether, but if there
            // are any there must be one per child.
            if (data == nullptr || data->m_ChildPositionCount != n || data->m_ChildMagnitudeCount != n ||
                data->m_ChildPairVectorCount != n * n || data->m_ChildPairAvgMagInvCount != n * n ||
                (data->m_ChildNeighborListCount != n && data->m_ChildNeighborListCount != 0))
                return Fail("a 2D blend node's data does not have n and n x n entries");
            // Runs zero times when the lists are left out. The entries are child positions within
            // this node, so they are compared with n and not with the tree's node count.
            for (uint32_t i = 0; i < data->m_ChildNeighborListCount; ++i)
            {
                const MotionNeighborList& list = data->m_ChildNeighborListArray[i];
                for (uint32_t k = 0; k < list.m_NeighborCount; ++k)
                    if (list.m_NeighborArray[k] >= n)
                        return Fail("a 2D blend node names a neighbour it does not have");
            }
            if (!HasFloat(node.m_BlendEventID))
                WarnMissing(node.m_BlendEventID);
            if (!HasFloat(node.m_BlendEventYID))
                WarnMissing(node.m_BlendEventYID);
            return true;
        }
        case kDirect:
            if (node.m_BlendDirectData.IsNull() || node.m_BlendDirectData->m_ChildBlendEventIDCount != n)
                return Fail("a direct blend node has not one parameter per child");
            return true;
        default:
            return Fail("a blend node has an unknown blend type");
        }
    }

    bool Tree(const BlendTreeConstant& tree) const
    {
        for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
        {
            const BlendTreeNodeConstant* node = tree.m_NodeArray[i].Get();
            if (node == nullptr)
                return Fail("a blend tree node is missing");
            if (node->IsLeaf())
            {
                // With a clip count of 0 every leaf is refused.
                if (node->m_ClipID >= clipCount)
                    return Fail(FormatString("clip index %" PRIu32 " is out of range", node->m_ClipID).c_str());
                continue;
            }
            // A child must have a higher index than its parent, which rules out cycles and lets
            // one forward pass meet parents before children. In a tree of 5 nodes, node 2 may name
            // only 3 and 4.
            for (uint32_t k = 0; k < node->m_ChildCount; ++k)
                if (node->m_ChildIndices[k] <= i || node->m_ChildIndices[k] >= tree.m_NodeCount)
                    return Fail("a blend tree child index is out of range");
            // An inner node without children needs no blend data, and its blend type is not looked
            // at.
            if (node->m_ChildCount != 0 && !BlendData(*node))
                return false;
        }
        return true;
    }

    bool State(const StateConstant& state, const StateMachineConstant& machine) const
    {
        if (!Transitions(state.m_TransitionCount, state.m_TransitionConstantArray, machine))
            return false;
        for (uint32_t i = 0; i < state.m_BlendTreeIndexCount; ++i)
        {
            const int32_t index = state.m_BlendTreeConstantIndexArray[i];
            // The value -1 marks a slot without a tree. With 2 trees, -1, 0 and 1 pass while 2 and
            // -2 fail; the sign is tested first because the cast would turn -2 into a huge number.
            if (index != -1 && (index < 0 || uint32_t(index) >= state.m_BlendTreeCount))
                return Fail("a state's blend tree index is out of range");
        }
        for (uint32_t i = 0; i < state.m_BlendTreeCount; ++i)
        {
            const BlendTreeConstant* tree = state.m_BlendTreeConstantArray[i].Get();
            if (tree == nullptr)
                return Fail("a blend tree is missing");
            if (!Tree(*tree))
                return false;
        }
        return true;
    }

    bool Machine(const StateMachineConstant& machine) const
    {
        // A machine without states has no valid default state, so the index is checked only when
        // there are states.
        if (machine.m_StateCount != 0 && machine.m_DefaultState >= machine.m_StateCount)
            return Fail("the default state is out of range");
        // One motion set per layer that plays the machine: a larger count would size memory on nothing.
        if (machine.m_MotionSetCount > constant.m_LayerCount)
            return Fail("a state machine has more motion sets than the controller has layers");
        for (uint32_t i = 0; i < machine.m_StateCount; ++i)
        {
            const StateConstant* state = machine.m_StateConstantArray[i].Get();
            if (state == nullptr)
                return Fail("a state is missing");
            if (!State(*state, machine))
                return false;
        }
        if (!Transitions(machine.m_AnyStateTransitionCount, machine.m_AnyStateTransitionConstantArray, machine))
            return false;
        for (uint32_t i = 0; i < machine.m_SelectorStateCount; ++i)
        {
            const SelectorStateConstant* selector = machine.m_SelectorStateConstantArray[i].Get();
            if (selector == nullptr)
                return Fail("a selector state is missing");
            for (uint32_t k = 0; k < selector->m_TransitionCount; ++k)
            {
                const SelectorTransitionConstant* transition = selector->m_TransitionConstantArray[k].Get();
                if (transition == nullptr)
                    return Fail("a selector transition is missing");
                if (!Destination(transition->m_Destination, machine) ||
                    !Conditions(transition->m_ConditionCount, transition->m_ConditionConstantArray))
                    return false;
            }
        }
        return true;
    }

    // Compares each parameter's index with the length of the default array for its type. A
    // controller without a parameter list passes.
    bool Values() const
    {
        const ValueArrayConstant* values = constant.m_Values.Get();
        if (values == nullptr)
            return true;
        const ValueArray* defaults = constant.m_DefaultValues.Get();
        for (uint32_t i = 0; i < values->m_Count; ++i)
        {
            const ValueConstant& value = values->m_ValueArray[i];
            // Stays 0 when there are no default values, so any parameter of a known type then
            // fails. With 3 default floats, float index 2 passes and 3 fails.
            uint32_t count = 0;
            switch (value.m_Type)
            {
            case kFloatType: count = defaults ? defaults->m_FloatCount : 0; break;
            case kIntType: count = defaults ? defaults->m_IntCount : 0; break;
            case kBoolType:
            // Triggers are stored among the bools, so both types are measured against the same
            // array.
            case kTriggerType: count = defaults ? defaults->m_BoolCount : 0; break;
            case kPositionType: count = defaults ? defaults->m_PositionCount : 0; break;
            case kQuaternionType: count = defaults ? defaults->m_QuaternionCount : 0; break;
            case kScaleType: count = defaults ? defaults->m_ScaleCount : 0; break;
            // A type not listed has no array to compare with and is skipped, not refused.
            default: continue;
            }
            if (value.m_Index >= count)
                return Fail("a parameter's index lies outside the default values");
        }
        return true;
    }

    // The machines must be checked before the layers, because the layer loop reads a machine's
    // motion set count without a null test.
    bool Run() const
    {
        if (!Values())
            return false;
        for (uint32_t i = 0; i < constant.m_StateMachineCount; ++i)
        {
            const StateMachineConstant* machine = constant.m_StateMachineArray[i].Get();
            if (machine == nullptr)
                return Fail("a state machine is missing");
            if (!Machine(*machine))
                return false;
        }
        for (uint32_t i = 0; i < constant.m_LayerCount; ++i)
        {
            const LayerConstant* layer = constant.m_LayerArray[i].Get();
            if (layer == nullptr)
                return Fail("a layer is missing");
            if (layer->m_StateMachineIndex >= constant.m_StateMachineCount)
                return Fail("a layer's state machine index is out of range");
            // Safe to follow only after the test above has put the machine index in range. A
            // machine with 0 motion sets cannot be used by a layer, since even index 0 is refused.
            if (layer->m_StateMachineMotionSetIndex >= constant.m_StateMachineArray[layer->m_StateMachineIndex]->m_MotionSetCount)
                return Fail("a layer's motion set index is out of range");
        }
        return true;
    }
};
} // namespace controllervalidation

// A null name becomes an empty string, because the messages print it with %s.
bool ValidateControllerConstant(const ControllerConstant& constant, uint32_t clipCount, const char* name)
{
    return controllervalidation::Checker{constant, clipCount, name != nullptr ? name : ""}.Run();
}
} // namespace gaitrix
