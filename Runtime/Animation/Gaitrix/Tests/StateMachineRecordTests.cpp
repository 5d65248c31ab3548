// The flat state machine record against the constant it was written from: the same controllers, parameters
// and go-to requests advanced a thousand frames with and without the record must write the same memory,
// parameters, trigger flags, graph weights, clip states and behaviour messages; and the record is what the
// evaluation reads when it is there.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Animation/Gaitrix/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Gaitrix/StateMachine/StateMachineRecord.h"
#include "Runtime/Animation/Gaitrix/Tests/ControllerFixture.h"
#include "Runtime/Animation/Gaitrix/Tests/StateMachineTestGraph.h"

using namespace GaitrixControllerTests;
using namespace GaitrixStateMachineTests;

namespace statemachinerecordtests
{
// An id the test controllers have no parameter for, used to check that both evaluations treat a
// missing parameter alike.
constexpr uint32_t kUnknownID = 0x7777u;

// Collects the any-state transitions first, then those of the states in order. The pointers lead
// into the machine itself, so writing through them changes the controller. Transitions of selector
// states are not included.
std::vector<gaitrix::TransitionConstant*> AllTransitions(gaitrix::StateMachineConstant& machine)
{
    std::vector<gaitrix::TransitionConstant*> all;
    for (uint32_t t = 0; t < machine.m_AnyStateTransitionCount; ++t)
        all.push_back(machine.m_AnyStateTransitionConstantArray[t].Get());
    for (uint32_t s = 0; s < machine.m_StateCount; ++s)
        for (uint32_t t = 0; t < machine.m_StateConstantArray[s]->m_TransitionCount; ++t)
            all.push_back(machine.m_StateConstantArray[s]->m_TransitionConstantArray[t].Get());
    return all;
}

/// Gives the controller a second layer on a machine of its own.
void AddSecondLayer(gaitrix::memory::Allocator& allocator, gaitrix::ControllerConstant& controller)
{
    // The other controller is built in the same allocator because its machine becomes part of the
    // first one and has to live as long.
    gaitrix::ControllerConstant* other = BuildController(allocator);
    // Taken before the resize and set again afterwards, so the first entry does not depend on what
    // growing does to stored offsets. The base layer below is handled the same way.
    gaitrix::StateMachineConstant* first = controller.m_StateMachineArray[0].Get();
    gaitrix::OffsetPtrArray<gaitrix::OffsetPtr<gaitrix::StateMachineConstant>> machines(
        controller.m_StateMachineArray, controller.m_StateMachineCount, &allocator);
    // ASSERT_TRUE returns from the function it stands in, which is why this helper has to return
    // void.
    ASSERT_TRUE(machines.Resize(2));
    machines[0].Set(first);
    machines[1].Set(other->m_StateMachineArray[0].Get());
    // The second machine's run state answers the bool, and its idle state plays faster with speed.
    gaitrix::StateMachineConstant& second = *machines[1];
    second.m_StateConstantArray[0]->m_SpeedParamID = kSpeedID;
    gaitrix::TransitionConstant& back = *second.m_StateConstantArray[1]->m_TransitionConstantArray[0];
    back.m_ConditionConstantArray[0]->m_ConditionMode = gaitrix::kConditionIfNot;
    back.m_ConditionConstantArray[0]->m_EventID = kGroundedID;
    // Its run state's tree blends over a parameter the controller does not have.
    const gaitrix::BlendTreeConstant* tree = gaitrix::GetStateBlendTree(*second.m_StateConstantArray[1], 0);
    ASSERT_NE(tree, nullptr);
    // The lookup hands out a const tree, but the node lies in the blob just built, so it can be
    // written. This must happen before a run makes its record.
    const_cast<gaitrix::BlendTreeNodeConstant&>(*tree->m_NodeArray[0]).m_BlendEventID = kUnknownID;

    gaitrix::LayerConstant* base = controller.m_LayerArray[0].Get();
    gaitrix::OffsetPtrArray<gaitrix::OffsetPtr<gaitrix::LayerConstant>> layers(controller.m_LayerArray,
                                                                              controller.m_LayerCount, &allocator);
    ASSERT_TRUE(layers.Resize(2));
    layers[0].Set(base);
    layers[1].Set(GaitrixClipTests::NewRecord<gaitrix::LayerConstant>(allocator));
    // Links layer 1 to machine 1. Drive sends its go-to requests to the last layer, so with two
    // layers they reach this second machine.
    layers[1]->m_StateMachineIndex = 1;
    layers[1]->m_DefaultWeight = 0.5f;
}

/// One variation of the fixture's controller.
struct ControllerCase
{
    const char* name;
    // Called after the controller is built and before the runs are created. It is a plain function
    // pointer, so a variation cannot carry state, and the test can compare it to recognise a case.
    void (*change)(gaitrix::memory::Allocator&, gaitrix::ControllerConstant&);
};

// The baseline does nothing, so the loop over the cases can call change without a null check.
void Unchanged(gaitrix::memory::Allocator&, gaitrix::ControllerConstant&) {}

// The settings are template arguments so that each combination is a function of its own that fits
// ControllerCase::change. Only machine 0 is edited.
template <int32_t kSource, bool kOrdered> void Interruptions(gaitrix::memory::Allocator&, gaitrix::ControllerConstant& c)
{
    for (gaitrix::TransitionConstant* transition : AllTransitions(*c.m_StateMachineArray[0]))
    {
        transition->m_InterruptionSource = kSource;
        transition->m_OrderedInterruption = kOrdered;
        transition->m_CanTransitionToSelf = true;
    }
}

/// Exit times on the cross-fades, speed, mirror and cycle offset read from parameters, one condition on a
/// parameter the controller does not have, a transition that goes to a selector.
void ParametersAndExitTimes(gaitrix::memory::Allocator&, gaitrix::ControllerConstant& c)
{
    gaitrix::StateMachineConstant& machine = *c.m_StateMachineArray[0];
    gaitrix::StateConstant& idle = *machine.m_StateConstantArray[0];
    gaitrix::StateConstant& run = *machine.m_StateConstantArray[1];
    idle.m_TransitionConstantArray[0]->m_HasExitTime = true;
    // Below one, so it can pass again in later loops, at 0.4, 1.4, 2.4 and so on. Run's 1.6 below
    // is the other kind, which can pass once.
    idle.m_TransitionConstantArray[0]->m_ExitTime = 0.4f;
    idle.m_MirrorParamID = kGroundedID;
    // The speed changes during the script, so the cycle offset has to be read anew and not kept
    // from the moment the state was entered.
    idle.m_CycleOffsetParamID = kSpeedID;
    run.m_SpeedParamID = kSpeedID;
    run.m_TransitionConstantArray[0]->m_HasExitTime = true;
    run.m_TransitionConstantArray[0]->m_ExitTime = 1.6f;
    run.m_TransitionConstantArray[0]->m_HasFixedDuration = true;
    // A speed parameter that cannot be found must give the same fallback with the record and
    // without it.
    machine.m_StateConstantArray[2]->m_SpeedParamID = kUnknownID;
    // Passing through a selector is what produces behaviour messages, and the test expects some in
    // this case.
    machine.m_StateConstantArray[2]->m_TransitionConstantArray[0]->m_DestinationState = gaitrix::kSelectorStateEncoding;
    machine.m_AnyStateTransitionConstantArray[0]->m_InterruptionSource = gaitrix::kInterruptionSourceThenDestination;
    // Run leaves only for the jump: its own transition waits on a parameter that is not there.
    run.m_TransitionConstantArray[0]->m_ConditionConstantArray[0]->m_EventID = kUnknownID;
}

void TwoLayers(gaitrix::memory::Allocator& allocator, gaitrix::ControllerConstant& c)
{
    // This reaches the first machine only; the second keeps the interruption settings it was built
    // with, so the two layers differ.
    Interruptions<gaitrix::kInterruptionDestinationThenSource, true>(allocator, c);
    AddSecondLayer(allocator, c);
}

/// The parameters of frame `frame`: the speed crosses the idle/run threshold, the trigger fires now and then,
/// the bool flips, and a few frames ask for a go-to or step by an odd time.
struct Script
{
    // The value depends on the frame number alone, so two runs get the same input and a failing
    // frame can be repeated. The index moves on every 23 frames and once more every 71: frame 70
    // gives 3 + 0 = 3, speed 0.2, and frame 71 gives 3 + 1 = 4, speed 0.07.
    static float Speed(uint32_t frame)
    {
        const float speeds[] = {0.0f, 0.5f, 0.03f, 0.2f, 0.07f, 0.0f, 1.0f};
        return speeds[(frame / 23 + frame / 71) % 7];
    }
    // Fires at 17, 58, 99 and so on, and at 3, 100, 197 and so on. Frames 99 and 100 thus fire
    // back to back, which sets the trigger again right after a possible use.
    static bool Trigger(uint32_t frame) { return frame % 41 == 17 || frame % 97 == 3; }
    // Blocks of 29 frames, with one in three false: true for 0 to 28, false for 29 to 57, then
    // true for 58 to 115.
    static bool Grounded(uint32_t frame) { return (frame / 29) % 3 != 1; }
    static float Delta(uint32_t frame)
    {
        // Frames 5, 118 and so on do not advance time at all, and frames 9, 68 and so on jump by
        // 0.2 seconds, as much as 12 normal frames. The zero step wins where both would match.
        return frame % 113 == 5 ? 0.0f : (frame % 59 == 9 ? 0.2f : 1.0f / 60.0f);
    }
    // Five times in a thousand frames: 100, 311, 522, 733 and 944. A 300-frame test sees just the
    // first.
    static bool Goto(uint32_t frame) { return frame % 211 == 100; }
};

// Has to run before the frame's Step, with the same arguments for both runs. The trigger is set
// here but not cleared: it stays on until an evaluation flags it and Step clears it.
void Drive(ControllerRun& run, uint32_t frame, uint32_t layers)
{
    run.SetFloat(kSpeedID, Script::Speed(frame));
    run.SetBool(kGroundedID, Script::Grounded(frame));
    if (Script::Trigger(frame))
        run.SetTrigger(kJumpID);
    // The request goes to the last layer, so layers must be at least 1.
    if (Script::Goto(frame))
        run.Goto(layers - 1, 0x0A11u, 0.25f, 0.1f);
    // Switches between the two speeds every 150 frames, so transitions meet both.
    run.input->speed = frame % 300 < 150 ? 1.0f : 1.5f;
}

// Returns a readable list of the fields that differ, or an empty string. Values are compared as
// double, which holds a float or a 32-bit integer exactly, so no tolerance or rounding hides a
// difference.
std::string Differences(const gaitrix::StateMachineMemory& a, const gaitrix::StateMachineMemory& b)
{
    std::string out;
    auto field = [&out](const char* name, double x, double y) {
        // NaN is not equal to itself, so two NaNs are accepted as the same explicitly, while NaN
        // against a number is still reported.
        if (!(x == y) && !(std::isnan(x) && std::isnan(y)))
            out += std::string(name) + " " + std::to_string(x) + " != " + std::to_string(y) + "; ";
    };
    field("current", a.m_CurrentStateIndex, b.m_CurrentStateIndex);
    field("next", a.m_NextStateIndex, b.m_NextStateIndex);
    field("exit", a.m_ExitStateIndex, b.m_ExitStateIndex);
    field("transition", a.m_TransitionIndex, b.m_TransitionIndex);
    field("source", a.m_TransitionSourceStateIndex, b.m_TransitionSourceStateIndex);
    field("type", a.m_TransitionType, b.m_TransitionType);
    field("currentTime", a.m_CurrentStatePreviousTime, b.m_CurrentStatePreviousTime);
    field("nextTime", a.m_NextStatePreviousTime, b.m_NextStatePreviousTime);
    field("currentDuration", a.m_CurrentStateDuration, b.m_CurrentStateDuration);
    field("nextDuration", a.m_NextStateDuration, b.m_NextStateDuration);
    field("exitDuration", a.m_ExitStateDuration, b.m_ExitStateDuration);
    field("currentModifier", a.m_CurrentStateSpeedModifier, b.m_CurrentStateSpeedModifier);
    field("nextModifier", a.m_NextStateSpeedModifier, b.m_NextStateSpeedModifier);
    field("startTime", a.m_TransitionStartTime, b.m_TransitionStartTime);
    field("transitionTime", a.m_TransitionTime, b.m_TransitionTime);
    field("transitionDuration", a.m_TransitionDuration, b.m_TransitionDuration);
    field("transitionOffset", a.m_TransitionOffset, b.m_TransitionOffset);
    field("interrupted", a.m_InInterruptedTransition, b.m_InInterruptedTransition);
    field("inTransition", a.m_InTransition, b.m_InTransition);
    field("dynamic", a.m_InDynamicTransition, b.m_InDynamicTransition);
    field("goto", a.m_ActiveGotoState, b.m_ActiveGotoState);
    field("fixed", a.m_FixedTransition, b.m_FixedTransition);
    field("promote", a.promoteMixers, b.promoteMixers);
    // The bound on both counts keeps the reads inside both arrays.
    for (uint32_t s = 0; s < a.m_MotionSetCount && s < b.m_MotionSetCount; ++s)
        field("autoWeight", a.m_MotionSetAutoWeightArray[s], b.m_MotionSetAutoWeightArray[s]);
    return out;
}

// Walks two playable trees in step and names a difference by its place, such as "set/1/0" for
// input 0 of input 1 of the motion set.
std::string NodeDifferences(const TestNode* a, const TestNode* b, const std::string& path)
{
    // Two missing nodes are equal and end the recursion; a node on one side only is a difference.
    if (a == nullptr || b == nullptr)
        return (a == nullptr) == (b == nullptr) ? std::string() : path + " present on one side; ";
    // Returning here matters for the loop below, which reads both nodes up to a's input count.
    if (a->kind != b->kind || a->inputCount != b->inputCount || a->clip != b->clip || a->capture != b->capture)
        return path + " differs in kind, inputs or clip; ";
    const gaitrix::StateMachineClipState& x = a->state;
    const gaitrix::StateMachineClipState& y = b->state;
    std::string out;
    // The clip state carries meaning for clip nodes alone. Its clip length needs no comparison,
    // because it was computed from the clip already found to be the same. The comparison is exact,
    // and unlike in Differences a NaN on both sides is reported.
    if (a->kind == NodeKind::kClip &&
        (x.playbackSpeed != y.playbackSpeed || x.mirror != y.mirror || x.cycleOffset != y.cycleOffset ||
         x.stateNameID != y.stateNameID || x.stateFullPathID != y.stateFullPathID || x.loop != y.loop ||
         x.time != y.time || x.previousTime != y.previousTime || x.writeDefaultValues != y.writeDefaultValues ||
         x.messageMask != y.messageMask || x.normalizedTime != y.normalizedTime ||
         x.stateDuration != y.stateDuration || x.stateSpeed != y.stateSpeed || x.speedModifier != y.speedModifier ||
         x.exitTime != y.exitTime))
        out += path + " clip state; ";
    for (int32_t i = 0; i < a->inputCount; ++i)
    {
        const std::string input = path + "/" + std::to_string(i);
        if (a->weights[i] != b->weights[i])
            out += input + " weight " + std::to_string(a->weights[i]) + " != " + std::to_string(b->weights[i]) + "; ";
        // The subtree is compared even when the weights differ, so one report shows both.
        out += NodeDifferences(a->inputs[i], b->inputs[i], input);
    }
    return out;
}

/// Everything the two runs wrote that differs, empty when nothing does.
std::string RunDifferences(const ControllerRun& a, const ControllerRun& b, uint32_t machines)
{
    std::string out;
    for (uint32_t m = 0; m < machines; ++m)
    {
        const std::string machine = "machine " + std::to_string(m) + ": ";
        const std::string memory = Differences(a.Machine(m), b.Machine(m));
        if (!memory.empty())
            out += machine + memory;
        if (a.Output(m).currentStateMessages != b.Output(m).currentStateMessages ||
            a.Output(m).nextStateMessages != b.Output(m).nextStateMessages ||
            a.Output(m).interrupted != b.Output(m).interrupted || a.Output(m).ikOnFeet != b.Output(m).ikOnFeet)
            out += machine + "output; ";
        out += NodeDifferences(a.MotionSet(m), b.MotionSet(m), machine + "set");
    }
    const gaitrix::ValueArray& x = a.Values();
    const gaitrix::ValueArray& y = b.Values();
    // Both runs are built from one constant, so the counts of x hold for y. Triggers are covered
    // by the bool loop, since they share that storage.
    for (uint32_t i = 0; i < x.m_FloatCount; ++i)
        if (x.m_FloatValues[i] != y.m_FloatValues[i])
            out += "float " + std::to_string(i) + "; ";
    for (uint32_t i = 0; i < x.m_BoolCount; ++i)
        if (x.m_BoolValues[i] != y.m_BoolValues[i])
            out += "bool " + std::to_string(i) + "; ";
    // Requests are compared byte for byte, so whatever an evaluation writes into one shows up.
    for (uint32_t l = 0; l < a.input->gotoStateCount; ++l)
        if (std::memcmp(&a.input->gotoStates[l], &b.input->gotoStates[l], sizeof(gaitrix::GotoStateInfo)) != 0)
            out += "goto request " + std::to_string(l) + "; ";
    if (a.sender.count != b.sender.count)
        out += "message count; ";
    // The sender counts on past its 64 stored messages, so the loop needs both limits. Messages
    // beyond those are compared by their number alone.
    for (uint32_t i = 0; i < a.sender.count && i < RecordingSender::kMaxMessages; ++i)
        if (a.sender.messages[i].fullPathID != b.sender.messages[i].fullPathID ||
            a.sender.messages[i].layerIndex != b.sender.messages[i].layerIndex ||
            a.sender.messages[i].message != b.sender.messages[i].message)
            out += "message " + std::to_string(i) + "; ";
    return out;
}
} // namespace statemachinerecordtests
using namespace statemachinerecordtests;

TEST(StateMachineRecord, AThousandFramesWithTheRecordWriteWhatTheConstantAloneWrites)
{
    const ControllerCase cases[] = {
        {"the fixture", Unchanged},
        {"no interruption", Interruptions<gaitrix::kInterruptionNone, false>},
        {"source, ordered", Interruptions<gaitrix::kInterruptionSource, true>},
        {"destination", Interruptions<gaitrix::kInterruptionDestination, false>},
        {"source then destination", Interruptions<gaitrix::kInterruptionSourceThenDestination, false>},
        {"destination then source, ordered", Interruptions<gaitrix::kInterruptionDestinationThenSource, true>},
        {"parameters and exit times", ParametersAndExitTimes},
        {"two layers", TwoLayers},
    };
    constexpr uint32_t kFrames = 1000;
    for (const ControllerCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Allocators and controller are made anew for each case, so a variation cannot leak into
        // the next one.
        gaitrix::memory::ChainedAllocator blob{16384};
        gaitrix::memory::GaitrixAllocator heap{kMemAnimation};
        // Declared before the runs, which keep pointers to these clips and are destroyed first.
        gaitrix::ClipMuscleConstant clipRecords[3];
        const gaitrix::ClipMuscleConstant* clips[3];
        for (uint32_t i = 0; i < 3; ++i)
        {
            clipRecords[i].m_StopTime = 0.5f + float(i); // 0.5, 1.5 and 2.5 seconds
            clips[i] = &clipRecords[i];
        }
        gaitrix::ControllerConstant* constant = BuildController(blob);
        c.change(blob, *constant);
        // The two runs share the constant but have their own memory, workspace, graph and sender,
        // so what one writes cannot reach the other.
        ControllerRun flat(*constant, clips, 3, heap);
        ControllerRun plain(*constant, clips, 3, heap);
        // The run's constructor cannot report a failed allocation, so this has to hold before the
        // workspaces are touched.
        ASSERT_TRUE(flat.IsValid() && plain.IsValid());
        const uint32_t machines = constant->m_StateMachineCount;
        gaitrix::StateMachineRecord* kept[2] = {};
        // kept has room for two machines; a case with more must enlarge it.
        ASSERT_LE(machines, 2u);
        for (uint32_t m = 0; m < machines; ++m)
        {
            // Without this check a run that had no record would compare the constant with itself
            // and pass without testing anything.
            ASSERT_NE(flat.workspace->stateMachineWorkspaces[m]->record, nullptr);
            kept[m] = plain.workspace->stateMachineWorkspaces[m]->record;
            // With a null record the evaluation reads the constant. The pointer is kept, because
            // the workspace still has to release the record at the end.
            plain.workspace->stateMachineWorkspaces[m]->record = nullptr;
        }
        uint32_t transitions = 0, messages = 0;
        for (uint32_t frame = 0; frame < kFrames; ++frame)
        {
            Drive(flat, frame, constant->m_LayerCount);
            Drive(plain, frame, constant->m_LayerCount);
            const bool flatRan = flat.Step(Script::Delta(frame));
            const bool plainRan = plain.Step(Script::Delta(frame));
            ASSERT_EQ(flatRan, plainRan) << "frame " << frame;
            // Comparing after each frame stops at the first frame that goes wrong, before the
            // error spreads into other fields.
            const std::string differences = RunDifferences(flat, plain, machines);
            ASSERT_TRUE(differences.empty()) << "frame " << frame << ": " << differences;
            // Counts frames spent inside a transition of machine 0, not transitions: one
            // cross-fade lasting 6 frames adds 6.
            transitions += flat.Machine(0).m_InTransition ? 1 : 0;
            // The sender's count is already a running total, so the last value is the total.
            messages = flat.sender.count;
        }
        // The scripts made the runs cross-fade and reach selectors, not idle a thousand frames.
        EXPECT_GT(transitions, 20u);
        if (c.change == ParametersAndExitTimes)
        {
            EXPECT_GT(messages, 0u);
        }
        for (uint32_t m = 0; m < machines; ++m)
            plain.workspace->stateMachineWorkspaces[m]->record = kept[m]; // the workspace's to release
    }
}

TEST(StateMachineRecord, ARecordWrittenForOtherValuesOrAnotherMachineIsNotRead)
{
    // A controller whose values were replaced after its record was made (or a record of another machine)
    // is evaluated from the constant: the record's slots would read the wrong parameters.
    gaitrix::memory::ChainedAllocator blob{16384};
    gaitrix::memory::GaitrixAllocator heap{kMemAnimation};
    gaitrix::ClipMuscleConstant clipRecords[3];
    const gaitrix::ClipMuscleConstant* clips[3];
    for (uint32_t i = 0; i < 3; ++i)
    {
        clipRecords[i].m_StopTime = 0.5f + float(i);
        clips[i] = &clipRecords[i];
    }
    gaitrix::ControllerConstant* constant = BuildController(blob);
    // The other machine leaves its idle state at another speed.
    gaitrix::ControllerConstant* other = BuildController(blob);
    // The script's speed reaches 0.5 at frame 23 but exceeds 0.6 first at frame 115, where 115 /
    // 23 + 115 / 71 = 5 + 1 picks 1.0. Reading this record by mistake would therefore shift when
    // idle is left.
    other->m_StateMachineArray[0]->m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_ConditionConstantArray[0]
        ->m_EventThreshold = 0.6f;
    // The other values put the speed after the bool, so a slot resolved there reads another float.
    auto* shuffled = GaitrixClipTests::NewRecord<gaitrix::ValueArrayConstant>(blob);
    NewArray(blob, shuffled->m_Count, shuffled->m_ValueArray,
             std::vector<gaitrix::ValueConstant>{{kGroundedID, 0, gaitrix::kBoolType, 0},
                                                 {kJumpID, 0, gaitrix::kTriggerType, 1},
                                                 {kSpeedID, 0, gaitrix::kFloatType, 5}});
    const gaitrix::StateMachineConstant& machine = *constant->m_StateMachineArray[0];
    struct Case
    {
        const char* name;
        const gaitrix::StateMachineConstant* machine;
        const gaitrix::ValueArrayConstant* values;
    };
    // Each case changes one half of the pair the record is made from: the right machine with other
    // values, then another machine with the right values. Either mismatch alone must be enough to
    // reject the record.
    const Case cases[] = {
        {"other values", &machine, shuffled},
        {"another machine", other->m_StateMachineArray[0].Get(), constant->m_Values.Get()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ControllerRun flat(*constant, clips, 3, heap);
        ControllerRun plain(*constant, clips, 3, heap);
        // A reference to the workspace's own pointer, so assigning to slot changes which record
        // the evaluation is offered.
        gaitrix::StateMachineRecord*& slot = flat.workspace->stateMachineWorkspaces[0]->record;
        gaitrix::StateMachineRecord* own = slot;
        slot = gaitrix::CreateStateMachineRecord(*c.machine, c.values, heap);
        ASSERT_NE(slot, nullptr);
        gaitrix::StateMachineRecord* kept = plain.workspace->stateMachineWorkspaces[0]->record;
        // The plain run has no record at all. The other run has to match it by refusing the record
        // it was given.
        plain.workspace->stateMachineWorkspaces[0]->record = nullptr;
        uint32_t transitions = 0;
        for (uint32_t frame = 0; frame < 300; ++frame)
        {
            // The controller has one layer here, so the go-to request lands on layer 0.
            Drive(flat, frame, 1);
            Drive(plain, frame, 1);
            flat.Step(Script::Delta(frame));
            plain.Step(Script::Delta(frame));
            const std::string differences = RunDifferences(flat, plain, 1);
            ASSERT_TRUE(differences.empty()) << "frame " << frame << ": " << differences;
            transitions += flat.Machine(0).m_InTransition ? 1 : 0;
        }
        // If the machine stayed put, both runs would agree whatever record was read.
        EXPECT_GE(transitions, 5u) << "the script moved the machine";
        // The foreign record was made with heap and is given back to it before the workspace's own
        // record returns to the slot. The workspace then releases what it created.
        gaitrix::DestroyStateMachineRecord(slot, heap);
        slot = own;
        plain.workspace->stateMachineWorkspaces[0]->record = kept;
    }
}
