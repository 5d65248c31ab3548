// The animator's per-frame passes. The update pass evaluates every taking-part animator's tree into its
// output, then fires the animation events the step crossed, then applies root motion; the write pass writes
// the evaluated transforms, floats and references into the scene. Each step runs over the whole list before
// the next, and every step checks again that an animator is still bound: an event handler may have released
// it (by deactivating its game object, for example). Script code runs under the ban on immediate destruction.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Gaitrix/Blending/ValueArrayBlending.h"
#include "Runtime/Animation/Gaitrix/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerMemory.h"
#include "Runtime/Animation/Gaitrix/Sampling/ClipSampling.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/TimeManager.h"

namespace animatorupdate
{
/// The supported-messages bit of a script implementing OnAnimatorMove.
constexpr uint32_t kOnAnimatorMoveBit = 0x40;

/// Keeps immediate destruction forbidden for its lifetime and restores the previous ban.
struct DestroyBan
{
    DestroyBan() : previous(IsImmediateDestroyForbidden()) { SetImmediateDestroyForbidden(true); }
    ~DestroyBan() { SetImmediateDestroyForbidden(previous); }
    DestroyBan(const DestroyBan&) = delete;
    DestroyBan& operator=(const DestroyBan&) = delete;
    bool previous;
};

/// Values no node wrote keep their defaults (the scene's).
void FillUnwritten(const gaitrix::ValueArray& defaults, const gaitrix::ValueArrayMask& written, gaitrix::ValueArray& values)
{
    for (uint32_t i = 0; i < values.m_FloatCount && i < defaults.m_FloatCount; ++i)
        if (written.m_FloatValues[i] == 0)
            values.m_FloatValues[i] = defaults.m_FloatValues[i];
    for (uint32_t i = 0; i < values.m_IntCount && i < defaults.m_IntCount; ++i)
        if (written.m_IntValues[i] == 0)
            values.m_IntValues[i] = defaults.m_IntValues[i];
    for (uint32_t i = 0; i < values.m_PositionCount && i < defaults.m_PositionCount; ++i)
        if (written.m_PositionValues[i] == 0)
            values.m_PositionValues[i] = defaults.m_PositionValues[i];
    for (uint32_t i = 0; i < values.m_QuaternionCount && i < defaults.m_QuaternionCount; ++i)
        if (written.m_QuaternionValues[i] == 0)
            values.m_QuaternionValues[i] = defaults.m_QuaternionValues[i];
    for (uint32_t i = 0; i < values.m_ScaleCount && i < defaults.m_ScaleCount; ++i)
        if (written.m_ScaleValues[i] == 0)
            values.m_ScaleValues[i] = defaults.m_ScaleValues[i];
}

Animator* AnimatorOf(const GraphEvaluationItem& item)
{
    // The class registry answers for the common case without a walk of the type information.
    if (item.player != nullptr && IsDerivedFromClassID(item.player->GetClassID(), Animator::kClassID))
        return static_cast<Animator*>(item.player);
    return dynamic_cast<Animator*>(item.player);
}
} // namespace animatorupdate

void Animator::GetPhaseCallbacks(dynamic_array<DirectorPhaseCallback>& callbacks)
{
    const bool physics = m_UpdateMode == kUpdateAnimatePhysics;
    callbacks.push_back(
        DirectorPhaseCallback{&Animator::UpdatePassCallback, physics ? kDirectorPhaseFixedUpdate : kDirectorPhaseAnimation});
    callbacks.push_back(DirectorPhaseCallback{&Animator::WritePassCallback,
                                              physics ? kDirectorPhaseAfterPhysics : kDirectorPhaseAfterAnimation});
}

void Animator::UpdatePassCallback(dynamic_array<GraphEvaluationItem>& items)
{
    ProcessAnimators(items, true, false, false);
}

void Animator::WritePassCallback(dynamic_array<GraphEvaluationItem>& items)
{
    ProcessAnimators(items, false, true, false);
}

bool Animator::CanDeferSampling() const
{
    return m_CullingMode == kCullUpdateTransforms && !m_Visible && !m_Evaluation.hasRootMotion &&
           !m_Evaluation.isHumanoid && m_Evaluation.avatar == nullptr && m_ControllerValueBindings == nullptr &&
           !m_CurveBindings.HasRootTransformCurves(m_ApplyRootMotion);
}

void Animator::Evaluate(float delta)
{
    m_DeltaPosition = Vector3f();
    m_Velocity = Vector3f();
    m_AngularVelocity = Vector3f();
    auto* tree = m_RootTree;
    if (tree == nullptr || m_Output.values == nullptr || m_Evaluation.defaults == nullptr)
        return;
    if (CanDeferSampling())
    {
        // The state machines ran and the clips' times moved: the events are collected from those; the
        // curves wait for a write that needs them.
        tree->PrepareEvaluation(m_Evaluation, nullptr);
        m_SamplingDeferred = true;
    }
    else
        EvaluateTree(delta);

    m_PendingEvents.clear();
    tree->CollectEventClips(m_PendingEvents, 1.0f);
}

void Animator::EvaluateTree(float delta)
{
    m_SamplingDeferred = false;
    auto* tree = m_RootTree;
    if (tree == nullptr || m_Output.values == nullptr || m_Evaluation.defaults == nullptr)
        return;
    const AnimationEvaluationConstant& constant = m_Evaluation;
    // The state machines may have made clip nodes since the last pass: the preparation gives each its
    // sampling memory once.
    tree->PrepareEvaluation(constant, nullptr);
    ResetAnimationOutput(m_Output);
    AnimationEvaluationInput input;
    input.deltaTime = delta;
    input.linearVelocityBlending = m_LinearVelocityBlending;
    input.controllerFlags = ControllerOutputFlags();
    tree->Evaluate(constant, input, m_Output);
    animatorupdate::FillUnwritten(*constant.defaults, *m_Output.written, *m_Output.values);
    FinishAnimationOutput(constant, input, m_Output);
    EvaluateAvatar();
    ComputeWorldRootMotion();
}

void Animator::SampleDeferred()
{
    if (m_SamplingDeferred && m_Bound)
        EvaluateTree(m_InputDelta);
}

void Animator::FireAnimationEvents()
{
    if (m_PendingEvents.empty())
        return;
    // Handlers may release the bindings (which empties the list) or add to it: work on the swapped-out list.
    std::vector<AnimationEventClip> nested;
    const bool own = !m_FiringEventsInUse;
    std::vector<AnimationEventClip>& pending = own ? m_FiringEvents : nested;
    pending.swap(m_PendingEvents);
    m_FiringEventsInUse = true;
    for (AnimationEventClip& record : pending)
    {
        if (!m_Bound || m_RootPlayable == nullptr)
            break;
        record.clip->FireAnimationEvents(*this, &record.state, &record.info, record.reverse, record.from, record.to);
    }
    pending.clear();
    if (own)
        m_FiringEventsInUse = false;
}

void Animator::ApplyRootMotion()
{
    m_InRootMotion = true;
    bool handled = false;
    Quarn::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && (go->GetSupportedMessageMask() & animatorupdate::kOnAnimatorMoveBit) != 0)
    {
        animatorupdate::DestroyBan ban;
        MessageArgument none;
        go->SendNativeMessage(kOnAnimatorMove, none);
        handled = true;
    }
    // A behaviour's OnStateMove that ran takes the place of the built-in root motion.
    if (m_Bound && SendStateMachineMessages(kStateMessageOfMove))
        handled = true;
    if (!handled && m_Bound)
    {
        if (m_ApplyRootMotion)
            ApplyBuiltinRootMotion();
        if (m_Output.values != nullptr && m_CurveBindings.HasRootTransformCurves(m_ApplyRootMotion))
        {
            m_CurveBindings.WriteRootTransform(*m_Output.values, m_ApplyRootMotion);
            if (Transform* root = m_CurveBindings.GetRoot())
                root->FlushPendingChanges();
        }
    }
    // The next step starts from wherever the transform ended.
    if (m_Bound && m_CurveBindings.GetRoot() != nullptr)
        m_CurveBindings.GetRoot()->GetPositionAndRotation(m_RootPosition, m_RootRotation);
    m_InRootMotion = false;
}

void Animator::MarkControllersStarted()
{
    for (AnimatorControllerPlayable* playable : ControllerPlayables())
        if (gaitrix::ControllerMemory* memory = playable->GetControllerMemory();
            memory != nullptr && playable->GetController() != nullptr && memory->m_FirstEval == 1)
            memory->m_FirstEval = 2;
}

void Animator::ApplyBuiltinRootMotion()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    Transform* root = m_CurveBindings.GetRoot();
    if (go == nullptr || root == nullptr)
        return;
    AnimatorMoveBuiltinRecord record;
    record.deltaPosition = m_DeltaPosition;
    const float length = Magnitude(m_RootRotation);
    record.rotation = m_Bound && length > 1e-6f ? m_RootRotation / length : Quaternionf();
    record.gravityWeight = m_Bound ? m_Output.rootMotion.gravityWeight : 0.0f;
    MessageArgument argument = MessageArgument::FromPointer(&record, kOnAnimatorMoveBuiltin.parameterKind);
    go->SendNativeMessage(kOnAnimatorMoveBuiltin, argument);
    if (record.handled)
        return;
    // A still layout element keeps the place its layout gave it.
    if (m_CurveBindings.HasRectTransform() && m_Velocity == Vector3f() && m_AngularVelocity == Vector3f())
        return;
    root->SetPositionAndRotation(m_RootPosition, record.rotation);
}

void Animator::WritePose()
{
    if (!m_NeedsPoseWrite)
        return;
    m_NeedsPoseWrite = false;
    if (m_Output.values == nullptr)
        return;
    if (m_HasTransformHierarchy)
    {
        // A humanoid's skeleton first (below its root), then the bound transforms.
        WriteHumanPose();
        m_CurveBindings.WriteTransforms(*m_Output.values);
    }
    else if (ComputeSkeletonPose())
    {
        WriteExposedTransforms();
        m_PoseWritten = true;
    }
}

void Animator::WriteValues()
{
    if (m_Output.values == nullptr)
        return;
    m_CurveBindings.WriteFloats(*m_Output.values);
    if (m_Bound && m_Output.values != nullptr)
        m_CurveBindings.WriteReferences(*m_Output.values);
}

void Animator::ProcessAnimators(dynamic_array<GraphEvaluationItem>& items, bool doUpdate, bool doWrite, bool forced)
{
    using animatorupdate::AnimatorOf;
    float passDelta = 0.0f;
    if (!items.empty() && items[0].graph != nullptr)
    {
        const FrameData& frame = items[0].graph->GetFrameData();
        passDelta = float(frame.time - frame.previousTime);
    }
    const TimeManager* time = GetTimeManager();
    const float unscaledDelta = time != nullptr ? float(time->GetUnscaledDeltaTime()) : passDelta;

    // The director's list may change under a handler (a destroyed animator leaves it): each step walks its
    // own list of the animators that take part, made once. The thread's list keeps its storage from pass to
    // pass; a pass run from inside another (a handler updating an animator) takes a list of its own.
    thread_local std::vector<Animator*> passList;
    thread_local bool passListInUse = false;
    std::vector<Animator*> nestedList;
    const bool ownList = !passListInUse;
    std::vector<Animator*>& animators = ownList ? passList : nestedList;
    passListInUse = true;
    animators.clear();
    animators.reserve(items.size());
    if (doUpdate)
    {
        for (const GraphEvaluationItem& item : items)
        {
            Animator* animator = AnimatorOf(item);
            if (animator == nullptr || item.root == nullptr)
                continue;
            animator->AdoptRootPlayable(item.root);
            if ((animator->GetEnabled() || forced) && animator->EnsureBound() &&
                (animator->m_CullingMode != kCullCompletely || animator->m_EvaluationPending || animator->m_Visible))
                animators.push_back(animator);
        }
        for (Animator* animator : animators)
        {
            animator->m_InputDelta = animator->m_UpdateMode == kUpdateUnscaledTime ? unscaledDelta : passDelta;
            animator->m_PoseWritten = false;
            // Outside the director's phase nothing prepared the frame: the controller starts (as its first
            // prepared frame would start it, or at once for a disabled animator) and its state machines
            // advance here.
            AnimatorControllerPlayable* playable = animator->m_ControllerPlayable;
            if (forced && playable != nullptr && playable->IsValid() && playable->GetController() != nullptr)
            {
                gaitrix::ControllerMemory* memory = playable->GetControllerMemory();
                if (memory->m_FirstEval == 0 && (animator->m_InputDelta != 0.0f || !animator->GetEnabled()))
                    memory->m_FirstEval = 1;
                playable->EvaluateStateMachines(animator->m_InputDelta);
            }
        }
        for (Animator* animator : animators)
            if (animator->m_Bound)
                animator->Evaluate(animator->m_InputDelta);
        {
            animatorupdate::DestroyBan ban;
            for (Animator* animator : animators)
                if (animator->m_Bound)
                {
                    animator->FireAnimationEvents();
                    if (animator->m_Bound)
                        animator->SendStateMachineMessages(kStateMessagesOfUpdate);
                }
        }
        for (Animator* animator : animators)
            if (animator->m_Bound)
            {
                animator->ApplyRootMotion();
                animator->MarkControllersStarted();
            }
    }
    if (doWrite)
    {
        animators.clear();
        for (const GraphEvaluationItem& item : items)
        {
            Animator* animator = AnimatorOf(item);
            if (animator != nullptr && (animator->GetEnabled() || forced) && animator->EnsureBound() &&
                animator->m_Visible)
                animators.push_back(animator);
        }
        for (Animator* animator : animators)
            animator->SampleDeferred();
        WritePoses(animators);
        animatorupdate::DestroyBan ban;
        for (Animator* animator : animators)
        {
            Quarn::GameObject* go = animator->GetGameObjectPtr();
            if (go == nullptr || !go->IsActive() || !animator->m_Bound)
                continue;
            animator->WriteValues();
            // The change-checked writes of the pose wait in their transforms' pending changes until here.
            if (Transform* root = animator->m_CurveBindings.GetRoot();
                root != nullptr && (animator->m_HasTransformHierarchy || animator->UsableAvatarConstant() != nullptr))
                root->FlushPendingChanges();
            if (passDelta != 0.0f)
                animator->m_EvaluationPending = false;
        }
    }
    animators.clear();
    if (ownList)
        passListInUse = false;
}
