// A thousand instances of the character's controller advanced one frame each by the state machine evaluation
// (over the tests' playable graph), with scripted parameters that keep a third of them cross-fading between
// Idle and Run (the two cross-fades lengthened to half of Idle's loop, six frames, so that a blend is in
// progress in every frame of those); beside a plain loop over the same controller written into flat arrays
// (states, transitions, conditions on parameter slots, the states' motions as leaves with thresholds and
// lengths), which any controller of clips and 1D blend trees can be written into: the same blend weights,
// durations, condition and exit-time tests, and transition weights. Figures are per frame of all thousand;
// "fading" is the mean count of instances in a transition at the start of a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Gaitrix/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Controller/BlendTreeConstant.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"
#include "Runtime/Animation/Gaitrix/Tests/StateMachineTestGraph.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"
#include "bench/ObjectBenchRuntime.h"

namespace
{
constexpr uint32_t kInstances = 1000;
constexpr float kFrame = 1.0f / 60.0f;
// A fraction of the source state's duration and not seconds, as long as the transition has no
// fixed duration.
constexpr float kFadeDuration = 0.5f;

/// Instance k: a third flip their speed whenever they are not cross-fading, the rest run or stand still.
float ScriptedSpeed(uint32_t k, bool inTransition, float speed)
{
    // Of three neighbours the second always runs at 0.5 and the third always stands at 0; the
    // first is the one that keeps fading.
    if (k % 3 != 0)
        return k % 3 == 1 ? 0.5f : 0.0f;
    // Holding the value during a fade lets it finish; the flip right after it asks for the fade
    // back, so 0 goes to 0.5 and then to 0 again.
    return inTransition ? speed : (speed > 0 ? 0.0f : 0.5f);
}

/// The character's controller and its clips' compiled data, the Idle and Run cross-fades lengthened to
/// kFadeDuration; `root` is null when the controller did not build.
struct BenchController
{
    // Must stay declared before `object`, whose initializer reads its clips; members are built in
    // declaration order.
    CharacterClipObjects character;
    CharacterControllerObject object{character.GetClips()};
    // Indexed by the clip IDs in the controller's blend trees, so the order of GetClips must be
    // kept.
    std::vector<const gaitrix::ClipMuscleConstant*> clips;
    // Changed in place by the constructor, so whatever reads the controller through it sees the
    // lengthened fades.
    gaitrix::ControllerConstant* root = nullptr;

    BenchController()
    {
        for (AnimationClip* clip : character.GetClips())
            clips.push_back(clip->GetMuscleClipConstant());
        const gaitrix::ControllerConstant* checked = object.Get() != nullptr ? object.Get()->GetControllerConstant() : nullptr;
        // Leaving here keeps `root` null, which both benchmarks test before they use anything
        // else.
        if (checked == nullptr || checked->m_StateMachineCount == 0)
            return;
        root = object.Get()->GetControllerRoot();
        // Relies on states 0 and 1 being the two that fade into each other and on the first
        // transition of each being that fade.
        for (const uint32_t s : {0u, 1u})
            root->m_StateMachineArray[0]->m_StateConstantArray[s]->m_TransitionConstantArray[0]->m_TransitionDuration =
                kFadeDuration;
    }
};

void BM_EvaluateStateMachine(benchmark::State& state)
{
    // The runtime is up before any object is made, and the inner block lets the controller, the
    // heap and the runs go before it is stopped.
    StartObjectBenchRuntime();
    {
        BenchController bench;
        if (bench.root == nullptr)
        {
            state.SkipWithError("the character controller did not build");
            return;
        }
        const gaitrix::ControllerConstant& constant = *bench.root;
        const std::vector<const gaitrix::ClipMuscleConstant*>& clips = bench.clips;
        // Declared ahead of the runs, which are given it, so that it outlives them.
        gaitrix::memory::GaitrixAllocator heap(kMemAnimation);
        std::vector<std::unique_ptr<GaitrixStateMachineTests::ControllerRun>> runs;
        for (uint32_t k = 0; k < kInstances; ++k)
            runs.push_back(std::make_unique<GaitrixStateMachineTests::ControllerRun>(constant, clips.data(),
                                                                                     uint32_t(clips.size()), heap));
        const uint32_t speedID = CharacterControllerPlan::NameID(CharacterControllerPlan::kSpeed);
        // The script's last value for each instance; ScriptedSpeed needs it to hold or flip the
        // speed.
        std::vector<float> speeds(kInstances, 0.0f);
        uint64_t inTransition = 0;
        for (auto _ : state)
        {
            for (uint32_t k = 0; k < kInstances; ++k)
            {
                GaitrixStateMachineTests::ControllerRun& run = *runs[k];
                // Read before the step, so the script and the count both see the state the
                // previous frame left behind.
                const bool fading = run.Machine(0).m_InTransition;
                inTransition += fading ? 1 : 0;
                speeds[k] = ScriptedSpeed(k, fading, speeds[k]);
                // Set before Step, so that this frame's conditions already test the new speed.
                run.SetFloat(speedID, speeds[k]);
                run.Step(kFrame);
            }
            benchmark::DoNotOptimize(runs[kInstances - 1]->Machine(0).m_CurrentStatePreviousTime);
        }
        // The sum over all frames is divided by the iteration count, giving instances fading per
        // frame.
        state.counters["fading"] = benchmark::Counter(double(inTransition), benchmark::Counter::kAvgIterations);
        // The runs are dropped while the allocator they were given is still alive.
        runs.clear();
    }
    StopObjectBenchRuntime();
}
BENCHMARK(BM_EvaluateStateMachine)->Unit(benchmark::kMicrosecond);

/// A condition on a parameter resolved to its slot in the instance's values.
struct FlatCondition
{
    // One of the gaitrix condition modes; which of them have a meaning depends on `kind`.
    uint32_t mode = 0;
    uint32_t kind = 0; ///< 0 float, 1 int, 2 bool or trigger
    // An index into the instance's floats, ints or bools, chosen by `kind`; slot 0 of one kind is
    // unrelated to slot 0 of another.
    uint32_t slot = 0;
    float threshold = 0;
};

// Conditions are named by a range in FlatMachine::conditions, so a transition owns no memory of
// its own.
struct FlatTransition
{
    uint32_t destination = 0;
    // Duration is a fraction of the source state's duration, or seconds when fixedDuration is set.
    // Offset and exit time are normalized, so 1 is one loop of the state.
    float duration = 0, offset = 0, exitTime = 0;
    bool hasExitTime = false, fixedDuration = false;
    // Zero means a fade that has begun cannot be replaced by another.
    int32_t interruptionSource = 0;
    uint32_t firstCondition = 0, conditionCount = 0;
};

/// A motion of a state: one clip, or a child of its 1D blend tree at its threshold.
struct FlatLeaf
{
    float threshold = 0, length = 0;
};

// Transitions and leaves are ranges in the machine's shared arrays, which holds because Write
// appends those of one state together.
struct FlatState
{
    float speed = 1;
    uint32_t firstTransition = 0, transitionCount = 0;
    uint32_t firstLeaf = 0, leafCount = 0;
    int32_t blendSlot = -1; ///< the float blending the leaves, -1 for a single clip
};

/// The first state machine of a controller written into arrays: its states, their transitions (the any-state
/// ones first) and the transitions' conditions, the states' motions as leaves; parameters as slots. Any
/// controller whose states play clips or 1D blend trees of clips is written so; Write refuses the others.
struct FlatMachine
{
    std::vector<FlatState> states;
    std::vector<FlatTransition> transitions;
    std::vector<FlatCondition> conditions;
    std::vector<FlatLeaf> leaves;
    // The any-state transitions fill [0, anyCount) of `transitions`, ahead of those of the states.
    uint32_t anyCount = 0, defaultState = 0;
    // Default parameter values, copied into each instance; a step changes the instance's copy and
    // leaves these alone.
    std::vector<float> floats;
    std::vector<int32_t> ints;
    std::vector<uint8_t> bools;

    // Resolves a parameter ID to its type and its index among values of that type, so the timed
    // loop needs no search. An unknown ID returns false and leaves both outputs as they were.
    static bool Slot(const gaitrix::ControllerConstant& controller, uint32_t id, uint32_t& kind, uint32_t& slot)
    {
        const int32_t index = gaitrix::FindValueIndex(controller.m_Values.Get(), id);
        if (index < 0)
            return false;
        const gaitrix::ValueConstant& value = controller.m_Values->m_ValueArray[uint32_t(index)];
        // Whatever is neither float nor int is taken as kind 2 and read from the bools.
        kind = value.m_Type == gaitrix::kFloatType ? 0 : (value.m_Type == gaitrix::kIntType ? 1 : 2);
        slot = value.m_Index;
        return true;
    }

    // Appends the transition and its conditions together, so the conditions lie in one unbroken
    // run starting at firstCondition.
    void AddTransition(const gaitrix::ControllerConstant& controller, const gaitrix::TransitionConstant& from)
    {
        FlatTransition to;
        to.destination = from.m_DestinationState;
        to.duration = from.m_TransitionDuration;
        to.offset = from.m_TransitionOffset;
        to.exitTime = from.m_ExitTime;
        to.hasExitTime = from.m_HasExitTime;
        to.fixedDuration = from.m_HasFixedDuration;
        to.interruptionSource = from.m_InterruptionSource;
        to.firstCondition = uint32_t(conditions.size());
        for (uint32_t c = 0; c < from.m_ConditionCount; ++c)
        {
            const gaitrix::ConditionConstant& condition = *from.m_ConditionConstantArray[c];
            FlatCondition flat;
            flat.mode = condition.m_ConditionMode;
            flat.threshold = condition.m_EventThreshold;
            if (Slot(controller, condition.m_EventID, flat.kind, flat.slot))
                conditions.push_back(flat);
        }
        // Counted from what was appended and not from the source's count, since a condition whose
        // parameter is not found adds no entry.
        to.conditionCount = uint32_t(conditions.size()) - to.firstCondition;
        transitions.push_back(to);
    }

    // Needs a controller with at least one state machine and a FlatMachine still empty, because it
    // appends. After false the arrays are partly filled and not to be used.
    bool Write(const gaitrix::ControllerConstant& controller, const std::vector<const gaitrix::ClipMuscleConstant*>& clips)
    {
        const gaitrix::StateMachineConstant& machine = *controller.m_StateMachineArray[0];
        defaultState = machine.m_DefaultState;
        for (uint32_t t = 0; t < machine.m_AnyStateTransitionCount; ++t)
            AddTransition(controller, *machine.m_AnyStateTransitionConstantArray[t]);
        anyCount = uint32_t(transitions.size());
        // A clip's length in seconds; an ID out of range or a null clip gives 0, which later makes
        // a state that does not advance.
        auto clipLength = [&clips](uint32_t id) {
            return id < clips.size() && clips[id] != nullptr ? clips[id]->m_StopTime - clips[id]->m_StartTime : 0.0f;
        };
        for (uint32_t s = 0; s < machine.m_StateCount; ++s)
        {
            const gaitrix::StateConstant& state = *machine.m_StateConstantArray[s];
            FlatState flat;
            flat.speed = state.m_Speed;
            // Noted before the appends, so the count below is the growth of the array: with 2
            // entries before and 3 after, the state owns one transition, number 2.
            flat.firstTransition = uint32_t(transitions.size());
            for (uint32_t t = 0; t < state.m_TransitionCount; ++t)
                AddTransition(controller, *state.m_TransitionConstantArray[t]);
            flat.transitionCount = uint32_t(transitions.size()) - flat.firstTransition;
            flat.firstLeaf = uint32_t(leaves.size());
            // A state without a blend tree keeps zero leaves, and WeighLeaves then reports a
            // duration of 0.
            if (state.m_BlendTreeCount > 0)
            {
                const gaitrix::BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[0];
                const gaitrix::BlendTreeNodeConstant& root = *tree.m_NodeArray[0];
                // A root without children is itself the clip. Its threshold of 0 is never read,
                // because blendSlot stays -1.
                if (root.m_ChildCount == 0)
                    leaves.push_back(FlatLeaf{0, std::fabs(clipLength(root.m_ClipID) * root.m_Duration)});
                else
                {
                    uint32_t kind = 0, slot = 0;
                    // Other blend types weigh their children by other rules, and a blend without
                    // its parameter has no value to weigh them by, so both are refused.
                    if (root.m_BlendType != gaitrix::kSimple1D || !Slot(controller, root.m_BlendEventID, kind, slot))
                        return false;
                    flat.blendSlot = int32_t(slot);
                    for (uint32_t c = 0; c < root.m_ChildCount; ++c)
                    {
                        // The child's node is found through m_ChildIndices, while its threshold
                        // below is indexed by the child's position c.
                        const gaitrix::BlendTreeNodeConstant& child = *tree.m_NodeArray[root.m_ChildIndices[c]];
                        // Leaves are one level deep, so a tree nested in a tree cannot be written.
                        if (child.m_ChildCount != 0)
                            return false;
                        leaves.push_back(FlatLeaf{root.m_Blend1dData->m_ChildThresholdArray[c],
                                                  std::fabs(clipLength(child.m_ClipID) * child.m_Duration)});
                    }
                }
            }
            flat.leafCount = uint32_t(leaves.size()) - flat.firstLeaf;
            states.push_back(flat);
        }
        const gaitrix::ValueArray& defaults = *controller.m_DefaultValues;
        // The flat arrays keep the order of the controller's default values, which is what makes
        // the slots found by Slot valid here.
        floats.assign(defaults.m_FloatValues.Get(), defaults.m_FloatValues.Get() + defaults.m_FloatCount);
        ints.assign(defaults.m_IntValues.Get(), defaults.m_IntValues.Get() + defaults.m_IntCount);
        for (uint32_t b = 0; b < defaults.m_BoolCount; ++b)
            bools.push_back(defaults.m_BoolValues[b] ? 1 : 0);
        return !states.empty();
    }
};

/// One instance: its parameter values, the state played and the one faded to, their times and durations,
/// and the leaf weights of the last step.
struct FlatInstance
{
    std::vector<float> floats;
    std::vector<int32_t> ints;
    std::vector<uint8_t> bools;
    // State numbers in FlatMachine::states, and a transition number in its transitions; the last
    // two describe a fade only while inTransition is set.
    uint32_t current = 0, next = 0, transition = 0;
    bool inTransition = false;
    // Times are normalized and keep counting past 1 as the state loops. previousTime and time
    // bound the span of the last step, in which exit times are looked for.
    float time = 0, previousTime = 0, duration = 0;
    float nextTime = 0, nextPreviousTime = 0, nextDuration = 0;
    float transitionTime = 0;
    // Row 0 belongs to the current state and row 1 to the one faded to; four is the width
    // WeighLeaves limits itself to.
    float weights[2][4] = {};
    float transitionWeight = 0;
};

/// The leaf weights of `state` for the instance's blend value, and its duration by them.
float WeighLeaves(const FlatMachine& machine, const FlatState& state, const FlatInstance& instance, float* weights)
{
    const FlatLeaf* leaves = machine.leaves.data() + state.firstLeaf;
    // The limit keeps the writes inside a row of FlatInstance::weights.
    const uint32_t count = state.leafCount < 4 ? state.leafCount : 4;
    // Returns with the weights untouched, since there is no leaf they could belong to.
    if (count == 0)
        return 0;
    for (uint32_t i = 0; i < count; ++i)
        weights[i] = 0;
    if (state.blendSlot < 0 || count == 1)
        weights[0] = 1;
    else
    {
        const float x = instance.floats[uint32_t(state.blendSlot)];
        // Outside the range of thresholds the nearest end leaf takes the full weight, with no
        // extrapolation. This and the search below expect thresholds in ascending order.
        if (x <= leaves[0].threshold)
            weights[0] = 1;
        else if (x >= leaves[count - 1].threshold)
            weights[count - 1] = 1;
        else
            for (uint32_t i = 0; i + 1 < count; ++i)
                if (x <= leaves[i + 1].threshold)
                {
                    // With thresholds 0 and 2 and x = 0.5, t is 0.25 and the weights are 0.75 and
                    // 0.25. The first upper threshold not below x is taken, so the divisor is
                    // positive even when two thresholds are equal.
                    const float t = (x - leaves[i].threshold) / (leaves[i + 1].threshold - leaves[i].threshold);
                    weights[i] = 1 - t;
                    weights[i + 1] = t;
                    break;
                }
    }
    // The blended length: leaves of 1.0 s and 0.6 s at weights 0.75 and 0.25 last 0.9 s.
    float duration = 0;
    for (uint32_t i = 0; i < count; ++i)
        duration += weights[i] * leaves[i].length;
    return duration;
}

/// Advances `state`'s normalized time by a frame; returns its duration.
float AdvanceFlatState(const FlatMachine& machine, uint32_t stateIndex, const FlatInstance& instance, float* weights,
                       float& time, float& previous)
{
    const FlatState& state = machine.states[stateIndex];
    const float length = WeighLeaves(machine, state, instance, weights);
    // Only the size of the speed counts, so time moves forward for a negative speed as well.
    const float velocity = std::fabs(state.speed);
    // Stored even when time stands still; the span is then empty and no exit time falls in it.
    previous = time;
    // Seconds become loops: a 0.2 s motion at speed 1 advances by 1/12 a frame.
    if (length > 0)
        time += velocity * kFrame / length;
    // A state that does not move never ends, hence infinity; StepFlatInstance tests for it before
    // dividing by the duration.
    return velocity == 0 || length == 0 ? std::numeric_limits<float>::infinity() : length / velocity;
}

// A mode that does not fit the parameter's kind fails the condition, so Equals on a float is false
// whatever the value.
bool FlatConditionPasses(const FlatCondition& condition, const FlatInstance& instance)
{
    switch (condition.kind)
    {
    case 0:
    {
        const float value = instance.floats[condition.slot];
        return condition.mode == gaitrix::kConditionGreater ? value > condition.threshold
                                                            : condition.mode == gaitrix::kConditionLess && value < condition.threshold;
    }
    case 1:
    {
        // Compared as float because the threshold is one; integers beyond 2^24 would lose their
        // last digits here.
        const float value = float(instance.ints[condition.slot]);
        switch (condition.mode)
        {
        case gaitrix::kConditionEquals: return value == condition.threshold;
        case gaitrix::kConditionNotEqual: return value != condition.threshold;
        case gaitrix::kConditionGreater: return value > condition.threshold;
        case gaitrix::kConditionLess: return value < condition.threshold;
        default: return false;
        }
    }
    default:
        return condition.mode == gaitrix::kConditionIf ? instance.bools[condition.slot] != 0
                                                        : condition.mode == gaitrix::kConditionIfNot && instance.bools[condition.slot] == 0;
    }
}

// Judges the exit time alone; StartFlatTransition tests the conditions afterwards.
bool FlatTransitionPasses(const FlatMachine& machine, const FlatTransition& transition, float previous, float current)
{
    (void)machine;
    if (transition.hasExitTime)
    {
        const float exit = transition.exitTime;
        // An exit time beyond the first loop is met once, on the unwrapped time: 2.5 passes in the
        // step from 2.45 to 2.53 and not again in a later loop.
        if (exit > 1)
            return previous < exit && exit <= current;
        // An exit time up to 1 comes round in every loop, so only the fractions of the two times
        // are compared.
        const float pf = previous - std::trunc(previous), cf = current - std::trunc(current);
        const bool wrapped = pf > cf;
        // A step across the loop's end is laid out twice, once before and once after it. From 0.95
        // to 1.03 the spans are -0.05 to 0.03 and 0.95 to 1.03, so exit times of 0.01, 0.98 and 1
        // are all found.
        const float pw = wrapped ? pf - 1 : pf, cw = wrapped ? cf + 1 : cf;
        return (pw < exit && exit <= cf) || (pf < exit && exit <= cw);
    }
    // A transition with neither an exit time nor a condition never starts; with an exit time, it
    // needs no condition.
    return transition.conditionCount > 0;
}

/// The first transition of the list [first, first + count) whose exit time and conditions pass; starts it.
bool StartFlatTransition(const FlatMachine& machine, FlatInstance& instance, uint32_t first, uint32_t count,
                         float previous, float current)
{
    // List order is priority: the first transition that passes is taken and the later ones are not
    // looked at.
    for (uint32_t t = first; t < first + count; ++t)
    {
        const FlatTransition& transition = machine.transitions[t];
        if (!FlatTransitionPasses(machine, transition, previous, current))
            continue;
        bool passed = true;
        for (uint32_t c = 0; c < transition.conditionCount && passed; ++c)
            passed = FlatConditionPasses(machine.conditions[transition.firstCondition + c], instance);
        if (!passed)
            continue;
        // A trigger a transition takes is used up.
        for (uint32_t c = 0; c < transition.conditionCount; ++c)
            if (const FlatCondition& condition = machine.conditions[transition.firstCondition + c]; condition.kind == 2)
                instance.bools[condition.slot] = 0;
        // Also replaces a fade in progress: the current state stays, while the old destination and
        // its progress are dropped.
        instance.inTransition = true;
        instance.transition = t;
        instance.next = transition.destination;
        // The offset is where the destination starts playing; 0.25 begins a quarter into its loop.
        instance.nextTime = transition.offset;
        instance.transitionTime = 0;
        return true;
    }
    return false;
}

// The order matters: the current state moves first so exit times see this frame's span, then a
// transition may start, then the destination moves and the fade progresses, and last a completed
// fade swaps the states.
void StepFlatInstance(const FlatMachine& machine, FlatInstance& instance)
{
    // Runs during a fade too, as the source keeps playing and its duration scales the fade.
    instance.duration = AdvanceFlatState(machine, instance.current, instance, instance.weights[0], instance.time,
                                         instance.previousTime);
    bool started = false;
    if (!instance.inTransition)
    {
        const FlatState& state = machine.states[instance.current];
        // The any-state list goes first, and the short-circuit means the state's own list is
        // searched only if nothing there started.
        started = StartFlatTransition(machine, instance, 0, machine.anyCount, instance.previousTime, instance.time) ||
                  StartFlatTransition(machine, instance, state.firstTransition, state.transitionCount,
                                      instance.previousTime, instance.time);
    }
    else if (const int32_t source = machine.transitions[instance.transition].interruptionSource; source != 0)
    {
        // Interruptible: the any-state list, then the source's or the destination's as the transition says.
        const uint32_t from = source == gaitrix::kInterruptionDestination ? instance.next : instance.current;
        // Any source other than 0 and kInterruptionDestination searches the current state's list.
        const FlatState& state = machine.states[from];
        started = StartFlatTransition(machine, instance, 0, machine.anyCount, instance.previousTime, instance.time) ||
                  StartFlatTransition(machine, instance, state.firstTransition, state.transitionCount,
                                      instance.previousTime, instance.time);
    }
    if (!instance.inTransition)
        return;
    // Looked up only now, because the search above may have put a new transition in place of the
    // old one.
    const FlatTransition& transition = machine.transitions[instance.transition];
    // The destination already advances in the frame that starts the fade, from its offset.
    instance.nextDuration = AdvanceFlatState(machine, instance.next, instance, instance.weights[1], instance.nextTime,
                                             instance.nextPreviousTime);
    // The starting frame adds no progress, so a fade is first seen at weight 0.
    if (!started)
    {
        // A fade measured in the source's duration is divided by it. For 0.2 s and a duration of
        // 0.5 a frame adds 1/60 / 0.2 / 0.5 = 1/6, six frames in all. With a source that stands
        // still the duration is taken as seconds, since dividing by infinity would never end the
        // fade.
        const float divisor = transition.fixedDuration || instance.duration == 0 || std::isinf(instance.duration)
                                  ? 1.0f
                                  : instance.duration;
        // A zero duration adds the whole fade at once instead of dividing by zero, so it completes
        // in the frame after it started.
        instance.transitionTime += transition.duration == 0 ? 1.0f : kFrame / divisor / transition.duration;
    }
    // The last step may overshoot 1, so the weight is clamped while transitionTime keeps the raw
    // sum for the test below.
    instance.transitionWeight = instance.transitionTime < 0 ? 0 : (instance.transitionTime > 1 ? 1 : instance.transitionTime);
    if (instance.transitionTime >= 1)
    {
        // The destination becomes the current state with its time carried over, so its motion goes
        // on without a jump. previousTime needs no copy: the next step sets it from time.
        instance.inTransition = false;
        instance.current = instance.next;
        instance.time = instance.nextTime;
        instance.duration = instance.nextDuration;
    }
}

// Mirrors BM_EvaluateStateMachine with the same controller, lengthened fades, script and frame
// length, so the two figures can be set side by side.
void BM_PlainStateMachineLoop(benchmark::State& state)
{
    StartObjectBenchRuntime();
    {
        BenchController bench;
        if (bench.root == nullptr)
        {
            state.SkipWithError("the character controller did not build");
            return;
        }
        gaitrix::ControllerConstant* root = bench.root;
        const std::vector<const gaitrix::ClipMuscleConstant*>& clips = bench.clips;
        FlatMachine machine;
        // Done once before timing; in the loop the machine is only read, and what changes lives in
        // the instances.
        if (!machine.Write(*root, clips))
        {
            state.SkipWithError("the controller has a motion the flat form does not hold");
            return;
        }
        uint32_t kind = 0, speedSlot = 0;
        // The slot is resolved ahead of the loop, so setting the speed is a plain array write.
        FlatMachine::Slot(*root, CharacterControllerPlan::NameID(CharacterControllerPlan::kSpeed), kind, speedSlot);
        std::vector<FlatInstance> instances(kInstances);
        for (FlatInstance& instance : instances)
        {
            // Copies, since the script and the steps write to an instance's parameters.
            instance.floats = machine.floats;
            instance.ints = machine.ints;
            instance.bools = machine.bools;
            instance.current = machine.defaultState;
        }
        uint64_t inTransition = 0;
        for (auto _ : state)
        {
            for (uint32_t k = 0; k < kInstances; ++k)
            {
                FlatInstance& instance = instances[k];
                // Counted before the step, at the same point as in the other benchmark, so the two
                // "fading" figures mean the same.
                inTransition += instance.inTransition ? 1 : 0;
                // The last speed is read back from the parameter itself, so no separate array of
                // speeds is kept here.
                instance.floats[speedSlot] = ScriptedSpeed(k, instance.inTransition, instance.floats[speedSlot]);
                StepFlatInstance(machine, instance);
            }
            benchmark::DoNotOptimize(instances.data());
            // Makes the compiler treat the instances as read, so the writes of the last step are
            // not removed.
            benchmark::ClobberMemory();
        }
        state.counters["fading"] = benchmark::Counter(double(inTransition), benchmark::Counter::kAvgIterations);
    }
    StopObjectBenchRuntime();
}
BENCHMARK(BM_PlainStateMachineLoop)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
