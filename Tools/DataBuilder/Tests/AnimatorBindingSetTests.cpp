// The animator over its controller's clip binding set: Euler rotation curves share the rotation slot of their
// path, constant transform curves that the scene already holds are dropped (and kept from the last one that
// differs), a layer's skeleton mask keeps the transforms it leaves out at their scene values, the writes of
// an animator that binds a rect transform mark only what changed, an animator without a transform hierarchy
// writes its exposed transforms from the skeleton pose, a graph that plays another playable drops the
// controller, a culled animator that comes into view is evaluated and written in that frame, the last
// evaluation's values go back into the scene on request, and a clip a script connects into the graph
// rebinds it after those values are written back.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Core/CurveBindings/ClipBindingSet.h"
#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Gaitrix/Blending/ValueArrayBlending.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonPoseOps.h"
#include "Runtime/Animation/Core/Module/GaitrixAnimation.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Meshes/Sprites/SpriteRendererAnimationBinding.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"
#include "Tools/DataBuilder/Animation/ClipCompiler.h"
#include "Tools/DataBuilder/Tests/AnimationTestRigs.h"

namespace animatorbindingsettests
{
// One frame at 60 frames a second: 60 frames bring the two-second test clips to their midpoint, 30
// frames to a quarter.
constexpr float kStep = 1.0f / 60.0f;

// The CRC32 of the text without its terminator, the form in which a compiled binding holds its
// path and attribute.
uint32_t Hash(const char* text)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), text, std::char_traits<char>::length(text)));
}

/// One transform curve of a test clip: three components from `from` to `to` over two seconds.
struct TransformCurve
{
    // Path of the animated child below the animator's object; its hash is what finds the curve's
    // binding again after compiling.
    std::string path;
    uint32_t attribute; ///< 1 position, 3 scale, 4 Euler rotation (degrees)
    // Equal ends make a constant curve, which the compiler places behind the moving ones.
    Vector3f from, to;
};

// The renderers the tests declare to be in view, by instance ID. The set is static because the
// visibility query is a plain function without a context argument; it therefore outlives a test,
// and SetUp empties it.
std::set<InstanceID>& VisibleRenderers()
{
    static std::set<InstanceID> visible;
    return visible;
}

// The visibility query SetUp installs for the animators: a renderer is in view exactly when a test
// has put its ID into the set.
bool IsVisibleForTest(Object* renderer)
{
    return VisibleRenderers().count(renderer->GetInstanceID()) != 0;
}

// Gives the tests an animation module, message handlers and the character's clips, and builds
// small hierarchies, clips, controllers and animators for them. What the helpers make is recorded
// in the fields below and destroyed by TearDown, so a test deletes something itself only when it
// also takes it out of those fields.
class AnimatorBindingSetTest : public LoadingTests::LoadingFixture
{
protected:
    void SetUp() override
    {
        LoadingTests::LoadingFixture::SetUp();
        // Whether the module was up already decides who cleans it up: TearDown shuts it down only
        // if it was started here.
        m_OwnsModule = GetIAnimation() == nullptr;
        if (m_OwnsModule)
            InitializeAnimationModule();
        CreateSpriteRendererAnimationBinding();
        // The asset messages of the animators, controllers and clips, on a table of their own.
        CreateMessageHandlerTable();
        // The class callbacks run between the creation of the table and the end of registration,
        // which is the span in which handlers can be entered.
        Object::CallClassInitializeCallbacks();
        FinishMessageHandlerRegistration();
        character = std::make_unique<CharacterClipObjects>();
        ASSERT_TRUE(character->IsValid());
        // IDs left by an earlier test could otherwise make a new renderer count as visible.
        VisibleRenderers().clear();
        SetAnimatorRendererVisibilityQuery(&IsVisibleForTest);
    }
    void TearDown() override
    {
        // The scene objects go first, and with them the animators that use the controllers, clips,
        // avatar and playables released below.
        for (Quarn::GameObject* go : roots)
            DestroyObjectWithChecks(go, true);
        // This run of the phase lets the released graphs go while the playable in `ownNode` still
        // exists; deleting the playable first would leave a graph pointing at it.
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
        ownNode.reset();
        // Controllers refer to clips, both the tests' own and the character's, so they are deleted
        // before either.
        controllers.clear();
        for (AnimatorController* controller : maskedControllers)
            Object::DeleteObject(controller);
        for (AnimationClip* clip : ownClips)
            DestroyObjectWithChecks(clip, true);
        if (avatar != nullptr)
            DestroyObjectWithChecks(avatar, true);
        if (time != nullptr)
        {
            // The slot is emptied before the manager is destroyed, so nothing can fetch a deleted
            // time manager from it.
            SetManagerInSlot(kTimeManagerSlot, nullptr);
            DestroyObjectWithChecks(time, true);
        }
        SetAnimatorRendererVisibilityQuery(nullptr);
        character.reset();
        DestroySpriteRendererAnimationBinding();
        if (m_OwnsModule)
            CleanupAnimationModule();
        LoadingTests::LoadingFixture::TearDown();
    }

    // Only an object without a parent is entered in `roots`; a child belongs to its parent's
    // hierarchy and must not be destroyed a second time.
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

    // The prefix ends in a dot, to which the caller adds "x", "y" or "z". Anything other than
    // scale and Euler rotation is treated as a position.
    static const char* FieldOf(uint32_t attribute)
    {
        return attribute == kBindScale ? "m_LocalScale." : attribute == kBindEulerRotation ? "m_LocalEulerAngles." : "m_LocalPosition.";
    }

    /// A looping clip of `curves`, compiled, with each path's three curves made one transform binding.
    AnimationClip* TransformClip(const std::vector<TransformCurve>& curves)
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Recorded before it is compiled, so TearDown destroys the clip whatever the compile does.
        ownClips.push_back(clip);
        clip->SetSampleRate(60.0f);
        CompileTransformCurves(*clip, curves);
        return clip;
    }

    /// Replaces the clip's curves by `curves` and compiles it.
    static void CompileTransformCurves(AnimationClip& clip, const std::vector<TransformCurve>& curves)
    {
        // Clearing first lets the same function refill a clip that is already bound, which is how
        // the reload test changes its curves.
        clip.GetFloatCurves().clear();
        // Taken by value, because the adjustment below changes the end values and the caller's
        // list is read again afterwards.
        for (TransformCurve c : curves)
        {
            // The compiler puts constant curves after the keyed ones: every component of a moving curve moves,
            // so that its three curves stay together.
            const bool moving = c.from.x != c.to.x || c.from.y != c.to.y || c.from.z != c.to.z;
            // For {0,0,0} to {2,0,0}, y and z now end at 0.002 and stand at 0.001 after one
            // second, which the tests' tolerances allow for. The index arithmetic relies on x, y
            // and z lying next to each other in the vector.
            for (float* component : {&c.to.x, &c.to.y, &c.to.z})
                if (moving && *component == (&c.from.x)[component - &c.to.x])
                    *component += 0.002f;
            for (int axis = 0; axis < 3; ++axis)
            {
                FloatCurve curve;
                curve.path = c.path;
                curve.attribute = std::string(FieldOf(c.attribute)) + "xyz"[axis];
                curve.classID = Quarn::Transform::kClassID;
                const float from = (&c.from.x)[axis], to = (&c.to.x)[axis];
                Keyframe first(0.0f, from), last(2.0f, to);
                // Both tangents equal the average slope, so the curve is a straight line: from 0
                // to 2 it rises one unit a second and is at 1 after 60 frames, at 0.5 after 30.
                first.outSlope = last.inSlope = (to - from) / 2.0f;
                curve.curve.AddKey(first);
                curve.curve.AddKey(last);
                clip.GetFloatCurves().push_back(curve);
            }
        }
        EXPECT_TRUE(CompileClip(clip, ClipCompileSettings{true}));
        // The compiler keeps keyed curves first, then the constants, each in the given order.
        auto& bindings = clip.GetBindingConstant().genericBindings;
        std::vector<GenericBinding> merged;
        // Three neighbouring bindings, the x, y and z of one curve, become one. The bound on i + 2
        // keeps the loop from reading past an incomplete group.
        for (size_t i = 0; i + 2 < bindings.size(); i += 3)
        {
            GenericBinding binding = bindings[i];
            // The first binding of a group is its x component, so the path's hash together with
            // the hash of the field's ".x" name tells which of the given curves it came from.
            for (const TransformCurve& c : curves)
                if (Hash(c.path.c_str()) == binding.path && Hash((std::string(FieldOf(c.attribute)) + "x").c_str()) == binding.attribute)
                {
                    // The attribute changes from a name hash to the small number of a transform
                    // property. A Euler binding also carries its rotation order as 10 plus the
                    // order, while the others have custom type 0.
                    binding.attribute = c.attribute;
                    binding.customType = c.attribute == kBindEulerRotation ? uint8_t(10 + kOrderDefault) : 0;
                }
            merged.push_back(binding);
        }
        // The merged list was built apart because the loop above still read the old entries; now
        // it replaces them.
        bindings.clear();
        for (const GenericBinding& binding : merged)
            bindings.push_back(binding);
    }

    /// A controller whose idle state plays `idle`, the character's clips elsewhere.
    AnimatorController* ControllerWithIdle(AnimationClip* idle)
    {
        // Entry 0 of the character's clips is the idle one. The list is a copy, so the character
        // keeps its own clip for other controllers.
        std::vector<AnimationClip*> clips = character->GetClips();
        clips[0] = idle;
        controllers.push_back(std::make_unique<CharacterControllerObject>(clips));
        // The returned pointer is borrowed: the wrapper in `controllers` keeps the controller
        // alive until TearDown.
        return controllers.back()->Get();
    }

    /// As ControllerWithIdle, with `mask` (path, weight) as its layer's skeleton mask before its clip binding
    /// set is built.
    AnimatorController* ControllerWithIdleMasked(AnimationClip* idle,
                                                 const std::vector<std::pair<const char*, float>>& mask)
    {
        std::vector<AnimationClip*> clips = character->GetClips();
        clips[0] = idle;
        auto* controller = static_cast<AnimatorController*>(
            Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Recorded before the build is checked, so the controller is deleted even when that
        // expectation fails.
        maskedControllers.push_back(controller);
        EXPECT_TRUE(BuildCharacterController(*controller, clips));
        // The mask is allocated from the controller's own blob, beside the layer that points at
        // it, so nothing here frees it separately.
        gaitrix::memory::ChainedAllocator& blob = controller->GetBlobAllocator();
        auto* skeleton = new (blob.Allocate(sizeof(gaitrix::SkeletonMask), 8)) gaitrix::SkeletonMask();
        // Room for at least one element is taken even for an empty mask, so that the array pointer
        // is set while the count stays 0.
        auto* elements = static_cast<gaitrix::SkeletonMaskElement*>(
            blob.Allocate(std::max<size_t>(1, mask.size()) * sizeof(gaitrix::SkeletonMaskElement), 4));
        for (size_t i = 0; i < mask.size(); ++i)
            elements[i] = {Hash(mask[i].first), mask[i].second};
        skeleton->m_Count = uint32_t(mask.size());
        skeleton->m_Data.Set(elements);
        // Only the first layer gets the mask.
        controller->GetOrCreateController()->m_LayerArray[0]->m_SkeletonMask.Set(skeleton);
        controller->AwakeAfterLoad(0);
        return controller;
    }

    /// An animator on `go` with `configure` run before it binds to `controller`.
    template <class Configure> Animator* AddAnimator(Quarn::GameObject* go, AnimatorController* controller, Configure configure)
    {
        // The animator joins its object before the controller is set, because binding looks up the
        // curves' targets below that object. Tests therefore create the children and give them
        // their scene values before calling this.
        auto* animator =
            static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        configure(*animator);
        go->AddComponentInternal(animator);
        animator->SetRuntimeAnimatorController(controller);
        animator->AwakeAfterLoad(0);
        return animator;
    }
    // The same without any settings changed before binding.
    Animator* AddAnimator(Quarn::GameObject* go, AnimatorController* controller)
    {
        return AddAnimator(go, controller, [](Animator&) {});
    }

    // Plays one frame by hand: the graph's time moves first, then the animation phase and the
    // phase after it run, so N calls evaluate the clip at N steps. An animator without a graph
    // skips the time step, but the phases still run for the director as a whole.
    static void Frame(Animator& animator, float step = kStep)
    {
        if (animator.GetGraph() != nullptr)
            animator.GetGraph()->AdvanceTime(step, 1.0f);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAfterAnimation);
    }

    /// A time manager whose frame delta is the nominal step, or 0 at time scale 0.
    void StartTime(float timeScale)
    {
        // The manager is made once and kept in its slot; later calls only change the scale and
        // restart its time, so one test can go through several time scales.
        if (time == nullptr)
        {
            time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            time->Reset();
            SetManagerInSlot(kTimeManagerSlot, time);
        }
        time->SetTimeScale(timeScale);
        time->ResetTime();
        time->Update();
        time->Update();
    }

    /// "Rig": a root and one child node "Hand" (node IDs their path hashes, name IDs their names' hashes);
    /// a humanoid one has one human bone, the hand.
    Avatar* RigAvatar(bool humanoid = false)
    {
        // TearDown destroys just the avatar held in this field, so a test makes at most one rig.
        avatar = static_cast<Avatar*>(Object::Produce(Avatar::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        animationtestrigs::FillRigAvatar(*avatar, humanoid);
        return avatar;
    }

    // Source of the clips and sprites used in the controllers; it is released after them.
    std::unique_ptr<CharacterClipObjects> character;
    std::vector<std::unique_ptr<CharacterControllerObject>> controllers;
    // Controllers built without a wrapper object; TearDown deletes them itself.
    std::vector<AnimatorController*> maskedControllers;
    std::vector<AnimationClip*> ownClips;
    // Parentless objects still alive. A test that destroys one must also remove it here.
    std::vector<Quarn::GameObject*> roots;
    // A playable that a test puts into an animator's graph. It lives in the fixture so that it
    // outlasts the graph, which is released during TearDown.
    std::unique_ptr<AnimationClipPlayable> ownNode;
    Avatar* avatar = nullptr;
    TimeManager* time = nullptr;
    // True when SetUp started the animation module.
    bool m_OwnsModule = false;
};

// Checks both halves of a Euler binding: three angle curves take up a single quaternion value, and
// the sampled angles arrive in the transform as a rotation.
TEST_F(AnimatorBindingSetTest, EulerRotationCurvesShareTheirPathsRotationSlotAndTurnTheTransform)
{
    AnimationClip* clip = TransformClip({{"Arm", kBindEulerRotation, {0, 0, 0}, {0, 0, 180}},
                                         {"Arm", kBindPosition, {0, 0, 0}, {2, 0, 0}}});
    Quarn::GameObject* go = NewObject("Character");
    Quarn::GameObject* arm = NewObject("Arm", go);
    Animator* animator = AddAnimator(go, ControllerWithIdle(clip));
    ASSERT_TRUE(animator->IsBound());
    const ClipBindingSet* set = animator->GetBoundClipBindingSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set, animator->GetRuntimeAnimatorController()->GetClipBindingSet()) << "the controller's own set";
    const gaitrix::ValueArray& defaults = *animator->GetCurveBindings().GetDefaults();
    EXPECT_EQ(defaults.m_QuaternionCount, 1u) << "three curves, one rotation";
    EXPECT_EQ(defaults.m_PositionCount, 1u);
    // The clip has no sprite curve; this value comes from the character's other clips, since the
    // set covers every state of the controller.
    EXPECT_EQ(defaults.m_IntCount, 1u) << "the character's sprite";
    const auto& bound = animator->GetCurveBindings().GetTransformBindings();
    ASSERT_EQ(bound.size(), 2u);
    // The position comes first although the clip lists the rotation first, so the bound order does
    // not follow the curve order.
    EXPECT_EQ(bound[0].kind, kAnimatorBoundPosition);
    EXPECT_EQ(bound[1].kind, kAnimatorBoundEulerRotation);
    EXPECT_EQ(bound[1].target, &TransformOf(arm));

    for (int frame = 0; frame < 60; ++frame)
        Frame(*animator);
    // After one second: 90 degrees about z, one unit along x.
    const Quaternionf q = TransformOf(arm).GetLocalRotation();
    // Halfway from 0 to 180 degrees is 90, and a quaternion holds half the angle: 45 degrees, or
    // 0.785 radians, with sine and cosine both about 0.707. Absolute values are compared because a
    // quaternion and its negative are the same turn.
    const float half = 0.25f * 3.14159265f;
    EXPECT_NEAR(std::fabs(q.z), std::sin(half), 2e-3f);
    EXPECT_NEAR(std::fabs(q.w), std::cos(half), 2e-3f);
    // Not exactly zero: the clip helper lets the x angle end at 0.002 degrees, which at this point
    // adds roughly 1e-5 to the quaternion, well inside the tolerance.
    EXPECT_NEAR(q.x, 0.0f, 1e-4f);
    EXPECT_NEAR(TransformOf(arm).GetLocalPosition().x, 1.0f, 2e-3f);
}

// Constants are dropped from the end of the list backwards, and the first one met that differs
// from the scene stops this. A constant equal to the scene's value is therefore still kept when a
// differing one follows it.
TEST_F(AnimatorBindingSetTest, ConstantCurvesTheSceneHoldsAreDroppedUpToTheLastOneThatDiffers)
{
    const Vector3f armAt{1, 2, 3}, legScale{1, 1, 1};
    const struct
    {
        const char* name;
        bool trim;
        Vector3f armConstant;
        bool withLeg; ///< a later constant scale on "Leg" of (2, 2, 2)
        // Bindings left after trimming. With the hand animated and the arm constant, 2 become 1
        // when the arm is dropped; with the leg added, the leg differs and holds the arm in place,
        // so all 3 stay.
        size_t keptTransforms;
        bool trimmed;
    } cases[] = {
        {"equal, trimmed", true, armAt, false, 1, true},
        {"equal, not trimming", false, armAt, false, 2, false},
        {"different", true, {4, 5, 6}, false, 2, false},
        {"equal, then a later one differs", true, armAt, true, 3, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<TransformCurve> curves = {{"Hand", kBindPosition, {0, 0, 0}, {2, 0, 0}},
                                              {"Arm", kBindPosition, c.armConstant, c.armConstant}};
        if (c.withLeg)
            curves.push_back({"Leg", kBindScale, {2, 2, 2}, {2, 2, 2}});
        // The clip, the hierarchy and the animator are made anew for each case, since trimming is
        // decided while the animator binds.
        AnimationClip* clip = TransformClip(curves);
        Quarn::GameObject* go = NewObject("Character");
        Quarn::GameObject* hand = NewObject("Hand", go);
        Quarn::GameObject* arm = NewObject("Arm", go);
        Quarn::GameObject* leg = NewObject("Leg", go);
        // These scene values must be in place before the animator is added, as they are what the
        // constants get compared with.
        TransformOf(arm).SetLocalPosition(armAt);
        TransformOf(leg).SetLocalScale(legScale);
        Animator* animator = AddAnimator(go, ControllerWithIdle(clip), [&](Animator& a) {
            a.SetAllowConstantClipSamplingOptimization(c.trim);
        });
        const ClipBindingSet& set = *animator->GetBoundClipBindingSet();
        // The controller's set is the same whether or not anything is trimmed: one animated
        // transform followed by the constant ones. Trimming shows only in the animator's own
        // bindings, checked next.
        ASSERT_EQ(set.animatedTransformCount, 1u);
        ASSERT_EQ(set.transformCount, c.withLeg ? 3u : 2u);
        const AnimatorBindings& bindings = animator->GetCurveBindings();
        EXPECT_EQ(bindings.GetTransformBindings().size(), c.keptTransforms);
        EXPECT_EQ(bindings.GetConstantsTrimmed(), c.trimmed);
        EXPECT_EQ(animator->GetEvaluationConstant().constantsTrimmed, c.trimmed);
        EXPECT_EQ(bindings.GetValueConstant()->m_Count, 1u + c.keptTransforms) << "the sprite and the kept transforms";

        for (int frame = 0; frame < 60; ++frame)
            Frame(*animator);
        EXPECT_NEAR(TransformOf(hand).GetLocalPosition().x, 1.0f, 2e-3f) << "the animated curve still samples";
        const Vector3f armNow = TransformOf(arm).GetLocalPosition();
        // Holds for every case: a kept constant is written each frame, and a dropped one was equal
        // to what the arm already had.
        EXPECT_NEAR(armNow.x, c.armConstant.x, 1e-4f);
        EXPECT_NEAR(armNow.z, c.armConstant.z, 1e-4f);
        // Without its curve the leg stays at the scene's scale of 1.
        EXPECT_NEAR(TransformOf(leg).GetLocalScale().x, c.withLeg ? 2.0f : 1.0f, 1e-4f);
        // The character is the only object of this case in `roots`, because its children are not
        // listed there. Removing it keeps the next case free of this one's animator.
        DestroyObjectWithChecks(roots.back(), true);
        roots.pop_back();
    }
}

// Without a transform hierarchy the curves drive the skeleton's nodes, and the result is copied to
// those direct children whose names match a node. Curves are then found through node indices
// rather than through bound transforms.
TEST_F(AnimatorBindingSetTest, WithoutAHierarchyTheExposedTransformsGetTheirNodesPose)
{
    AnimationClip* clip = TransformClip({{"Hand", kBindPosition, {0, 0, 0}, {2, 1, 0}},
                                         {"Hand", kBindScale, {1, 1, 1}, {3, 3, 3}}});
    Avatar* rig = RigAvatar();
    ASSERT_NE(rig->GetAvatarConstant(), nullptr) << "the rig passes its checks";
    Quarn::GameObject* go = NewObject("Character");
    Quarn::GameObject* hand = NewObject("Hand", go);
    Quarn::GameObject* deep = NewObject("Hand", hand); // a grandchild is never exposed
    // The root stands away from the origin so that a pose written in world space would show up as
    // an offset of 5 in the hand's position.
    TransformOf(go).SetLocalPosition(Vector3f{5, 0, 0});
    Animator* animator = AddAnimator(go, ControllerWithIdle(clip), [&](Animator& a) {
        // Both settings decide how the animator binds, so they are made before the controller is
        // set.
        a.SetHasTransformHierarchy(false);
        a.SetAvatar(rig);
    });
    ASSERT_TRUE(animator->IsBound());
    const auto& exposed = animator->GetAvatarBindings().GetExposedTransforms();
    ASSERT_EQ(exposed.size(), 1u);
    EXPECT_EQ(exposed[0].transform, &TransformOf(hand));
    // Node 1 is the rig's hand, found by the hash of its name.
    EXPECT_EQ(exposed[0].nameNode, 1);
    EXPECT_TRUE(animator->GetCurveBindings().GetTransformBindings().empty()) << "transforms go through the pose";
    ASSERT_EQ(animator->GetCurveBindings().GetScaleFlags().size(), 1u);
    EXPECT_EQ(animator->GetCurveBindings().GetScaleFlags()[0], 1) << "the hand's scale is animated";
    const gaitrix::NodeValueIndices* nodes = animator->GetCurveBindings().GetNodeIndices();
    ASSERT_NE(nodes, nullptr);
    // The hand's node takes the first position and the first scale value; the root has no curve
    // and gets -1, meaning no value.
    EXPECT_EQ(nodes[1].positionIndex, 0);
    EXPECT_EQ(nodes[1].scaleIndex, 0);
    EXPECT_EQ(nodes[0].positionIndex, -1);

    for (int frame = 0; frame < 60; ++frame)
        Frame(*animator);
    // Relative to the root, wherever the root stands.
    const Vector3f position = TransformOf(hand).GetLocalPosition();
    // The midpoints of the curves: x from 0 to 2 gives 1, y from 0 to 1 gives 0.5 and scale from 1
    // to 3 gives 2. The root's 5 does not appear.
    EXPECT_NEAR(position.x, 1.0f, 2e-3f);
    EXPECT_NEAR(position.y, 0.5f, 2e-3f);
    EXPECT_NEAR(TransformOf(hand).GetLocalScale().x, 2.0f, 2e-3f);
    EXPECT_EQ(TransformOf(deep).GetLocalPosition().x, 0.0f);
}

// The hand is a human bone and the arm is not, and both have the same curve. The arm must follow
// its curve, while the hand is left to the humanoid evaluation.
TEST_F(AnimatorBindingSetTest, AHumanoidsBonesAreItsSkeletonsAndTheirCurvesStayUnbound)
{
    AnimationClip* clip = TransformClip({{"Hand", kBindPosition, {0, 0, 0}, {2, 1, 1}},
                                         {"Arm", kBindPosition, {0, 0, 0}, {2, 1, 1}}});
    Avatar* rig = RigAvatar(true);
    ASSERT_NE(rig->GetAvatarConstant(), nullptr) << "the rig passes its checks";
    Quarn::GameObject* go = NewObject("Character");
    Quarn::GameObject* hand = NewObject("Hand", go);
    Quarn::GameObject* arm = NewObject("Arm", go);
    // A height that neither the curve nor the rig's own pose contains, so finding 7 later shows
    // that it was read from the scene.
    TransformOf(hand).SetLocalPosition(Vector3f{0, 7, 0});
    Animator* animator = AddAnimator(go, ControllerWithIdle(clip), [&](Animator& a) { a.SetAvatar(rig); });
    ASSERT_TRUE(animator->IsBound());
    EXPECT_TRUE(animator->IsHumanoid());
    EXPECT_TRUE(animator->GetEvaluationConstant().isHumanoid);
    EXPECT_FALSE(animator->GetEvaluationConstant().hasRootMotion) << "a humanoid's root motion is its own";

    // The skeleton: the first human bone and its ancestors are bound to the transforms at their paths.
    const std::vector<Transform*>& nodes = animator->GetAvatarBindings().GetNodeTransforms();
    // Both nodes are needed: the hand as the first human bone and the root as its ancestor.
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0], &TransformOf(go));
    EXPECT_EQ(nodes[1], &TransformOf(hand));
    EXPECT_EQ(animator->GetAvatarBindings().GetFlags(), AvatarTransformBindings::kNodesBound);
    const gaitrix::SkeletonPose* pose = animator->GetAvatarBindings().GetPose();
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(pose->m_X[1].t.y, 7.0f) << "read from the bound transform";

    // The hand is a human bone: the humanoid evaluation moves it, not its curve.
    for (const AnimatorBoundProperty& bound : animator->GetCurveBindings().GetTransformBindings())
        EXPECT_NE(bound.target, &TransformOf(hand));
    for (int frame = 0; frame < 60; ++frame)
        Frame(*animator);
    // Had the curve been applied, y would be 0.5 after one second.
    EXPECT_EQ(TransformOf(hand).GetLocalPosition().y, 7.0f);
    EXPECT_NEAR(TransformOf(arm).GetLocalPosition().x, 1.0f, 2e-3f);
}

// The mask works on values and not on bindings: both curves stay bound in every case, and a
// transform that is left out just keeps its scene value.
TEST_F(AnimatorBindingSetTest, ALayersSkeletonMaskKeepsTheTransformsItLeavesOutAtTheirSceneValues)
{
    const struct
    {
        const char* name;
        // An empty list counts as no mask. Once there are entries, a path that is missing or has
        // weight 0 is left out, so naming just "Head", which the clip does not animate, stops both
        // limbs.
        std::vector<std::pair<const char*, float>> mask;
        bool armMoves, legMoves;
    } cases[] = {
        {"no mask: every value", {}, true, true},
        {"the arm only", {{"Arm", 1.0f}}, true, false},
        {"the arm at weight 0, the leg", {{"Arm", 0.0f}, {"Leg", 0.5f}}, false, true},
        {"neither", {{"Head", 1.0f}}, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip* clip = TransformClip({{"Arm", kBindPosition, {0, 0, 0}, {2, 0, 0}},
                                             {"Leg", kBindPosition, {0, 0, 0}, {0, 2, 0}}});
        Quarn::GameObject* go = NewObject("Character");
        Quarn::GameObject* arm = NewObject("Arm", go);
        Quarn::GameObject* leg = NewObject("Leg", go);
        // Values far from anything the curves produce, so a limb that is left out cannot be
        // mistaken for an animated one.
        TransformOf(arm).SetLocalPosition(Vector3f{5, 5, 5});
        TransformOf(leg).SetLocalPosition(Vector3f{7, 7, 7});
        Animator* animator = AddAnimator(go, ControllerWithIdleMasked(clip, c.mask));
        ASSERT_TRUE(animator->IsBound());
        ASSERT_EQ(animator->GetCurveBindings().GetTransformBindings().size(), 2u) << "both curves are bound";
        for (int frame = 0; frame < 60; ++frame)
            Frame(*animator);
        // After one second the arm stands at x 1 and the leg at y 1; a left-out one keeps where the scene had it.
        const Vector3f armAt = TransformOf(arm).GetLocalPosition(), legAt = TransformOf(leg).GetLocalPosition();
        if (c.armMoves)
            EXPECT_NEAR(armAt.x, 1.0f, 2e-3f);
        else
            EXPECT_TRUE(armAt == (Vector3f{5, 5, 5})) << armAt.x << " " << armAt.y << " " << armAt.z;
        if (c.legMoves)
            EXPECT_NEAR(legAt.y, 1.0f, 2e-3f);
        else
            EXPECT_TRUE(legAt == (Vector3f{7, 7, 7})) << legAt.x << " " << legAt.y << " " << legAt.z;
        DestroyObjectWithChecks(go, true);
        roots.clear();
    }
}

// With a rect transform among the bindings, every write is first compared with the current value,
// and only a real difference is stored and marked as pending. The test writes values by hand to
// see the marks, then lets whole frames run.
TEST_F(AnimatorBindingSetTest, WithARectTransformBoundAWriteEqualToTheCurrentValueMarksNothingChanged)
{
    AnimationClip* clip = TransformClip({{"Panel", kBindPosition, {0, 0, 0}, {2, 0, 0}},
                                         {"Panel", kBindEulerRotation, {0, 0, 0}, {0, 0, 90}},
                                         {"Panel", kBindScale, {1, 1, 1}, {2, 2, 2}},
                                         {"Arm", kBindPosition, {0, 0, 0}, {0, 2, 0}}});
    Quarn::GameObject* go = NewObject("Character");
    // Made directly because NewObject creates plain transforms. It is parented at once and so is
    // not listed in `roots`.
    Quarn::GameObject* panel = CreateGameObjectWithComponents("Panel", "RectTransform", nullptr);
    ASSERT_NE(panel, nullptr);
    TransformOf(panel).SetParent(&TransformOf(go));
    Quarn::GameObject* arm = NewObject("Arm", go);
    Animator* animator = AddAnimator(go, ControllerWithIdle(clip));
    ASSERT_TRUE(animator->IsBound());
    const AnimatorBindings& bindings = animator->GetCurveBindings();
    ASSERT_TRUE(bindings.HasRectTransform());
    ASSERT_EQ(bindings.GetTransformBindings().size(), 4u);
    Transform& root = TransformOf(go);

    gaitrix::memory::GaitrixAllocator heap(kMemTempAlloc);
    // A value array with the animator's own layout, so that single values can be changed and
    // written without evaluating a clip.
    gaitrix::ValueArray* values = gaitrix::CreateValueArray(bindings.GetValueConstant(), heap);
    ASSERT_NE(values, nullptr);
    // Finds the index of a target's value within the array of its kind. Asking for a rotation also
    // accepts a Euler binding, since both use a quaternion value. Finding none is reported as a
    // failure, and 0 is returned so the test can go on.
    auto slotOf = [&](const Transform& target, int32_t kind) {
        for (const AnimatorBoundProperty& bound : bindings.GetTransformBindings())
            if (bound.target == &target &&
                (bound.kind == kind || (kind == kAnimatorBoundRotation && bound.kind == kAnimatorBoundEulerRotation)))
                return bound.valueIndex;
        ADD_FAILURE() << "no binding of kind " << kind;
        return 0u;
    };

    // The scene's own values written back: nothing is marked, on the rect transform or beside it.
    root.FlushPendingChanges();
    gaitrix::CopyValueArray(*bindings.GetDefaults(), *values);
    bindings.WriteTransforms(*values);
    EXPECT_EQ(TransformOf(panel).GetPendingChanges(), 0);
    EXPECT_EQ(TransformOf(arm).GetPendingChanges(), 0);

    const struct
    {
        const char* name;
        Transform* target;
        int32_t kind;
        // Amount added to one component: 1e-6 stays within the tolerance and 0.5 is well beyond
        // it.
        float change;
        // The exact set of change marks expected; 0 means the write was skipped.
        uint8_t marked;
    } cases[] = {
        {"a position within the tolerance", &TransformOf(panel), kAnimatorBoundPosition, 1e-6f, 0},
        {"a moved position", &TransformOf(panel), kAnimatorBoundPosition, 0.5f, uint8_t(Quarn::kPositionChanged)},
        {"a rotation within the tolerance", &TransformOf(panel), kAnimatorBoundRotation, 1e-6f, 0},
        {"a turned rotation", &TransformOf(panel), kAnimatorBoundRotation, 0.5f, uint8_t(Quarn::kRotationChanged)},
        {"a scale within the tolerance", &TransformOf(panel), kAnimatorBoundScale, 1e-6f, 0},
        {"a grown scale", &TransformOf(panel), kAnimatorBoundScale, 0.5f, uint8_t(Quarn::kScaleChanged)},
        {"a moved plain transform beside it", &TransformOf(arm), kAnimatorBoundPosition, 0.5f,
         uint8_t(Quarn::kPositionChanged)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from the scene's own values.
        gaitrix::CopyValueArray(*bindings.GetDefaults(), *values);
        // Undoes the change of the previous case. This write can itself leave marks, so they are
        // flushed before the case begins.
        bindings.WriteTransforms(*values);
        root.FlushPendingChanges();
        const uint32_t slot = slotOf(*c.target, c.kind);
        const Vector3f positionBefore = c.target->GetLocalPosition(), scaleBefore = c.target->GetLocalScale();
        const Quaternionf rotationBefore = c.target->GetLocalRotation();
        // One component is changed per kind, x of a position, y of a scale and z of a rotation, so
        // a single mark is expected at most.
        if (c.kind == kAnimatorBoundPosition)
            values->m_PositionValues[slot].x += c.change;
        else if (c.kind == kAnimatorBoundScale)
            values->m_ScaleValues[slot].y += c.change;
        else
            values->m_QuaternionValues[slot].z += c.change;
        bindings.WriteTransforms(*values);
        EXPECT_EQ(c.target->GetPendingChanges(), c.marked);
        // Mark and value go together: an unmarked write must also leave the stored value
        // untouched, even by 1e-6.
        const bool stored = c.marked != 0;
        if (c.kind == kAnimatorBoundPosition)
            EXPECT_EQ(c.target->GetLocalPosition() != positionBefore, stored);
        else if (c.kind == kAnimatorBoundScale)
            EXPECT_EQ(c.target->GetLocalScale() != scaleBefore, stored);
        else
            EXPECT_EQ(!(c.target->GetLocalRotation() == rotationBefore), stored);
        root.FlushPendingChanges();
        EXPECT_EQ(c.target->GetPendingChanges(), 0) << "the walk from the root publishes the change";
    }
    // The array goes back to the allocator it was made from.
    gaitrix::DestroyValueArray(values, heap);

    // A frame's write pass publishes its own change-checked writes.
    for (int frame = 0; frame < 60; ++frame)
        Frame(*animator);
    // The frames sample the clip again, so nothing remains of the values written by hand above.
    EXPECT_NEAR(TransformOf(panel).GetLocalPosition().x, 1.0f, 2e-3f);
    EXPECT_NEAR(TransformOf(arm).GetLocalPosition().y, 1.0f, 2e-3f);
    EXPECT_EQ(TransformOf(panel).GetPendingChanges(), 0);
    EXPECT_EQ(TransformOf(arm).GetPendingChanges(), 0);
}

// A clip's binding set maps its curves by position. When a reload leaves the clip with fewer
// curves than the set was built for, the animator has to rebind and then leave the clip out, so
// nothing moves.
TEST_F(AnimatorBindingSetTest, AClipReloadedWithFewerCurvesIsNotSampledThroughTheSetsOldMaps)
{
    AnimationClip* clip = TransformClip({{"Hand", kBindPosition, {0, 0, 0}, {2, 1, 1}},
                                         {"Arm", kBindPosition, {0, 0, 0}, {2, 1, 1}}});
    Quarn::GameObject* go = NewObject("Character");
    Quarn::GameObject* hand = NewObject("Hand", go);
    Quarn::GameObject* arm = NewObject("Arm", go);
    Animator* animator = AddAnimator(go, ControllerWithIdle(clip));
    for (int frame = 0; frame < 30; ++frame)
        Frame(*animator);
    // Half a second at one unit a second. The arm must still be at this value at the end of the
    // test.
    EXPECT_NEAR(TransformOf(arm).GetLocalPosition().x, 0.5f, 2e-3f);

    // Reloaded with the hand's curves only: the animator hears of it through the controller (before, the
    // controller playable went on reading the freed compiled data), and the controller keeps its set, whose
    // maps name six curves: the clip animates nothing rather than be read through them.
    CompileTransformCurves(*clip, {{"Hand", kBindPosition, {0, 0, 0}, {2, 1, 1}}});
    clip->AwakeAfterLoad(0);
    EXPECT_FALSE(animator->IsBound()) << "the modified clip drops the bindings";
    // Taken after the reload, to be compared exactly once the animator has bound again and run for
    // another half second.
    const Vector3f handBefore = TransformOf(hand).GetLocalPosition();
    for (int frame = 0; frame < 30; ++frame)
        Frame(*animator);
    // No call here binds the animator; the frames themselves do it.
    EXPECT_TRUE(animator->IsBound());
    EXPECT_EQ(TransformOf(hand).GetLocalPosition().x, handBefore.x) << "the clip is not sampled through stale maps";
    // The arm's curve is gone, and losing it does not reset the arm: it stays where the last
    // sampled frame put it.
    EXPECT_NEAR(TransformOf(arm).GetLocalPosition().x, 0.5f, 2e-3f);
}

// Playing another playable replaces the controller for good. The animator then builds a binding
// set from the clips it finds in the graph instead of using the controller's.
TEST_F(AnimatorBindingSetTest, AGraphPlayingAnotherPlayableDropsTheControllerAndBindsItsClips)
{
    AnimationClip* clip = TransformClip({{"Hand", kBindPosition, {0, 0, 0}, {2, 0, 0}}});
    Quarn::GameObject* go = NewObject("Character");
    Quarn::GameObject* hand = NewObject("Hand", go);
    Animator* animator = AddAnimator(go, ControllerWithIdle(character->GetClips()[0]));
    ASSERT_NE(animator->GetControllerPlayable(), nullptr);
    Frame(*animator);

    // Kept in the fixture, not on the stack, because the animator's graph still refers to it when
    // the test returns.
    ownNode = std::make_unique<AnimationClipPlayable>(clip);
    AnimationClipPlayable* node = ownNode.get();
    animator->Play(node, nullptr);
    // The switch is checked after a frame has run, and that frame also advances the new clip by
    // one step.
    Frame(*animator);
    EXPECT_EQ(animator->GetRuntimeAnimatorController(), nullptr) << "the controller is dropped";
    EXPECT_EQ(animator->GetControllerPlayable(), nullptr);
    EXPECT_EQ(animator->GetRootPlayable(), node);
    ASSERT_TRUE(animator->IsBound());
    const ClipBindingSet* own = animator->GetBoundClipBindingSet();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->animationSet->clipCount, 1u) << "a set of the graph's one clip";
    EXPECT_EQ(own->transformCount, 1u);
    // Together with the frame above this makes 60 steps, or one second.
    for (int frame = 0; frame < 59; ++frame)
        Frame(*animator);
    // The tolerance is a little more than one frame's movement of 1/60, so a start one step early
    // or late still passes.
    EXPECT_NEAR(TransformOf(hand).GetLocalPosition().x, 1.0f, 2e-2f);
}

// An animator culled completely writes nothing while its renderer is out of view. When the
// renderer appears, the event itself must evaluate and write, without waiting for the next frame,
// provided that time is moving.
TEST_F(AnimatorBindingSetTest, ACulledAnimatorComingIntoViewIsEvaluatedAndWrittenInThatFrame)
{
    for (const float timeScale : {1.0f, 0.0f})
    {
        SCOPED_TRACE(timeScale);
        StartTime(timeScale);
        Quarn::GameObject* go = NewObject("Character");
        auto* renderer = static_cast<SpriteRenderer*>(
            Object::Produce(SpriteRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        go->AddComponentInternal(renderer);
        Animator* animator = AddAnimator(go, ControllerWithIdle(character->GetClips()[0]),
                                         [](Animator& a) { a.SetCullingMode(Animator::kCullCompletely); });
        // The animator listens to the one renderer on its object; the event sent below reaches it
        // that way.
        ASSERT_EQ(animator->GetRendererListeners().size(), 1u);
        for (int frame = 0; frame < 3; ++frame)
            Frame(*animator);
        EXPECT_FALSE(animator->IsVisible());
        EXPECT_EQ(renderer->GetSprite().GetInstanceID(), kInstanceIDNone) << "culled: nothing written";

        // The query has to answer true before the event is sent, so that both agree when the
        // animator reacts.
        VisibleRenderers() = {renderer->GetInstanceID()};
        Object::NotifyEventListeners(renderer, kObjectEventBecameVisible);
        EXPECT_TRUE(animator->IsVisible());
        // At time scale 1 the idle clip's first sprite is there at once. At 0 the renderer stays
        // empty and the evaluation remains pending.
        const InstanceID expected = timeScale != 0.0f ? character->GetSprites()[0]->GetInstanceID() : kInstanceIDNone;
        EXPECT_EQ(renderer->GetSprite().GetInstanceID(), expected) << "in the same frame only with time moving";
        EXPECT_TRUE(animator->IsEvaluationPending() == (timeScale == 0.0f));
        DestroyObjectWithChecks(roots.back(), true);
        roots.pop_back();
    }
}
// After a script has overwritten the animated properties, WriteDefaultValues must put back what
// the animator last wrote, and touch nothing it has not bound.
TEST_F(AnimatorBindingSetTest, WritingTheDefaultValuesPutsTheLastEvaluationBackIntoTheScene)
{
    const struct
    {
        const char* name;
        bool humanoid, sprite, controller;
        // Which properties return to the animator's values; the others must keep what the script
        // set. In the sprite case the idle clip is the character's, so neither limb is bound and
        // both stay moved.
        bool handBack, armBack, spriteBack;
    } cases[] = {
        {"transforms", false, false, true, true, true, false},
        {"a humanoid: its bone is the skeleton's, its other transforms go back", true, false, true, false, true, false},
        {"a sprite reference", false, true, true, false, false, true},
        {"unbound: nothing", false, false, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip* clip = TransformClip({{"Hand", kBindPosition, {0, 0, 0}, {2, 0, 0}},
                                             {"Arm", kBindPosition, {0, 0, 0}, {0, 2, 0}}});
        Quarn::GameObject* go = NewObject("Character");
        Quarn::GameObject* hand = NewObject("Hand", go);
        Quarn::GameObject* arm = NewObject("Arm", go);
        SpriteRenderer* renderer = nullptr;
        if (c.sprite)
        {
            renderer = static_cast<SpriteRenderer*>(
                Object::Produce(SpriteRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            go->AddComponentInternal(renderer);
        }
        // Without a controller nothing binds, which is the last case.
        AnimatorController* controller =
            !c.controller ? nullptr : ControllerWithIdle(c.sprite ? character->GetClips()[0] : clip);
        Avatar* rig = c.humanoid ? RigAvatar(true) : nullptr;
        Animator* animator = AddAnimator(go, controller, [&](Animator& a) {
            if (rig != nullptr)
                a.SetAvatar(rig);
        });
        EXPECT_EQ(animator->IsBound(), c.controller);
        for (int frame = 0; frame < 30; ++frame)
            Frame(*animator);
        // The animator's last output, kept to be compared exactly after the write-back.
        const Vector3f handWritten = TransformOf(hand).GetLocalPosition(), armWritten = TransformOf(arm).GetLocalPosition();
        const InstanceID shown = renderer != nullptr ? renderer->GetSprite().GetInstanceID() : kInstanceIDNone;
        if (c.controller && !c.sprite)
        {
            EXPECT_NEAR(armWritten.y, 0.5f, 2e-2f) << "the arm's curve was written";
        }
        if (c.sprite)
        {
            // If no sprite had been shown, an empty renderer would later pass for a restored one.
            ASSERT_NE(shown, kInstanceIDNone);
        }

        // A script moves everything after the write pass; the write-back restores what the animator wrote.
        const Vector3f moved{9, 9, 9};
        // 9 is out of reach of both curves, so a restored position and a moved one cannot be
        // confused.
        TransformOf(hand).SetLocalPosition(moved);
        TransformOf(arm).SetLocalPosition(moved);
        if (renderer != nullptr)
            renderer->SetSprite(PPtr<Sprite>());
        animator->WriteDefaultValues();
        const Vector3f handAt = TransformOf(hand).GetLocalPosition(), armAt = TransformOf(arm).GetLocalPosition();
        EXPECT_TRUE(handAt == (c.handBack ? handWritten : moved)) << handAt.x << " " << handAt.y;
        EXPECT_TRUE(armAt == (c.armBack ? armWritten : moved)) << armAt.x << " " << armAt.y;
        if (renderer != nullptr)
        {
            EXPECT_EQ(renderer->GetSprite().GetInstanceID(), c.spriteBack ? shown : kInstanceIDNone);
        }
        DestroyObjectWithChecks(go, true);
        roots.clear();
    }
}

// Event listener that counts how often an animator's bindings were cleared. `count` is the int
// given at registration, which must outlive the registration; other events are ignored.
void CountBindingsCleared(void* count, Object*, int32_t event)
{
    if (event == kObjectEventAnimatorBindingsCleared)
        ++*static_cast<int*>(count);
}

// Changing a graph's inputs with the plain connect calls marks the mixer, and the next frame
// rebinds once. Before the old bindings are dropped their last values go back to the scene, so a
// transform that is no longer animated ends at the animator's value and not at the script's.
TEST_F(AnimatorBindingSetTest, AClipAScriptConnectsRebindsTheGraphAfterTheLastValuesAreWrittenBack)
{
    AnimationClip* handClip = TransformClip({{"Hand", kBindPosition, {0, 0, 0}, {2, 0, 0}}});
    AnimationClip* armClip = TransformClip({{"Arm", kBindPosition, {0, 0, 0}, {0, 2, 0}}});
    Quarn::GameObject* go = NewObject("Character");
    Quarn::GameObject* hand = NewObject("Hand", go);
    Quarn::GameObject* arm = NewObject("Arm", go);
    Animator* animator = AddAnimator(go, nullptr);
    // The mixer and both clip nodes live on the stack, so the graph that plays them must be
    // released before this function returns.
    AnimationMixerPlayable mixer;
    AnimationClipPlayable handNode(handClip), armNode(armClip);
    ASSERT_TRUE(AnimationConnect(&handNode, &mixer, -1, -1));
    animator->Play(&mixer, nullptr);
    for (int frame = 0; frame < 30; ++frame)
        Frame(*animator);
    ASSERT_TRUE(animator->IsBound());
    ASSERT_EQ(animator->GetBoundClipBindingSet()->animationSet->clipCount, 1u);
    EXPECT_NEAR(TransformOf(hand).GetLocalPosition().x, 0.5f, 2e-2f);

    // The listener is added after the first binding, so only later rebinds are counted.
    int cleared = 0;
    ASSERT_TRUE(Object::AddEventListener(animator, &CountBindingsCleared, &cleared));
    Frame(*animator);
    EXPECT_EQ(cleared, 0) << "an unchanged tree keeps its bindings";

    // The script swaps the hand's clip for the arm's with the plain connects, then moves the hand.
    const Vector3f handWritten = TransformOf(hand).GetLocalPosition();
    // The arm's node takes over input 0. The graph still has exactly one clip, so the rebind has
    // to come from the mixer's mark and not from a changed number of clips.
    Playable::Disconnect(&mixer, 0);
    ASSERT_TRUE(Playable::Connect(&armNode, &mixer, 0, 0));
    EXPECT_TRUE(mixer.NeedsRebind());
    // Moved between the swap and the frame: if the rebind skipped the write-back, the hand would
    // stay at 9.
    TransformOf(hand).SetLocalPosition(Vector3f{9, 9, 9});
    Frame(*animator);
    EXPECT_EQ(cleared, 1) << "one rebind";
    EXPECT_FALSE(mixer.NeedsRebind());
    ASSERT_TRUE(animator->IsBound());
    const ClipBindingSet* set = animator->GetBoundClipBindingSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->animationSet->clipCount, 1u);
    ASSERT_EQ(animator->GetCurveBindings().GetTransformBindings().size(), 1u);
    // The hand's binding is gone and the arm's is the only one left.
    EXPECT_EQ(animator->GetCurveBindings().GetTransformBindings()[0].target, &TransformOf(arm));
    EXPECT_TRUE(TransformOf(hand).GetLocalPosition() == handWritten) << "the hand's last value was written back first";

    for (int frame = 0; frame < 30; ++frame)
        Frame(*animator);
    // Still one: the mark was cleared by the rebind, so the following frames do not bind again.
    EXPECT_EQ(cleared, 1);
    // About half a second at one unit a second brings the arm near 0.5; the loose bound checks
    // that it plays, not its exact time.
    EXPECT_GT(TransformOf(arm).GetLocalPosition().y, 0.25f) << "the new clip plays";
    EXPECT_TRUE(TransformOf(hand).GetLocalPosition() == handWritten);

    // Removed with the same function and pointer it was added with, before the animator is
    // destroyed, as destruction could otherwise still count into the local variable.
    Object::RemoveEventListener(animator, &CountBindingsCleared, &cleared);
    DestroyObjectWithChecks(go, true);
    roots.clear();
    // The released graph goes before the playables it played.
    GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
}

} // namespace animatorbindingsettests
