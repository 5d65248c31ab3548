// State machine behaviour messages: an animator makes its own copy of each behaviour its controller references,
// and its update pass sends the pending messages of a frame to the copies of the states' behaviours: the
// enter of an entered state once, its updates each frame, its exit once when a transition leaves it; nothing
// for a method of other parameter types; a move that ran takes the place of the built-in root motion; state
// machine messages reach the behaviours of their state machine; a controller without behaviours sends
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Core/CurveBindings/ClipBindings.h"
#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Animator/StateMachineBehaviourLookups.h"
#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerMemory.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/ScriptableObjects.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"
#include "ScriptingAPI/Tests/StateMachine/StateMachineScripts.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"
#include "Tools/DataBuilder/Animation/ClipCompiler.h"
#include "Tools/DataBuilder/Tests/AnimationTestRigs.h"

using namespace EngineApiTests;
namespace machinescripts = StateMachineScripts;

namespace
{
// Holds one controller for the animators of a test and keeps track of what else the test makes. A
// test attaches its behaviours first, then calls NewAnimator, whose binding gives the animator its
// copies, then runs frames and reads the counters of the copies through CopyOf.
class StateMachineBehaviourMessages : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        machinescripts::GetStateMachineScriptsClasses();
        m_Manager->GetAssemblyNames().emplace_back("StateMachineScripts.dll");
        m_Manager->LoadAssemblies();
        // The registration comes after LoadAssemblies, when the script classes of the added
        // assembly have been loaded.
        RegisterStateMachineBehaviourMethods();
        character = std::make_unique<CharacterClipObjects>();
        ASSERT_TRUE(character->IsValid());
        // The controller is built from the clips of `character`, which therefore has to be made
        // first and, in TearDown, released last.
        controller = std::make_unique<CharacterControllerObject>(character->GetClips());
        ASSERT_NE(controller->Get(), nullptr);
    }
    void TearDown() override
    {
        // Teardown runs from user to used: the animators go with their game objects, then the
        // controllers they played, then the clips those controllers were built from.
        for (Quarn::GameObject* go : objects)
            DestroyGameObjectImmediate(go);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
        controller.reset();
        ownControllers.clear();
        for (AnimationClip* clip : ownClips)
            DestroyObjectWithChecks(clip, true);
        character.reset();
        ObjectApiFixture::TearDown();
    }

    /// A behaviour asset of the class, attached to `state` of `asset`'s layer 0 (the fixture's controller by
    /// default).
    ::MonoBehaviour* Attach(ScriptingClassPtr klass, const char* state = "Base Layer.Idle",
                            AnimatorController* asset = nullptr)
    {
        // `behaviour` is the native object behind a managed instance of `klass`. This is the asset
        // itself; an animator runs a copy of it, so counters on the asset stay at zero.
        auto* behaviour =
            static_cast<::MonoBehaviour*>(GetCachedPtrFromScriptingWrapper(CreateScriptableObjectFromClass(klass, true)));
        EXPECT_NE(behaviour, nullptr);
        AnimatorController& target = asset != nullptr ? *asset : *controller->Get();
        std::vector<std::pair<StateKey, uint32_t>>& attached = attachments[&target];
        // The index is the list's size before the behaviour is added, so the first one attached to
        // a controller gets 0, the second 1. CopyOf takes the same index, whatever the sorting
        // below does to the ranges.
        attached.push_back({StateKey{CharacterControllerPlan::NameID(state), 0}, uint32_t(target.GetBehaviours().size())});
        target.GetBehaviours().emplace_back(behaviour->GetInstanceID());
        // The description keeps its ranges sorted by (state, layer), each over its indices.
        std::stable_sort(attached.begin(), attached.end(), [](const auto& a, const auto& b) {
            return a.first.m_StateID != b.first.m_StateID ? a.first.m_StateID < b.first.m_StateID
                                                          : a.first.m_LayerIndex < b.first.m_LayerIndex;
        });
        StateMachineBehaviourVectorDescription& description = target.GetBehaviourDescription();
        // Ranges and indices are rebuilt from the whole attachment list on each call, because a
        // new state may sort before those already there. With Idle at index 0 and Run at index 1,
        // and Run's ID the smaller, the indices become {1, 0} and the ranges Run {0, 1} and Idle
        // {1, 1}, each a start and a count.
        description.m_StateMachineBehaviourRanges.clear();
        description.m_StateMachineBehaviourIndices.clear();
        for (const auto& [key, index] : attached)
        {
            auto& ranges = description.m_StateMachineBehaviourRanges;
            // Comparing the state ID alone is enough to find the end of a range, since each key
            // made here has layer 0.
            if (ranges.empty() || ranges.back().first.m_StateID != key.m_StateID)
                ranges.push_back({key, {uint32_t(description.m_StateMachineBehaviourIndices.size()), 0}});
            // A range is opened with a count of 0 at the current end of the indices, and each
            // entry, the first included, adds one.
            ++ranges.back().second.m_Count;
            description.m_StateMachineBehaviourIndices.push_back(index);
        }
        return behaviour;
    }
    ::MonoBehaviour* AttachToIdle(ScriptingClassPtr klass) { return Attach(klass); }

    /// A controller whose idle state plays a looping clip moving the root along x by one unit a second.
    AnimatorController* ControllerWithMovingIdle()
    {
        auto* clip = static_cast<AnimationClip*>(
            ::Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Recorded at once, so that TearDown destroys the clip even when a later step of the test
        // fails.
        ownClips.push_back(clip);
        animationtestrigs::FillRootMovingClip(*clip);
        std::vector<AnimationClip*> clips = character->GetClips();
        // Entry 0 of the clip list is the one the idle state plays; the other states keep the
        // character's clips.
        clips[0] = clip;
        ownControllers.push_back(std::make_unique<CharacterControllerObject>(clips));
        return ownControllers.back()->Get();
    }

    ::Animator* NewAnimator(AnimatorController* with = nullptr)
    {
        auto* go = static_cast<Quarn::GameObject*>(
            ::Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        objects.push_back(go);
        go->Reset();
        go->Activate();
        std::string error;
        // EXPECT is used here because ASSERT needs a function returning void, and this one returns
        // the animator.
        EXPECT_NE(AddComponent(go, Quarn::Transform::kClassID, nullptr, &error), nullptr) << error;
        auto* animator = static_cast<::Animator*>(AddComponent(go, ::Animator::kClassID, nullptr, &error));
        EXPECT_NE(animator, nullptr) << error;
        // The controller is set before EnsureBound, so that the binding finds it and the copies of
        // its behaviours exist when the caller gets the animator.
        animator->SetRuntimeAnimatorController(with != nullptr ? with : controller->Get());
        animator->EnsureBound();
        return animator;
    }

    /// One frame of the animator's graph: its time step, the state machines and the update pass, then the
    /// write pass.
    static void Frame(::Animator& animator)
    {
        // A failed ASSERT leaves only this function; the calling test goes on with its next
        // statement.
        ASSERT_NE(animator.GetGraph(), nullptr);
        // Only this animator's graph gets the time step, while the phases below are evaluated for
        // the whole manager. A second animator in the same test therefore stays before its first
        // frame until it is passed to Frame itself.
        animator.GetGraph()->AdvanceTime(1.0f / 60.0f, 1.0f);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAfterAnimation);
    }

    /// The managed copy the animator made of the behaviour at `index` of the controller's list.
    template <class T> static T* CopyOf(::Animator& animator, size_t index)
    {
        // The result is null without a playable, for an index past the list and for a copy already
        // destroyed. The cast to T is unchecked: T has to be the class that was attached at
        // `index`.
        AnimatorControllerPlayable* playable = animator.GetControllerPlayable();
        if (playable == nullptr || index >= playable->GetStateMachineBehaviours().size())
            return nullptr;
        auto* copy = static_cast<::MonoBehaviour*>(::Object::IDToPointer(playable->GetStateMachineBehaviours()[index]));
        return copy != nullptr ? static_cast<T*>(copy->GetInstance()) : nullptr;
    }

    std::unique_ptr<CharacterClipObjects> character;
    std::unique_ptr<CharacterControllerObject> controller;
    std::vector<std::unique_ptr<CharacterControllerObject>> ownControllers;
    std::vector<AnimationClip*> ownClips;
    // For each controller, its attached behaviours as (state key, index in the behaviour list),
    // the source from which Attach rebuilds the description.
    std::map<AnimatorController*, std::vector<std::pair<StateKey, uint32_t>>> attachments;
    std::vector<Quarn::GameObject*> objects;
};
} // namespace

TEST_F(StateMachineBehaviourMessages, TheEnteredStatesBehavioursGetTheirEnterOnce)
{
    ::MonoBehaviour* asset = AttachToIdle(machinescripts::GetStateMachineScriptsClasses().EnterOnly);
    // WrongTypes and Mover share the state with EnterOnly: the first must be passed over for its
    // parameter types, and the second supplies the move that mask 8 asks for below.
    AttachToIdle(machinescripts::GetStateMachineScriptsClasses().WrongTypes);
    AttachToIdle(machinescripts::GetStateMachineScriptsClasses().Mover);
    ::Animator* first = NewAnimator();
    ::Animator* second = NewAnimator();
    ASSERT_TRUE(first->IsBound());
    auto* enter = CopyOf<machinescripts::EnterOnly>(*first, 0);
    ASSERT_NE(enter, nullptr);
    EXPECT_NE(enter, static_cast<machinescripts::EnterOnly*>(asset->GetInstance())) << "each animator has its own copy";
    EXPECT_NE(enter, CopyOf<machinescripts::EnterOnly>(*second, 0));

    EXPECT_FALSE(first->SendStateMachineMessages(7)) << "nothing is pending before the first frame";
    // The update pass sends the entered state's enter; the frames after it are updates.
    for (int frame = 0; frame < 4; ++frame)
        Frame(*first);
    // Frame one sends the enter and frames two to four are updates, for which EnterOnly has no
    // method, so the count stays at 1.
    EXPECT_EQ(enter->calls, 1);
    EXPECT_EQ(first->GetControllerPlayable()->GetControllerMemory()->m_FirstEval, 2u);
    EXPECT_TRUE(first->SendStateMachineMessages(8)) << "the state's move ran";
    // The pending update finds no taker: EnterOnly and Mover do not override it, and the one in
    // WrongTypes has a float for the layer. False thus means that no method ran, not that nothing
    // was pending.
    EXPECT_FALSE(first->SendStateMachineMessages(7)) << "an update, which no behaviour of the state takes";
    EXPECT_EQ(enter->calls, 1);
    EXPECT_EQ(CopyOf<machinescripts::EnterOnly>(*second, 0)->calls, 0) << "its graph has not advanced";
    EXPECT_EQ(static_cast<machinescripts::EnterOnly*>(asset->GetInstance())->calls, 0);

    // Releasing the bindings destroys the copies; the next use makes new ones.
    const InstanceID copyID = first->GetControllerPlayable()->GetStateMachineBehaviours()[0];
    // The ID is read before the release, because the list it comes from belongs to the bindings.
    // An ID that no longer resolves shows that the copy was destroyed and not merely dropped from
    // the list.
    first->ReleaseBindings();
    EXPECT_EQ(::Object::IDToPointer(copyID), nullptr);
    EXPECT_TRUE(first->EnsureBound());
    EXPECT_NE(CopyOf<machinescripts::EnterOnly>(*first, 0), nullptr);
}

TEST_F(StateMachineBehaviourMessages, AStatePassedIsEnteredOnceUpdatedEachFrameAndLeftOnce)
{
    // Attach order fixes the indices: 0 is the idle recorder and 1 the run recorder, as the CopyOf
    // calls below expect.
    Attach(machinescripts::GetStateMachineScriptsClasses().Recorder, "Base Layer.Idle");
    Attach(machinescripts::GetStateMachineScriptsClasses().Recorder, "Base Layer.Run");
    ::Animator* animator = NewAnimator();
    auto* idle = CopyOf<machinescripts::Recorder>(*animator, 0);
    auto* run = CopyOf<machinescripts::Recorder>(*animator, 1);
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(run, nullptr);
    // The name ID is cast to the signed type in which the recorder keeps get_fullPathHash, so that
    // equal bits compare as equal.
    const int32_t idleHash = int32_t(CharacterControllerPlan::NameID("Base Layer.Idle"));
    const int32_t runHash = int32_t(CharacterControllerPlan::NameID("Base Layer.Run"));

    for (int frame = 0; frame < 5; ++frame)
        Frame(*animator);
    EXPECT_EQ(idle->enters, 1);
    // Of five frames the first is the enter and four are updates, and each of them also brings a
    // move: 1 + 4 = 5.
    EXPECT_EQ(idle->updates, 4);
    EXPECT_EQ(idle->moves, 5) << "a move with every enter and update";
    EXPECT_EQ(idle->lastState, idleHash);
    EXPECT_EQ(run->enters + run->updates + run->exits, 0);

    // Running: the transition of 0.1 s enters the run at once and leaves the idle when it ends.
    ASSERT_EQ(animator->SetFloat(CharacterControllerPlan::NameID(CharacterControllerPlan::kSpeed), 1.0f), 1);
    // In this sixth frame both states get a message: the run its enter, the idle its fifth update.
    Frame(*animator);
    EXPECT_EQ(run->enters, 1);
    EXPECT_EQ(run->lastState, runHash);
    EXPECT_EQ(idle->exits, 0) << "still blending out";
    EXPECT_EQ(idle->updates, 5) << "updated while the transition runs";
    // At 1/60 s a frame, the 0.1 s transition lasts about 6 frames, so 12 frames carry it well
    // past its end.
    for (int frame = 0; frame < 12; ++frame)
        Frame(*animator);
    EXPECT_EQ(idle->enters, 1);
    EXPECT_EQ(idle->exits, 1);
    EXPECT_EQ(idle->lastState, idleHash) << "the exit tells of the state left";
    EXPECT_EQ(idle->lastLayer, 0);
    EXPECT_EQ(run->enters, 1);
    EXPECT_EQ(run->exits, 0);
    // The run is updated in each of the 12 frames, during the blend and after it; the frame that
    // entered it counted as enter and not as update.
    EXPECT_EQ(run->updates, 12);
    EXPECT_EQ(run->lastState, runHash);

    // The way back, once.
    ASSERT_EQ(animator->SetFloat(CharacterControllerPlan::NameID(CharacterControllerPlan::kSpeed), 0.0f), 1);
    for (int frame = 0; frame < 12; ++frame)
        Frame(*animator);
    EXPECT_EQ(run->exits, 1);
    // The idle is entered a second time, but its exits stay at 1: coming back must not send
    // another exit for the state that was left before.
    EXPECT_EQ(idle->enters, 2);
    EXPECT_EQ(idle->exits, 1);
}

TEST_F(StateMachineBehaviourMessages, TheMessagesOfSteadyFramesTakeNoNativeBlock)
{
    // Behaviours on both states of an animator turning between idling and running every 12 frames: after a
    // warm-up second, a hundred frames of enters, updates, moves and exits take no block of the native heap.
    Attach(machinescripts::GetStateMachineScriptsClasses().Recorder, "Base Layer.Idle");
    Attach(machinescripts::GetStateMachineScriptsClasses().Recorder, "Base Layer.Run");
    ::Animator* animator = NewAnimator();
    auto* idle = CopyOf<machinescripts::Recorder>(*animator, 0);
    ASSERT_NE(idle, nullptr);
    auto frame = [animator](int index) {
        // The speed is 1 for frames 0 to 11, 0 for 12 to 23, and so on; 12 frames leave room for a
        // 0.1 s transition to finish before the next change.
        animator->SetFloat(CharacterControllerPlan::NameID(CharacterControllerPlan::kSpeed), (index / 12) % 2 == 0 ? 1.0f : 0.0f);
        Frame(*animator);
    };
    // The 60 frames make five stretches of 12, so each direction has been taken at least twice
    // before the allocations are counted.
    for (int i = 0; i < 60; ++i)
        frame(i);
    const int entersBefore = idle->enters;
    // Read last before the loop and compared first after it, so that only the frames themselves
    // lie between the two readings.
    const uint64_t before = GetThreadAllocationCount();
    for (int i = 60; i < 160; ++i)
        frame(i);
    EXPECT_EQ(GetThreadAllocationCount() - before, 0u);
    // Keeps the zero above from passing for lack of messages. Frames 60 to 159 turn the speed to 0
    // at 60, 84, 108, 132 and 156, so at least three new enters are a cautious bound.
    EXPECT_GE(idle->enters - entersBefore, 3) << "the idle state was entered again and again";
}

TEST_F(StateMachineBehaviourMessages, AMoveThatRanTakesThePlaceOfTheBuiltinRootMotion)
{
    const auto& classes = machinescripts::GetStateMachineScriptsClasses();
    const struct
    {
        // `moved` tells whether the built-in root motion is expected to step the transform; a move
        // that raises does not count as one that ran.
        const char* name;
        ScriptingClassPtr behaviour;
        bool moved;
    } cases[] = {
        {"no behaviour", nullptr, true},
        {"a move", classes.Recorder, false},
        {"a move that raises", classes.RaisingMover, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a controller of its own, or the behaviours attached in one case would
        // still be there in the next.
        AnimatorController* moving = ControllerWithMovingIdle();
        if (c.behaviour != nullptr)
            Attach(c.behaviour, "Base Layer.Idle", moving);
        ::Animator* animator = NewAnimator(moving);
        animator->SetApplyRootMotion(true);
        Quarn::Transform& root = *static_cast<Quarn::Transform*>(animator->GetGameObject().FindTransform());
        // Starting at x = 5 instead of the origin also shows that the motion is added to the place
        // of the object and does not replace it.
        root.SetLocalPosition(Vector3f{5.0f, 0.0f, 0.0f});
        // Releasing destroys the copies too, so CopyOf is called only after this second binding.
        animator->ReleaseBindings(); // bound again from the new place
        ASSERT_TRUE(animator->EnsureBound());
        for (int frame = 0; frame < 30; ++frame)
            Frame(*animator);
        const float x = root.GetLocalPosition().x;
        // Thirty steps of 1/60 s at one unit a second give 5 + 0.5 = 5.5. Were the first frame
        // left out, x would be about 5.483, well beyond the tolerance of 0.001.
        if (c.moved)
            EXPECT_NEAR(x, 5.0f + 30.0f / 60.0f, 1e-3f); // every frame steps, the first included
        else
            EXPECT_EQ(x, 5.0f);
        if (c.behaviour == classes.Recorder)
        {
            EXPECT_EQ(CopyOf<machinescripts::Recorder>(*animator, 0)->moves, 30);
        }
        if (c.behaviour == classes.RaisingMover)
        {
            // The move was called in each of the 30 frames although each call raised, so an
            // exception does not stop later messages.
            EXPECT_EQ(CopyOf<machinescripts::RaisingMover>(*animator, 0)->moves, 30);
        }
    }
}

TEST_F(StateMachineBehaviourMessages, StateMachineMessagesReachTheBehavioursOfTheirStateMachineAndLayer)
{
    const auto& classes = machinescripts::GetStateMachineScriptsClasses();
    // The key is the path of the state machine itself, not of a state in it; Attach stores both
    // kinds in the same ranges.
    Attach(classes.Recorder, "Base Layer");
    Attach(classes.WrongTypes, "Base Layer");
    ::Animator* animator = NewAnimator();
    AnimatorControllerPlayable& playable = *animator->GetControllerPlayable();
    EXPECT_TRUE(playable.WantsStateMachineMessages());
    auto* recorder = CopyOf<machinescripts::Recorder>(*animator, 0);
    ASSERT_NE(recorder, nullptr);
    const uint32_t machine = CharacterControllerPlan::NameID("Base Layer");

    // Mask 32 delivers the machine enter and 64 the machine exit. The last two calls miss, one by
    // its layer and one by its name; had either arrived, machineExits or machineEnters would be 2.
    playable.SendStateMachineMessage(machine, 0, 32);
    playable.SendStateMachineMessage(machine, 0, 64);
    playable.SendStateMachineMessage(machine, 1, 64); // no behaviours on that layer
    playable.SendStateMachineMessage(CharacterControllerPlan::NameID("Base Layer.Idle"), 0, 32);
    EXPECT_EQ(recorder->machineEnters, 1);
    EXPECT_EQ(recorder->machineExits, 1);
    EXPECT_EQ(uint32_t(recorder->lastMachine), machine);
    EXPECT_EQ(recorder->enters, 0) << "a state machine message is no state message";

    // Without behaviours made, the evaluation is not asked for them.
    animator->ReleaseBindings();
    EXPECT_FALSE(playable.WantsStateMachineMessages());
}

TEST_F(StateMachineBehaviourMessages, AControllerWithoutBehavioursSendsNothing)
{
    ::Animator* animator = NewAnimator();
    // The frame enters a state, so a message would be due; the false below comes from the missing
    // behaviours and not from an animator that never ran.
    Frame(*animator);
    EXPECT_FALSE(animator->GetControllerPlayable()->HasStateMachineBehaviours());
    EXPECT_FALSE(animator->SendStateMachineMessages(31));
}
