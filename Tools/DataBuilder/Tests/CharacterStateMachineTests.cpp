// The character's controller played through its state machine against the tests' own playable graph: the
// speed cross-fade, the jump from any state, the death from any state until the revive, exit-time transitions through the fall and the landing, go-to
// requests, interruption, behaviour message masks, a missing clip, and no allocation beyond new playables.
#include <memory>
#include <vector>

#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Gaitrix/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Gaitrix/Tests/StateMachineTestGraph.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"

using namespace GaitrixStateMachineTests;
using CharacterControllerPlan::NameID;

namespace characterstatemachinetests
{
enum : uint32_t
{
    kIdle,
    kRun,
    kJump,
    kFall,
    kLand,
    kDeath,
};
constexpr float kFrame = 1.0f / 60.0f;

/// Counts what goes through it, so a test can tell evaluation allocations from the graph's own.
class CountingAllocator : public gaitrix::memory::Allocator
{
public:
    void* Allocate(uint64_t size, uint64_t alignment) override
    {
        ++allocations;
        return heap.Allocate(size, alignment);
    }
    void Deallocate(void* address) override { heap.Deallocate(address); }

    gaitrix::memory::GaitrixAllocator heap{kMemAnimation};
    uint32_t allocations = 0;
};

class CharacterStateMachineTest : public LoadingTests::LoadingFixture
{
protected:
    void SetUp() override
    {
        LoadingTests::LoadingFixture::SetUp();
        character = std::make_unique<CharacterClipObjects>();
        ASSERT_TRUE(character->IsValid());
        Rebuild();
        ASSERT_NE(controller->Get(), nullptr);
        for (AnimationClip* clip : character->GetClips())
            clips.push_back(clip->GetMuscleClipConstant());
    }
    void TearDown() override
    {
        run.reset();
        controller.reset();
        character.reset();
        LoadingTests::LoadingFixture::TearDown();
    }

    /// A fresh controller, so that a case's changes to the constant do not reach the next.
    void Rebuild()
    {
        run.reset();
        controller = std::make_unique<CharacterControllerObject>(character->GetClips());
    }

    /// The flag that marks parameter `id` for clearing once every state machine ran.
    bool FlaggedForClearing(uint32_t id) const
    {
        const gaitrix::ValueArrayConstant& values = *Constant().m_Values;
        const int32_t index = gaitrix::FindValueIndex(&values, id);
        return index >= 0 && run->workspace->triggerResetFlags[values.m_ValueArray[uint32_t(index)].m_Index] != 0;
    }

    gaitrix::ControllerConstant& Constant() const
    {
        return const_cast<gaitrix::ControllerConstant&>(*controller->Get()->GetControllerConstant());
    }
    gaitrix::StateMachineConstant& Machine() const { return *Constant().m_StateMachineArray[0]; }
    gaitrix::StateConstant& State(uint32_t i) const { return *Machine().m_StateConstantArray[i]; }

    ControllerRun& Start()
    {
        run = std::make_unique<ControllerRun>(Constant(), clips.data(), uint32_t(clips.size()), allocator);
        EXPECT_TRUE(run->IsValid());
        return *run;
    }
    gaitrix::StateMachineMemory& Memory() const { return run->Machine(0); }

    /// Steps until the current state is `state`; false when it is not reached in `limit` steps.
    bool StepUntil(uint32_t state, uint32_t limit = 600)
    {
        for (uint32_t i = 0; i < limit && Memory().m_CurrentStateIndex != state; ++i)
            run->Step(kFrame);
        return Memory().m_CurrentStateIndex == state;
    }

    /// A second transition out of Idle, to Land when the character leaves the ground, before or after Idle -> Run.
    void AddIdleToLand(bool first)
    {
        gaitrix::memory::ChainedAllocator& blob = controller->Get()->GetBlobAllocator();
        gaitrix::StateConstant& idle = State(kIdle);
        gaitrix::TransitionConstant* toRun = idle.m_TransitionConstantArray[0].Get();
        auto* toLand = new (blob.Allocate(sizeof(gaitrix::TransitionConstant), 8)) gaitrix::TransitionConstant();
        toLand->m_DestinationState = kLand;
        toLand->m_TransitionDuration = 0.5f;
        toLand->m_InterruptionSource = toRun->m_InterruptionSource;
        gaitrix::OffsetPtrArray<gaitrix::OffsetPtr<gaitrix::ConditionConstant>> conditions(
            toLand->m_ConditionConstantArray, toLand->m_ConditionCount, &blob);
        ASSERT_TRUE(conditions.Resize(1));
        auto* condition = new (blob.Allocate(sizeof(gaitrix::ConditionConstant), 8)) gaitrix::ConditionConstant();
        condition->m_ConditionMode = gaitrix::kConditionIfNot;
        condition->m_EventID = NameID(CharacterControllerPlan::kGrounded);
        conditions[0].Set(condition);
        gaitrix::OffsetPtrArray<gaitrix::OffsetPtr<gaitrix::TransitionConstant>> list(idle.m_TransitionConstantArray,
                                                                                     idle.m_TransitionCount, &blob);
        ASSERT_TRUE(list.Resize(2));
        list[first ? 0 : 1].Set(toLand);
        list[first ? 1 : 0].Set(toRun);
    }

    std::unique_ptr<CharacterClipObjects> character;
    std::unique_ptr<CharacterControllerObject> controller;
    std::vector<const gaitrix::ClipMuscleConstant*> clips;
    CountingAllocator allocator;
    std::unique_ptr<ControllerRun> run;
};

/// The clip playables of the mixer at a motion-set input.
TestNode* StateMixer(ControllerRun& run, int32_t side)
{
    TestNode* motionSet = run.MotionSet(0);
    return side < motionSet->inputCount ? motionSet->inputs[side] : nullptr;
}
} // namespace characterstatemachinetests
using namespace characterstatemachinetests;

TEST_F(CharacterStateMachineTest, ASpeedOfHalfCrossFadesIdleToRunAndPlaysTheRunClip)
{
    ControllerRun& run = Start();
    run.Step(kFrame);
    ASSERT_EQ(Memory().m_CurrentStateIndex, kIdle);
    EXPECT_FALSE(Memory().m_InTransition);
    ASSERT_NE(StateMixer(run, 0), nullptr);
    EXPECT_EQ(StateMixer(run, 0)->inputCount, 1);

    ASSERT_TRUE(run.SetFloat(NameID(CharacterControllerPlan::kSpeed), 0.5f));
    run.Step(kFrame);
    ASSERT_TRUE(Memory().m_InTransition);
    EXPECT_EQ(Memory().m_NextStateIndex, kRun);
    TestNode* runMixer = StateMixer(run, 1);
    ASSERT_NE(runMixer, nullptr);
    ASSERT_EQ(runMixer->inputCount, 2); // the idle and run leaves of the 1D tree
    EXPECT_EQ(runMixer->weights[0], 0.0f);
    EXPECT_EQ(runMixer->weights[1], 1.0f);
    EXPECT_EQ(runMixer->inputs[1]->state.stateNameID, NameID("Run"));

    // Idle's blend lasts a tenth of its short clip: small steps show it partway.
    float weight = 0;
    bool partway = false;
    for (uint32_t i = 0; i < 600 && Memory().m_InTransition; ++i)
    {
        const float nextWeight = run.MotionSet(0)->weights[1];
        EXPECT_GE(nextWeight, weight);
        EXPECT_FLOAT_EQ(run.MotionSet(0)->weights[0] + nextWeight, 1.0f);
        partway = partway || (nextWeight > 0 && nextWeight < 1);
        weight = nextWeight;
        run.Step(kFrame / 10);
    }
    EXPECT_TRUE(partway);
    EXPECT_EQ(Memory().m_CurrentStateIndex, kRun);
    EXPECT_EQ(Memory().m_ExitStateIndex, kIdle);
    run.Step(kFrame); // the run mixer moves to the current side
    EXPECT_EQ(StateMixer(run, 0), runMixer);
    EXPECT_EQ(run.MotionSet(0)->weights[0], 1.0f);
    EXPECT_FALSE(Memory().promoteMixers);
}

TEST_F(CharacterStateMachineTest, TheJumpTriggerMovesAnyStateToJumpAndIsClearedOnlyAfterEveryStateMachine)
{
    ControllerRun& run = Start();
    const uint32_t jump = NameID(CharacterControllerPlan::kJump);
    for (const uint32_t from : {kIdle, kRun})
    {
        SCOPED_TRACE(from);
        run.SetFloat(NameID(CharacterControllerPlan::kSpeed), from == kRun ? 0.5f : 0.0f);
        run.Goto(0, State(from).m_NameID, 0, 0);
        ASSERT_TRUE(StepUntil(from));
        run.Step(kFrame);

        // Two state machines over the same parameters: both see the trigger in the same update.
        ASSERT_TRUE(run.SetTrigger(jump));
        run.BeginUpdate(kFrame);
        gaitrix::StateMachineInput in = run.InputFor(0, kFrame);
        gaitrix::EvaluateStateMachine(Machine(), in, run.Output(0), Memory(), *run.workspace->stateMachineWorkspaces[0]);
        EXPECT_EQ(Memory().m_CurrentStateIndex, kJump); // a zero-length transition completes at once
        EXPECT_TRUE(run.GetBool(jump));
        gaitrix::StateMachineMemory* other = gaitrix::CreateStateMachineMemory(Machine(), allocator);
        ASSERT_NE(other, nullptr);
        other->m_CurrentStateIndex = from;
        TestNode* otherSet = reinterpret_cast<TestNode*>(run.graph.CreateAnimationMixerPlayable(allocator));
        Playable* otherPlayables[1] = {AsPlayable(otherSet)};
        gaitrix::StateMachineOutput otherOutput;
        otherOutput.playables = otherPlayables;
        gaitrix::EvaluateStateMachine(Machine(), in, otherOutput, *other, *run.workspace->stateMachineWorkspaces[0]);
        EXPECT_EQ(other->m_CurrentStateIndex, kJump);
        run.ClearFlaggedTriggers();
        EXPECT_FALSE(run.GetBool(jump));
        run.graph.ReleaseRecursive(otherPlayables[0], allocator);
        gaitrix::DestroyStateMachineMemory(other, allocator);

        // In Jump the trigger finds the state itself, which it may not restart.
        ASSERT_TRUE(run.SetTrigger(jump));
        run.Step(kFrame);
        EXPECT_EQ(Memory().m_CurrentStateIndex, kJump);
        EXPECT_FALSE(Memory().m_InTransition);
        EXPECT_TRUE(run.GetBool(jump)); // not consumed
        run.SetBool(jump, false);
    }

    // Allowed to, it starts Jump again from its beginning.
    Machine().m_AnyStateTransitionConstantArray[0]->m_CanTransitionToSelf = true;
    for (uint32_t i = 0; i < 3; ++i)
        run.Step(kFrame);
    const float before = Memory().m_CurrentStatePreviousTime;
    ASSERT_GT(before, 0.0f);
    run.SetTrigger(jump);
    run.Step(kFrame);
    EXPECT_EQ(Memory().m_CurrentStateIndex, kJump);
    EXPECT_EQ(Memory().m_ExitStateIndex, kJump);
    EXPECT_LT(Memory().m_CurrentStatePreviousTime, before);
    EXPECT_FALSE(run.GetBool(jump));
}

TEST_F(CharacterStateMachineTest, TheDeathTriggerHoldsAnyStateInDeathUntilTheReviveReturnsItToIdle)
{
    ControllerRun& run = Start();
    const uint32_t death = NameID(CharacterControllerPlan::kDeath);
    const uint32_t revive = NameID(CharacterControllerPlan::kRevive);
    const uint32_t speed = NameID(CharacterControllerPlan::kSpeed);
    for (const uint32_t from : {kIdle, kRun, kJump, kFall, kLand})
    {
        SCOPED_TRACE(from);
        run.SetFloat(speed, from == kRun ? 0.5f : 0.0f);
        run.Goto(0, State(from).m_NameID, 0, 0);
        ASSERT_TRUE(StepUntil(from));
        run.Step(kFrame);
        ASSERT_TRUE(run.SetTrigger(death));
        run.Step(kFrame);
        EXPECT_EQ(Memory().m_CurrentStateIndex, kDeath);
        EXPECT_FALSE(run.GetBool(death));
        run.Step(kFrame); // the death's mixer moves to the current side
        ASSERT_NE(StateMixer(run, 0), nullptr);
        ASSERT_EQ(StateMixer(run, 0)->inputCount, 1);
        EXPECT_EQ(StateMixer(run, 0)->inputs[0]->state.stateNameID, NameID("Death"));

        // A speed, a landing and the clip's end leave it dead (a frozen character sets no jump).
        run.SetFloat(speed, 0.5f);
        run.SetTrigger(NameID(CharacterControllerPlan::kLand));
        for (uint32_t i = 0; i < 120; ++i)
            run.Step(kFrame);
        EXPECT_EQ(Memory().m_CurrentStateIndex, kDeath);
        EXPECT_GT(Memory().m_CurrentStatePreviousTime, 1.0f);
        run.SetBool(NameID(CharacterControllerPlan::kLand), false);

        run.SetFloat(speed, 0.0f);
        ASSERT_TRUE(run.SetTrigger(revive));
        run.Step(kFrame);
        EXPECT_EQ(Memory().m_CurrentStateIndex, kIdle);
        EXPECT_FALSE(run.GetBool(revive));
    }
}

TEST_F(CharacterStateMachineTest, JumpLeavesOnExitTimeAndLandsThroughLandBackToIdle)
{
    ControllerRun& run = Start();
    run.Step(kFrame);
    run.SetTrigger(NameID(CharacterControllerPlan::kJump));
    std::vector<uint32_t> sequence{Memory().m_CurrentStateIndex};
    float jumpTime = 0, jumpStep = 0, leftAt = -1;
    for (uint32_t i = 0; i < 600 && sequence.size() < 5; ++i)
    {
        const bool inJump = Memory().m_CurrentStateIndex == kJump && !Memory().m_InTransition;
        const float before = Memory().m_CurrentStatePreviousTime;
        run.Step(kFrame);
        if (inJump && Memory().m_CurrentStateIndex == kJump && !Memory().m_InTransition)
            jumpStep = Memory().m_CurrentStatePreviousTime - before, jumpTime = Memory().m_CurrentStatePreviousTime;
        else if (inJump)
        {
            leftAt = before;
            EXPECT_EQ(Memory().m_InTransition ? Memory().m_NextStateIndex : Memory().m_CurrentStateIndex, kFall);
        }
        if (Memory().m_CurrentStateIndex == kFall)
            run.SetTrigger(NameID(CharacterControllerPlan::kLand));
        if (Memory().m_CurrentStateIndex != sequence.back())
            sequence.push_back(Memory().m_CurrentStateIndex);
    }
    EXPECT_EQ(sequence, (std::vector<uint32_t>{kIdle, kJump, kFall, kLand, kIdle}));
    // Jump is left in the update whose time step crosses the exit time.
    EXPECT_GT(jumpStep, 0.0f);
    EXPECT_EQ(leftAt, jumpTime);
    EXPECT_LT(leftAt, 0.9f);
    EXPECT_GE(leftAt + jumpStep, 0.9f);
}

TEST_F(CharacterStateMachineTest, AnExitTimeBelowOnePassesInAnyLoopAndOneAboveOnlyOnce)
{
    struct Case
    {
        float exitTime;
        float speedSetAfter; ///< Idle's normalized time when the speed that the transition also needs is set
        bool passes;
        float crossedLoop; ///< the exit time in the loop where it passes
    };
    const Case cases[] = {{0.75f, 1.2f, true, 1.75f}, {0.75f, 2.1f, true, 2.75f}, {1.5f, 0.2f, true, 1.5f},
                          {1.5f, 1.6f, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.exitTime + c.speedSetAfter);
        gaitrix::TransitionConstant& toRun = *State(kIdle).m_TransitionConstantArray[0];
        toRun.m_HasExitTime = true;
        toRun.m_ExitTime = c.exitTime;
        ControllerRun& run = Start();
        bool set = false, started = false;
        float previous = 0, current = 0;
        for (uint32_t i = 0; i < 1200 && !started; ++i)
        {
            if (!set && Memory().m_CurrentStatePreviousTime > c.speedSetAfter)
                set = run.SetFloat(NameID(CharacterControllerPlan::kSpeed), 0.5f);
            previous = Memory().m_CurrentStatePreviousTime;
            run.Step(kFrame);
            current = Memory().m_CurrentStatePreviousTime;
            started = Memory().m_InTransition;
        }
        EXPECT_EQ(started, c.passes);
        if (c.passes)
        {
            EXPECT_LT(previous, c.crossedLoop);
            EXPECT_GE(current, c.crossedLoop);
        }
        else
            EXPECT_GT(current, 5.0f); // several loops went by
    }
}

TEST_F(CharacterStateMachineTest, InterruptionFollowsTheRunningTransitionsSourceAndOrder)
{
    struct Case
    {
        int32_t source;
        bool ordered;
        bool landFirst;
        bool jump; ///< the jump trigger rather than leaving the ground
        bool interrupted;
        uint32_t next;
    };
    const Case cases[] = {
        {gaitrix::kInterruptionNone, true, true, false, false, kRun},
        {gaitrix::kInterruptionNone, true, false, true, false, kRun},
        {gaitrix::kInterruptionSource, true, false, false, false, kRun}, // Land comes after the running one
        {gaitrix::kInterruptionSource, true, true, false, true, kLand},
        {gaitrix::kInterruptionSource, false, false, false, true, kRun}, // Idle -> Run itself starts again
        {gaitrix::kInterruptionSource, true, false, true, true, kJump},  // any-state transitions come first
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.source << c.ordered << c.landFirst << c.jump);
        Rebuild();
        gaitrix::TransitionConstant& toRun = *State(kIdle).m_TransitionConstantArray[0];
        toRun.m_TransitionDuration = 0.5f;
        toRun.m_InterruptionSource = c.source;
        toRun.m_OrderedInterruption = c.ordered;
        AddIdleToLand(c.landFirst);
        ControllerRun& run = Start();
        run.Step(kFrame);
        run.SetFloat(NameID(CharacterControllerPlan::kSpeed), 0.5f);
        run.Step(kFrame);
        run.Step(kFrame);
        ASSERT_TRUE(Memory().m_InTransition);
        ASSERT_EQ(Memory().m_NextStateIndex, kRun);
        if (c.jump)
            run.SetTrigger(NameID(CharacterControllerPlan::kJump));
        else
            run.SetBool(NameID(CharacterControllerPlan::kGrounded), false);
        const uint32_t poses = run.graph.posesCreated;
        run.BeginUpdate(kFrame);
        const gaitrix::StateMachineInput in = run.InputFor(0, kFrame);
        gaitrix::EvaluateStateMachine(Machine(), in, run.Output(0), Memory(), *run.workspace->stateMachineWorkspaces[0]);
        EXPECT_EQ(run.Output(0).interrupted, c.interrupted);
        EXPECT_EQ(Memory().m_NextStateIndex, c.next);
        // A zero-length transition completes in the update that starts it.
        EXPECT_EQ(Memory().m_InInterruptedTransition, c.interrupted && c.next != kJump);
        // An interrupted blend freezes what was playing in a captured pose on the current side.
        const TestNode* held = StateMixer(run, 0);
        EXPECT_EQ(held->kind == NodeKind::kPose && held->capture, c.interrupted);
        EXPECT_EQ(run.graph.posesCreated - poses, c.interrupted ? 1u : 0u);
        if (c.jump) // consumed only when it fired
        {
            EXPECT_EQ(FlaggedForClearing(NameID(CharacterControllerPlan::kJump)), c.interrupted);
        }
        run.ClearFlaggedTriggers();
    }
}

TEST_F(CharacterStateMachineTest, AGotoRequestBlendsToItsStateAndAnUnknownOneStaysPending)
{
    ControllerRun& run = Start();
    run.Step(kFrame);
    run.Goto(0, 0x12345u, 0, 0.25f);
    run.Step(kFrame);
    EXPECT_FALSE(Memory().m_InTransition);
    EXPECT_TRUE(Memory().m_ActiveGotoState);

    run.Goto(0, State(kFall).m_PathID, 0.5f, 0.25f);
    run.Step(kFrame);
    ASSERT_TRUE(Memory().m_InDynamicTransition);
    EXPECT_EQ(Memory().m_NextStateIndex, kFall);
    EXPECT_EQ(run.Output(0).nextStateMessages, uint32_t(gaitrix::kStateMessagesOnEnter));
    // No transition test runs during the request's blend: the jump trigger waits.
    run.SetTrigger(NameID(CharacterControllerPlan::kJump));
    run.Step(kFrame);
    EXPECT_EQ(Memory().m_NextStateIndex, kFall);
    EXPECT_TRUE(run.GetBool(NameID(CharacterControllerPlan::kJump)));
    run.SetBool(NameID(CharacterControllerPlan::kJump), false);
    ASSERT_TRUE(StepUntil(kFall));
    EXPECT_FALSE(Memory().m_InDynamicTransition);
    EXPECT_GT(Memory().m_CurrentStatePreviousTime, 0.5f);
}

TEST_F(CharacterStateMachineTest, TheFirstUpdateWithATimeStepEntersItsClipsAndLaterOnesUpdateThem)
{
    ControllerRun& run = Start();
    run.Step(0);
    run.Step(kFrame);
    const TestNode* idle = StateMixer(run, 0)->inputs[0];
    EXPECT_EQ(idle->state.messageMask, 25);
    EXPECT_EQ(run.Output(0).currentStateMessages, 25u);
    run.Step(kFrame);
    EXPECT_EQ(idle->state.messageMask, 28);
    EXPECT_EQ(run.Output(0).currentStateMessages, 28u);
    EXPECT_EQ(idle->state.stateMachineMemory, &Memory());
    EXPECT_FLOAT_EQ(float(idle->state.time), Memory().m_CurrentStatePreviousTime * idle->state.clipLength);

    run.SetFloat(NameID(CharacterControllerPlan::kSpeed), 0.5f);
    run.Step(kFrame);
    EXPECT_EQ(run.Output(0).nextStateMessages, 25u);
    EXPECT_EQ(StateMixer(run, 1)->inputs[1]->state.messageMask, 25); // the weighted run leaf enters
    EXPECT_EQ(StateMixer(run, 1)->inputs[0]->state.messageMask, 128); // the idle leaf has no weight
    ASSERT_TRUE(StepUntil(kRun));
    EXPECT_EQ(run.Output(0).currentStateMessages, 26u); // the update that completes the blend exits Idle
    EXPECT_EQ(idle->state.messageMask, 26);
}

TEST_F(CharacterStateMachineTest, AMissingClipLeavesTheOtherLeavesOnTheirOwnMixerInputs)
{
    clips[0] = nullptr; // the idle clip, the Run tree's first leaf
    ControllerRun& run = Start();
    run.SetFloat(NameID(CharacterControllerPlan::kSpeed), 0.5f);
    run.Goto(0, State(kRun).m_NameID, 0, 0);
    ASSERT_TRUE(StepUntil(kRun));
    run.Step(kFrame);
    for (const float speed : {0.5f, 0.05f})
    {
        run.SetFloat(NameID(CharacterControllerPlan::kSpeed), speed);
        run.Step(kFrame);
        TestNode* mixer = StateMixer(run, 0);
        ASSERT_EQ(mixer->inputCount, 1); // only the run leaf has a clip
        EXPECT_FLOAT_EQ(mixer->weights[0], speed == 0.5f ? 1.0f : 0.5f);
        EXPECT_EQ(mixer->inputs[0]->clip, clips[1]);
        EXPECT_EQ(mixer->inputs[0]->state.stateNameID, NameID("Run"));
        EXPECT_EQ(run.graph.badWeights, 0u);
    }
}

TEST_F(CharacterStateMachineTest, AThousandUpdatesAllocateNothingButTheirNewPlayables)
{
    ControllerRun& run = Start();
    run.Step(kFrame);
    const uint32_t speed = NameID(CharacterControllerPlan::kSpeed);
    const uint32_t before = allocator.allocations, createdBefore = run.graph.created;
    for (uint32_t i = 0; i < 1000; ++i)
    {
        run.SetFloat(speed, (i / 90) % 2 == 0 ? 0.0f : 0.5f);
        if (i % 250 == 100)
            run.SetTrigger(NameID(CharacterControllerPlan::kJump));
        if (Memory().m_CurrentStateIndex == kFall)
            run.SetTrigger(NameID(CharacterControllerPlan::kLand));
        run.Step(kFrame);
    }
    EXPECT_GT(run.graph.created, createdBefore); // states changed
    EXPECT_EQ(allocator.allocations - before, run.graph.created - createdBefore);

    // Standing in one state makes no playable at all.
    run.SetFloat(speed, 0.5f);
    ASSERT_TRUE(StepUntil(kRun));
    run.Step(kFrame);
    const uint32_t steady = allocator.allocations;
    for (uint32_t i = 0; i < 1000; ++i)
        run.Step(kFrame);
    EXPECT_EQ(allocator.allocations, steady);
}
