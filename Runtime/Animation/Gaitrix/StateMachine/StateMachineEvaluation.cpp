/*
 * Advances one state machine by one update and writes the result into a playable graph. Each
 * motion set has a mixer whose input 0 holds the current state and input 1 the next, and each of
 * these state mixers has one input per blend tree clip that resolves. An update evaluates the
 * current state, takes up a requested state change, looks for a transition to start or interrupt,
 * evaluates the next state, sets the blend weights and finally closes a finished transition.
 * Parameters and transitions come from a flat record when one matches, else from the constants.
 * Behaviour messages can stop the evaluation, after which the memory must not be written.
 */
#include "Runtime/Animation/Gaitrix/StateMachine/StateMachineEvaluation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/Gaitrix/StateMachine/StateMachineRecord.h"

namespace gaitrix
{
namespace statemachineevaluation
{
// Indexed by the active transition's interruption source. 0 tests no list, so no other transition
// can cut in; 2 means the any-state list and one state's list; 3 means the any-state list and both
// states' lists, in the order ListAt gives.
constexpr uint32_t kListCountByInterruptionSource[5] = {0, 2, 2, 3, 3};

enum class TransitionList
{
    kAnyState,
    kCurrentState,
    kNextState,
};

/// Everything one call works on, so the steps below take one argument.
struct Evaluation
{
    const StateMachineConstant& machine;
    const StateMachineInput& input;
    StateMachineOutput& output;
    StateMachineMemory& memory;
    StateMachineWorkspace& workspace;
    StateMachineGraph& graph;
    memory::Allocator& allocator;
    const ValueArrayConstant* values;
    // The smallest of the machine's, the memory's and the workspace's counts, so loops over it
    // stay inside all three.
    uint32_t motionSetCount;
    const StateMachineRecord* record; ///< null when the machine is read from its constant alone
    bool readsMasks;                  ///< the graph's `ReadsClipMessageMasks`, asked once a call
};

// An index beyond the states gives null instead of a read past the array; callers then stop or
// treat the state as empty.
const StateConstant* StateAt(const StateMachineConstant& machine, uint32_t index)
{
    return index < machine.m_StateCount ? machine.m_StateConstantArray[index].Get() : nullptr;
}

const ValueConstant* FindParameter(const ValueArrayConstant* values, uint32_t id)
{
    const int32_t index = FindValueIndex(values, id);
    return index < 0 ? nullptr : &values->m_ValueArray[uint32_t(index)];
}

// On failure `value` is left alone, so callers load the default first and may ignore the result.
// It fails for an unknown id, another type or an index outside the value array.
bool ReadFloatParameter(const ValueArrayConstant* values, const ValueArray* valueArray, uint32_t id, float& value)
{
    const ValueConstant* parameter = FindParameter(values, id);
    if (parameter == nullptr || valueArray == nullptr || parameter->m_Type != kFloatType ||
        parameter->m_Index >= valueArray->m_FloatCount)
        return false;
    value = valueArray->m_FloatValues[parameter->m_Index];
    return true;
}

// Triggers are read here too, because their values share the bool array with plain bools.
bool ReadBoolParameter(const ValueArrayConstant* values, const ValueArray* valueArray, uint32_t id, bool& value)
{
    const ValueConstant* parameter = FindParameter(values, id);
    if (parameter == nullptr || valueArray == nullptr ||
        (parameter->m_Type != kBoolType && parameter->m_Type != kTriggerType) ||
        parameter->m_Index >= valueArray->m_BoolCount)
        return false;
    value = valueArray->m_BoolValues[parameter->m_Index];
    return true;
}

// ReadFloatParameter for a slot whose type and index are already known, so no search by id is
// made. It likewise leaves `value` alone on failure.
bool ReadFloatSlot(const ParameterSlot& slot, const ValueArray* valueArray, float& value)
{
    if (valueArray == nullptr || slot.type != kFloatType || slot.index >= valueArray->m_FloatCount)
        return false;
    value = valueArray->m_FloatValues[slot.index];
    return true;
}

bool ReadBoolSlot(const ParameterSlot& slot, const ValueArray* valueArray, bool& value)
{
    if (valueArray == nullptr || (slot.type != kBoolType && slot.type != kTriggerType) ||
        slot.index >= valueArray->m_BoolCount)
        return false;
    value = valueArray->m_BoolValues[slot.index];
    return true;
}

/// The motion-set mixer of `set`, null when the owner gave none.
Playable* MotionSetPlayable(const Evaluation& e, uint32_t set)
{
    // `set` must be below the motion set count; the entry itself may be null.
    return e.output.playables[set];
}

/// The state mixer on one side of a motion set: input 0 for the current state, 1 for the next.
Playable* SideMixer(const Evaluation& e, uint32_t set, bool isCurrent)
{
    Playable* motionSet = MotionSetPlayable(e, set);
    return motionSet != nullptr ? e.graph.GetInput(motionSet, isCurrent ? 0 : 1) : nullptr;
}

/// The mixer's inputs as arrays, when the graph holds them so.
bool LeafTable(const Evaluation& e, const Playable* mixer, StateMachineLeafTable& table)
{
    // False sends the caller to the graph's per-input calls, so both ways must have the same
    // effect.
    return e.graph.HoldsLeafTables() && e.graph.GetLeafTable(mixer, table);
}

// CreateStateMixer and WriteEntries both rely on this test. It has to give the same answer in
// both, or the blend weights would land on the wrong mixer inputs.
bool ClipResolves(const StateMachineInput& input, uint32_t clipID)
{
    return clipID < input.clipCount && input.clips != nullptr && input.clips[clipID] != nullptr;
}

void ReleasePlayable(Evaluation& e, Playable* playable)
{
    if (playable != nullptr)
        e.graph.ReleaseRecursive(playable, e.allocator);
}

/// Connects `child` at `slot` of `parent`: into the slot when it exists, appended when it is the next one.
void ConnectAt(Evaluation& e, Playable* child, Playable* parent, int32_t slot)
{
    if (child == nullptr)
        return;
    const int32_t count = e.graph.GetInputCount(parent);
    // With one existing input, slot 0 connects into that input, slot 1 is appended by passing -1,
    // and slot 2 is refused because it would leave a gap.
    const bool connected = slot <= count && e.graph.Connect(child, parent, 0, slot < count ? slot : -1);
    // The caller hands over the child either way: one that could not be connected is released here
    // and must not be used afterwards.
    if (!connected)
        ReleasePlayable(e, child);
}

// Marks the triggers a taken transition used in a separate flag array; the values themselves are
// not changed here, so later reads in this update still see them set.
void ConsumeTriggers(Evaluation& e, uint32_t count, const OffsetPtr<OffsetPtr<ConditionConstant>>& conditions)
{
    uint8_t* flags = e.workspace.triggerResetFlags != nullptr ? *e.workspace.triggerResetFlags : nullptr;
    if (flags == nullptr || e.input.valueArray == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        const ConditionConstant& condition = *conditions[i];
        // Only a condition that requires the parameter to be set uses up a trigger; other modes
        // leave it.
        if (condition.m_ConditionMode != kConditionIf)
            continue;
        const ValueConstant* parameter = FindParameter(e.values, condition.m_EventID);
        if (parameter != nullptr && parameter->m_Type == kTriggerType &&
            parameter->m_Index < e.input.valueArray->m_BoolCount)
            flags[parameter->m_Index] = 1;
    }
}

// The same marking from the flat record, where each condition already carries its parameter's type
// and index. Needs `e.record`.
void ConsumeTriggers(Evaluation& e, const TransitionRecord& transition)
{
    uint8_t* flags = e.workspace.triggerResetFlags != nullptr ? *e.workspace.triggerResetFlags : nullptr;
    if (flags == nullptr || e.input.valueArray == nullptr)
        return;
    for (uint32_t i = 0; i < transition.conditionCount; ++i)
    {
        const ConditionRecord& condition = e.record->conditions[transition.firstCondition + i];
        if (condition.mode == kConditionIf && condition.parameter.type == kTriggerType &&
            condition.parameter.index < e.input.valueArray->m_BoolCount)
            flags[condition.parameter.index] = 1;
    }
}

uint32_t ResolveDestinationState(Evaluation& e, uint32_t destination)
{
    // A chain of selectors visits each selector at most once unless the data loops; a loop resolves to 0.
    for (uint32_t hops = 0; hops <= e.machine.m_SelectorStateCount; ++hops)
    {
        // The loop allows one round more than there are selectors: with 2 selectors, rounds 0 and
        // 1 follow them and round 2 returns the state they lead to.
        if (destination == kNoDestination || IsEvaluationStopped(e.input))
            return 0;
        // Values below the encoding base are plain state indices; the others name a selector.
        if (destination < kSelectorStateEncoding)
            return destination;
        const uint32_t index = SelectorIndexOf(destination);
        if (index >= e.machine.m_SelectorStateCount)
            return 0;
        const SelectorStateConstant& selector = *e.machine.m_SelectorStateConstantArray[index];
        // Adds a bit for each kind of selector passed. EvaluateTransitionList has set the type to
        // 1 before, so a path through an exit and then an entry ends as 1 | 4 | 2 = 7.
        e.memory.m_TransitionType |= selector.m_IsEntry ? 2u : 4u;
        StateMachineBehaviourSender* sender = e.input.sender;
        if (sender != nullptr && sender->WantsStateMachineMessages())
        {
            sender->SendStateMachineMessage(selector.m_FullPathID, e.input.layerIndex,
                                            selector.m_IsEntry ? kStateMachineMessageEnter : kStateMachineMessageExit);
            // The message can end the evaluation. The 0 returned then is no real destination; the
            // caller checks for the stop before using it.
            if (IsEvaluationStopped(e.input))
                return 0;
        }
        const SelectorTransitionConstant* taken = nullptr;
        // The first transition whose conditions pass is taken, so the order in the data is the
        // priority.
        for (uint32_t i = 0; i < selector.m_TransitionCount && taken == nullptr; ++i)
        {
            const SelectorTransitionConstant& transition = *selector.m_TransitionConstantArray[i];
            if (e.values != nullptr && e.input.valueArray != nullptr &&
                EvaluateSelectorConditions(transition, *e.values, *e.input.valueArray))
                taken = &transition;
        }
        // A selector with no passing transition, or with no values to test, falls back to state 0.
        if (taken == nullptr)
            return 0;
        ConsumeTriggers(e, taken->m_ConditionCount, taken->m_ConditionConstantArray);
        destination = taken->m_Destination;
    }
    return 0;
}

/// The transitions of one list and their count.
struct ListView
{
    const OffsetPtr<OffsetPtr<TransitionConstant>>* transitions = nullptr;
    uint32_t count = 0;
    const TransitionRecord* records = nullptr; ///< the same transitions in the flat record, when there is one
};

// Turns a list name into its transitions, using the state indices currently in memory; an index
// without a state gives an empty list.
ListView GetList(const Evaluation& e, TransitionList which)
{
    // In the flat record the any-state transitions come first, so their records start at the
    // array's beginning; a state's records start at its own `firstTransition`.
    if (which == TransitionList::kAnyState)
        return {&e.machine.m_AnyStateTransitionConstantArray, e.machine.m_AnyStateTransitionCount,
                e.record != nullptr ? e.record->transitions : nullptr};
    const uint32_t index = which == TransitionList::kCurrentState ? e.memory.m_CurrentStateIndex : e.memory.m_NextStateIndex;
    const StateConstant* state = StateAt(e.machine, index);
    if (state == nullptr)
        return ListView{};
    // `index` is valid for the record as well, because a record is used only when its state count
    // equals the machine's.
    return {&state->m_TransitionConstantArray, state->m_TransitionCount,
            e.record != nullptr ? e.record->transitions + e.record->states[index].firstTransition : nullptr};
}

uint32_t GetTransitionCount(const Evaluation& e, TransitionList which)
{
    return GetList(e, which).count;
}

/// `EvaluateTransition` with the conditions read from the flat record.
void EvaluateRecordedTransition(const Evaluation& e, const TransitionConstant& transition,
                                const TransitionRecord& record, const TransitionTimes& times, TransitionResult& result)
{
    // Exit time is tested before the conditions. A transition without conditions keeps the result
    // this call left.
    if (!PassesExitTime(transition, times, result))
        return;
    for (uint32_t i = 0; i < record.conditionCount; ++i)
    {
        const ConditionRecord& condition = e.record->conditions[record.firstCondition + i];
        // All conditions must hold; the first that fails ends the test with `passed` false.
        result.passed = EvaluateResolvedCondition(condition.mode, condition.threshold, condition.parameter.type,
                                                  condition.parameter.index, *e.input.valueArray);
        if (!result.passed)
            return;
    }
}

// Starts the first transition in the list that passes and writes its whole start state into
// memory. `overshoot` is set only on true. False means either that nothing passed or that a
// message stopped the evaluation, so the caller has to check for a stop as well.
bool EvaluateTransitionList(Evaluation& e, const ListView& list, uint32_t count, const TransitionTimes& times,
                            int32_t sourceIndex, float& overshoot)
{
    if (e.values == nullptr || e.input.valueArray == nullptr)
        return false;
    // `count` may be lower than the list's length, so that just the entries ahead of an active
    // transition are tried.
    for (uint32_t i = 0; i < count && i < list.count; ++i)
    {
        const TransitionConstant& transition = *(*list.transitions)[i];
        TransitionResult result;
        if (list.records != nullptr)
            EvaluateRecordedTransition(e, transition, list.records[i], times, result);
        else
            EvaluateTransition(transition, times, result, *e.values, *e.input.valueArray);
        if (!result.passed)
            continue;
        // Keeps a state from restarting itself. The test is dropped during a transition, where
        // going back to the current state is a real change, and it compares the raw destination,
        // so a selector that resolves to the current state is not caught.
        if (!transition.m_CanTransitionToSelf && !e.memory.m_InTransition &&
            transition.m_DestinationState == e.memory.m_CurrentStateIndex)
            continue;
        // Triggers are used up only here, after the self test, so a transition that was skipped
        // leaves them for others.
        if (list.records != nullptr)
            ConsumeTriggers(e, list.records[i]);
        else
            ConsumeTriggers(e, transition.m_ConditionCount, transition.m_ConditionConstantArray);
        // Has to be read before the next line sets the flag: a transition already running makes
        // this one an interruption.
        e.memory.m_InInterruptedTransition = e.memory.m_InTransition;
        e.memory.m_InTransition = true;
        // Reset before the destination is resolved, since that step adds its selector bits to this
        // value.
        e.memory.m_TransitionType = 1;
        const uint32_t destination = ResolveDestinationState(e, transition.m_DestinationState);
        // A behaviour's message may have freed the memory: nothing more is written to it.
        if (IsEvaluationStopped(e.input))
            return false;
        e.memory.m_NextStateIndex = destination;
        e.memory.m_TransitionIndex = int32_t(i);
        e.memory.m_TransitionSourceStateIndex = sourceIndex;
        e.memory.m_TransitionDuration = transition.m_TransitionDuration;
        e.memory.m_TransitionOffset = transition.m_TransitionOffset;
        e.memory.m_TransitionTime = 0;
        // Measured in the source's normalised time: the exact exit time when there is one, even if
        // this step ran past it.
        e.memory.m_TransitionStartTime = transition.m_HasExitTime ? transition.m_ExitTime : times.current;
        // Together with the state id 0 written below, this tells EvaluateState to begin the next
        // state at the request's time.
        e.memory.m_ActiveGotoState = true;
        e.memory.m_FixedTransition = transition.m_HasFixedDuration;
        if (GotoStateInfo* request = e.input.gotoState)
        {
            const float duration = e.memory.m_CurrentStateDuration;
            request->stateID = 0;
            request->normalizedTime = transition.m_TransitionOffset;
            // Turns the overshoot into seconds so that a state of another length can use it: 0.1
            // of a 2 second state is 0.2 s, which puts a 4 second state 0.05 past its offset. The
            // infinite duration of a stopped state is excluded, because infinity times 0 is not a
            // number.
            request->timeOffset = std::isinf(duration) ? 0.0f : result.overshoot * duration;
        }
        e.output.nextStateMessages = kStateMessagesOnEnter;
        overshoot = result.overshoot;
        return true;
    }
    return false;
}

void SetStateMessageMask(Evaluation& e, uint32_t mask, bool isCurrent)
{
    // A graph that does not read the masks is spared the walk over its clips.
    if (!e.readsMasks)
        return;
    const int32_t side = isCurrent ? 0 : 1;
    for (uint32_t set = 0; set < e.motionSetCount; ++set)
    {
        Playable* motionSet = MotionSetPlayable(e, set);
        if (motionSet == nullptr || e.graph.GetInputCount(motionSet) <= side)
            return;
        Playable* mixer = e.graph.GetInput(motionSet, side);
        if (mixer == nullptr)
            continue;
        const int32_t inputs = e.graph.GetInputCount(mixer);
        for (int32_t k = 0; k < inputs; ++k)
        {
            Playable* clip = e.graph.GetInput(mixer, k);
            if (clip == nullptr || e.graph.GetStateMachineClipState(clip) == nullptr)
                continue;
            const float weight = e.graph.GetInputWeight(mixer, k);
            // Clips without weight get an empty mask, so messages come just from clips that
            // contribute.
            e.graph.SetStateMachineMessageMask(clip, uint8_t(weight > 0 ? mask : kStateMessageNone), weight);
        }
    }
}

// Counts the state mixer inputs with nonzero weight; callers compare the result with 0 to learn
// whether a side contributes to the set.
uint32_t HasWeightedInputs(const Evaluation& e, uint32_t set, bool isCurrent)
{
    // After an interruption input 0 holds a pose playable in place of a state mixer, so it has no
    // clip weights to count and is reported as contributing.
    if (isCurrent && e.memory.m_InInterruptedTransition)
        return 1;
    Playable* mixer = SideMixer(e, set, isCurrent);
    if (mixer == nullptr)
        return 0;
    uint32_t weighted = 0;
    StateMachineLeafTable table;
    if (LeafTable(e, mixer, table))
    {
        for (int32_t k = 0; k < table.count; ++k)
            weighted += table.weights[k] != 0 ? 1u : 0u;
        return weighted;
    }
    const int32_t inputs = e.graph.GetInputCount(mixer);
    for (int32_t k = 0; k < inputs; ++k)
        weighted += e.graph.GetInputWeight(mixer, k) != 0 ? 1u : 0u;
    return weighted;
}

// A missing state or tree gives an empty mixer, which still fills the side's slot; EvaluateState
// may later give it a pose input.
Playable* CreateStateMixer(Evaluation& e, const StateConstant* state, uint32_t set)
{
    Playable* mixer = e.graph.CreateAnimationMixerPlayable(e.allocator);
    const BlendTreeConstant* tree = state != nullptr ? GetStateBlendTree(*state, set) : nullptr;
    if (mixer == nullptr || tree == nullptr)
        return mixer;
    for (uint32_t n = 0; n < tree->m_NodeCount; ++n)
    {
        const uint32_t clipID = tree->m_NodeArray[n]->m_ClipID;
        // Inner tree nodes and clips that do not resolve get no input. The rest are appended in
        // node order, the order WriteEntries counts in to find a leaf's input.
        if (clipID == kNoBlendID || !ClipResolves(e.input, clipID))
            continue;
        const void* clip = e.input.clips[clipID];
        // A replacement is taken only when the lookup returns one; otherwise the original clip
        // plays.
        if (e.input.clipOverrides != nullptr)
            if (const void* replacement = e.graph.ResolveClipOverride(e.input.clipOverrides, clip))
                clip = replacement;
        ConnectAt(e, e.graph.CreateAnimationClipPlayable(clip, e.allocator), mixer, e.graph.GetInputCount(mixer));
    }
    return mixer;
}

void ConnectStateMixers(Evaluation& e, bool isCurrent)
{
    const StateConstant* state =
        StateAt(e.machine, isCurrent ? e.memory.m_CurrentStateIndex : e.memory.m_NextStateIndex);
    const int32_t side = isCurrent ? 0 : 1;
    for (uint32_t set = 0; set < e.motionSetCount; ++set)
    {
        Playable* motionSet = MotionSetPlayable(e, set);
        if (motionSet == nullptr)
            continue;
        // The next side may still hold the mixer of a transition that was cut short; it is
        // detached and released before the new one takes its slot. The current side has no such
        // step, because this is called for it only when the first set's input 0 is empty.
        if (!isCurrent && e.graph.GetInputCount(motionSet) > 1)
        {
            Playable* old = e.graph.GetInput(motionSet, 1);
            e.graph.Disconnect(motionSet, 1);
            ReleasePlayable(e, old);
        }
        ConnectAt(e, CreateStateMixer(e, state, set), motionSet, side);
    }
}

// Moves the finished transition's target from input 1 to input 0 in every set. It runs at the
// start of the update after the transition ended, so the graph of the finishing update stays as it
// was weighted.
void PromoteNextStateMixers(Evaluation& e)
{
    for (uint32_t set = 0; set < e.motionSetCount; ++set)
    {
        Playable* motionSet = MotionSetPlayable(e, set);
        if (motionSet == nullptr || e.graph.GetInputCount(motionSet) <= 1)
            continue;
        Playable* old = e.graph.GetInput(motionSet, 0);
        // Disconnected before the release, so the motion set does not keep an input that points to
        // a freed playable.
        e.graph.Disconnect(motionSet, 0);
        ReleasePlayable(e, old);
        Playable* next = e.graph.GetInput(motionSet, 1);
        // The mixer leaves input 1 before it is connected to input 0, so it is at no time attached
        // twice.
        e.graph.Disconnect(motionSet, 1);
        ConnectAt(e, next, motionSet, 0);
    }
    e.memory.promoteMixers = false;
}

/// Sets the mixer input weights of a state's blend tree entries. Leaves whose clip is missing have no mixer
/// input, so the entries are matched to inputs by counting the leaves with a clip before them.
void WriteEntries(Evaluation& e, const StateConstant& state, const BlendTreeConstant& tree,
                  const BlendTreeOutput& output, Playable* mixer, bool mirror, float cycleOffset)
{
    StateMachineLeafTable table;
    const bool flat = LeafTable(e, mixer, table);
    const int32_t inputCount = flat ? table.count : e.graph.GetInputCount(mixer);
    // Three cursors move together: the tree node, the leaf number among nodes with a clip id, and
    // the mixer input among leaves whose clip resolves.
    uint32_t node = 0, leaf = 0;
    int32_t input = 0;
    // An entry with clip id -1 ends the list early.
    for (uint32_t k = 0; k < output.maxClips && output.clips[k].clipID != -1; ++k)
    {
        const BlendTreeClipOutput& entry = output.clips[k];
        // `leaf` stands one past the last match, so entries in rising order continue the walk,
        // while a repeated or earlier leaf starts it again.
        if (entry.leafIndex < leaf)
            node = 0, leaf = 0, input = 0;
        int32_t slot = -1;
        while (node < tree.m_NodeCount)
        {
            const uint32_t clipID = tree.m_NodeArray[node++]->m_ClipID;
            if (clipID == kNoBlendID)
                continue;
            const bool hasInput = ClipResolves(e.input, clipID);
            // With leaves A, B and C where B's clip is missing, C is leaf 2 but input 1. An entry
            // for B leaves the slot at -1 and is skipped below.
            const bool isEntry = leaf++ == entry.leafIndex;
            if (isEntry && hasInput)
                slot = input;
            input += hasInput ? 1 : 0;
            if (isEntry)
                break;
        }
        if (slot < 0 || slot >= inputCount)
            continue;
        Playable* clip = nullptr;
        StateMachineClipState* clipState = nullptr;
        if (flat)
        {
            // What SetInputWeight, GetInput and GetStateMachineClipState do, on the table.
            if (entry.weight >= 0.0f)
                table.weights[slot] = entry.weight;
            clip = table.leaves[slot];
            clipState = clip != nullptr ? table.clipStates[slot] : nullptr;
        }
        else
        {
            e.graph.SetInputWeight(mixer, slot, entry.weight);
            clip = e.graph.GetInput(mixer, slot);
            clipState = clip != nullptr ? e.graph.GetStateMachineClipState(clip) : nullptr;
        }
        if (clipState == nullptr)
            continue;
        clipState->playbackSpeed = state.m_Speed * entry.speed;
        // Two mirrors cancel: a mirrored clip in a mirrored state plays unmirrored.
        clipState->mirror = entry.mirror != mirror;
        // A mirrored state is shifted by half a cycle: offsets 0.2 and 0.1 give 0.8 instead of
        // 0.3.
        clipState->cycleOffset = (cycleOffset + entry.cycleOffset) + (mirror ? 0.5f : 0.0f);
        clipState->stateNameID = state.m_NameID;
        clipState->statePathID = state.m_PathID;
        clipState->stateFullPathID = state.m_FullPathID;
        clipState->stateTagID = state.m_TagID;
        clipState->loop = state.m_Loop ? 1 : 0;
        e.graph.SetEventFlags(clip, state.m_Loop ? kClipEventFlagLoopingState : 0);
    }
}

/// A transition left the current state at exit time `exitTime` in this update: its sounding clips report their
/// events up to that point, whatever weight the transition leaves them.
void MarkExitStep(Evaluation& e, float exitTime)
{
    for (uint32_t set = 0; set < e.motionSetCount; ++set)
    {
        Playable* mixer = SideMixer(e, set, true);
        const int32_t count = mixer != nullptr ? e.graph.GetInputCount(mixer) : 0;
        for (int32_t input = 0; input < count; ++input)
        {
            // Written as a negation so that a weight that is not a number is skipped too.
            if (!(e.graph.GetInputWeight(mixer, input) > 0.0f))
                continue;
            Playable* clip = e.graph.GetInput(mixer, input);
            StateMachineClipState* clipState = clip != nullptr ? e.graph.GetStateMachineClipState(clip) : nullptr;
            if (clipState == nullptr)
                continue;
            clipState->exitTime = exitTime;
            // Passes the looping flag again next to the exit flag, as WriteEntries passed it alone
            // earlier in the update.
            e.graph.SetEventFlags(clip, (clipState->loop != 0 ? kClipEventFlagLoopingState : 0) | kClipEventFlagExitStep);
        }
    }
}

/// The flat record of the state at `index`, null without a record.
const StateRecord* StateRecordAt(const Evaluation& e, uint32_t index)
{
    return e.record != nullptr && index < e.record->stateCount ? &e.record->states[index] : nullptr;
}

// Evaluates the state's blend tree in each motion set, writes the weights and clip settings to the
// mixers and returns the blended duration. The duration is 0 when no set has a tree or a weight.
float EvaluateStateMotionSets(Evaluation& e, const StateConstant& state, const StateRecord* flat, bool isCurrent)
{
    // The constants are the defaults; a parameter that cannot be read leaves them in place.
    bool mirror = state.m_Mirror;
    float cycleOffset = state.m_CycleOffset;
    if (flat != nullptr)
    {
        ReadBoolSlot(flat->mirror, e.input.valueArray, mirror);
        ReadFloatSlot(flat->cycleOffset, e.input.valueArray, cycleOffset);
    }
    else
    {
        if (state.m_MirrorParamID != 0)
            ReadBoolParameter(e.values, e.input.valueArray, state.m_MirrorParamID, mirror);
        if (state.m_CycleOffsetParamID != 0)
            ReadFloatParameter(e.values, e.input.valueArray, state.m_CycleOffsetParamID, cycleOffset);
    }
    cycleOffset = cycleOffset < 0.0f ? 0.0f : (cycleOffset > 1.0f ? 1.0f : cycleOffset);

    MotionSetWorkspace& sets = *e.workspace.motionSets;
    for (uint32_t set = 0; set < e.motionSetCount; ++set)
    {
        const BlendTreeConstant* tree = GetStateBlendTree(state, set);
        if (tree == nullptr)
            continue;
        Playable* mixer = SideMixer(e, set, isCurrent);
        StateMachineLeafTable table;
        // The blend tree output lists just the clips in use, so weights from the last update are
        // cleared first; otherwise a clip that dropped out would keep its old weight.
        if (mixer != nullptr && LeafTable(e, mixer, table))
            std::fill(table.weights, table.weights + table.count, 0.0f);
        else if (mixer != nullptr)
        {
            const int32_t inputs = e.graph.GetInputCount(mixer);
            for (int32_t k = 0; k < inputs; ++k)
                e.graph.SetInputWeight(mixer, k, 0);
        }
        BlendTreeInput& treeInput = *sets.inputs[set];
        treeInput.values = e.values;
        treeInput.valueArray = e.input.valueArray;
        // Workspace inputs are reused between states, so slots left by another tree must be
        // cleared before this one may set its own.
        treeInput.nodeSlots = nullptr;
        if (flat != nullptr && set < e.record->motionSetCount)
        {
            // The table is laid out by state, then by set: with 3 sets, set 1 of state 2 is entry
            // 2 * 3 + 1 = 7.
            const uint32_t first =
                e.record->stateTreeSlots[uint32_t(flat - e.record->states) * e.record->motionSetCount + set];
            // Each node takes two slots, so a 4 node tree starting at 10 needs at least 18 in the
            // table. The sum is done in 64 bits so it cannot wrap; when the range does not fit,
            // `nodeSlots` stays null.
            if (first != StateMachineRecord::kNoTreeSlots && first + 2 * uint64_t(tree->m_NodeCount) <= e.record->treeSlotCount)
                treeInput.nodeSlots = e.record->treeSlots + first;
        }
        EvaluateBlendTree(*tree, treeInput, *sets.outputs[set], *sets.workspaces[set], e.input.clipConstants);
        if (mixer != nullptr)
            WriteEntries(e, state, *tree, *sets.outputs[set], mixer, mirror, cycleOffset);
    }

    // Later motion sets cover earlier ones by their weight.
    float duration = 0, covered = 1;
    // Runs from the last set to the first. With durations 2 and 4 and weights 1 and 0.5, set 1
    // adds 4 * 0.5 = 2 and leaves 0.5 uncovered, set 0 adds 2 * 0.5 = 1, and the result is 3.
    for (uint32_t set = e.motionSetCount; set-- > 0;)
    {
        if (GetStateBlendTree(state, set) == nullptr)
            continue;
        const float weight = e.input.motionSetWeights != nullptr ? e.input.motionSetWeights[set] : 0.0f;
        duration += sets.outputs[set]->duration * weight * covered;
        covered *= 1.0f - weight;
    }
    return duration;
}

// Advances one side's state and passes time, duration and speed to its clips. Times are
// normalised, so 1 is one pass through the state. The time and duration are written back to
// memory, where the transition tests and the next update read them.
void EvaluateState(Evaluation& e, const StateConstant& state, bool isCurrent, bool gotoStarted, uint32_t& messages)
{
    StateMachineMemory& memory = e.memory;
    float& time = isCurrent ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
    float& duration = isCurrent ? memory.m_CurrentStateDuration : memory.m_NextStateDuration;
    float& speedModifier = isCurrent ? memory.m_CurrentStateSpeedModifier : memory.m_NextStateSpeedModifier;

    const StateRecord* flat = StateRecordAt(e, isCurrent ? memory.m_CurrentStateIndex : memory.m_NextStateIndex);
    float length = EvaluateStateMotionSets(e, state, flat, isCurrent);
    // A state without length counts as one second, which keeps the divisions below defined.
    if (length == 0)
        length = 1;
    float modifier = 1;
    if (flat != nullptr)
        ReadFloatSlot(flat->speed, e.input.valueArray, modifier);
    else if (state.m_SpeedParamID != 0)
        ReadFloatParameter(e.values, e.input.valueArray, state.m_SpeedParamID, modifier);
    speedModifier = modifier;
    // The state's own speed enters by size only; its sign reaches the clips through the playback
    // speed set in WriteEntries. The modifier and the machine's speed keep their signs and can run
    // the time backwards.
    const float velocity = modifier * std::fabs(state.m_Speed) * e.input.speed;
    // A state that stands still has an infinite duration, so dividing by it gives 0 and seconds
    // carried over do not move it.
    duration = velocity == 0 ? std::numeric_limits<float>::infinity() : length / std::fabs(velocity);
    // The step in normalised time: velocity 1.5 for 0.1 s in a 2 second state gives 0.075.
    const float delta = velocity * e.input.deltaTime / length;

    GotoStateInfo* request = e.input.gotoState;
    float previous = time, t = 0;
    // The id 0 marks a start that EvaluateTransitionList wrote. Flag and carried seconds are
    // cleared once used, so the jump happens one time.
    if (memory.m_ActiveGotoState && request != nullptr && request->stateID == 0)
    {
        t = request->normalizedTime + request->timeOffset / duration;
        // Placed one step before the start, so the clips see a normal interval and not a jump from
        // the old time.
        previous = t - delta;
        memory.m_ActiveGotoState = false;
        request->timeOffset = 0;
    }
    else if (gotoStarted && request != nullptr)
    {
        // The caller has already put the requested start time into memory; only the carried
        // seconds are added.
        t = memory.m_NextStatePreviousTime + request->timeOffset / duration;
        previous = t - delta;
        request->timeOffset = 0;
    }
    else
        t = previous + delta;

    const uint8_t playingMask = uint8_t(e.input.firstEval == 1 ? kStateMessagesOnEnter : kStateMessagesOnUpdate);
    const bool readsMasks = e.readsMasks;
    for (uint32_t set = 0; set < e.motionSetCount; ++set)
    {
        Playable* mixer = SideMixer(e, set, isCurrent);
        if (mixer == nullptr)
            continue;
        StateMachineLeafTable table;
        const bool flat = LeafTable(e, mixer, table);
        const int32_t inputs = flat ? table.count : e.graph.GetInputCount(mixer);
        if (GetStateBlendTree(state, set) != nullptr)
            for (int32_t k = 0; k < inputs; ++k)
            {
                Playable* clip = flat ? table.leaves[k] : e.graph.GetInput(mixer, k);
                StateMachineClipState* clipState =
                    clip == nullptr ? nullptr : (flat ? table.clipStates[k] : e.graph.GetStateMachineClipState(clip));
                if (clipState == nullptr)
                    continue;
                const float weight = flat ? table.weights[k] : e.graph.GetInputWeight(mixer, k);
                // Fills in only an empty mask, which is how each update begins.
                if (readsMasks && clipState->messageMask == kStateMessageNone && weight > 0)
                    e.graph.SetStateMachineMessageMask(clip, playingMask, weight);
                // Not wrapped for loops: a normalised time of 1.25 in a 2 second clip becomes 2.5
                // s. The product is formed in double.
                clipState->time = double(t) * clipState->clipLength;
                clipState->previousTime = double(previous) * clipState->clipLength;
                clipState->stateMachineMemory = &memory;
                clipState->writeDefaultValues = state.m_WriteDefaultValues;
                clipState->normalizedTime = t;
                clipState->stateDuration = duration;
                clipState->stateSpeed = state.m_Speed;
                clipState->speedModifier = modifier;
            }
        // A state without clips that does not write defaults gets a pose playable instead. It then
        // counts as an input, so the next update does not add another.
        if (inputs == 0 && !state.m_WriteDefaultValues)
            ConnectAt(e, e.graph.CreateAnimationPosePlayable(true, e.allocator), mixer, 0);
    }
    // Messages set before the call, such as the enter messages of a new transition, take priority
    // over the playing ones.
    if (messages == kStateMessageNone)
        messages = playingMask;
    time = t;
}

// The order in which lists are tried. The any-state list comes first; without an active transition
// the current state's follows, otherwise the interruption source decides.
TransitionList ListAt(const TransitionConstant* active, uint32_t position)
{
    if (position == 0)
        return TransitionList::kAnyState;
    if (active == nullptr)
        return TransitionList::kCurrentState;
    switch (active->m_InterruptionSource)
    {
    case kInterruptionDestination:
        return TransitionList::kNextState;
    case kInterruptionSourceThenDestination:
        return position == 1 ? TransitionList::kCurrentState : TransitionList::kNextState;
    case kInterruptionDestinationThenSource:
        return position == 1 ? TransitionList::kNextState : TransitionList::kCurrentState;
    default:
        return TransitionList::kCurrentState;
    }
}
} // namespace statemachineevaluation
using namespace statemachineevaluation;

// Without a sender no message can stop the evaluation, so the answer is false.
bool IsEvaluationStopped(const StateMachineInput& input)
{
    return input.sender != nullptr && !input.sender->CanContinue();
}

void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    output.interrupted = false;
    if (machine.m_StateCount == 0)
    {
        // With no states there is nothing to play, so the sets' automatic weights drop to 0.
        for (uint32_t i = 0; i < memory.m_MotionSetCount; ++i)
            memory.m_MotionSetAutoWeightArray[i] = 0;
        return;
    }
    uint32_t motionSetCount = machine.m_MotionSetCount < memory.m_MotionSetCount ? machine.m_MotionSetCount
                                                                                : memory.m_MotionSetCount;
    // The blend trees write into workspace buffers, so sets without a buffer are left out.
    if (workspace.motionSets == nullptr || workspace.motionSets->count < motionSetCount)
        motionSetCount = workspace.motionSets != nullptr ? workspace.motionSets->count : 0;
    if (input.graph == nullptr || input.allocator == nullptr || (motionSetCount > 0 && output.playables == nullptr))
        return;
    const StateMachineRecord* record = workspace.record;
    // A record built for another machine or another set of values would have wrong indices; it is
    // ignored and the constants are read instead.
    if (record != nullptr && (record->machine != &machine || record->values != workspace.values ||
                              record->stateCount != machine.m_StateCount))
        record = nullptr;
    // Filled by position, so the order here must follow the member order of Evaluation.
    Evaluation e{machine, input, output, memory, workspace, *input.graph, *input.allocator, workspace.values,
                 motionSetCount, record, input.graph->ReadsClipMessageMasks()};
    StateMachineGraph& graph = *input.graph;

    output.currentStateMessages = kStateMessageNone;
    output.nextStateMessages = kStateMessageNone;
    // Masks from the last update are cleared first, because EvaluateState fills in only those that
    // are empty.
    SetStateMessageMask(e, kStateMessageNone, true);
    SetStateMessageMask(e, kStateMessageNone, false);
    // Comes before the current state is evaluated, because input 0 still holds the mixer of the
    // state that was left.
    if (memory.promoteMixers)
        PromoteNextStateMixers(e);
    if (motionSetCount > 0 && output.playables[0] != nullptr && graph.GetInput(output.playables[0], 0) == nullptr)
        ConnectStateMixers(e, true);
    // Full weight for the current side is the starting point; the end of a transition step
    // overrides it.
    for (uint32_t set = 0; set < motionSetCount; ++set)
        if (Playable* motionSet = output.playables[set])
            graph.SetInputWeight(motionSet, 0, 1);

    const bool inTransitionOnEntry = memory.m_InTransition;
    // Kept because EvaluateState overwrites it; together with the new time it forms the interval
    // in which exit times are tested.
    const float oldCurrentTime = memory.m_CurrentStatePreviousTime;
    const StateConstant* current = StateAt(machine, memory.m_CurrentStateIndex);
    if (current == nullptr)
        return;
    // After an interruption the current side is a pose playable with no state to advance, so the
    // state's time stands still until the transition ends.
    if (!memory.m_InInterruptedTransition)
        EvaluateState(e, *current, true, false, output.currentStateMessages);
    output.ikOnFeet = current->m_IKOnFeet;
    for (uint32_t set = 0; set < motionSetCount; ++set)
        memory.m_MotionSetAutoWeightArray[set] = HasWeightedInputs(e, set, true) != 0 ? 1.0f : 0.0f;

    bool gotoStarted = false;
    GotoStateInfo* request = input.gotoState;
    if (memory.m_ActiveGotoState && request != nullptr)
    {
        const int32_t found = FindStateByID(machine, request->stateID);
        // A request for a state the machine does not have changes nothing here.
        if (found >= 0)
        {
            // Read before the flag is set below, since it decides whether the request interrupts a
            // running transition.
            const bool wasInTransition = memory.m_InTransition;
            memory.m_ActiveGotoState = false;
            memory.m_InTransition = true;
            memory.m_InDynamicTransition = true;
            memory.m_NextStateIndex = uint32_t(found);
            // A requested change has no transition in the data, which -1 records for both index
            // and source.
            memory.m_TransitionIndex = -1;
            memory.m_TransitionSourceStateIndex = -1;
            memory.m_TransitionDuration = request->transitionDuration;
            memory.m_TransitionOffset = request->normalizedTime;
            memory.m_TransitionStartTime = memory.m_CurrentStatePreviousTime;
            memory.m_TransitionTime = request->transitionTime;
            memory.m_FixedTransition = request->fixedDuration;
            memory.m_NextStatePreviousTime = request->normalizedTime + request->transitionTime;
            output.interrupted = wasInTransition;
            output.nextStateMessages = kStateMessagesOnEnter;
            gotoStarted = true;
        }
    }
    // Without a sender the update ends here: no transition is tested or advanced, and the next
    // state is not evaluated.
    if (input.sender == nullptr)
        return;

    // Fetched before the search below, which may replace the transition in memory; from here on it
    // means the one running when the search began.
    const TransitionConstant* active = GetActiveTransition(machine, memory);
    const int32_t sourceIndex = memory.m_TransitionSourceStateIndex;
    // 0 stands for the any-state list, 1 for the current state and 2 for another state, which
    // happens when an interruption started from the state being entered.
    const int32_t sourceKind = sourceIndex == -1 ? 0 : (uint32_t(sourceIndex) == memory.m_CurrentStateIndex ? 1 : 2);
    uint32_t listCount = 2;
    int32_t ownList = 0;
    if (active != nullptr)
    {
        const int32_t source = active->m_InterruptionSource;
        listCount = source >= 0 && source <= 4 ? kListCountByInterruptionSource[source] : 0;
        ownList = GetInterruptionListIndex(source, sourceKind);
    }
    const float scaledStep = input.deltaTime * input.speed;

    bool started = false;
    bool startedFromCurrent = false;
    float overshoot = 0;
    // A transition made by request is not interrupted by ordinary ones, whether it began now or
    // earlier.
    if (listCount > 0 && !memory.m_InDynamicTransition && !gotoStarted)
        for (uint32_t position = 0; position < listCount; ++position)
        {
            const TransitionList which = ListAt(active, position);
            const ListView list = GetList(e, which);
            uint32_t count = list.count;
            if (active != nullptr && inTransitionOnEntry && active->m_OrderedInterruption)
            {
                // Ordered interruption lets in only what ranks above the active transition: lists
                // after its own are emptied, and its own is cut at its index. If it is entry 3,
                // entries 0 to 2 may interrupt it.
                if (position > uint32_t(ownList))
                    count = 0;
                else if (position == uint32_t(ownList) && sourceKind != 2)
                    count = uint32_t(memory.m_TransitionIndex) < count ? uint32_t(memory.m_TransitionIndex) : count;
            }
            TransitionTimes times;
            int32_t listSource = -1;
            if (which == TransitionList::kNextState)
            {
                times.current = memory.m_NextStatePreviousTime;
                // The next state has not been evaluated in this update, so its previous time is
                // worked back from its last duration.
                times.previous = times.current - scaledStep / memory.m_NextStateDuration;
                listSource = int32_t(memory.m_NextStateIndex);
            }
            else
            {
                times.current = memory.m_CurrentStatePreviousTime;
                times.previous = oldCurrentTime;
                listSource = which == TransitionList::kCurrentState ? int32_t(memory.m_CurrentStateIndex) : -1;
            }
            started = EvaluateTransitionList(e, list, count, times, listSource, overshoot);
            // A message may have ended the evaluation inside the call, so nothing in memory is
            // touched after this.
            if (IsEvaluationStopped(input))
                return;
            startedFromCurrent = started && which != TransitionList::kNextState;
            output.interrupted = inTransitionOnEntry && started;
            if (started || memory.m_InDynamicTransition)
                break;
        }

    // The current side is replaced by a pose playable in each set and the old mixer released, so
    // the new transition blends from that pose and no longer from the running state.
    if (output.interrupted)
    {
        for (uint32_t set = 0; set < motionSetCount; ++set)
        {
            Playable* motionSet = output.playables[set];
            if (motionSet == nullptr)
                continue;
            Playable* old = graph.GetInput(motionSet, 0);
            graph.Disconnect(motionSet, 0);
            ReleasePlayable(e, old);
            ConnectAt(e, graph.CreateAnimationPosePlayable(true, e.allocator), motionSet, 0);
        }
        memory.m_InInterruptedTransition = true;
    }
    else if (startedFromCurrent)
    {
        // Read again because memory now describes the transition that just started, unlike
        // `active`.
        const TransitionConstant* left = GetActiveTransition(machine, memory);
        if (left != nullptr && left->m_HasExitTime)
            MarkExitStep(e, left->m_ExitTime);
    }
    if (!memory.m_InTransition)
        return;

    const bool anyStarted = started || gotoStarted;
    Playable* first = motionSetCount > 0 ? output.playables[0] : nullptr;
    // Mixers for the next state are built when a transition begins, or when the first set turns
    // out to lack one in a transition that is already running.
    if (anyStarted || (first != nullptr && (graph.GetInputCount(first) < 2 || graph.GetInput(first, 1) == nullptr)))
        ConnectStateMixers(e, false);

    const bool fixed = memory.m_FixedTransition || (active != nullptr && active->m_HasFixedDuration);
    float step = 0;
    if (!started)
    {
        // A fixed duration is in seconds; otherwise it is a share of the current state. A 0.1 s
        // step in a 2 second state is 0.05, so a transition of 0.25 advances by 0.2, while a fixed
        // one of 0.25 s advances by 0.4.
        const float divisor = fixed || memory.m_CurrentStateDuration == 0 ? 1.0f : memory.m_CurrentStateDuration;
        step = scaledStep / divisor;
    }
    float carried = started ? overshoot : 0.0f;
    // The overshoot is a share of the current state and has to be in seconds here too. An infinite
    // duration is replaced by 1 to keep the result finite.
    if (fixed)
        carried *= std::isinf(memory.m_CurrentStateDuration) ? 1.0f : memory.m_CurrentStateDuration;
    // A transition of duration 0 jumps to 1 and finishes in this same update. One that has just
    // started advances by its overshoot, not by a full step.
    memory.m_TransitionTime +=
        memory.m_TransitionDuration == 0 ? 1.0f : (step + carried) / memory.m_TransitionDuration;

    const StateConstant* next = StateAt(machine, memory.m_NextStateIndex);
    if (next == nullptr)
        return;
    EvaluateState(e, *next, false, anyStarted && memory.m_InDynamicTransition, output.nextStateMessages);
    output.ikOnFeet = output.ikOnFeet || next->m_IKOnFeet;
    // Has to follow EvaluateState, because the mask goes to clips by the weights that call has
    // just set.
    if (anyStarted)
        SetStateMessageMask(e, kStateMessagesOnEnter, false);

    const float w = memory.m_TransitionTime < 0 ? 0.0f : (memory.m_TransitionTime > 1 ? 1.0f : memory.m_TransitionTime);
    for (uint32_t set = 0; set < motionSetCount; ++set)
    {
        const uint32_t c = HasWeightedInputs(e, set, true), n = HasWeightedInputs(e, set, false);
        float currentWeight = 1 - w, nextWeight = w;
        // When only one side has clips there is nothing to blend with inside the set: that side
        // gets full weight and the set as a whole fades. At w = 0.3 with an empty current side,
        // the set's weight is 0.3 and the next side's is 1.
        if (c == 0 && n != 0)
            memory.m_MotionSetAutoWeightArray[set] = w, currentWeight = 0, nextWeight = 1;
        else if (c != 0 && n == 0)
            memory.m_MotionSetAutoWeightArray[set] = 1 - w, currentWeight = 1, nextWeight = 0;
        if (Playable* motionSet = output.playables[set])
        {
            graph.SetInputWeight(motionSet, 0, currentWeight);
            graph.SetInputWeight(motionSet, 1, nextWeight);
        }
    }

    if (memory.m_TransitionTime >= 1)
    {
        memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
        memory.m_ExitStateDuration = memory.m_CurrentStateDuration;
        output.currentStateMessages = kStateMessagesOnExit;
        // Done while the mixers of the state being left are still on side 0 and its weights are
        // known.
        SetStateMessageMask(e, kStateMessagesOnExit, true);
        memory.m_InTransition = false;
        memory.m_TransitionTime = 0;
        memory.m_TransitionOffset = 0;
        memory.m_InInterruptedTransition = false;
        memory.m_InDynamicTransition = false;
        memory.m_TransitionIndex = -1;
        memory.m_TransitionSourceStateIndex = -1;
        // The next state becomes the current one with its time and duration, so playback continues
        // without a jump.
        memory.m_CurrentStateIndex = memory.m_NextStateIndex;
        memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
        memory.m_CurrentStateDuration = memory.m_NextStateDuration;
        memory.m_CurrentStateSpeedModifier = memory.m_NextStateSpeedModifier;
        // The graph still has the two sides as before; the next update moves them before
        // evaluating anything.
        memory.promoteMixers = true;
    }
}
} // namespace gaitrix
