// The animator's per-frame passes over the character's controller: the idle clip's sprites reach the sprite
// renderer at twelve a second, transform curves reach their transforms (the root's own only without root
// motion), destroyed and missing targets stay unbound, a zero step leaves the evaluation pending, events fire
// once per crossing under the destroy ban (a state left at its exit time, up to the exit point), and an event
// that deactivates or destroys an animator leaves the other animators of the pass and the director's lists
// sound; animators whose clip is destroyed mid-run rebind in the next pass without the pass walking a list their
// new graphs join; a thousand scripted frames write the same with the states held flat as through the graph.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Core/Events/AnimationEvent.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerMemory.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerWorkspace.h"
#include "Runtime/Animation/Core/Module/GaitrixAnimation.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/AnimatorStateInfo.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Meshes/Sprites/SpriteRendererAnimationBinding.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"
#include "Tools/DataBuilder/Animation/ClipCompiler.h"

namespace animatorupdatetests
{
namespace plan = CharacterControllerPlan;
constexpr float kStep = 1.0f / 60.0f;

/// What the installed event delivery saw, and what it does to the scene.
struct EventLog
{
    std::vector<std::string> names;
    /// The state and clip records each delivery carried (zero when none).
    std::vector<AnimatorStateInfo> states;
    std::vector<AnimatorClipInfo> clips;
    std::vector<bool> destroyForbidden;
    Quarn::GameObject* deactivate = nullptr;
    Quarn::GameObject* destroy = nullptr;
};
EventLog* gEvents = nullptr;

bool RecordEvent(AnimationEvent& event, Object& component, AnimationState*, AnimatorStateInfo* stateInfo,
                 AnimatorClipInfo* clipInfo)
{
    if (gEvents == nullptr)
        return false;
    gEvents->names.push_back(event.functionName + "@" + std::to_string(component.GetInstanceID()));
    gEvents->destroyForbidden.push_back(IsImmediateDestroyForbidden());
    gEvents->states.push_back(stateInfo != nullptr ? *stateInfo : AnimatorStateInfo{});
    gEvents->clips.push_back(clipInfo != nullptr ? *clipInfo : AnimatorClipInfo{});
    if (gEvents->deactivate != nullptr)
        gEvents->deactivate->SetActive(false);
    if (gEvents->destroy != nullptr)
        DestroyObjectWithChecks(gEvents->destroy, true);
    return true;
}

uint32_t PathHash(const char* path)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), path, std::char_traits<char>::length(path)));
}

class AnimatorUpdateTest : public LoadingTests::LoadingFixture
{
protected:
    void SetUp() override
    {
        LoadingTests::LoadingFixture::SetUp();
        m_OwnsModule = GetIAnimation() == nullptr;
        if (m_OwnsModule)
            InitializeAnimationModule();
        CreateSpriteRendererAnimationBinding();
        character = std::make_unique<CharacterClipObjects>();
        ASSERT_TRUE(character->IsValid());
        controller = std::make_unique<CharacterControllerObject>(character->GetClips());
        ASSERT_NE(controller->Get(), nullptr);
        SetFireAnimationEventFunction(&RecordEvent);
        gEvents = &events;
    }
    void TearDown() override
    {
        gEvents = nullptr;
        SetFireAnimationEventFunction(nullptr);
        for (Quarn::GameObject* go : roots)
            DestroyObjectWithChecks(go, true);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
        controller.reset();
        ownController.reset();
        for (AnimationClip* clip : ownClips)
            DestroyObjectWithChecks(clip, true);
        character.reset();
        DestroySpriteRendererAnimationBinding();
        if (m_OwnsModule)
            CleanupAnimationModule();
        LoadingTests::LoadingFixture::TearDown();
    }

    /// An active game object named `name`, below `parent` or a root the fixture destroys.
    Quarn::GameObject* NewObject(const char* name, Quarn::GameObject* parent = nullptr)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents(name, Quarn::Transform::kClassName, nullptr);
        if (parent != nullptr)
            static_cast<Transform*>(go->FindTransform())->SetParent(static_cast<Transform*>(parent->FindTransform()));
        else
            roots.push_back(go);
        return go;
    }

    static Transform& TransformOf(Quarn::GameObject* go) { return *static_cast<Transform*>(go->FindTransform()); }

    /// An animator on `go` playing `with` (the character's controller by default), awake.
    Animator* AddAnimator(Quarn::GameObject* go, AnimatorController* with = nullptr)
    {
        auto* animator =
            static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        go->AddComponentInternal(animator);
        animator->SetRuntimeAnimatorController(with != nullptr ? with : controller->Get());
        animator->AwakeAfterLoad(0);
        return animator;
    }

    SpriteRenderer* AddSpriteRenderer(Quarn::GameObject* go)
    {
        auto* renderer = static_cast<SpriteRenderer*>(
            Object::Produce(SpriteRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        go->AddComponentInternal(renderer);
        return renderer;
    }

    /// A controller whose idle state plays `idle` (the other states keep the character's clips).
    AnimatorController* ControllerWithIdle(AnimationClip* idle)
    {
        std::vector<AnimationClip*> clips = character->GetClips();
        clips[0] = idle;
        ownController = std::make_unique<CharacterControllerObject>(clips);
        return ownController->Get();
    }

    /// A looping clip moving the transform at `path` along x by one unit a second (and the root at path "").
    AnimationClip* PositionClip(const std::vector<std::string>& paths)
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ownClips.push_back(clip);
        clip->SetSampleRate(60.0f);
        for (const std::string& path : paths)
            for (int axis = 0; axis < 3; ++axis)
            {
                FloatCurve curve;
                curve.path = path;
                curve.attribute = std::string("m_LocalPosition.") + "xyz"[axis];
                curve.classID = Quarn::Transform::kClassID;
                Keyframe from(0.0f, 0.0f), to(2.0f, axis == 0 ? 2.0f : float(axis));
                from.outSlope = to.inSlope = axis == 0 ? 1.0f : 0.5f * float(axis);
                curve.curve.AddKey(from);
                curve.curve.AddKey(to);
                clip->GetFloatCurves().push_back(curve);
            }
        EXPECT_TRUE(CompileClip(*clip, ClipCompileSettings{true}));
        // The three curves of a path are one position binding.
        auto& bindings = clip->GetBindingConstant().genericBindings;
        std::vector<GenericBinding> positions;
        for (size_t i = 0; i < bindings.size(); i += 3)
        {
            GenericBinding binding = bindings[i];
            binding.attribute = kBindPosition;
            positions.push_back(binding);
        }
        bindings.clear();
        for (const GenericBinding& binding : positions)
            bindings.push_back(binding);
        return clip;
    }

    /// A looping one-second clip holding the transform at `path` at x = `x`.
    AnimationClip* HoldClip(const char* path, float x)
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ownClips.push_back(clip);
        clip->SetSampleRate(60.0f);
        for (int axis = 0; axis < 3; ++axis)
        {
            FloatCurve curve;
            curve.path = path;
            curve.attribute = std::string("m_LocalPosition.") + "xyz"[axis];
            curve.classID = Quarn::Transform::kClassID;
            curve.curve.AddKey(Keyframe(0.0f, axis == 0 ? x : 0.0f));
            curve.curve.AddKey(Keyframe(1.0f, axis == 0 ? x : 0.0f));
            clip->GetFloatCurves().push_back(curve);
        }
        EXPECT_TRUE(CompileClip(*clip, ClipCompileSettings{true}));
        auto& bindings = clip->GetBindingConstant().genericBindings;
        GenericBinding position = bindings[0];
        position.attribute = kBindPosition;
        bindings.clear();
        bindings.push_back(position);
        return clip;
    }

    /// One frame of the animators' graphs: their time steps, the update pass, then the write pass.
    static void Frame(std::initializer_list<Animator*> animators, float step = kStep)
    {
        for (Animator* animator : animators)
            if (animator->GetGraph() != nullptr)
                animator->GetGraph()->AdvanceTime(step, 1.0f);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAfterAnimation);
    }
    static void Frame(Animator& animator, float step = kStep) { Frame({&animator}, step); }

    /// Whether any callback list of any phase holds `animator`.
    static bool InPhaseLists(const Animator* animator)
    {
        DirectorManager& director = GetDirectorManager();
        for (int32_t phase = 0; phase < kDirectorPhaseCount; ++phase)
            for (size_t g = 0; g < director.GetCallbackGroupCount(phase); ++g)
                for (const GraphEvaluationItem& item : director.GetCallbackGroupItems(phase, g))
                    if (item.player == animator)
                        return true;
        return false;
    }

    std::unique_ptr<CharacterClipObjects> character;
    std::unique_ptr<CharacterControllerObject> controller;
    std::unique_ptr<CharacterControllerObject> ownController;
    std::vector<AnimationClip*> ownClips;
    std::vector<Quarn::GameObject*> roots;
    EventLog events;
    bool m_OwnsModule = false;
};

TEST_F(AnimatorUpdateTest, TheIdleClipShowsItsTwoSpritesInTurnAtTwelveASecond)
{
    Quarn::GameObject* go = NewObject("Character");
    SpriteRenderer* renderer = AddSpriteRenderer(go);
    Animator* animator = AddAnimator(go);
    ASSERT_TRUE(animator->IsBound());
    ASSERT_EQ(animator->GetCurveBindings().GetReferenceBindings().size(), 1u);
    EXPECT_EQ(animator->GetCurveBindings().GetReferenceBindings()[0].target, renderer);
    // The update pass runs in the animation phase and the write pass after it; with physics, in the fixed step.
    for (const auto& [mode, update, write] : {std::tuple{0, kDirectorPhaseAnimation, kDirectorPhaseAfterAnimation},
                                              std::tuple{1, kDirectorPhaseFixedUpdate, kDirectorPhaseAfterPhysics}})
    {
        animator->SetUpdateMode(mode);
        dynamic_array<DirectorPhaseCallback> callbacks(kMemTempAlloc);
        animator->GetPhaseCallbacks(callbacks);
        ASSERT_EQ(callbacks.size(), 2u);
        EXPECT_EQ(callbacks[0].function, &Animator::UpdatePassCallback);
        EXPECT_EQ(callbacks[0].phase, update) << mode;
        EXPECT_EQ(callbacks[1].function, &Animator::WritePassCallback);
        EXPECT_EQ(callbacks[1].phase, write) << mode;
    }
    animator->SetUpdateMode(0);

    const std::vector<Sprite*>& sprites = character->GetSprites();
    int checked = 0;
    for (int frame = 1; frame <= 60; ++frame)
    {
        Frame(*animator);
        const double time = frame * double(kStep);
        const double phase = time * 12.0 - std::floor(time * 12.0);
        if (phase < 0.01 || phase > 0.99)
            continue; // a frame boundary: either sprite is right
        const int expected = int(std::floor(time * 12.0)) % 2;
        EXPECT_EQ(renderer->GetSprite().GetInstanceID(), sprites[size_t(expected)]->GetInstanceID()) << frame;
        ++checked;
    }
    EXPECT_GT(checked, 40);

    // Running, through the blend tree and the transition, shows only the two clips' sprites, then the run's.
    animator->SetFloat(plan::NameID(plan::kSpeed), 1.0f);
    for (int frame = 0; frame < 30; ++frame)
    {
        Frame(*animator);
        const InstanceID shown = renderer->GetSprite().GetInstanceID();
        bool known = false;
        for (int index : {0, 1, 2, 3, 4, 5})
            known = known || shown == sprites[size_t(index)]->GetInstanceID();
        EXPECT_TRUE(known) << frame;
    }
    bool running = false;
    for (int index : {2, 3, 4, 5})
        running = running || renderer->GetSprite().GetInstanceID() == sprites[size_t(index)]->GetInstanceID();
    EXPECT_TRUE(running);
}

TEST_F(AnimatorUpdateTest, TransformCurvesReachTheirTransformsAndTheRootsOnlyWithoutRootMotion)
{
    const struct
    {
        bool rootMotion;
        float rootX; ///< after one second, starting at x = 5
    } cases[] = {{false, 1.0f}, {true, 6.0f}}; // root motion steps from the first evaluation on
    for (const auto& c : cases)
    {
        AnimationClip* clip = PositionClip({"", "Arm/Hand", "Missing"});
        Quarn::GameObject* go = NewObject("Character");
        Quarn::GameObject* arm = NewObject("Arm", go);
        Quarn::GameObject* hand = NewObject("Hand", arm);
        TransformOf(go).SetLocalPosition(Vector3f{5.0f, 0.0f, 0.0f});
        Animator* animator = AddAnimator(go, ControllerWithIdle(clip));
        animator->SetApplyRootMotion(c.rootMotion);

        const auto& bound = animator->GetCurveBindings().GetTransformBindings();
        ASSERT_EQ(bound.size(), 3u);
        // In the set's order, by path hash: the root (hash 0) first.
        const size_t handIndex = PathHash("Arm/Hand") < PathHash("Missing") ? 1 : 2;
        EXPECT_EQ(bound[0].target, &TransformOf(go));
        EXPECT_EQ(bound[handIndex].target, &TransformOf(hand));
        EXPECT_EQ(bound[3 - handIndex].target, nullptr) << "no transform at that path";
        EXPECT_EQ(animator->GetCurveBindings().HasRootTransformCurves(c.rootMotion), !c.rootMotion);

        for (int frame = 0; frame < 60; ++frame)
            Frame(*animator);
        const Vector3f handPosition = TransformOf(hand).GetLocalPosition();
        EXPECT_NEAR(handPosition.x, 1.0f, 1e-3f) << c.rootMotion;
        EXPECT_NEAR(handPosition.y, 0.5f, 1e-3f);
        EXPECT_NEAR(handPosition.z, 1.0f, 1e-3f);
        EXPECT_NEAR(TransformOf(go).GetLocalPosition().x, c.rootX, 1e-3f) << c.rootMotion;
        EXPECT_NEAR(animator->GetDeltaPosition().x, kStep, 1e-4f);
        EXPECT_EQ(TransformOf(arm).GetLocalPosition().x, 0.0f) << "not animated";

        // A destroyed target leaves its entry unbound; the next frames write the others.
        DestroyObjectWithChecks(hand, true);
        EXPECT_EQ(bound[handIndex].target, nullptr);
        for (int frame = 0; frame < 3; ++frame)
            Frame(*animator);
        EXPECT_NEAR(TransformOf(go).GetLocalPosition().x, c.rootX + 3.0f * kStep, 1e-3f);
        DestroyObjectWithChecks(roots.back(), true);
        roots.pop_back();
    }
}

TEST_F(AnimatorUpdateTest, AZeroStepLeavesTheEvaluationPendingAndADisabledAnimatorWritesNothing)
{
    Quarn::GameObject* go = NewObject("Character");
    SpriteRenderer* renderer = AddSpriteRenderer(go);
    Animator* animator = AddAnimator(go);
    EXPECT_TRUE(animator->IsEvaluationPending());
    Frame(*animator, 0.0f);
    EXPECT_TRUE(animator->IsEvaluationPending());
    EXPECT_EQ(renderer->GetSprite().GetInstanceID(), character->GetSprites()[0]->GetInstanceID())
        << "the evaluation is written even so";
    Frame(*animator);
    EXPECT_FALSE(animator->IsEvaluationPending());

    animator->SetEnabled(false);
    renderer->SetSprite(PPtr<Sprite>());
    for (int frame = 0; frame < 10; ++frame)
        animator->GetGraph() != nullptr ? Frame(*animator) : GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
    EXPECT_EQ(renderer->GetSprite().GetInstanceID(), kInstanceIDNone);
}

TEST_F(AnimatorUpdateTest, EventsFireOncePerCrossingUnderTheDestroyBan)
{
    // The idle state plays the run clip, whose footstep lies at 0.25 s of its 4/12 s.
    Quarn::GameObject* go = NewObject("Character");
    AddSpriteRenderer(go);
    Animator* animator = AddAnimator(go, ControllerWithIdle(character->GetClips()[1]));
    for (int frame = 0; frame < 60; ++frame)
        Frame(*animator);
    const std::string footstep = "Footstep@" + std::to_string(animator->GetInstanceID());
    EXPECT_EQ(events.names, (std::vector<std::string>{footstep, footstep, footstep}));
    for (bool forbidden : events.destroyForbidden)
        EXPECT_TRUE(forbidden);
    EXPECT_FALSE(IsImmediateDestroyForbidden()) << "the ban's previous value comes back";
}

TEST_F(AnimatorUpdateTest, AnEventAtTheClipsStartFiresOnEveryLoopWithTheStateAndClipRecords)
{
    // The looping idle state plays a two-second clip with events at its very start and at one second.
    AnimationClip* clip = PositionClip({"Arm"});
    for (float at : {0.0f, 1.0f})
    {
        AnimationEvent event;
        event.time = at;
        event.functionName = at == 0.0f ? "Start" : "Middle";
        clip->GetEvents().push_back(event);
    }
    Quarn::GameObject* go = NewObject("Character");
    NewObject("Arm", go);
    Animator* animator = AddAnimator(go, ControllerWithIdle(clip));
    const std::string id = "@" + std::to_string(animator->GetInstanceID());
    // Three loops and a half at 60 frames a second.
    for (int frame = 0; frame < 420; ++frame)
        Frame(*animator);
    EXPECT_EQ(events.names, (std::vector<std::string>{"Start" + id, "Middle" + id, "Start" + id, "Middle" + id,
                                                      "Start" + id, "Middle" + id, "Start" + id, "Middle" + id}));
    ASSERT_EQ(events.states.size(), events.names.size());
    for (size_t i = 0; i < events.names.size(); ++i)
    {
        EXPECT_EQ(events.states[i].fullPathID, plan::NameID("Base Layer.Idle")) << i;
        EXPECT_EQ(events.states[i].loop, 1) << i;
        EXPECT_EQ(events.clips[i].clipInstanceID, clip->GetInstanceID()) << i;
        EXPECT_EQ(events.clips[i].weight, 1.0f) << i;
    }
    // The state's normalized time at the middle's delivery is half a loop past the whole loops.
    EXPECT_NEAR(events.states[1].normalizedTime, 0.5f, 0.02f);
}

TEST_F(AnimatorUpdateTest, AStateLeftAtItsExitTimeFiresItsEventsUpToTheExitPointOnly)
{
    // The looping idle state plays a two-second clip with events at 0.5 s and 1.5 s and leaves for run at its
    // exit time 0.5 (1 s). One long step crosses both events and the exit: only the event before the exit fires,
    // whether the transition cuts (the idle clip's weight drops to 0 in that update) or fades.
    const struct
    {
        const char* name;
        float duration; // normalized by the idle state's two seconds
    } cases[] = {{"a cut", 0.0f}, {"a fade", 0.75f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip* clip = PositionClip({"Arm"});
        for (float at : {0.5f, 1.5f})
        {
            AnimationEvent event;
            event.time = at;
            event.functionName = at < 1.0f ? "Early" : "Late";
            clip->GetEvents().push_back(event);
        }
        std::vector<AnimationClip*> clips = character->GetClips();
        clips[0] = clip;
        clips[1] = HoldClip("Arm", 10.0f);
        ownController = std::make_unique<CharacterControllerObject>(clips);
        gaitrix::StateMachineConstant& machine =
            *ownController->Get()->GetOrCreateController()->m_StateMachineArray[0];
        gaitrix::TransitionConstant& toRun = *machine.m_StateConstantArray[0]->m_TransitionConstantArray[0];
        toRun.m_HasExitTime = true;
        toRun.m_ExitTime = 0.5f;
        toRun.m_TransitionDuration = c.duration;

        Quarn::GameObject* go = NewObject("Character");
        NewObject("Arm", go);
        Animator* animator = AddAnimator(go, ownController->Get());
        animator->SetFloat(plan::NameID(plan::kSpeed), 1.0f);
        for (int frame = 0; frame < 6; ++frame)
            Frame(*animator);
        events.names.clear();
        Frame(*animator, 1.45f);
        const std::string early = "Early@" + std::to_string(animator->GetInstanceID());
        EXPECT_EQ(events.names, (std::vector<std::string>{early}));
        if (!events.states.empty())
        {
            EXPECT_EQ(events.states[0].fullPathID, plan::NameID("Base Layer.Idle"));
        }
        for (int frame = 0; frame < 18; ++frame)
            Frame(*animator);
        EXPECT_EQ(events.names, (std::vector<std::string>{early})) << "nothing fires again as the fade goes on";

        DestroyObjectWithChecks(go, true);
        roots.erase(std::find(roots.begin(), roots.end(), go));
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
        events = EventLog{};
    }
}

TEST_F(AnimatorUpdateTest, AnInterruptedTransitionHoldsItsPoseWhileItBlendsOut)
{
    // Idle holds the arm at x = 0, run at 10, jump at 20. Idle fades to run over half a second and may be
    // interrupted by its source's and the any-state transitions; the jump fades in over half a second.
    std::vector<AnimationClip*> clips = character->GetClips();
    clips[0] = HoldClip("Arm", 0.0f);
    clips[1] = HoldClip("Arm", 10.0f);
    clips[2] = HoldClip("Arm", 20.0f);
    ownController = std::make_unique<CharacterControllerObject>(clips);
    gaitrix::StateMachineConstant& machine = *ownController->Get()->GetOrCreateController()->m_StateMachineArray[0];
    gaitrix::TransitionConstant& toRun = *machine.m_StateConstantArray[0]->m_TransitionConstantArray[0];
    toRun.m_InterruptionSource = 1;
    toRun.m_TransitionDuration = 0.5f;
    toRun.m_HasFixedDuration = true;
    gaitrix::TransitionConstant& toJump = *machine.m_AnyStateTransitionConstantArray[0];
    toJump.m_TransitionDuration = 0.5f;
    toJump.m_HasFixedDuration = true;

    Quarn::GameObject* go = NewObject("Character");
    Quarn::GameObject* arm = NewObject("Arm", go);
    Animator* animator = AddAnimator(go, ownController->Get());
    ASSERT_TRUE(animator->IsBound());
    auto armX = [&] { return TransformOf(arm).GetLocalPosition().x; };
    for (int frame = 0; frame < 10; ++frame)
        Frame(*animator);
    EXPECT_NEAR(armX(), 0.0f, 1e-4f);

    // A quarter second into the fade the arm is half way to the run's.
    animator->SetFloat(plan::NameID(plan::kSpeed), 1.0f);
    for (int frame = 0; frame < 15; ++frame)
        Frame(*animator);
    const float cutOff = armX();
    EXPECT_NEAR(cutOff, 5.0f, 0.5f);

    // The jump cuts the fade off: the layer holds the pose it showed and blends it out into the jump.
    animator->SetTrigger(plan::NameID(plan::kJump));
    float previous = cutOff;
    for (int frame = 0; frame < 30; ++frame)
    {
        Frame(*animator);
        const float x = armX();
        // Each frame a sixtieth of the way from the held pose to the jump's.
        EXPECT_NEAR(x, cutOff + (20.0f - cutOff) * float(frame + 1) / 30.0f, 0.6f) << frame;
        EXPECT_GE(x, previous - 1e-4f) << frame;
        previous = x;
    }
    for (int frame = 0; frame < 5; ++frame)
        Frame(*animator);
    EXPECT_NEAR(armX(), 20.0f, 1e-3f);
}

TEST_F(AnimatorUpdateTest, ACurveNamedLikeAParameterDrivesItAndTheControllerFlagsReachTheAnimator)
{
    // The idle clip moves the arm and animates the vertical-speed parameter from 0 up by one a second.
    auto* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ownClips.push_back(clip);
    clip->SetSampleRate(60.0f);
    for (int axis = 0; axis < 4; ++axis)
    {
        FloatCurve curve;
        curve.path = axis < 3 ? "Arm" : "";
        curve.attribute = axis < 3 ? std::string("m_LocalPosition.") + "xyz"[axis] : std::string(plan::kVerticalSpeed);
        curve.classID = axis < 3 ? int32_t(Quarn::Transform::kClassID) : int32_t(Animator::kClassID);
        Keyframe from(0.0f, 0.0f), to(2.0f, 2.0f);
        from.outSlope = to.inSlope = 1.0f;
        curve.curve.AddKey(from);
        curve.curve.AddKey(to);
        clip->GetFloatCurves().push_back(curve);
    }
    ASSERT_TRUE(CompileClip(*clip, ClipCompileSettings{true}));
    auto& bindings = clip->GetBindingConstant().genericBindings;
    ASSERT_EQ(bindings.size(), 4u);
    GenericBinding position = bindings[0];
    position.attribute = kBindPosition;
    const GenericBinding parameter = bindings[3];
    bindings.clear();
    bindings.push_back(position);
    bindings.push_back(parameter);

    const uint32_t verticalSpeed = plan::NameID(plan::kVerticalSpeed);
    for (bool ikOnFeet : {true, false})
    {
        SCOPED_TRACE(ikOnFeet);
        AnimatorController* driven = ControllerWithIdle(clip);
        driven->GetOrCreateController()->m_StateMachineArray[0]->m_StateConstantArray[0]->m_IKOnFeet = ikOnFeet;
        Quarn::GameObject* go = NewObject("Character");
        NewObject("Arm", go);
        Animator* animator = AddAnimator(go, driven);
        ASSERT_TRUE(animator->IsBound());
        for (int frame = 0; frame < 60; ++frame)
            Frame(*animator);
        float value = -1.0f;
        EXPECT_EQ(animator->GetFloat(verticalSpeed, value), kParameterOK);
        EXPECT_NEAR(value, 1.0f, 0.02f) << "the curve wrote the parameter";
        EXPECT_EQ(animator->SetFloat(verticalSpeed, 5.0f), kParameterControlledByCurve);
        for (int frame = 0; frame < 30; ++frame)
            Frame(*animator);
        animator->GetFloat(verticalSpeed, value);
        EXPECT_NEAR(value, 1.5f, 0.02f) << "the script's set is refused; the curve goes on";

        // The animator finds its controller playable in its tree, and the state's foot IK reaches its input.
        ASSERT_EQ(animator->ControllerPlayables().size(), 1u);
        EXPECT_EQ(animator->ControllerPlayables()[0], animator->GetControllerPlayable());
        ASSERT_NE(animator->GetControllerPlayable()->GetWorkspace(), nullptr);
        EXPECT_EQ(animator->GetControllerPlayable()->GetWorkspace()->ikOnFeet, ikOnFeet);
        DestroyObjectWithChecks(roots.back(), true);
        roots.pop_back();
    }
}

TEST_F(AnimatorUpdateTest, AnEventThatDeactivatesOrDestroysAnAnimatorLeavesThePassSound)
{
    Quarn::GameObject* firstObject = NewObject("First");
    SpriteRenderer* firstRenderer = AddSpriteRenderer(firstObject);
    AnimatorController* running = ControllerWithIdle(character->GetClips()[1]);
    Animator* first = AddAnimator(firstObject, running);
    Quarn::GameObject* secondObject = NewObject("Second");
    SpriteRenderer* secondRenderer = AddSpriteRenderer(secondObject);
    Animator* second = AddAnimator(secondObject, running);

    // The first's footstep deactivates its own game object: it writes nothing more; the second still does.
    events.deactivate = firstObject;
    int frame = 0;
    for (; frame < 60 && events.names.empty(); ++frame)
        Frame({first, second});
    ASSERT_EQ(events.names.size(), 2u) << "both animators' footsteps";
    EXPECT_FALSE(first->IsBound());
    const InstanceID secondShown = secondRenderer->GetSprite().GetInstanceID();
    EXPECT_NE(secondShown, kInstanceIDNone);
    EXPECT_NE(firstRenderer->GetSprite().GetInstanceID(), kInstanceIDNone);

    // The second's event destroys the first at once: refused under the ban, with the ban kept for the rest.
    events = EventLog{};
    firstObject->Activate();
    events.destroy = firstObject;
    for (frame = 0; frame < 30 && events.names.empty(); ++frame)
        Frame({first, second});
    ASSERT_FALSE(events.names.empty());
    EXPECT_NE(Object::IDToPointer(firstObject->GetInstanceID()), nullptr) << "the immediate destroy was refused";
    EXPECT_FALSE(IsImmediateDestroyForbidden());

    // Destroyed after the frame (where a delayed destroy lands), the first is in no phase list the next frame.
    events.destroy = nullptr;
    roots.erase(roots.begin());
    DestroyObjectWithChecks(firstObject, true);
    Frame({second});
    EXPECT_FALSE(InPhaseLists(first));
    EXPECT_TRUE(InPhaseLists(second));
}
TEST_F(AnimatorUpdateTest, AnimatorsWhoseClipIsDestroyedMidRunRebindInTheNextPass)
{
    // Nine animators share one controller; destroying its idle clip releases every animator's bindings while
    // enabled, so each rebinds in the next update pass and plays a new graph from inside it. The assets' messages run on a table of their own.
    CreateMessageHandlerTable();
    Object::CallClassInitializeCallbacks();
    FinishMessageHandlerRegistration();
    AnimationClip* clip = PositionClip({"Arm"});
    AnimatorController* shared = ControllerWithIdle(clip);
    std::vector<Animator*> animators;
    for (int i = 0; i < 9; ++i)
    {
        Quarn::GameObject* go = NewObject("Character");
        AddSpriteRenderer(go);
        NewObject("Arm", go);
        animators.push_back(AddAnimator(go, shared));
    }
    auto frame = [&animators] {
        for (Animator* animator : animators)
            if (animator->GetGraph() != nullptr)
                animator->GetGraph()->AdvanceTime(kStep, 1.0f);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAfterAnimation);
    };
    for (int i = 0; i < 5; ++i)
        frame();
    for (Animator* animator : animators)
        ASSERT_TRUE(animator->IsBound());

    ownClips.erase(std::find(ownClips.begin(), ownClips.end(), clip));
    DestroyObjectWithChecks(clip, true);
    for (Animator* animator : animators)
        EXPECT_FALSE(animator->IsBound()) << "the deleted motion releases the bindings";
    for (int i = 0; i < 5; ++i)
        frame();

    // Every animator is bound again, on one graph whose items the director holds once.
    DirectorManager& director = GetDirectorManager();
    for (Animator* animator : animators)
    {
        EXPECT_TRUE(animator->IsBound());
        ASSERT_NE(animator->GetGraph(), nullptr);
        for (int32_t phase : {kDirectorPhaseAnimation, kDirectorPhaseAfterAnimation})
        {
            int found = 0;
            for (size_t g = 0; g < director.GetCallbackGroupCount(phase); ++g)
                for (const GraphEvaluationItem& item : director.GetCallbackGroupItems(phase, g))
                    found += item.player == animator ? 1 : 0;
            EXPECT_EQ(found, 1) << phase;
        }
    }
}
TEST_F(AnimatorUpdateTest, TheUpdateAndWritePassesAllocateNothingInSteadyState)
{
    // Sprite animators turning between idling and running (cross-fades, blend tree weights), one whose idle
    // plays the run clip and fires its footstep, and one culled off screen: after a warm-up second, a hundred
    // frames of both passes take no block from any allocator of the calling thread.
    AnimatorController* stepping = ControllerWithIdle(character->GetClips()[1]);
    std::vector<Animator*> animators;
    for (int i = 0; i < 6; ++i)
    {
        Quarn::GameObject* go = NewObject("Character");
        AddSpriteRenderer(go);
        Animator* animator = AddAnimator(go, i == 3 ? stepping : nullptr);
        if (i == 5)
        {
            animator->SetCullingMode(Animator::kCullUpdateTransforms);
            animator->SetVisible(false);
        }
        animators.push_back(animator);
    }
    gEvents = nullptr; // the log's own strings are no part of the passes
    static int fired = 0;
    fired = 0;
    SetFireAnimationEventFunction([](AnimationEvent&, Object&, AnimationState*, AnimatorStateInfo*, AnimatorClipInfo*) {
        ++fired;
        return true;
    });
    auto frame = [&animators](int index) {
        for (size_t k = 0; k < animators.size(); ++k)
        {
            const bool turning = k % 2 == 0;
            animators[k]->SetFloat(plan::NameID(plan::kSpeed), turning && (index / 12) % 2 == 0 ? 0.5f : 0.0f);
            animators[k]->GetGraph()->AdvanceTime(kStep, 1.0f);
        }
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAfterAnimation);
    };
    for (int i = 0; i < 60; ++i)
        frame(i);
    const uint64_t before = GetThreadAllocationCount();
    for (int i = 60; i < 160; ++i)
        frame(i);
    EXPECT_EQ(GetThreadAllocationCount() - before, 0u);
    EXPECT_GE(fired, 5) << "the footsteps of the hundred frames";
    for (Animator* animator : animators)
        EXPECT_TRUE(animator->IsBound());
}
TEST_F(AnimatorUpdateTest, ACulledAnimatorRunsItsStateMachinesAndEventsAndSamplesOnlyForAWrite)
{
    // Two animators on the controller whose idle plays the run clip (its sprites step at twelve a second, its
    // footstep fires once a loop): one always animates, the other culls in mode 1 while its renderer is not
    // seen. The culled one's state machine and events keep pace; its curves are not sampled (the evaluated
    // values stay as they were) until it is seen between the passes, when the write samples first and shows
    // what the other shows.
    AnimatorController* stepping = ControllerWithIdle(character->GetClips()[1]);
    Quarn::GameObject* seenObject = NewObject("Seen");
    SpriteRenderer* seenRenderer = AddSpriteRenderer(seenObject);
    Animator* seen = AddAnimator(seenObject, stepping);
    Quarn::GameObject* culledObject = NewObject("Culled");
    SpriteRenderer* culledRenderer = AddSpriteRenderer(culledObject);
    Animator* culled = AddAnimator(culledObject, stepping);
    culled->SetCullingMode(Animator::kCullUpdateTransforms);
    culled->SetVisible(false);
    auto values = [](const Animator* animator) {
        const gaitrix::ValueArray& array = *animator->GetEvaluatedValues();
        std::vector<float> all;
        for (uint32_t i = 0; i < array.m_FloatCount; ++i)
            all.push_back(array.m_FloatValues[i]);
        for (uint32_t i = 0; i < array.m_IntCount; ++i)
            all.push_back(float(array.m_IntValues[i]));
        return all;
    };
    Frame({seen, culled});
    const std::vector<float> culledValues = values(culled);
    std::vector<InstanceID> seenSprites;
    for (int frame = 0; frame < 40; ++frame)
    {
        Frame({seen, culled});
        EXPECT_EQ(values(culled), culledValues) << frame;
        seenSprites.push_back(seenRenderer->GetSprite().GetInstanceID());
    }
    std::sort(seenSprites.begin(), seenSprites.end());
    EXPECT_GT(std::unique(seenSprites.begin(), seenSprites.end()) - seenSprites.begin(), 1) << "the sprites stepped";
    ASSERT_EQ(events.names.size(), 4u) << "two footsteps each";
    EXPECT_EQ(std::count(events.names.begin(), events.names.end(),
                         "Footstep@" + std::to_string(culled->GetInstanceID())),
              2);
    AnimatorStateInfo seenState, culledState;
    ASSERT_TRUE(seen->GetAnimatorStateInfo(0, 0, seenState));
    ASSERT_TRUE(culled->GetAnimatorStateInfo(0, 0, culledState));
    EXPECT_EQ(culledState.normalizedTime, seenState.normalizedTime);

    // Seen between the passes: the write samples the last update's step, as the other animator did.
    seen->GetGraph()->AdvanceTime(kStep, 1.0f);
    culled->GetGraph()->AdvanceTime(kStep, 1.0f);
    GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
    culled->SetVisible(true);
    GetDirectorManager().EvaluatePhase(kDirectorPhaseAfterAnimation);
    EXPECT_EQ(values(culled), values(seen));
    EXPECT_EQ(culledRenderer->GetSprite().GetInstanceID(), seenRenderer->GetSprite().GetInstanceID());
}
} // namespace animatorupdatetests

namespace animatorupdatetests
{
/// Everything an animator wrote or reports after one frame, as labelled numbers: what it wrote into the
/// scene (the sprite, its transforms), its evaluated values and root motion, its parameters and states, and
/// the events it fired in the frame.
using FrameRecord = std::vector<std::pair<std::string, double>>;

/// The events delivered per component instance, each as labelled numbers.
std::vector<std::pair<InstanceID, FrameRecord>>* gDelivered = nullptr;

bool RecordDelivery(AnimationEvent& event, Object& component, AnimationState*, AnimatorStateInfo* state,
                    AnimatorClipInfo* clip)
{
    if (gDelivered == nullptr)
        return false;
    FrameRecord record{{"event " + event.functionName, event.floatParameter}};
    if (state != nullptr)
        record.insert(record.end(), {{"event state", double(state->fullPathID)},
                                     {"event state time", state->normalizedTime},
                                     {"event state length", state->length}});
    if (clip != nullptr)
        record.insert(record.end(), {{"event clip", double(clip->clipInstanceID)}, {"event clip weight", clip->weight}});
    gDelivered->emplace_back(component.GetInstanceID(), std::move(record));
    return true;
}

/// The first entry in which two records differ (numbers compared bit for bit), or "" when they are the same.
std::string FirstDifference(const FrameRecord& flat, const FrameRecord& graph)
{
    for (size_t i = 0; i < flat.size() && i < graph.size(); ++i)
        if (flat[i].first != graph[i].first ||
            (flat[i].second != graph[i].second && !(std::isnan(flat[i].second) && std::isnan(graph[i].second))))
            return flat[i].first + " " + std::to_string(flat[i].second) + " / " + graph[i].first + " " +
                   std::to_string(graph[i].second);
    return flat.size() == graph.size() ? std::string() : "entry counts " + std::to_string(flat.size()) + " / " +
                                                             std::to_string(graph.size());
}

/// One animated character of a scene: its objects, the renderer and the animator.
struct SceneCharacter
{
    Quarn::GameObject* root = nullptr;
    Quarn::GameObject* arm = nullptr;
    SpriteRenderer* renderer = nullptr;
    Animator* animator = nullptr;
};

void AppendVector(FrameRecord& record, const std::string& label, const Vector3f& v)
{
    record.insert(record.end(), {{label + ".x", v.x}, {label + ".y", v.y}, {label + ".z", v.z}});
}

void AppendQuaternion(FrameRecord& record, const std::string& label, const Quaternionf& q)
{
    record.insert(record.end(), {{label + ".x", q.x}, {label + ".y", q.y}, {label + ".z", q.z}, {label + ".w", q.w}});
}

FrameRecord RecordFrame(const SceneCharacter& character)
{
    FrameRecord record;
    Animator& animator = *character.animator;
    record.emplace_back("bound", animator.IsBound() ? 1.0 : 0.0);
    record.emplace_back("sprite", double(character.renderer->GetSprite().GetInstanceID()));
    for (const auto& [name, go] : {std::pair{"root", character.root}, std::pair{"arm", character.arm}})
    {
        const Transform& transform = *static_cast<const Transform*>(go->FindTransform());
        AppendVector(record, name + std::string(" position"), transform.GetLocalPosition());
        AppendQuaternion(record, name + std::string(" rotation"), transform.GetLocalRotation());
        AppendVector(record, name + std::string(" scale"), transform.GetLocalScale());
    }
    if (const gaitrix::ValueArray* values = animator.GetEvaluatedValues())
    {
        for (uint32_t i = 0; i < values->m_FloatCount; ++i)
            record.emplace_back("float value " + std::to_string(i), values->m_FloatValues[i]);
        for (uint32_t i = 0; i < values->m_IntCount; ++i)
            record.emplace_back("int value " + std::to_string(i), values->m_IntValues[i]);
        auto four = [&record](const char* kind, uint32_t i, const gaitrix::math::float4& v) {
            const std::string label = std::string(kind) + " value " + std::to_string(i);
            record.insert(record.end(), {{label + ".x", v.x}, {label + ".y", v.y}, {label + ".z", v.z}, {label + ".w", v.w}});
        };
        for (uint32_t i = 0; i < values->m_PositionCount; ++i)
            four("position", i, values->m_PositionValues[i]);
        for (uint32_t i = 0; i < values->m_QuaternionCount; ++i)
            four("rotation", i, values->m_QuaternionValues[i]);
        for (uint32_t i = 0; i < values->m_ScaleCount; ++i)
            four("scale", i, values->m_ScaleValues[i]);
    }
    AppendVector(record, "delta position", animator.GetDeltaPosition());
    AppendVector(record, "velocity", animator.GetVelocity());
    AppendVector(record, "angular velocity", animator.GetAngularVelocity());
    AppendVector(record, "root position", animator.GetRootPosition());
    AppendQuaternion(record, "root rotation", animator.GetRootRotation());
    record.emplace_back("gravity weight", animator.GetRootMotion().gravityWeight);
    for (int32_t which = 0; which < 3; ++which)
    {
        AnimatorStateInfo info;
        const bool has = animator.GetAnimatorStateInfo(0, which, info);
        const std::string label = "state " + std::to_string(which);
        record.insert(record.end(), {{label, has ? double(info.fullPathID) : -1.0},
                                     {label + " time", has ? info.normalizedTime : 0.0},
                                     {label + " length", has ? info.length : 0.0},
                                     {label + " speed", has ? info.speedMultiplier : 0.0}});
    }
    if (const AnimatorControllerPlayable* playable = animator.GetControllerPlayable())
        if (const gaitrix::ControllerMemory* memory = playable->GetControllerMemory())
        {
            const gaitrix::ValueArray& parameters = *memory->m_Values;
            for (uint32_t i = 0; i < parameters.m_BoolCount; ++i)
                record.emplace_back("bool parameter " + std::to_string(i), parameters.m_BoolValues[i] ? 1.0 : 0.0);
            for (uint32_t i = 0; i < parameters.m_FloatCount; ++i)
                record.emplace_back("float parameter " + std::to_string(i), parameters.m_FloatValues[i]);
        }
    if (gDelivered != nullptr)
    {
        for (const auto& [instance, delivery] : *gDelivered)
            if (instance == character.root->GetInstanceID() || instance == animator.GetInstanceID())
                record.insert(record.end(), delivery.begin(), delivery.end());
    }
    return record;
}

/// The script of a scene's frames: the character's inputs in frame `frame`, and the frame's step.
float ScriptFrame(Animator& animator, int frame)
{
    const int phase = frame % 250;
    float speed = 0.0f;
    // The run's tree blends its two leaves between speeds 0 and 0.1.
    if (phase >= 20 && phase < 70)
        speed = float(phase - 20) / 400.0f;
    else if (phase >= 70 && phase < 110)
        speed = 1.0f;
    else if (phase >= 180 && phase < 230)
        speed = 0.04f;
    animator.SetFloat(plan::NameID(plan::kSpeed), speed);
    const bool grounded = phase < 120 || phase >= 160;
    animator.SetBool(plan::NameID(plan::kGrounded), grounded);
    animator.SetFloat(plan::NameID(plan::kVerticalSpeed), grounded ? 0.0f : float(140 - phase) * 0.1f);
    // A jump in the idle's fade to the run cuts the fade off; later ones start from the run.
    if (phase == 40 || phase == 95 || phase == 118)
        animator.SetTrigger(plan::NameID(plan::kJump));
    if (phase == 160)
        animator.SetTrigger(plan::NameID(plan::kLand));
    if (frame == 600 || frame == 612)
        animator.SetTrigger(plan::NameID(plan::kDeath));
    if (frame == 700)
        animator.SetTrigger(plan::NameID(plan::kRevive));
    animator.SetSpeed(frame >= 800 && frame < 850 ? 0.5f : 1.0f);
    if (frame % 97 == 0)
        return 0.0f;
    // Long steps cross a state's exit time and the events on both sides of it in one update.
    if (frame % 113 == 0)
        return 0.7f;
    if (frame % 250 == 27)
        return 1.45f;
    return frame % 41 == 0 ? 2.0f * kStep : kStep;
}

TEST_F(AnimatorUpdateTest, AThousandScriptedFramesWriteTheSameThroughTheFlatStatesAsThroughTheGraph)
{
    // Each scene plays one character twice, once with its controller's states held flat and once as playable
    // graph nodes, under the same script: speeds that blend the run's tree and cross-fade, jumps, landings,
    // a death (twice, the second interrupting the first's fade), a revive, a slowed animator, zero and long
    // steps. Every frame both write the same sprite and transforms, evaluate the same values and root motion,
    // hold the same parameters and states and fire the same events.
    std::vector<AnimationClip*> held = character->GetClips();
    held[0] = HoldClip("Arm", 0.0f);
    held[1] = HoldClip("Arm", 10.0f);
    held[2] = HoldClip("Arm", 20.0f);
    std::vector<AnimationClip*> moving = character->GetClips();
    moving[0] = PositionClip({"", "Arm"});
    moving[3] = PositionClip({"Arm"});
    // The idle's clip has events at its very start and on both sides of the idle's exit time.
    AnimationClip* eventful = PositionClip({"Arm"});
    for (const auto& [at, name] : {std::pair{0.0f, "Start"}, std::pair{0.5f, "Early"}, std::pair{1.5f, "Late"}})
    {
        AnimationEvent event;
        event.time = at;
        event.functionName = name;
        event.floatParameter = at;
        eventful->GetEvents().push_back(event);
    }
    std::vector<AnimationClip*> exiting = character->GetClips();
    exiting[0] = eventful;
    CharacterControllerObject heldController(held), movingController(moving), exitingController(exiting);
    ASSERT_NE(exitingController.Get(), nullptr);
    {
        gaitrix::StateMachineConstant& machine = *exitingController.Get()->GetOrCreateController()->m_StateMachineArray[0];
        gaitrix::TransitionConstant& toRun = *machine.m_StateConstantArray[0]->m_TransitionConstantArray[0];
        toRun.m_HasExitTime = true;
        toRun.m_ExitTime = 0.5f;
        toRun.m_TransitionDuration = 0.25f;
    }
    for (CharacterControllerObject* built : {&heldController, &movingController})
    {
        ASSERT_NE(built->Get(), nullptr);
        // The idle's fade to the run may be cut off by its source's transitions and the any-state ones.
        gaitrix::StateMachineConstant& machine = *built->Get()->GetOrCreateController()->m_StateMachineArray[0];
        gaitrix::TransitionConstant& toRun = *machine.m_StateConstantArray[0]->m_TransitionConstantArray[0];
        toRun.m_InterruptionSource = built == &heldController ? 1 : 3;
        toRun.m_TransitionDuration = 0.5f;
        toRun.m_HasFixedDuration = true;
        machine.m_AnyStateTransitionConstantArray[0]->m_TransitionDuration = 0.25f;
    }
    const struct
    {
        const char* name;
        AnimatorController* controller;
        bool rootMotion;
    } scenes[] = {
        {"the character's sprites", controller->Get(), false},
        {"held arm poses cut off by interruptions", heldController.Get(), false},
        {"a moving root and arm under root motion", movingController.Get(), true},
        {"the idle's events around its exit time", exitingController.Get(), false},
    };

    std::vector<std::pair<InstanceID, FrameRecord>> delivered;
    gDelivered = &delivered;
    SetFireAnimationEventFunction(&RecordDelivery);
    for (const auto& scene : scenes)
    {
        SCOPED_TRACE(scene.name);
        SceneCharacter characters[2];
        for (int flat = 0; flat < 2; ++flat)
        {
            SceneCharacter& c = characters[flat];
            c.root = NewObject(flat == 1 ? "Flat" : "Graph");
            c.arm = NewObject("Arm", c.root);
            c.renderer = AddSpriteRenderer(c.root);
            c.animator =
                static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            c.animator->SetFlatControllerTree(flat == 1);
            c.animator->SetApplyRootMotion(scene.rootMotion);
            c.root->AddComponentInternal(c.animator);
            c.animator->SetRuntimeAnimatorController(scene.controller);
            c.animator->AwakeAfterLoad(0);
            ASSERT_TRUE(c.animator->IsBound());
            ASSERT_EQ(c.animator->GetControllerPlayable()->IsFlatTree(), flat == 1);
        }
        std::string difference;
        int differingFrame = -1;
        int transitions = 0, changes = 0, events = 0;
        uint32_t shown = 0;
        for (int frame = 0; frame < 1000 && differingFrame < 0; ++frame)
        {
            delivered.clear();
            float step = 0.0f;
            for (SceneCharacter& c : characters)
            {
                step = ScriptFrame(*c.animator, frame);
                c.animator->GetGraph()->AdvanceTime(step, 1.0f);
            }
            GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
            GetDirectorManager().EvaluatePhase(kDirectorPhaseAfterAnimation);
            const FrameRecord flat = RecordFrame(characters[1]), graph = RecordFrame(characters[0]);
            difference = FirstDifference(flat, graph);
            if (!difference.empty())
                differingFrame = frame;
            AnimatorStateInfo current, next;
            transitions += characters[1].animator->GetAnimatorStateInfo(0, 1, next) ? 1 : 0;
            if (characters[1].animator->GetAnimatorStateInfo(0, 0, current) && current.fullPathID != shown)
                shown = current.fullPathID, ++changes;
            events += int(delivered.size());
        }
        EXPECT_EQ(difference, "") << "first at frame " << differingFrame;
        // The script made the machine change states, blend and fire events (both paths alike).
        EXPECT_GT(changes, 30);
        EXPECT_GT(transitions, 10);
        if (scene.controller == controller->Get() || scene.controller == exitingController.Get())
        {
            EXPECT_GT(events, 20);
        }
        for (SceneCharacter& c : characters)
        {
            DestroyObjectWithChecks(c.root, true);
            roots.erase(std::find(roots.begin(), roots.end(), c.root));
        }
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
    }
    gDelivered = nullptr;
}
} // namespace animatorupdatetests
