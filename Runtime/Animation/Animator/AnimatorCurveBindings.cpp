// The animator's curve bindings: the clip binding set of its controller (or, without a controller, one made
// from the clips of its graph) bound to the scene below it, the output it evaluates into and the evaluation
// constant the tree samples with.
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Core/CurveBindings/ClipBindingSet.h"
#include "Runtime/Animation/Core/CurveBindings/ControllerValueBindings.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Gaitrix/Blending/ValueArrayBlending.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/Records/AnimationSet.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"

// Binds the animator's clips to the scene and takes the binding down again. CreateCurveBindings
// picks a binding set, creates the curve bindings and the output from it, and then fills the state
// derived from them. FillEvaluationConstant gathers pointers into the set, the bindings and the
// avatar, so its result must not outlive them. ReleaseCurveBindings clears those users before it
// releases what they point to, and also cleans up after a failed creation. The avatar may be null
// throughout.
const gaitrix::AvatarConstant* Animator::UsableAvatarConstant() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
}

bool Animator::CreateCurveBindings()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    auto* root = go != nullptr ? static_cast<Transform*>(go->FindTransform()) : nullptr;
    auto* tree = m_RootTree;
    // Tested before anything is created, so this exit needs no cleanup.
    if (root == nullptr || tree == nullptr)
        return false;
    const gaitrix::AvatarConstant* avatar = UsableAvatarConstant();
    const gaitrix::ControllerConstant* controllerConstant = nullptr;
    if (RuntimeAnimatorController* controller = m_Controller)
    {
        // The controller's set is only borrowed: m_OwnSet is not assigned on this path, and
        // ReleaseCurveBindings releases m_OwnSet alone.
        m_BoundSet = controller->GetClipBindingSet();
        controllerConstant = controller->GetControllerConstant();
    }
    else
    {
        std::vector<const AnimationClip*> clips;
        tree->CollectClips(clips);
        m_OwnSet = CreateAnimatorClipBindingSet(clips, m_Allocator);
        m_BoundSet = m_OwnSet;
    }
    if (m_BoundSet == nullptr)
        return false;

    bool created = false;
    if (m_HasTransformHierarchy)
    {
        if (avatar != nullptr)
            m_AvatarBindings.BindSkeleton(*root, *avatar, m_Allocator);
        created = m_CurveBindings.Create(*m_BoundSet, *root, avatar, controllerConstant,
                                         m_AllowConstantClipSamplingOptimization, m_Allocator);
    }
    else
    {
        // Must come before CreateOptimized, which takes the avatar bindings as an input.
        if (avatar != nullptr)
            m_AvatarBindings.BindExposed(*root, *avatar);
        created = m_CurveBindings.CreateOptimized(*m_BoundSet, *root, avatar, controllerConstant, m_AvatarBindings,
                                                  m_AllowConstantClipSamplingOptimization, m_Allocator);
    }
    if (created)
        m_Output = CreateAnimationOutput(m_CurveBindings.GetValueConstant(), m_Allocator);
    // One test catches both failures, since no output is made when the bindings were not created.
    // It relies on m_Output being empty on entry; an older output would hide a failed creation.
    if (m_Output.values == nullptr)
    {
        ReleaseCurveBindings();
        return false;
    }
    // The output starts from the defaults, so it holds meaningful values before the first
    // evaluation.
    gaitrix::CopyValueArray(*m_CurveBindings.GetDefaults(), *m_Output.values);
    // The controller's parameters that a curve drives are bound to the set, and the owned controller playable
    // takes the tables it writes them from.
    if (controllerConstant != nullptr)
        m_ControllerValueBindings = CreateControllerValueBindings(controllerConstant->m_Values.Get(), *m_BoundSet, m_Allocator);
    if (m_ControllerPlayable != nullptr)
        m_ControllerPlayable->SetValueBindings(m_ControllerValueBindings, m_CurveBindings.GetDefaults());
    CreateAvatarRecords(avatar);
    CollectBoundObjectIDs();
    // Reads the bound set and the created bindings, so it has to follow both.
    FillEvaluationConstant();
    m_EvaluationPending = true;
    m_SamplingDeferred = false;
    root->GetPositionAndRotation(m_RootPosition, m_RootRotation);
    m_RootScale = root->GetLossyScale();
    return true;
}

void Animator::FillEvaluationConstant()
{
    // Reset first, so that the early return leaves an empty constant and no pointers from an
    // earlier binding.
    m_Evaluation = AnimationEvaluationConstant{};
    const gaitrix::AnimationSet* set = m_BoundSet != nullptr ? m_BoundSet->animationSet : nullptr;
    if (set == nullptr || !m_CurveBindings.IsCreated())
        return;
    const gaitrix::AvatarConstant* avatar = UsableAvatarConstant();
    const bool humanoid = avatar != nullptr && gaitrix::IsHumanoid(*avatar);
    m_Evaluation.values = m_CurveBindings.GetValueConstant();
    m_Evaluation.defaults = m_CurveBindings.GetDefaults();
    m_Evaluation.avatar = avatar;
    m_Evaluation.nodeIndices = m_CurveBindings.GetNodeIndices();
    m_Evaluation.clips = set->clips;
    m_Evaluation.clipCount = set->clipCount;
    m_Evaluation.layerCount = set->layerCount;
    m_Evaluation.parameterCount = set->valueCount;
    m_Evaluation.constantsTrimmed = m_CurveBindings.GetConstantsTrimmed();
    // For a humanoid this is false whatever the clips hold; its motion is recognised by isHumanoid
    // instead. Otherwise one source is enough: with a bone index of -1 and no root curves in the
    // set, a bound root position curve still makes it true. Index 0 is a valid bone.
    m_Evaluation.hasRootMotion =
        !humanoid && ((avatar != nullptr && avatar->m_RootMotionBoneIndex >= 0) || set->hasRootCurves ||
                      m_CurveBindings.HasRootPositionCurve());
    m_Evaluation.isHumanoid = humanoid;
    // Not limited to generic avatars, so a humanoid with bone index 0 has this flag set while
    // hasRootMotion is false.
    m_Evaluation.hasRootMotionNode = avatar != nullptr && avatar->m_RootMotionBoneIndex >= 0;
    m_Evaluation.gravityWeightIndex = set->gravityWeightIndex;
}

void Animator::CollectBoundObjectIDs()
{
    m_BoundObjects.clear();
    Object* previous = nullptr;
    for (const AnimatorBoundProperty& bound : m_CurveBindings.GetFloatBindings())
    {
        const BoundProperty& property = bound.property;
        // Only neighbouring repeats are dropped, and the first binding of such a run is the one
        // kept. Targets A, A, B, A are recorded as A, B, A.
        if (property.customBinding == nullptr || property.target == nullptr || property.target == previous)
            continue;
        previous = property.target;
        // The ID is stored because the object may be destroyed before its overrides are dropped.
        m_BoundObjects.push_back(BoundObject{property.target->GetInstanceID(), property.customBinding});
    }
}

void Animator::DropRendererPropertySheets()
{
    std::vector<BoundObject> objects;
    // The member is emptied before any call is made, so a second call finds nothing to do and a
    // callee that changes m_BoundObjects can't disturb the loop.
    objects.swap(m_BoundObjects);
    for (const BoundObject& bound : objects)
        if (Object* object = Object::IDToPointer(bound.object))
            bound.binding->DropOverrides(*object);
}

void Animator::ReleaseCurveBindings()
{
    // Every node's sampling memory goes (the walk forwards to the inputs), so that none keeps a pointer into
    // a set about to go.
    if (auto* tree = m_RootTree)
        tree->DeallocateMemory();
    m_PendingEvents.clear();
    // Forgets the objects without dropping their overrides; DropRendererPropertySheets has to run
    // before this to have any effect.
    m_BoundObjects.clear();
    m_Evaluation = AnimationEvaluationConstant{};
    // The playable must let go of both tables before they are destroyed below.
    if (m_ControllerPlayable != nullptr)
        m_ControllerPlayable->SetValueBindings(nullptr, nullptr);
    DestroyControllerValueBindings(m_ControllerValueBindings, m_Allocator);
    m_ControllerValueBindings = nullptr;
    m_CurveBindings.Release();
    m_AvatarBindings.Release();
    DestroyAnimationOutput(m_Output, m_Allocator);
    DestroyAvatarRecords();
    // Released after the bindings and records built from it.
    ReleaseClipBindingSet(m_OwnSet, m_Allocator);
    m_OwnSet = nullptr;
    // Cleared in both cases, as it may point to the set just released or to the controller's.
    m_BoundSet = nullptr;
}
