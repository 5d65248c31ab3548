/*
 * Turns a state machine constant into its flat record in three passes: count, allocate, fill. The
 * counting pass sizes every array, so the filling pass never grows one, and both must walk
 * transitions, conditions and trees alike. Any-state transitions are written first, then those of
 * state 0, 1 and so on, with running cursors marking where each range begins. The record keeps
 * plain pointers to the machine and values it was made from, so both must outlive it.
 */
#include "Runtime/Animation/Gaitrix/StateMachine/StateMachineRecord.h"

#include "Runtime/Animation/Gaitrix/Memory/AllocatorRecords.h"

namespace gaitrix
{
namespace statemachinerecord
{
// Passing `kNoDestination` as the state selects the any-state list, so one writer serves both
// kinds of list. Neither index is range-checked; callers keep `index` below the list's count.
const TransitionConstant* TransitionAt(const StateMachineConstant& machine, uint32_t state, uint32_t index)
{
    if (state == kNoDestination)
        return machine.m_AnyStateTransitionConstantArray[index].Get();
    return machine.m_StateConstantArray[state]->m_TransitionConstantArray[index].Get();
}

// Appends one list at the cursors, which are references so that the next call continues where this
// one stopped. Two transitions with 1 and 3 conditions, written from zero, become the ranges {0,
// 1} and {1, 3} and leave `condition` at 4.
void WriteTransitions(StateMachineRecord& record, const StateMachineConstant& machine, uint32_t state,
                      uint32_t count, uint32_t& transition, uint32_t& condition)
{
    for (uint32_t t = 0; t < count; ++t)
    {
        const TransitionConstant& from = *TransitionAt(machine, state, t);
        TransitionRecord& to = record.transitions[transition++];
        // Taken before the inner loop moves the cursor, otherwise the range would start after its
        // own conditions.
        to.firstCondition = condition;
        to.conditionCount = from.m_ConditionCount;
        for (uint32_t c = 0; c < from.m_ConditionCount; ++c)
        {
            const ConditionConstant& source = *from.m_ConditionConstantArray[c];
            ConditionRecord& written = record.conditions[condition++];
            written.mode = source.m_ConditionMode;
            written.threshold = source.m_EventThreshold;
            written.parameter = ResolveParameter(record.values, source.m_EventID);
        }
    }
}

} // namespace statemachinerecord
using namespace statemachinerecord;
using memory::Free;

// An ID that is not found gives a default slot instead of an error, so a missing parameter shows
// up later as a type the evaluation refuses.
ParameterSlot ResolveParameter(const ValueArrayConstant* values, uint32_t id)
{
    const int32_t found = FindValueIndex(values, id);
    if (found < 0)
        return {};
    const ValueConstant& value = values->m_ValueArray[uint32_t(found)];
    return {value.m_Type, value.m_Index};
}

StateMachineRecord* CreateStateMachineRecord(const StateMachineConstant& machine, const ValueArrayConstant* values,
                                             memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(StateMachineRecord), alignof(StateMachineRecord));
    if (memory == nullptr)
        return nullptr;
    // The member initialisers make every array pointer null, so a build abandoned before the
    // arrays exist can still go through the ordinary destroy path.
    StateMachineRecord* record = new (memory) StateMachineRecord();
    record->machine = &machine;
    record->values = values;

    // Summed in 64 bits so that a total too large for the record's 32-bit counts is noticed
    // instead of wrapping.
    uint64_t transitions = machine.m_AnyStateTransitionCount, conditions = 0;
    for (uint32_t t = 0; t < machine.m_AnyStateTransitionCount; ++t)
        conditions += machine.m_AnyStateTransitionConstantArray[t]->m_ConditionCount;
    for (uint32_t s = 0; s < machine.m_StateCount; ++s)
    {
        const StateConstant& state = *machine.m_StateConstantArray[s];
        transitions += state.m_TransitionCount;
        for (uint32_t t = 0; t < state.m_TransitionCount; ++t)
            conditions += state.m_TransitionConstantArray[t]->m_ConditionCount;
    }
    const uint32_t sets = machine.m_MotionSetCount;
    uint64_t treeSlots = 0;
    for (uint32_t s = 0; s < machine.m_StateCount; ++s)
        for (uint32_t set = 0; set < sets; ++set)
            if (const BlendTreeConstant* tree = GetStateBlendTree(*machine.m_StateConstantArray[s], set))
                treeSlots += 2 * uint64_t(tree->m_NodeCount);
    const uint64_t stateSets = uint64_t(machine.m_StateCount) * sets;
    // For example, 70000 states with 70000 motion sets need 4900000000 entries, above the 32-bit
    // limit, and the build stops before allocating any array.
    bool failed = transitions > UINT32_MAX || conditions > UINT32_MAX || treeSlots > UINT32_MAX || stateSets > UINT32_MAX;
    if (!failed)
    {
        record->transitions = memory::NewConstructed<TransitionRecord>(allocator, uint32_t(transitions), failed);
        record->conditions = memory::NewConstructed<ConditionRecord>(allocator, uint32_t(conditions), failed);
        record->states = memory::NewConstructed<StateRecord>(allocator, machine.m_StateCount, failed);
        record->treeSlots = memory::NewConstructed<ParameterSlot>(allocator, uint32_t(treeSlots), failed);
        record->stateTreeSlots = memory::NewConstructed<uint32_t>(allocator, uint32_t(stateSets), failed);
    }
    if (failed)
    {
        DestroyStateMachineRecord(record, allocator);
        return nullptr;
    }
    record->transitionCount = uint32_t(transitions);
    record->conditionCount = uint32_t(conditions);
    record->stateCount = machine.m_StateCount;
    record->treeSlotCount = uint32_t(treeSlots);
    record->motionSetCount = sets;
    // This walk repeats the nesting of the count above, state outside and motion set inside, so
    // `slot` ends at `treeSlots`.
    uint32_t slot = 0;
    for (uint32_t s = 0; s < machine.m_StateCount; ++s)
        for (uint32_t set = 0; set < sets; ++set)
        {
            const BlendTreeConstant* tree = GetStateBlendTree(*machine.m_StateConstantArray[s], set);
            // With 2 motion sets, state 3 in set 1 is entry 7. The slot total is even, so no real
            // first slot can equal `kNoTreeSlots`.
            record->stateTreeSlots[s * sets + set] = tree != nullptr ? slot : StateMachineRecord::kNoTreeSlots;
            for (uint32_t n = 0; tree != nullptr && n < tree->m_NodeCount; ++n)
            {
                const BlendTreeNodeConstant& node = *tree->m_NodeArray[n];
                // Each node takes two slots, x then y, whether or not both resolve, so node n of a
                // tree is at its first slot + 2n.
                record->treeSlots[slot++] = ResolveParameter(values, node.m_BlendEventID);
                record->treeSlots[slot++] = ResolveParameter(values, node.m_BlendEventYID);
            }
        }

    uint32_t transition = 0, condition = 0;
    WriteTransitions(*record, machine, kNoDestination, machine.m_AnyStateTransitionCount, transition, condition);
    for (uint32_t s = 0; s < machine.m_StateCount; ++s)
    {
        const StateConstant& state = *machine.m_StateConstantArray[s];
        StateRecord& written = record->states[s];
        // Must be read before `WriteTransitions` advances the cursor. The record stores no count
        // here; the length of the range is the state's `m_TransitionCount`.
        written.firstTransition = transition;
        // An ID of 0 skips the lookup and leaves the default slot, and so it does for mirror and
        // cycle offset.
        written.speed = state.m_SpeedParamID != 0 ? ResolveParameter(values, state.m_SpeedParamID) : ParameterSlot{};
        written.mirror = state.m_MirrorParamID != 0 ? ResolveParameter(values, state.m_MirrorParamID) : ParameterSlot{};
        written.cycleOffset =
            state.m_CycleOffsetParamID != 0 ? ResolveParameter(values, state.m_CycleOffsetParamID) : ParameterSlot{};
        WriteTransitions(*record, machine, s, state.m_TransitionCount, transition, condition);
    }
    return record;
}

// Needs the allocator the record was created with. The arrays go first because their pointers are
// held in the record's own memory; the machine and values are left alone.
void DestroyStateMachineRecord(StateMachineRecord* record, memory::Allocator& allocator)
{
    if (record == nullptr)
        return;
    Free(allocator, record->transitions);
    Free(allocator, record->conditions);
    Free(allocator, record->states);
    Free(allocator, record->treeSlots);
    Free(allocator, record->stateTreeSlots);
    allocator.Deallocate(record);
}
} // namespace gaitrix
