// Steps of the animator's binding and passes. The avatar memory: the root pose follows its transform (an object whose animator applies root
// motion, moved or turned by a script between two frames, stays where the script put it rather than jumping
// back to where the animator last saw it); the runtime core's humanoid steps report a humanoid avatar once
// per animator; and without a transform hierarchy the skinning pose is the one the write pass made, or the
// avatar's default pose when it wrote none. A pass forced outside the director's phases starts the controller
// as its first prepared frame would; and releasing the bindings tells the animator's listeners first. Root
// motion: the clip's step of its root curves, in the root's own space and in the world's, with its velocity,
// moves the root pose; a looping root clip travels on across its loops, and a 2D body under the animator
// takes the step. Every bound animator has avatar records; and a deactivated animator drops
// the material values it animated in its renderers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Core/CurveBindings/AnimationBindingCache.h"
#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarSteps.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerMemory.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonPoseOps.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Meshes/Renderer/RendererAnimationBindings.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"
#include "Runtime/Core/Tests/AsyncReadTestSupport.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"
#include "Runtime/Player/TimeManager.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"
#include "Tools/DataBuilder/Animation/ClipCompiler.h"
#include "Tools/DataBuilder/Tests/AnimationTestRigs.h"

using namespace EngineApiTests;

namespace
{
class AnimatorPassSteps : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        // The engine fixture builds its message table after the classes started: this one takes the classes'
        // native message handlers, the animator's among them.
        DestroyMessageHandlerTable();
        CreateMessageHandlerTable();
        ::Object::CallClassInitializeCallbacks();
        FinishMessageHandlerRegistration();
        m_OwnsCache = GetAnimationBindingCache() == nullptr;
        CreateAnimationBindingCache();
        character = std::make_unique<CharacterClipObjects>();
        ASSERT_TRUE(character->IsValid());
        controller = std::make_unique<CharacterControllerObject>(character->GetClips());
    }
    void TearDown() override
    {
        for (Quarn::GameObject* go : objects)
            DestroyGameObjectImmediate(go);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
        for (Avatar* avatar : avatars)
            DestroyObjectWithChecks(avatar, true);
        controller.reset();
        ownControllers.clear();
        for (AnimationClip* clip : clips)
            DestroyObjectWithChecks(clip, true);
        character.reset();
        if (m_OwnsCache)
            DestroyAnimationBindingCache();
        ObjectApiFixture::TearDown();
    }

    /// An animator playing the character's controller, on a new active object; `configure` runs before it
    /// binds.
    template <class Configure> ::Animator* NewAnimator(Configure&& configure, AnimatorController* with = nullptr)
    {
        auto* go = static_cast<Quarn::GameObject*>(
            ::Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        objects.push_back(go);
        go->Reset();
        go->Activate();
        std::string error;
        EXPECT_NE(AddComponent(go, Quarn::Transform::kClassID, nullptr, &error), nullptr) << error;
        auto* animator = static_cast<::Animator*>(AddComponent(go, ::Animator::kClassID, nullptr, &error));
        EXPECT_NE(animator, nullptr) << error;
        configure(*animator);
        animator->SetRuntimeAnimatorController(with != nullptr ? with : controller->Get());
        animator->EnsureBound();
        return animator;
    }

    static void Frame(::Animator& animator)
    {
        if (animator.GetGraph() != nullptr)
            animator.GetGraph()->AdvanceTime(1.0f / 60.0f, 1.0f);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAfterAnimation);
    }

    /// "Rig": a root and one child node "Hand"; a humanoid one has one human bone, the hand.
    Avatar* RigAvatar(bool humanoid)
    {
        auto* avatar = static_cast<Avatar*>(::Object::Produce(Avatar::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        avatars.push_back(avatar);
        animationtestrigs::FillRigAvatar(*avatar, humanoid, 2.0f);
        return avatar;
    }

    /// A controller whose idle state plays a looping clip moving the root along its parent's x by one unit
    /// a second.
    AnimatorController* RootMovingController()
    {
        auto* clip = static_cast<AnimationClip*>(
            ::Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clips.push_back(clip);
        animationtestrigs::FillRootMovingClip(*clip);
        std::vector<AnimationClip*> states = character->GetClips();
        states[0] = clip;
        ownControllers.push_back(std::make_unique<CharacterControllerObject>(states));
        return ownControllers.back()->Get();
    }

    /// A controller whose idle state plays a clip animating the red of the renderer's "_Color" on the
    /// animator's own object.
    AnimatorController* MaterialColorController()
    {
        auto* clip = static_cast<AnimationClip*>(
            ::Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clips.push_back(clip);
        clip->SetSampleRate(60.0f);
        FloatCurve curve;
        curve.attribute = "material._Color.r";
        curve.classID = SpriteRenderer::kClassID;
        Keyframe from(0.0f, 0.0f), to(1.0f, 1.0f);
        from.outSlope = to.inSlope = 1.0f;
        curve.curve.AddKey(from);
        curve.curve.AddKey(to);
        clip->GetFloatCurves().push_back(curve);
        EXPECT_TRUE(CompileClip(*clip, ClipCompileSettings{true}));
        std::vector<AnimationClip*> states = character->GetClips();
        states[0] = clip;
        ownControllers.push_back(std::make_unique<CharacterControllerObject>(states));
        return ownControllers.back()->Get();
    }

    std::vector<Avatar*> avatars;
    std::vector<AnimationClip*> clips;
    std::vector<std::unique_ptr<CharacterControllerObject>> ownControllers;
    std::unique_ptr<CharacterClipObjects> character;
    std::unique_ptr<CharacterControllerObject> controller;
    std::vector<Quarn::GameObject*> objects;
    bool m_OwnsCache = false;
};
} // namespace

TEST_F(AnimatorPassSteps, AScriptsMoveBetweenFramesStandsUnderAnAnimatorApplyingRootMotion)
{
    const Quaternionf quarterTurn = EulerToQuaternion(Vector3f{0.0f, 0.0f, 1.5707964f});
    const struct
    {
        const char* name;
        bool move, turn;
    } cases[] = {
        {"moved", true, false},
        {"turned", false, true},
        {"moved and turned at once", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::Animator* animator = NewAnimator([](::Animator& a) { a.SetApplyRootMotion(true); });
        ASSERT_TRUE(animator->IsBound());
        Quarn::Transform& transform = *static_cast<Quarn::Transform*>(animator->GetGameObject().FindTransform());
        ASSERT_TRUE(transform.SendsChangeMessages()) << "the animator hears its transform move";
        Frame(*animator);
        ASSERT_TRUE(transform.GetPosition() == Vector3f()) << "the character's clips carry no root motion";

        const Vector3f to = c.move ? Vector3f{5.0f, -2.0f, 0.0f} : Vector3f();
        const Quaternionf facing = c.turn ? quarterTurn : Quaternionf();
        if (c.move && c.turn)
            transform.SetPositionAndRotation(to, facing);
        else if (c.move)
            transform.SetPosition(to);
        else
            transform.SetRotation(facing);
        for (int frame = 0; frame < 3; ++frame)
            Frame(*animator);

        const Vector3f at = transform.GetPosition();
        const Quaternionf facingNow = transform.GetRotation();
        EXPECT_NEAR(at.x, to.x, 1e-5f);
        EXPECT_NEAR(at.y, to.y, 1e-5f);
        EXPECT_NEAR(std::fabs(Dot(facingNow, facing)), 1.0f, 1e-5f);
    }
}

TEST_F(AnimatorPassSteps, AHumanoidAvatarIsReportedOncePerAnimatorAndAGenericOneNever)
{
    const struct
    {
        const char* name;
        bool humanoid, hierarchy;
        int animators;
        int reports;
    } cases[] = {
        {"a generic rig", false, true, 1, 0},
        {"a humanoid", true, true, 1, 1},
        {"a humanoid without a transform hierarchy", true, false, 1, 1},
        {"two animators on one humanoid", true, true, 2, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Avatar* rig = RigAvatar(c.humanoid);
        ASSERT_NE(rig->GetAvatarConstant(), nullptr) << "the rig passes its checks";
        std::vector<::Animator*> animators;
        for (int i = 0; i < c.animators; ++i)
            animators.push_back(NewAnimator([&](::Animator& a) {
                a.SetAvatar(rig);
                a.SetHasTransformHierarchy(c.hierarchy);
            }));
        for (::Animator* animator : animators)
        {
            ASSERT_TRUE(animator->IsBound());
            EXPECT_EQ(animator->IsHumanoid(), c.humanoid);
        }
        for (int frame = 0; frame < 3; ++frame)
            Frame(*animators[0]);
        // A rebind makes the records anew; the report stays made.
        for (::Animator* animator : animators)
            animator->ReleaseBindings();
        for (int frame = 0; frame < 3; ++frame)
            Frame(*animators[0]);
        EXPECT_EQ(log.Count(gaitrix::kHumanoidNotSupportedMessage), size_t(c.reports));
    }
}

TEST_F(AnimatorPassSteps, WithoutAHierarchyTheSkinningPoseIsTheWrittenOneOrTheDefaultPose)
{
    Avatar* rig = RigAvatar(false);
    ASSERT_NE(rig->GetAvatarConstant(), nullptr);
    ::Animator* flat = NewAnimator([&](::Animator& a) {
        a.SetAvatar(rig);
        a.SetHasTransformHierarchy(false);
    });
    ::Animator* deep = NewAnimator([&](::Animator& a) { a.SetAvatar(rig); });
    static_cast<Quarn::Transform*>(flat->GetGameObject().FindTransform())->SetPosition(Vector3f{5.0f, 0.0f, 0.0f});
    ASSERT_TRUE(flat->IsBound());
    ASSERT_TRUE(deep->IsBound());

    gaitrix::SkeletonMatrixPose* temporary = nullptr;
    EXPECT_EQ(deep->GetSkinningPose(temporary), nullptr) << "a hierarchy's skeleton is its transforms";
    EXPECT_EQ(temporary, nullptr);

    // Written this frame: the write pass's pose, with the root where the transform stands.
    Frame(*flat);
    ASSERT_TRUE(flat->IsPoseWritten());
    const gaitrix::SkeletonMatrixPose* written = flat->GetSkinningPose(temporary);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(temporary, nullptr) << "no temporary for the written pose";
    ASSERT_EQ(written->m_Count, 2u);
    EXPECT_NEAR(written->m_X[0].c3.x, 5.0f, 1e-5f);
    EXPECT_NEAR(written->m_X[1].c3.x, 5.0f, 1e-5f);
    EXPECT_NEAR(written->m_X[1].c3.y, 2.0f, 1e-5f);

    // An update pass begins a frame whose pose is not written yet: the default pose, in a temporary.
    if (flat->GetGraph() != nullptr)
        flat->GetGraph()->AdvanceTime(1.0f / 60.0f, 1.0f);
    GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
    EXPECT_FALSE(flat->IsPoseWritten());
    const gaitrix::SkeletonMatrixPose* defaults = flat->GetSkinningPose(temporary);
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults, temporary);
    EXPECT_NE(defaults, written);
    EXPECT_NEAR(defaults->m_X[0].c3.x, 0.0f, 1e-5f);
    EXPECT_NEAR(defaults->m_X[1].c3.y, 2.0f, 1e-5f);
    ::Animator::FreeSkinningPose(temporary);
    GetDirectorManager().EvaluatePhase(kDirectorPhaseAfterAnimation);
    EXPECT_TRUE(flat->IsPoseWritten());
}

TEST_F(AnimatorPassSteps, AForcedPassStartsTheControllerAsItsFirstPreparedFrameWould)
{
    const struct
    {
        const char* name;
        bool enabled;
        float delta;
        int32_t stage;
    } cases[] = {
        {"enabled, with a step", true, 1.0f / 60.0f, 2},
        {"enabled, without a step", true, 0.0f, 0},
        {"disabled, without a step", false, 0.0f, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::Animator* animator = NewAnimator([](::Animator&) {});
        ASSERT_TRUE(animator->IsBound());
        AnimatorControllerPlayable* playable = animator->GetControllerPlayable();
        ASSERT_NE(playable, nullptr);
        ASSERT_NE(playable->GetControllerMemory(), nullptr);
        ASSERT_EQ(playable->GetControllerMemory()->m_FirstEval, 0) << "no frame prepared it yet";
        if (!c.enabled)
            animator->SetEnabled(false);
        DirectorGraph* graph = animator->GetGraph();
        if (graph != nullptr)
            graph->AdvanceTime(c.delta, 1.0f);
        dynamic_array<GraphEvaluationItem> items(kMemTempAlloc);
        items.push_back(GraphEvaluationItem{graph, animator, 0, playable, 0});
        ::Animator::ProcessAnimators(items, true, true, true);
        ASSERT_NE(playable->GetControllerMemory(), nullptr);
        EXPECT_EQ(playable->GetControllerMemory()->m_FirstEval, c.stage);
    }
}

TEST_F(AnimatorPassSteps, ReleasingTheBindingsTellsTheAnimatorsListenersFirst)
{
    struct Heard
    {
        int cleared = 0;
        int clearedWhileBound = 0;
    };
    auto listener = [](void* userData, ::Object* object, int32_t eventCode) {
        if (eventCode != kObjectEventAnimatorBindingsCleared)
            return;
        auto* heard = static_cast<Heard*>(userData);
        ++heard->cleared;
        heard->clearedWhileBound += static_cast<::Animator*>(object)->IsBound() ? 1 : 0;
    };
    const struct
    {
        const char* name;
        void (*release)(::Animator&);
    } cases[] = {
        {"the controller taken away", [](::Animator& a) { a.SetRuntimeAnimatorController(nullptr); }},
        {"its object deactivated", [](::Animator& a) { a.GetGameObject().SetActive(false); }},
        {"its controller changed", [](::Animator& a) {
             MessageArgument none;
             a.GetGameObject().SendNativeMessage(kOnDidModifyAnimatorController, none);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::Animator* animator = NewAnimator([](::Animator&) {});
        ASSERT_TRUE(animator->IsBound());
        Heard heard;
        ASSERT_TRUE(::Object::AddEventListener(animator, listener, &heard));
        c.release(*animator);
        EXPECT_FALSE(animator->IsBound());
        EXPECT_GE(heard.cleared, 1);
        EXPECT_EQ(heard.clearedWhileBound, 1) << "told once while the bindings still stood";
        ::Object::RemoveEventListener(animator, listener, &heard);
    }
}

TEST_F(AnimatorPassSteps, TheRootCurvesStepIsRootMotionInTheRootsSpaceAndTheWorlds)
{
    // The clip moves its root along x: that is the step in the root's own space, turned and scaled by the root
    // into the world's.
    constexpr float kStep = 1.0f / 60.0f;
    const float h = std::sqrt(0.5f);
    const struct
    {
        const char* name;
        Quaternionf rotation;
        Vector3f scale;
        bool linear;
        Vector3f world; ///< the step in world space
    } cases[] = {
        {"unturned", Quaternionf(), {1, 1, 1}, false, {kStep, 0, 0}},
        {"turned a quarter about z: the root's x is the world's y", Quaternionf{0, 0, h, h}, {1, 1, 1}, false,
         {0, kStep, 0}},
        {"scaled by 2 on x: twice the step in the world", Quaternionf(), {2, 1, 1}, false, {2 * kStep, 0, 0}},
        {"blending velocities linearly: the same motion", Quaternionf(), {1, 1, 1}, true, {kStep, 0, 0}},
    };
    const auto at = [](const Vector3f& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; };
    AnimatorController* moving = RootMovingController();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::Animator* animator = NewAnimator(
            [&](::Animator& a) {
                a.SetApplyRootMotion(true);
                a.SetLinearVelocityBlending(c.linear);
                auto& transform = *static_cast<Quarn::Transform*>(a.GetGameObject().FindTransform());
                transform.SetPositionAndRotation(Vector3f{5, 0, 0}, c.rotation);
                transform.SetLocalScale(c.scale);
            },
            moving);
        ASSERT_TRUE(animator->IsBound());
        EXPECT_TRUE(animator->GetEvaluationConstant().hasRootMotion) << "the root's position curve is root motion";
        Quarn::Transform& transform = *static_cast<Quarn::Transform*>(animator->GetGameObject().FindTransform());
        constexpr int kFrames = 30;
        for (int frame = 0; frame < kFrames; ++frame)
            Frame(*animator);

        const AnimationRootMotion& motion = animator->GetRootMotion();
        EXPECT_EQ(motion.deltaTime, kStep);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(at(motion.deltaPosition, i), i == 0 ? kStep : 0.0f, 1e-5f) << i;
            EXPECT_NEAR(at(motion.velocity, i), i == 0 ? 1.0f : 0.0f, 1e-3f) << i;
            EXPECT_NEAR(at(animator->GetDeltaPosition(), i), at(c.world, i), 1e-5f) << i;
            EXPECT_NEAR(at(animator->GetVelocity(), i), at(c.world, i) / kStep, 1e-3f) << i;
            EXPECT_EQ(at(animator->GetAngularVelocity(), i), 0.0f);
        }
        // Every evaluation steps from the clip's previous time, the first one included.
        for (int i = 0; i < 2; ++i)
            EXPECT_NEAR(at(transform.GetPosition(), i), (i == 0 ? 5.0f : 0.0f) + float(kFrames) * at(c.world, i), 1e-4f)
                << i;
        EXPECT_NEAR(animator->GetRootPosition().x, transform.GetPosition().x, 1e-5f);
        EXPECT_NEAR(std::fabs(Dot(transform.GetRotation(), c.rotation)), 1.0f, 1e-5f);

        // A zero step: no motion and no velocities.
        Frame(*animator);
        animator->GetGraph()->AdvanceTime(0.0f, 1.0f);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
        EXPECT_EQ(animator->GetRootMotion().deltaTime, 0.0f);
        EXPECT_TRUE(animator->GetVelocity() == Vector3f());
        EXPECT_TRUE(animator->GetDeltaPosition() == Vector3f());
        // The pass takes its step from its first animator's graph: the next case's animator must be alone.
        DestroyGameObjectImmediate(objects.back());
        objects.pop_back();
    }
}

TEST_F(AnimatorPassSteps, ALoopingRootClipTravelsOnAcrossItsLoopsAndMovesABodyUnderTheAnimator)
{
    // The two-second clip moves its root one unit a second: after three seconds, one loop and a half, the
    // root is three units on, not back where the loop started it again.
    AnimatorController* moving = RootMovingController();
    ::Animator* animator = NewAnimator([](::Animator& a) { a.SetApplyRootMotion(true); }, moving);
    ASSERT_TRUE(animator->IsBound());
    Quarn::Transform& transform = *static_cast<Quarn::Transform*>(animator->GetGameObject().FindTransform());
    for (int frame = 0; frame < 180; ++frame)
        Frame(*animator);
    EXPECT_NEAR(transform.GetPosition().x, 3.0f, 1e-3f);
    EXPECT_NEAR(transform.GetPosition().y, 0.0f, 1e-5f);
    DestroyGameObjectImmediate(objects.back());
    objects.pop_back();

    // With a 2D body on the object the body takes each step; the animator leaves the transform alone.
    auto* world = QUARN_NEW(Physics2DManager, kMemPhysics2D)();
    SetIPhysics2D(world);
    GetPhysics2DState()->manager = world;
    auto* time = static_cast<TimeManager*>(::Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    time->Reset();
    SetManagerInSlot(kTimeManagerSlot, time);
    auto* settings = static_cast<Physics2DSettings*>(
        ::Object::Produce(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    settings->Reset();
    SetManagerInSlot(kPhysics2DSettingsSlot, settings);
    {
        ::Rigidbody2D* body = nullptr;
        animator = NewAnimator(
            [&body](::Animator& a) {
                a.SetApplyRootMotion(true);
                std::string error;
                body = static_cast<::Rigidbody2D*>(
                    AddComponent(a.GetGameObjectPtr(), ::Rigidbody2D::kClassID, nullptr, &error));
                ASSERT_NE(body, nullptr) << error;
                body->SetGravityScale(0.0f);
            },
            moving);
        ASSERT_NE(body, nullptr);
        ASSERT_NE(body->GetBody(), nullptr);
        Quarn::Transform& moved = *static_cast<Quarn::Transform*>(animator->GetGameObject().FindTransform());
        for (int frame = 0; frame < 30; ++frame)
            Frame(*animator);
        EXPECT_NEAR(body->GetBody()->GetPosition().x, 0.5f, 1e-3f) << "the body moved by the root motion";
        EXPECT_NEAR(body->GetBody()->GetPosition().y, 0.0f, 1e-5f);
        EXPECT_EQ(moved.GetPosition().x, 0.0f) << "until the simulation carries it, the transform stays";
        DestroyGameObjectImmediate(objects.back());
        objects.pop_back();
    }
    SetManagerInSlot(kPhysics2DSettingsSlot, nullptr);
    SetManagerInSlot(kTimeManagerSlot, nullptr);
    ::Object::DeleteObject(settings);
    ::Object::DeleteObject(time);
    GetPhysics2DState()->manager = nullptr;
    SetIPhysics2D(nullptr);
    QuarnDelete(world, kMemPhysics2D);
}

TEST_F(AnimatorPassSteps, EveryBoundAnimatorHasAvatarRecordsWithoutAnAvatarAnEmptyConstantOfItsOwn)
{
    Avatar* rig = RigAvatar(false);
    const struct
    {
        const char* name;
        Avatar* avatar;
    } cases[] = {{"no avatar", nullptr}, {"a generic avatar", rig}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::Animator* animator = NewAnimator([&](::Animator& a) { a.SetAvatar(c.avatar); });
        ASSERT_TRUE(animator->IsBound());
        ASSERT_TRUE(animator->HasAvatarRecords());
        const gaitrix::AvatarConstant* constant = animator->GetRecordsAvatarConstant();
        ASSERT_NE(constant, nullptr);
        if (c.avatar != nullptr)
            EXPECT_EQ(constant, c.avatar->GetAvatarConstant());
        else
        {
            EXPECT_TRUE(constant->m_AvatarSkeleton.IsNull());
            EXPECT_TRUE(constant->m_Human.IsNull());
            EXPECT_EQ(constant->m_RootMotionBoneIndex, -1);
        }
        Frame(*animator);

        // Released with the bindings (the leak check sees the owned constant freed), made anew at the rebind.
        animator->GetGameObject().SetActive(false);
        EXPECT_FALSE(animator->HasAvatarRecords());
        EXPECT_EQ(animator->GetRecordsAvatarConstant(), nullptr);
        animator->GetGameObject().SetActive(true);
        ASSERT_TRUE(animator->EnsureBound());
        EXPECT_TRUE(animator->HasAvatarRecords());
        Frame(*animator);
        DestroyGameObjectImmediate(objects.back());
        objects.pop_back();
    }
}

TEST_F(AnimatorPassSteps, ADeactivatedAnimatorDropsTheMaterialValuesItAnimatedAndNoOthers)
{
    // The fixture's binding cache came after the classes registered their bindings: the material one joins it.
    static const RendererMaterialAnimationBinding materialBinding;
    AnimationBindingCache& cache = *GetAnimationBindingCache();
    IAnimationBinding* registered = cache.GetCustomBinding(RendererMaterialAnimationBinding::kBindingKind);
    cache.RegisterCustomBinding(Renderer::kClassID, RendererMaterialAnimationBinding::kBindingKind,
                                const_cast<RendererMaterialAnimationBinding*>(&materialBinding));
    struct Restore
    {
        AnimationBindingCache& cache;
        IAnimationBinding* registered;
        ~Restore() { cache.RegisterCustomBinding(Renderer::kClassID, RendererMaterialAnimationBinding::kBindingKind, registered); }
    } restore{cache, registered};
    AnimatorController* tinting = MaterialColorController();
    SpriteRenderer* animated = nullptr;
    ::Animator* animator = NewAnimator(
        [&](::Animator& a) {
            animated = static_cast<SpriteRenderer*>(
                ::Object::Produce(SpriteRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            a.GetGameObject().AddComponentInternal(animated);
        },
        tinting);
    ASSERT_TRUE(animator->IsBound());
    ASSERT_EQ(animator->GetBoundObjects().size(), 1u) << "one renderer, however many of its values are bound";
    EXPECT_EQ(animator->GetBoundObjects()[0].object, animated->GetInstanceID());

    // A renderer the animator does not animate keeps the values a script gave it.
    auto* other = static_cast<Quarn::GameObject*>(
        ::Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    objects.push_back(other);
    other->Reset();
    other->AddComponentInternal(static_cast<Quarn::Transform*>(
        ::Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    auto* scripted = static_cast<SpriteRenderer*>(
        ::Object::Produce(SpriteRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    other->AddComponentInternal(scripted);
    other->Activate();
    scripted->GetOrCreatePropertySheet();

    for (int frame = 0; frame < 10; ++frame)
        Frame(*animator);
    ASSERT_NE(animated->GetPropertySheet(), nullptr) << "the animated colour lives in the property block";

    animator->GetGameObject().SetActive(false);
    EXPECT_EQ(animated->GetPropertySheet(), nullptr);
    EXPECT_NE(scripted->GetPropertySheet(), nullptr);
    EXPECT_TRUE(animator->GetBoundObjects().empty());

    // Bound again, it animates them anew; a renderer destroyed meanwhile is passed over.
    animator->GetGameObject().SetActive(true);
    ASSERT_TRUE(animator->EnsureBound());
    for (int frame = 0; frame < 3; ++frame)
        Frame(*animator);
    EXPECT_NE(animated->GetPropertySheet(), nullptr);
    DestroyObjectWithChecks(animated, true);
    animator->GetGameObject().SetActive(false);
    EXPECT_TRUE(animator->GetBoundObjects().empty());
}
