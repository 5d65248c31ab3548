// Animator: the component that plays an animator controller on its game object through a director graph
// whose root is the controller playable it owns. It binds lazily (on load, on first use after an asset it
// depends on changed, after reactivation), hands parameter operations and state queries to the controller
// playables of its graph and carries the playback speed into their evaluation.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Core/CurveBindings/AnimatorBindings.h"
#include "Runtime/Animation/Core/CurveBindings/AvatarTransformBindings.h"
#include "Runtime/Animation/Core/Controller/RuntimeAnimatorController.h"
#include "Runtime/Animation/Director/DirectorPlayer.h"
#include "Runtime/Core/Blobs/BlobAllocator.h"
#include "Runtime/Animation/Playables/AnimationEvaluation.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Animation/Playables/AnimatorStateInfo.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Messages/AnimatorMoveRecord.h"
#include "Runtime/Objects/Registry/PPtr.h"

class AnimationClip;
class AnimatorControllerPlayable;
struct ControllerValueBindings;
struct ClipBindingSet;
namespace gaitrix
{
struct AvatarInput;
struct AvatarMemory;
struct AvatarWorkspace;
struct AvatarOutput;
struct SkeletonMatrixPose;
} // namespace gaitrix

/// The status bit of an animator without a root playable or controller playable.
constexpr int32_t kParameterNoControllerPlayable = 64;

class Animator : public DirectorPlayer
{
    QUARN_DECLARE_CLASS(Animator, DirectorPlayer)

public:
    static constexpr int32_t kVersion = 3;
    /// Meta flags of the four serialized switches.
    static constexpr uint32_t kSwitchMetaFlags = 0x800000;

    enum CullingMode : int32_t
    {
        kCullAlwaysAnimate = 0,
        kCullUpdateTransforms = 1,
        kCullCompletely = 2,
    };
    enum UpdateMode : int32_t
    {
        kUpdateNormal = 0,
        kUpdateAnimatePhysics = 1,
        kUpdateUnscaledTime = 2,
    };

    Animator(MemoryLabel label, ObjectCreationMode mode);
    ~Animator() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// Releases the bindings and destroys the owned controller playable, then leaves the director.
    void ReleaseBeforeDestroy() override;
    /// Joins the managers, forgets the root playable and binds.
    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override {}
    /// Culling mode 0, update mode 0, no root motion, a transform hierarchy; the other switches stay.
    void Reset() override;
    /// Leaves the managers, then releases the bindings.
    void Deactivate(int32_t mode) override;
    void FixedUpdate() override {}
    /// Binds when not bound (which plays), else plays the owned controller playable when there is one.
    void RegisterWithManager() override;
    /// Stops the graph.
    void UnregisterFromManager() override;
    /// 2 (unscaled) in the unscaled update mode, else 1.
    int32_t GetTimeUpdateMode() const override;
    /// The graph's phase: the first fixed-step phase when animating physics, else the animation phase.
    void ApplyUpdatePhase() override;
    /// The update pass in the graph's phase (0 or 3) and the write pass after it (1 or 4).
    void GetPhaseCallbacks(dynamic_array<DirectorPhaseCallback>& callbacks) override;
    /// The director saw the graph's tree change: OnGraphChanged.
    void OnGraphTopologyChanged(FrameData& frame, Playable* root, int32_t outputPort) override;

    static void UpdatePassCallback(dynamic_array<GraphEvaluationItem>& items);
    static void WritePassCallback(dynamic_array<GraphEvaluationItem>& items);
    /// The passes over the animators of one phase list: all evaluations, then all events, then all root
    /// motion; all pose writes, then all value writes. `forced` lets disabled animators take part.
    static void ProcessAnimators(dynamic_array<GraphEvaluationItem>& items, bool doUpdate, bool doWrite, bool forced);

    /// Drops the bindings and rebinds to the avatar, controller and game object; does nothing while the game
    /// object is absent or inactive.
    void Bind();
    /// Frees what binding made; the owned controller playable forgets its controller.
    void ReleaseBindings();
    /// Binds when not bound, then hands the speed to the owned controller playable; whether bound.
    bool EnsureBound();
    /// The bound tree changed. A tree with a node connected outside the animation connects (a script's
    /// playable) rebinds its clips after the last values are written back; an unbound animator binds; then
    /// every node of the tree gets its evaluation memory. Nothing while the owned controller playable has no
    /// controller or no root playable is bound.
    void OnGraphChanged();
    /// The last evaluation's values back into the scene: floats and references, a humanoid's skeleton, then
    /// the transforms. Nothing without curve bindings.
    void WriteDefaultValues();
    /// Takes the playable the graph plays as the root playable. When it replaces the owned controller
    /// playable, the controller is dropped: the bindings are released and the owned playable destroyed.
    void AdoptRootPlayable(Playable* playable);
    bool IsBound() const { return m_Bound; }
    /// The game object's transform moved (mask bits 1 position, 2 rotation, 8 scale): while bound, the root
    /// pose takes its world position, rotation and lossy scale, so that the next step starts from there.
    void OnTransformChanged(uint32_t mask);

    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    /// The avatar, or null.
    Avatar* GetAvatar() const;
    void SetAvatar(Avatar* avatar);
    /// Binds when not bound, then the avatar's constant, or null without a usable avatar.
    const gaitrix::AvatarConstant* GetBoundAvatarConstant();

    /// The CRC-32 of the name's UTF-8 bytes as scripts see it; 0 for null.
    static int32_t StringToHash(const char* name);
    /// Whether the controller playable the animator binds from its next bind on holds its states flat (the
    /// default) or as playable graph nodes; both write the same values, which is what comparing them shows.
    void SetFlatControllerTree(bool flat) { m_FlatControllerTree = flat; }
    bool GetFlatControllerTree() const { return m_FlatControllerTree; }

    int32_t SetFloat(uint32_t id, float value);
    int32_t SetBool(uint32_t id, bool value);
    int32_t SetInteger(uint32_t id, int32_t value);
    int32_t GetFloat(uint32_t id, float& value);
    int32_t SetTrigger(uint32_t id);
    int32_t ResetTrigger(uint32_t id);
    /// `which`: 0 the current state, 1 the next state, 2 the exit state. False (the record untouched) when no
    /// controller playable reports the layer.
    bool GetAnimatorStateInfo(int32_t layer, int32_t which, AnimatorStateInfo& info);

    /// Stores the playback speed; a negative or NaN speed is stored as 0.
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }

    int32_t GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int32_t mode) { m_CullingMode = mode; }
    int32_t GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int32_t mode);
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetLinearVelocityBlending() const { return m_LinearVelocityBlending; }
    void SetLinearVelocityBlending(bool linear) { m_LinearVelocityBlending = linear; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    void SetHasTransformHierarchy(bool has) { m_HasTransformHierarchy = has; }
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }
    void SetAllowConstantClipSamplingOptimization(bool allow) { m_AllowConstantClipSamplingOptimization = allow; }

    /// Whether the avatar in use has a human description.
    bool IsHumanoid() const;
    /// The IK step of one layer: "OnAnimatorIK" with the layer to the game object's scripts that implement
    /// it, then the behaviours' IK messages, under the ban on immediate destruction.
    void SendAnimatorIK(int32_t layer);
    /// Whether the IK step is running.
    bool IsInIK() const { return m_InIK; }

    /// Sends the pending state messages of `mask` (1 enter, 2 exit, 4 update, 8 move, 16 IK) to the behaviours
    /// of the states of every controller playable; true when a behaviour method ran without an exception.
    bool SendStateMachineMessages(uint32_t mask);
    /// The masks of the update pass's messages (enter, exit, update) and of the root-motion step (move).
    static constexpr uint32_t kStateMessagesOfUpdate = 7;
    static constexpr uint32_t kStateMessageOfMove = 8;

    // Culling by the visibility of the renderers under the animator.
    /// Rewatches the first renderer of every game object of the hierarchy; with culling mode 0 the animator
    /// counts as visible and watches nothing. Does nothing while the game object is absent or inactive.
    void RefreshRendererVisibility();
    /// The listener added to each watched renderer: visible (0), invisible (1), going away (2).
    static void OnRendererEvent(void* animator, Object* renderer, int32_t event);
    /// Stores the flag; an animator that comes into view with a frame to play is bound at once.
    void SetVisible(bool visible);
    /// Whether a watched renderer is in the scene and visible; false when none is watched.
    bool AnyRendererVisible() const;
    /// Stops watching every renderer of the list and empties it.
    void RemoveRendererListeners();
    bool IsVisible() const { return m_Visible; }
    const dynamic_array<InstanceID>& GetRendererListeners() const { return m_RendererListeners; }

    /// The curves of the bound clips and what they write, and the last evaluation's values (null unbound).
    const AnimatorBindings& GetCurveBindings() const { return m_CurveBindings; }
    /// The skeleton's transforms (with a hierarchy) or the exposed transforms (without one).
    const AvatarTransformBindings& GetAvatarBindings() const { return m_AvatarBindings; }
    /// What the tree evaluates with: all zero while unbound.
    const AnimationEvaluationConstant& GetEvaluationConstant() const { return m_Evaluation; }
    /// The clip binding set the bindings were made from: the controller's, or the animator's own.
    const ClipBindingSet* GetBoundClipBindingSet() const { return m_BoundSet; }
    const gaitrix::ValueArray* GetEvaluatedValues() const { return m_Output.values; }
    /// Set until a write pass with a non-zero delta has written an evaluation.
    bool IsEvaluationPending() const { return m_EvaluationPending; }
    /// The world-space root motion of the last evaluation: its step, velocity and angular velocity.
    const Vector3f& GetDeltaPosition() const { return m_DeltaPosition; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    const Vector3f& GetAngularVelocity() const { return m_AngularVelocity; }
    /// The root pose's position and rotation: where the root motion has brought the transform.
    const Vector3f& GetRootPosition() const { return m_RootPosition; }
    const Quaternionf& GetRootRotation() const { return m_RootRotation; }
    /// The last evaluation's root motion in the root's own space, with its delta time and gravity weight.
    const AnimationRootMotion& GetRootMotion() const { return m_Output.rootMotion; }

    /// Without a transform hierarchy, the skeleton's global pose for skinning: the pose the write pass made
    /// when it wrote this frame (`temporary` null), else one made from the avatar's default pose into
    /// `temporary`, which the caller hands to FreeSkinningPose. Null without a skeleton pose.
    const gaitrix::SkeletonMatrixPose* GetSkinningPose(gaitrix::SkeletonMatrixPose*& temporary) const;
    static void FreeSkinningPose(gaitrix::SkeletonMatrixPose* temporary);
    /// Whether the runtime core's avatar records exist (they do for every bound animator).
    bool HasAvatarRecords() const { return m_AvatarInput != nullptr; }
    /// The constant the avatar records were made for: the avatar's, or the records' own default one.
    const gaitrix::AvatarConstant* GetRecordsAvatarConstant() const;
    /// Whether the write pass wrote the skeleton pose since the last update pass began.
    bool IsPoseWritten() const { return m_PoseWritten; }

    /// The objects whose values a custom binding overrides beside their stored ones (renderers' material
    /// values), collected at bind; dropped when the animator is deactivated.
    struct BoundObject
    {
        InstanceID object;
        const IAnimationBinding* binding;
    };
    const std::vector<BoundObject>& GetBoundObjects() const { return m_BoundObjects; }

    /// The owned controller playable, or null.
    AnimatorControllerPlayable* GetControllerPlayable() const { return m_ControllerPlayable; }
    /// The playable the graph plays, or null.
    Playable* GetRootPlayable() const { return m_RootPlayable; }
    /// The controller playables of the bound graph, in the tree's walk order; collected when empty.
    const dynamic_array<AnimatorControllerPlayable*>& ControllerPlayables();

private:
    void DestroyControllerPlayable();
    /// Sets the root playable and its animation node.
    void SetRootPlayable(Playable* playable);
    /// Gives the owned controller playable the controller (playing it when `play` and the behaviour is active
    /// and enabled), then binds the curves of the root playable's tree.
    void BindController(bool play);
    /// The curve bindings and the controller playables rebuilt over the changed tree; the avatar stays linked.
    void RebindChangedGraph();
    /// Tells the listeners, then drops the curve bindings, the controller playables' behaviours and
    /// controller, and the controller link: the animator is unbound (the avatar link is the caller's).
    void ReleaseControllerAndCurveBindings();
    /// Binds the controller's clip binding set (or, without a controller, a set of the graph's clips) below
    /// the transform or through the avatar's skeleton, and reads the scene's values as the defaults; false
    /// (nothing kept) without a set or when memory runs out.
    bool CreateCurveBindings();
    void ReleaseCurveBindings();
    /// The custom-bound objects of the float bindings, each once per run of bindings on it.
    void CollectBoundObjectIDs();
    /// Every bound object that still lives drops the values its binding overrides; the list is emptied.
    void DropRendererPropertySheets();
    /// The evaluation constant from the curve bindings, the set and the avatar.
    void FillEvaluationConstant();
    /// The avatar's constant when it has one that passed its checks, else null.
    const gaitrix::AvatarConstant* UsableAvatarConstant() const;
    /// Without a transform hierarchy: the skeleton pose from the output's values, written into the exposed
    /// transforms.
    void WriteExposedTransforms();
    /// The tree evaluated by `delta` into the output, then the clips whose events the step crossed. Culled
    /// in mode 1 with nothing that reads the output before it is written (see `CanDeferSampling`), the
    /// curves are not sampled: the output is stale until `SampleDeferred`.
    void Evaluate(float delta);
    /// The sampling part of `Evaluate`: the tree into the output, the avatar, the world root motion.
    void EvaluateTree(float delta);
    /// Whether this update's curves may wait for the write pass: culling mode 1 while no renderer is seen,
    /// and neither root motion, an avatar, curves on the root transform nor curves driving parameters read
    /// the sampled values in the update pass.
    bool CanDeferSampling() const;
    /// Samples what the culled updates left unsampled (once, by the last update's step) before a write.
    void SampleDeferred();
    void FireAnimationEvents();
    /// The controller's output flags of its last state machine evaluation; false without a controller.
    bool ControllerOutputFlags() const;
    /// The finished root motion in world space, integrated into the root pose.
    void ComputeWorldRootMotion();
    void ApplyRootMotion();
    void ApplyBuiltinRootMotion();
    /// After the first update pass of a started controller, its behaviours' states are updated, not entered.
    void MarkControllersStarted();
    /// The output's transform values into the bound transforms.
    void WritePose();
    /// The output's floats and references into their bound properties.
    void WriteValues();
    /// The write pass's pose steps over its writers: the humanoids' IK layers, then every pose.
    static void WritePoses(std::span<Animator* const> writers);
    /// The runtime core's avatar records for the avatar constant in use (without one, for an empty default
    /// constant the records own), and their release (which keeps whether the humanoid steps reported the
    /// avatar).
    void CreateAvatarRecords(const gaitrix::AvatarConstant* avatar);
    void DestroyAvatarRecords();
    /// The core's avatar steps: after the tree's evaluation, before the IK (single pose when the controller
    /// has at most one layer), the IK solve when the pose needs it, and the human skeleton's write.
    void EvaluateAvatar();
    void PrepareHumanPose();
    void SolveHumanIK();
    void WriteHumanPose();
    /// Without a transform hierarchy: the skeleton's global pose from the output's values into the workspace.
    bool ComputeSkeletonPose();
    /// Whether a controller playable of the animator marks `layer` for the IK pass.
    bool NeedsIKOnLayer(int32_t layer);


    PPtr<Avatar> m_Avatar;
    /// Linked to the avatar's dependents while bound.
    DependentList m_AvatarNode{this};
    PPtr<RuntimeAnimatorController> m_Controller;
    /// Linked to the controller's dependents while bound.
    DependentList m_ControllerNode{this};
    int32_t m_CullingMode = kCullAlwaysAnimate;
    int32_t m_UpdateMode = kUpdateNormal;
    bool m_FlatControllerTree = true;
    bool m_ApplyRootMotion = false;
    bool m_LinearVelocityBlending = false;
    bool m_HasTransformHierarchy = true;
    bool m_AllowConstantClipSamplingOptimization = true;

    float m_Speed = 1.0f;
    bool m_Bound = false;
    gaitrix::memory::GaitrixAllocator m_Allocator;
    AnimatorControllerPlayable* m_ControllerPlayable = nullptr;
    /// Written only through `SetRootPlayable`, with `m_RootTree`.
    Playable* m_RootPlayable = nullptr;
    /// The root playable as an animation node, found once when it is set; null when it is none (or no root).
    AnimationPlayable* m_RootTree = nullptr;
    dynamic_array<AnimatorControllerPlayable*> m_ControllerPlayables;
    bool m_Visible = false;
    dynamic_array<InstanceID> m_RendererListeners;

    /// The set the bindings use, and the one the animator built itself without a controller.
    const ClipBindingSet* m_BoundSet = nullptr;
    ClipBindingSet* m_OwnSet = nullptr;
    AvatarTransformBindings m_AvatarBindings;
    AnimatorBindings m_CurveBindings;
    AnimationEvaluationConstant m_Evaluation;
    AnimationOutput m_Output;
    std::vector<AnimationEventClip> m_PendingEvents;
    /// The events being fired, swapped out of the pending ones so that both keep their storage; in use
    /// while a firing runs (a nested one works on a list of its own).
    std::vector<AnimationEventClip> m_FiringEvents;
    bool m_FiringEventsInUse = false;
    /// The controller parameters the bound set's curves drive; null without any.
    ControllerValueBindings* m_ControllerValueBindings = nullptr;
    std::vector<BoundObject> m_BoundObjects;
    float m_InputDelta = 0.0f;
    bool m_EvaluationPending = true;
    /// Set by an update that did not sample (culled); the next write samples first.
    bool m_SamplingDeferred = false;
    bool m_InRootMotion = false;
    bool m_InIK = false;
    /// The core's records while an avatar constant is in use (null otherwise).
    gaitrix::AvatarInput* m_AvatarInput = nullptr;
    /// The empty constant the records are made for without an avatar, freed with them.
    gaitrix::AvatarConstant* m_DefaultAvatar = nullptr;
    gaitrix::AvatarMemory* m_AvatarMemory = nullptr;
    gaitrix::AvatarWorkspace* m_AvatarWorkspace = nullptr;
    gaitrix::AvatarOutput* m_AvatarOutput = nullptr;
    /// The humanoid steps report an avatar they do not evaluate once per animator, across rebinds.
    bool m_HumanoidReported = false;
    /// The root pose's flag: the skeleton pose was written since the update pass began.
    bool m_PoseWritten = false;
    /// The write pass's workspace: the IK pass wanted, the pose needing its IK solve and its write.
    bool m_IKPass = false;
    bool m_NeedsIKSolve = false;
    bool m_NeedsPoseWrite = false;
    Vector3f m_DeltaPosition;
    Vector3f m_Velocity;
    Vector3f m_AngularVelocity;
    /// The root pose: the transform's world position, rotation and lossy scale as the animator last knew them.
    Vector3f m_RootPosition;
    Quaternionf m_RootRotation;
    Vector3f m_RootScale{1.0f, 1.0f, 1.0f};
};

/// Whether a renderer is registered in the scene's renderer list and its culling flag is on; the renderers'
/// library answers it, installed by the program's drivers. Without it no renderer counts as visible.
using AnimatorRendererVisibilityQuery = bool (*)(Object* renderer);
void SetAnimatorRendererVisibilityQuery(AnimatorRendererVisibilityQuery query);

/// The animator's class initialisation: its native message handlers and the hooks it installs below.
void InitializeAnimatorClass();
/// The animator library's class list, called by the class driver.
void RegisterAnimatorClasses();
