// The Animator component on the character's controller: it binds on awake and plays its controller playable
// in a graph of its own, its parameters answer by status, its state queries follow the state machine through
// the director's frames without a rebind at a transition, disabling stops the graph and enabling plays it
// again, deactivation drops the bindings and an inactive game object leaves it unbound; and its internal
// calls reach it by name hash.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorScriptCalls.h"
#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerWorkspace.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/InternalCalls.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"

namespace animatorcomponenttests
{
namespace plan = CharacterControllerPlan;
using plan::NameID;
// Thirty of these frames, the run length used by the transition tests, add up to half a second of
// graph time.
constexpr float kAnimatorFrame = 1.0f / 60.0f;

// Gives each test a fresh set of clips and a controller built on them, plus helpers to create
// animators and step them. Every game object made through NewAnimator is recorded so that TearDown
// can destroy it before the controller it may still be playing.
class AnimatorComponentTest : public LoadingTests::LoadingFixture
{
protected:
    void SetUp() override
    {
        LoadingTests::LoadingFixture::SetUp();
        // The clips come first because the controller is constructed from them. A fatal assertion
        // here also keeps a broken clip set from reaching the controller's constructor.
        character = std::make_unique<CharacterClipObjects>();
        ASSERT_TRUE(character->IsValid());
        controller = std::make_unique<CharacterControllerObject>(character->GetClips());
        ASSERT_NE(controller->Get(), nullptr);
    }
    void TearDown() override
    {
        // Teardown runs in dependency order: the game objects first, then one director evaluation
        // with them gone, then the controller, and last the clips it was built from. Resetting the
        // controller earlier would take it away from animators that still refer to it.
        for (Quarn::GameObject* go : objects)
            DestroyObjectWithChecks(go, true);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
        controller.reset();
        character.reset();
        LoadingTests::LoadingFixture::TearDown();
    }

    /// An animator on an active game object of its own, awake; the fixture destroys the game object.
    Animator* NewAnimator(bool withController = true, bool active = true)
    {
        auto* go = static_cast<Quarn::GameObject*>(
            Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Recorded before anything else is done with it, so the object is cleaned up even when a
        // test stops early on a fatal assertion.
        objects.push_back(go);
        auto* animator =
            static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        go->AddComponentInternal(animator);
        // The controller is assigned before activation and awake, so an active animator already
        // has something to bind to when it wakes. With withController false it wakes with none,
        // and its parameter calls answer kParameterNoControllerPlayable.
        if (withController)
            animator->SetRuntimeAnimatorController(controller->Get());
        if (active)
            go->Activate();
        animator->AwakeAfterLoad(0);
        return animator;
    }

    /// One frame of the animator's graph.
    static void Frame(Animator& animator)
    {
        // A fatal assertion returns only from this helper. The calling test carries on with its
        // next statement, though it is marked as failed.
        ASSERT_NE(animator.GetGraph(), nullptr);
        // The time step has to be given to the graph before the phase is evaluated. The evaluation
        // call names no graph: it goes through the shared director manager, not through this
        // animator.
        animator.GetGraph()->AdvanceTime(kAnimatorFrame, 1.0f);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
    }

    std::unique_ptr<CharacterClipObjects> character;
    std::unique_ptr<CharacterControllerObject> controller;
    // Plain pointers that TearDown destroys. A test that destroys one of these objects itself must
    // take it out of the list first, or it would be destroyed twice.
    std::vector<Quarn::GameObject*> objects;
};

TEST_F(AnimatorComponentTest, StartsAtItsDefaultsAndResetKeepsTheTwoOtherSwitches)
{
    Animator* animator = NewAnimator(false);
    EXPECT_EQ(animator->GetCullingMode(), 0);
    EXPECT_EQ(animator->GetUpdateMode(), 0);
    EXPECT_FALSE(animator->GetApplyRootMotion());
    EXPECT_FALSE(animator->GetLinearVelocityBlending());
    EXPECT_TRUE(animator->GetHasTransformHierarchy());
    EXPECT_TRUE(animator->GetAllowConstantClipSamplingOptimization());
    EXPECT_EQ(animator->GetSpeed(), 1.0f);

    // All six settings are moved off the defaults checked above, so that after Reset each one
    // shows whether it was restored or kept. Four go back; linear velocity blending and the
    // constant clip optimization keep the values set here.
    animator->SetCullingMode(2);
    animator->SetUpdateMode(1);
    animator->SetApplyRootMotion(true);
    animator->SetHasTransformHierarchy(false);
    animator->SetLinearVelocityBlending(true);
    animator->SetAllowConstantClipSamplingOptimization(false);
    animator->Reset();
    EXPECT_EQ(animator->GetCullingMode(), 0);
    EXPECT_EQ(animator->GetUpdateMode(), 0);
    EXPECT_FALSE(animator->GetApplyRootMotion());
    EXPECT_TRUE(animator->GetHasTransformHierarchy());
    EXPECT_TRUE(animator->GetLinearVelocityBlending());
    EXPECT_FALSE(animator->GetAllowConstantClipSamplingOptimization());
    EXPECT_EQ(animator->GetDynamicClassID(), Animator::kClassID);
}

/// `stored`'s data read into `loaded` against its own layout as of class `version`, with the update mode's
/// field stored under `updateModeName` (the former switch, or a name the reader does not know).
void ReadAnimatorAsVersion(Animator& stored, Animator& loaded, int16_t version, const char* updateModeName)
{
    TypeTree tree(kMemTypeTree);
    // The layout is generated from the same object that is written below, so it describes the
    // written bytes field by field. Only the root's version and one field name are altered
    // afterwards, which changes how the reader interprets the data but not where each field lies.
    GenerateTypeTree(stored, tree, kLoadFromSerializedFile | kBuildCurrentTypeTree);
    tree.NodeAt(0).m_Version = version;
    const TypeTreeCursor updateMode = TypeTree::FindNodeByPath(tree.Root(), "m_UpdateMode");
    ASSERT_TRUE(updateMode.IsValid());
    tree.SetFieldName(updateMode, updateModeName);
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    stored.TransferWrite(writer);
    ASSERT_TRUE(writer.FinishWriting());
    // The reader is given the exact byte count, while the block view also needs the writer's block
    // size to step through the memory in the same pieces.
    const uint64_t size = sink.GetSize();
    MemoryCacherReadBlocks blocks(sink.GetBlocks(), int32_t(size), BlockMemoryCacheWriter::kBlockSize);
    TolerantBinaryReader reader(0, kMemTempAlloc);
    reader.Init(tree.Root(), 0, size, 0, kMemTempAlloc);
    reader.GetCachedReader().InitRead(blocks, 0, size);
    loaded.TransferTolerantRead(reader);
    reader.End();
    // A stored field whose name the reader does not know must not count as a failure; the other
    // fields still have to load.
    EXPECT_FALSE(reader.HasFailed());
}

TEST_F(AnimatorComponentTest, OlderDataStoresTheUpdateModeAsTheAnimatePhysicsSwitch)
{
    // Each row gives the class version, the stored field name, the stored number and the expected
    // update mode. Version 2 with m_AnimatePhysics 1 loads as mode 1, version 2 with the unknown
    // name loads as 0 although 1 was stored, and version 3 passes a 2 through unchanged.
    const struct
    {
        int16_t version;
        const char* name;
        int32_t stored;
        int32_t loaded;
    } cases[] = {
        {2, "m_AnimatePhysics", 1, 1}, {2, "m_AnimatePhysics", 0, 0}, {1, "m_AnimatePhysics", 1, 1},
        {2, "m_SomethingElse", 1, 0},  {3, "m_UpdateMode", 2, 2},
    };
    for (const auto& c : cases)
    {
        // The same assertions run for every row, so the trace adds the row's values to a failure
        // message, including failures inside the helper.
        SCOPED_TRACE(testing::Message() << "version " << c.version << ", " << c.name << " " << c.stored);
        auto* stored =
            static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        auto* loaded =
            static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        stored->SetUpdateMode(c.stored);
        // These three settings differ from their defaults, so finding them in the loaded object
        // proves that the fields around the update mode were still matched correctly.
        stored->SetCullingMode(1);
        stored->SetApplyRootMotion(true);
        stored->SetAllowConstantClipSamplingOptimization(false);
        // Preset to 2 so that a row expecting 0 or 1 can pass only if loading really replaced the
        // value. This matters most for the unknown name, where the result must be 0 and not the
        // leftover 2.
        loaded->SetUpdateMode(2);
        ReadAnimatorAsVersion(*stored, *loaded, c.version, c.name);
        EXPECT_EQ(loaded->GetUpdateMode(), c.loaded);
        EXPECT_EQ(loaded->GetCullingMode(), 1);
        EXPECT_TRUE(loaded->GetApplyRootMotion());
        EXPECT_FALSE(loaded->GetAllowConstantClipSamplingOptimization());
        EXPECT_TRUE(loaded->GetHasTransformHierarchy());
        // These two animators were never attached to a game object, so the fixture does not know
        // them and they are deleted here.
        Object::DeleteObject(stored);
        Object::DeleteObject(loaded);
    }
}

TEST_F(AnimatorComponentTest, BindsOnAwakeAndPlaysItsControllerInAGraphOfItsOwn)
{
    Animator* animator = NewAnimator();
    EXPECT_TRUE(animator->IsBound());
    ASSERT_NE(animator->GetControllerPlayable(), nullptr);
    EXPECT_EQ(animator->GetRootPlayable(), animator->GetControllerPlayable());
    EXPECT_EQ(animator->GetControllerPlayable()->GetController(), controller->Get());
    ASSERT_NE(animator->GetGraph(), nullptr);

    // The time mode and phase follow the update mode.
    const struct
    {
        int32_t updateMode;
        int32_t timeMode;
    } modes[] = {{0, kDirectorTimePlayerScaled}, {1, kDirectorTimePlayerScaled}, {2, kDirectorTimeUnscaled}};
    // Modes 0 and 1 share the scaled player time; only mode 2 switches to unscaled time. The
    // changes are made on a bound animator that already has a graph.
    for (const auto& mode : modes)
    {
        animator->SetUpdateMode(mode.updateMode);
        EXPECT_EQ(animator->GetTimeUpdateMode(), mode.timeMode) << mode.updateMode;
    }
    animator->SetUpdateMode(0);

    // An inactive game object leaves the animator unbound, with no graph.
    Animator* inactive = NewAnimator(true, false);
    EXPECT_FALSE(inactive->IsBound());
    EXPECT_EQ(inactive->GetGraph(), nullptr);
    // This animator never bound, so it has no controller playable at all. That status differs from
    // kParameterNoController, which is given when the playable exists but holds no controller.
    float value = 1.0f;
    EXPECT_EQ(inactive->GetFloat(NameID(plan::kSpeed), value), kParameterNoControllerPlayable);
}

TEST_F(AnimatorComponentTest, ParametersAnswerByStatusAndTheSpeedIsNeverNegative)
{
    Animator* animator = NewAnimator();
    Animator* empty = NewAnimator(false);
    bool flag = false;
    // The calls run while the table is initialized, in row order, so later rows see the effects of
    // earlier ones. The jump trigger is set through SetBool and then cleared by the reset, and the
    // refused integer 3 comes after the accepted 0.5.
    const struct
    {
        const char* what;
        int32_t status;
        int32_t expected;
    } cases[] = {
        {"float on a float", animator->SetFloat(NameID(plan::kSpeed), 0.5f), kParameterOK},
        {"float on a bool", animator->SetFloat(NameID(plan::kGrounded), 1.0f), kParameterTypeMismatch},
        {"int on a float", animator->SetInteger(NameID(plan::kSpeed), 3), kParameterTypeMismatch},
        {"bool on a bool", animator->SetBool(NameID(plan::kGrounded), true), kParameterOK},
        {"trigger on a bool", animator->SetTrigger(NameID(plan::kGrounded)), kParameterOK},
        {"bool on a trigger", animator->SetBool(NameID(plan::kJump), true), kParameterOK},
        {"reset of a trigger", animator->ResetTrigger(NameID(plan::kJump)), kParameterOK},
        {"unknown name", animator->SetTrigger(NameID("NoSuchTrigger")), kParameterNotFound},
        {"no controller", empty->SetFloat(NameID(plan::kSpeed), 1.0f), kParameterNoControllerPlayable},
        {"no controller trigger", empty->SetTrigger(NameID(plan::kJump)), kParameterNoControllerPlayable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.status, c.expected) << c.what;
    float value = 0.0f;
    EXPECT_EQ(animator->GetFloat(NameID(plan::kSpeed), value), kParameterOK);
    // Still 0.5: the integer write that was refused for its type left the stored float alone.
    EXPECT_EQ(value, 0.5f);
    EXPECT_EQ(animator->GetControllerPlayable()->GetBool(NameID(plan::kJump), flag), kParameterOK);
    EXPECT_FALSE(flag);

    // The speed reaches the state machines' input; a negative or NaN speed is stored as 0.
    const float speeds[][2] = {
        {2.0f, 2.0f}, {-1.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {0.0f, 0.0f}};
    for (const auto& speed : speeds)
    {
        animator->SetSpeed(speed[0]);
        EXPECT_EQ(animator->GetSpeed(), speed[1]) << speed[0];
        // Checks the playable's input as well as the animator's own value, since both must hold
        // the corrected speed: -1 has to arrive there as 0, too.
        EXPECT_EQ(animator->GetControllerPlayable()->GetControllerInput()->speed, speed[1]) << speed[0];
    }
}

TEST_F(AnimatorComponentTest, TheStateQueryFollowsTheStateMachineThroughTheDirectorsFrames)
{
    Animator* animator = NewAnimator();
    AnimatorStateInfo info;
    // One frame is evaluated before the first query, so the state machine has entered its starting
    // state.
    Frame(*animator);
    ASSERT_TRUE(animator->GetAnimatorStateInfo(0, 0, info));
    EXPECT_EQ(info.nameID, NameID("Idle"));
    animator->SetFloat(NameID(plan::kSpeed), 1.0f);
    // Half a second at speed 1 is enough for the machine to leave Idle and report Run as its
    // current state.
    for (int frame = 0; frame < 30; ++frame)
        Frame(*animator);
    ASSERT_TRUE(animator->GetAnimatorStateInfo(0, 0, info));
    EXPECT_EQ(info.nameID, NameID("Run"));
    EXPECT_GT(info.length, 0.0f);

    // A layer that does not exist is refused with the record left as it was.
    AnimatorStateInfo untouched;
    // The smallest integer checks that a negative index is refused, and 1 is the first index past
    // the only layer.
    EXPECT_FALSE(animator->GetAnimatorStateInfo(std::numeric_limits<int32_t>::min(), 0, untouched));
    EXPECT_FALSE(animator->GetAnimatorStateInfo(1, 0, untouched));
    EXPECT_EQ(untouched.nameID, 0u);
}

TEST_F(AnimatorComponentTest, DisablingStopsTheGraphDeactivationDropsTheBindingsAndBothComeBack)
{
    Animator* animator = NewAnimator();
    // A value other than the default, so that its loss on deactivation can be seen further down.
    animator->SetFloat(NameID(plan::kSpeed), 0.75f);
    animator->SetEnabled(false);
    EXPECT_EQ(animator->GetGraph(), nullptr);
    animator->SetEnabled(true);
    ASSERT_NE(animator->GetGraph(), nullptr);
    Frame(*animator);

    // Deactivation releases the bindings: the parameters return to their defaults when it binds again.
    Quarn::GameObject* go = animator->GetGameObjectPtr();
    go->Deactivate(0);
    EXPECT_FALSE(animator->IsBound());
    EXPECT_EQ(animator->GetGraph(), nullptr);
    // The owned playable stays, without a controller.
    float value = 1.0f;
    // Set to 1 beforehand, so the 0 read after reactivation must have been written by the getter.
    // It is the parameter's default; the earlier 0.75 went with the bindings.
    EXPECT_EQ(animator->GetFloat(NameID(plan::kSpeed), value), kParameterNoController);
    go->Activate();
    EXPECT_TRUE(animator->IsBound());
    EXPECT_EQ(animator->GetFloat(NameID(plan::kSpeed), value), kParameterOK);
    EXPECT_EQ(value, 0.0f);
    ASSERT_NE(animator->GetGraph(), nullptr);
    Frame(*animator);

    // A new controller drops the bindings; the next use binds to it.
    animator->SetRuntimeAnimatorController(nullptr);
    EXPECT_FALSE(animator->IsBound());
    EXPECT_EQ(animator->SetFloat(NameID(plan::kSpeed), 1.0f), kParameterNoController);
    animator->SetRuntimeAnimatorController(controller->Get());
    // No awake, activation or frame comes between assigning the controller and this call, so
    // SetFloat itself has to bring the bindings back.
    EXPECT_EQ(animator->SetFloat(NameID(plan::kSpeed), 1.0f), kParameterOK);
}

TEST_F(AnimatorComponentTest, TheNameHashIsTheCrcOfTheNameAndTheCallsAreRegistered)
{
    EXPECT_EQ(Animator::StringToHash(nullptr), 0);
    EXPECT_EQ(Animator::StringToHash(""), 0);
    // The hash is returned signed while name IDs are unsigned, hence the casts. The check value
    // 0xCBF43926 is above the largest signed 32-bit number and would otherwise compare as
    // negative.
    EXPECT_EQ(uint32_t(Animator::StringToHash(plan::kSpeed)), NameID(plan::kSpeed));
    // The well-known check value of the CRC.
    EXPECT_EQ(uint32_t(Animator::StringToHash("123456789")), 0xCBF43926u);
    // A long name hashes in one pass.
    const std::string longName(1 << 20, 'a');
    EXPECT_NE(Animator::StringToHash(longName.c_str()), 0);

    RegisterAnimatorBindings();
    const char* names[] = {
        "QuarnEngine.Animator::GetCurrentAnimatorStateInfo",
        "QuarnEngine.Animator::set_speed",
        "QuarnEngine.Animator::get_runtimeAnimatorController",
        "QuarnEngine.Animator::StringToHash",
        "QuarnEngine.Animator::SetFloatString",
        "QuarnEngine.Animator::GetFloatString",
        "QuarnEngine.Animator::SetBoolString",
        "QuarnEngine.Animator::SetIntegerString",
        "QuarnEngine.Animator::SetTriggerString",
        "QuarnEngine.Animator::ResetTriggerString",
    };
    for (const char* name : names)
        EXPECT_NE(FindInternalCall(name), nullptr) << name;
}

TEST_F(AnimatorComponentTest, DestroyingAPlayingAnimatorLeavesTheDirectorClean)
{
    Animator* first = NewAnimator();
    Animator* second = NewAnimator();
    Frame(*first);
    Quarn::GameObject* go = second->GetGameObjectPtr();
    // Taken off the fixture's list before it is destroyed, since TearDown destroys whatever is
    // still listed.
    objects.erase(std::find(objects.begin(), objects.end(), go));
    DestroyObjectWithChecks(go, true);
    // Further evaluations after the second animator is gone would reach anything of it left in the
    // director, and the first one must still play and answer queries.
    for (int frame = 0; frame < 3; ++frame)
        Frame(*first);
    AnimatorStateInfo info;
    EXPECT_TRUE(first->GetAnimatorStateInfo(0, 0, info));
}
// Listener that counts only the bindings-cleared event and ignores all others. The user data must
// point to an int that outlives the registration.
void CountBindingsCleared(void* count, Object*, int32_t event)
{
    if (event == kObjectEventAnimatorBindingsCleared)
        ++*static_cast<int*>(count);
}

TEST_F(AnimatorComponentTest, AStateMachineTransitionChangesTheTreeWithoutARebind)
{
    Animator* animator = NewAnimator();
    // The first frame runs before the listener is added, so only clears caused from here on are
    // counted.
    Frame(*animator);
    int cleared = 0;
    ASSERT_TRUE(Object::AddEventListener(animator, &CountBindingsCleared, &cleared));
    animator->SetFloat(NameID(plan::kSpeed), 1.0f);
    bool treeChanged = false;
    for (int frame = 0; frame < 30; ++frame)
    {
        Frame(*animator);
        // The flag is checked after every frame and remembered, because the frame data describes
        // the latest frame and the change may show in just one of the thirty.
        treeChanged = treeChanged || (animator->GetGraph()->GetFrameData().flags & FrameData::kTopologyChanged) != 0;
    }
    EXPECT_TRUE(treeChanged) << "the transition connected the run's motion";
    AnimatorStateInfo info;
    ASSERT_TRUE(animator->GetAnimatorStateInfo(0, 0, info));
    EXPECT_EQ(info.nameID, NameID("Run"));
    EXPECT_EQ(cleared, 0) << "the state machines' connects ask for no rebind";
    EXPECT_FALSE(animator->GetControllerPlayable()->NeedsRebind());
    // Removed with the same callback and user data it was added with, before the local counter
    // goes out of scope; the animator lives on until TearDown and could still send events.
    Object::RemoveEventListener(animator, &CountBindingsCleared, &cleared);
}

} // namespace animatorcomponenttests
