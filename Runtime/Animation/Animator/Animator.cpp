/*
 * Manages the life of an animator's bindings and passes parameters, state queries and speed to its
 * controller playables. Bind links the avatar, gives the owned playable its controller, makes it
 * the root and creates the curve bindings. Changing the controller or avatar only releases these;
 * the next EnsureBound, or rejoining the manager, binds again. The owned playable outlives a
 * release and is reused, until the animator is destroyed or another playable replaces it as root.
 * The list of controller playables is a cache, emptied on release and collected again on demand.
 */
#include "Runtime/Animation/Animator/Animator.h"

#include <cmath>
#include <cstring>

#include "Runtime/Animation/Animator/AnimatorTransfer.h"
#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerWorkspace.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"

Animator::Animator(MemoryLabel label, ObjectCreationMode mode) : DirectorPlayer(label, mode), m_Allocator(kMemAnimation)
{
}

Animator::~Animator()
{
    RemoveRendererListeners();
    ReleaseCurveBindings();
    DependentList::ClearBackLink(m_AvatarNode);
    DependentList::Clear(m_ControllerNode);
    // Finds nothing left to do when ReleaseBeforeDestroy has already run.
    DestroyControllerPlayable();
}

void Animator::ReleaseBeforeDestroy()
{
    // Needs the controller playable alive, since releasing destroys its behaviours and takes its
    // controller away.
    ReleaseBindings();
    // The graph goes first: nothing may walk the controller playable once it is freed.
    DirectorPlayer::ReleaseBeforeDestroy();
    DestroyControllerPlayable();
}

void Animator::DestroyControllerPlayable()
{
    if (m_ControllerPlayable == nullptr)
        return;
    // Clears the root and its animation node together, so neither points to freed memory.
    if (m_RootPlayable == m_ControllerPlayable)
        SetRootPlayable(nullptr);
    // The list may hold the playable that is about to go.
    m_ControllerPlayables.clear();
    // The playable frees the sub-tree it built itself.
    AnimatorControllerPlayable* playable = m_ControllerPlayable;
    m_ControllerPlayable = nullptr;
    // The memory belongs to m_Allocator, so the destructor is called by hand and `delete` must not
    // be used.
    playable->~AnimatorControllerPlayable();
    m_Allocator.Deallocate(playable);
}

void Animator::AwakeAfterLoad(int32_t mode)
{
    // Joining the managers binds an animator that is active and enabled.
    DirectorPlayer::AwakeAfterLoad(mode);
    // Still unbound when, for example, the component is disabled. On an active game object Bind
    // then makes the bindings without playing; on an inactive one it does nothing.
    if (!m_Bound)
    {
        SetRootPlayable(nullptr);
        Bind();
    }
    RefreshRendererVisibility();
}

void Animator::Reset()
{
    DirectorPlayer::Reset();
    m_CullingMode = kCullAlwaysAnimate;
    m_UpdateMode = kUpdateNormal;
    m_ApplyRootMotion = false;
    m_HasTransformHierarchy = true;
}

void Animator::Deactivate(int32_t mode)
{
    DirectorPlayer::Deactivate(mode);
    DropRendererPropertySheets();
    RemoveRendererListeners();
    ReleaseBindings();
}

void Animator::RegisterWithManager()
{
    // An animator whose bindings were released (by deactivation, or an asset that changed) binds again as it
    // rejoins, which plays its controller; a bound one plays the playable it owns.
    if (!m_Bound)
        Bind();
    else if (m_ControllerPlayable != nullptr)
        Play(m_ControllerPlayable, nullptr);
}

void Animator::UnregisterFromManager()
{
    Stop();
}

int32_t Animator::GetTimeUpdateMode() const
{
    // Animating physics keeps the player's scaled time; that mode differs in the graph's phase,
    // which ApplyUpdatePhase sets.
    return m_UpdateMode == kUpdateUnscaledTime ? kDirectorTimeUnscaled : kDirectorTimePlayerScaled;
}

void Animator::ApplyUpdatePhase()
{
    if (m_Graph != nullptr)
        m_Graph->SetUpdatePhase(m_UpdateMode == kUpdateAnimatePhysics ? kDirectorPhaseFixedUpdate
                                                                      : kDirectorPhaseAnimation);
}

void Animator::SetUpdateMode(int32_t mode)
{
    // Stored first, because both calls below derive their values from m_UpdateMode.
    m_UpdateMode = mode;
    if (m_Graph != nullptr)
    {
        m_Graph->SetTimeUpdateMode(GetTimeUpdateMode());
        ApplyUpdatePhase();
    }
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_Controller;
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    // Compares instance IDs, with null counting as kInstanceIDNone, so setting the same controller
    // again keeps the bindings and the running states.
    if (m_Controller.GetInstanceID() == (controller != nullptr ? controller->GetInstanceID() : kInstanceIDNone))
        return;
    m_Controller = controller;
    // Binding is left to the next use, so several changes in a row cost one bind.
    ReleaseBindings();
}

Avatar* Animator::GetAvatar() const
{
    Object* avatar = ResolvePersistentReference(m_Avatar.GetInstanceID());
    // The class ID has to match exactly before the cast; a reference to another kind of object
    // reads as no avatar.
    return avatar != nullptr && avatar->GetClassID() == Avatar::kClassID ? static_cast<Avatar*>(avatar) : nullptr;
}

void Animator::SetAvatar(Avatar* avatar)
{
    if (m_Avatar.GetInstanceID() == (avatar != nullptr ? avatar->GetInstanceID() : kInstanceIDNone))
        return;
    m_Avatar = avatar;
    ReleaseBindings();
}

const gaitrix::AvatarConstant* Animator::GetBoundAvatarConstant()
{
    EnsureBound();
    // Bind sets this link, so an avatar that is assigned but not linked by a bind gives null.
    Avatar* avatar = m_AvatarNode.backNode != nullptr ? GetAvatar() : nullptr;
    return avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
}

void Animator::Bind()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    // Comes after the activity check, so a call on an inactive game object leaves the present
    // state alone.
    ReleaseBindings();
    if (Avatar* avatar = GetAvatar())
        DependentList::SetBackLink(avatar->GetDependents(), m_AvatarNode);
    BindController(true);
}

// A controller that is null or not an AnimatorController skips the first block; what gets bound
// then is the root playable already set, such as one taken over by AdoptRootPlayable.
void Animator::BindController(bool play)
{
    RuntimeAnimatorController* runtime = m_Controller;
    AnimatorController* controller =
        runtime != nullptr && IsDerivedFromClassID(runtime->GetClassID(), AnimatorController::kClassID)
            ? static_cast<AnimatorController*>(runtime)
            : nullptr;
    if (controller != nullptr)
    {
        // The playable of an earlier bind is reused, so pointers to it stay valid across a change
        // of controller.
        if (m_ControllerPlayable == nullptr)
            m_ControllerPlayable = CreateAnimationPlayable<AnimatorControllerPlayable>(m_Allocator);
        if (m_ControllerPlayable == nullptr)
            return;
        // A change of the controller or of one of its clips reaches the animator through this link.
        DependentList::AddMutualLink(m_ControllerNode, controller->GetDependents());
        // The animator's own tree: no script playable is mixed into it, so its states may be held flat.
        m_ControllerPlayable->SetFlatTree(m_FlatControllerTree);
        m_ControllerPlayable->SetController(controller);
        m_ControllerPlayable->CreateStateMachineBehaviours(this);
        // Set before Play: AdoptRootPlayable returns at once for the current root, but for any
        // other playable it would release the bindings being made here.
        SetRootPlayable(m_ControllerPlayable);
        if (play && GetIsActiveAndEnabled())
            Play(m_ControllerPlayable, nullptr);
    }
    // Depends on the root playable, not on a controller, so an animator playing another playable
    // counts as bound too.
    m_Bound = m_RootPlayable != nullptr;
    if (m_Bound)
        CreateCurveBindings();
}

void Animator::ReleaseControllerAndCurveBindings()
{
    // Whoever keeps state derived from the bindings lets go of it first.
    Object::NotifyEventListeners(this, kObjectEventAnimatorBindingsCleared);
    ReleaseCurveBindings();
    if (m_ControllerPlayable != nullptr)
    {
        // The behaviours go while the playable still has its controller. The playable itself
        // stays, as does the root, ready for the next bind.
        m_ControllerPlayable->DestroyStateMachineBehaviours();
        m_ControllerPlayable->SetController(nullptr);
    }
    m_ControllerPlayables.clear();
    DependentList::Clear(m_ControllerNode);
    m_Bound = false;
}

void Animator::ReleaseBindings()
{
    ReleaseControllerAndCurveBindings();
    DependentList::ClearBackLink(m_AvatarNode);
    // An active and enabled animator keeps its graph through the release, as when only its
    // controller was exchanged.
    if (!GetIsActiveAndEnabled())
        Stop();
}

bool Animator::EnsureBound()
{
    if (!m_Bound)
        Bind();
    // The speed is handed over on every call, not just after binding: the controller input belongs
    // to the playable, and m_Speed is the lasting copy.
    if (m_Controller.GetInstanceID() != kInstanceIDNone && m_ControllerPlayable != nullptr)
        if (gaitrix::ControllerInput* input = m_ControllerPlayable->GetControllerInput())
            input->speed = m_Speed;
    return m_Bound;
}

void Animator::OnTransformChanged(uint32_t mask)
{
    Quarn::GameObject* go = GetGameObjectPtr();
    const auto* transform = go != nullptr ? static_cast<const Transform*>(go->FindTransform()) : nullptr;
    if (!m_Bound || transform == nullptr)
        return;
    // A mask of 3 reads position and rotation in one call; 9 reads the position alone, then the
    // lossy scale, and leaves the stored rotation as it was.
    const bool moved = (mask & Quarn::kPositionChanged) != 0, turned = (mask & Quarn::kRotationChanged) != 0;
    if (moved && turned)
        transform->GetPositionAndRotation(m_RootPosition, m_RootRotation);
    else if (moved)
        m_RootPosition = transform->GetPosition();
    else if (turned)
        m_RootRotation = transform->GetRotation();
    if ((mask & Quarn::kScaleChanged) != 0)
        m_RootScale = transform->GetLossyScale();
}

void Animator::AdoptRootPlayable(Playable* playable)
{
    if (playable == m_RootPlayable)
        return;
    if (m_ControllerPlayable != nullptr && m_RootPlayable == m_ControllerPlayable)
    {
        // Another playable plays on the graph: the controller the animator played is dropped.
        m_Controller = PPtr<RuntimeAnimatorController>();
        // With the controller reference already cleared, a later Bind cannot bring the old
        // controller back and binds the new root instead.
        ReleaseBindings();
        DestroyControllerPlayable();
    }
    else
        ReleaseBindings();
    // Has to come last, since destroying the owned playable sets the root to null. The animator is
    // unbound now, and the next EnsureBound binds the new tree's curves.
    SetRootPlayable(playable);
}

void Animator::SetRootPlayable(Playable* playable)
{
    m_RootPlayable = playable;
    m_RootTree = dynamic_cast<AnimationPlayable*>(playable);
}

const dynamic_array<AnimatorControllerPlayable*>& Animator::ControllerPlayables()
{
    // An empty list means "not collected", so a tree without controller playables is walked again
    // on each call.
    if (m_ControllerPlayables.empty() && m_RootPlayable != nullptr)
        if (auto* tree = m_RootTree)
            tree->CollectControllerPlayables(m_ControllerPlayables);
    return m_ControllerPlayables;
}

int32_t Animator::StringToHash(const char* name)
{
    if (name == nullptr)
        return 0;
    // Hashes from 0x80000000 up come out negative: 0xFFFFFFFF becomes -1. The parameter methods
    // take the ID as uint32_t, which restores the same bits.
    return int32_t(CRC32Finish(CRC32Update(CRC32Begin(), name, std::strlen(name))));
}

namespace animatorparameters
{
/// Runs `set` on every controller playable and ORs the statuses: 64 without a root playable, 0 without
/// controller playables.
template <class Set>
int32_t SetOnAll(Playable* root, const dynamic_array<AnimatorControllerPlayable*>& playables, Set set)
{
    if (root == nullptr)
        return kParameterNoControllerPlayable;
    int32_t status = 0;
    // Every playable gets the value even when an earlier one reports a problem; statuses 1 and 2
    // would combine to 3.
    for (AnimatorControllerPlayable* playable : playables)
        status |= set(*playable);
    return status;
}
} // namespace animatorparameters

int32_t Animator::SetFloat(uint32_t id, float value)
{
    // Must run before the list is fetched, because binding empties the list. Its result is not
    // needed: without a root playable, SetOnAll reports that itself.
    EnsureBound();
    return animatorparameters::SetOnAll(m_RootPlayable, ControllerPlayables(),
                                        [&](AnimatorControllerPlayable& p) { return p.SetFloat(id, value); });
}

int32_t Animator::SetBool(uint32_t id, bool value)
{
    EnsureBound();
    return animatorparameters::SetOnAll(m_RootPlayable, ControllerPlayables(),
                                        [&](AnimatorControllerPlayable& p) { return p.SetBool(id, value); });
}

int32_t Animator::SetInteger(uint32_t id, int32_t value)
{
    EnsureBound();
    return animatorparameters::SetOnAll(m_RootPlayable, ControllerPlayables(),
                                        [&](AnimatorControllerPlayable& p) { return p.SetInteger(id, value); });
}

int32_t Animator::GetFloat(uint32_t id, float& value)
{
    // Gives the caller a defined value when no controller playable can answer.
    value = 0.0f;
    EnsureBound();
    // The call also fills m_ControllerPlayables, which makes index 0 below valid. Reading asks the
    // first playable only, while SetFloat writes to all of them.
    if (m_RootPlayable == nullptr || ControllerPlayables().empty())
        return kParameterNoControllerPlayable;
    return m_ControllerPlayables[0]->GetFloat(id, value);
}

int32_t Animator::SetTrigger(uint32_t id)
{
    EnsureBound();
    // A trigger goes to the first controller playable only, unlike the float, bool and integer
    // values.
    if (m_RootPlayable == nullptr || ControllerPlayables().empty())
        return kParameterNoControllerPlayable;
    return m_ControllerPlayables[0]->SetTrigger(id);
}

int32_t Animator::ResetTrigger(uint32_t id)
{
    EnsureBound();
    if (m_RootPlayable == nullptr || ControllerPlayables().empty())
        return kParameterNoControllerPlayable;
    return m_ControllerPlayables[0]->ResetTrigger(id);
}

bool Animator::GetAnimatorStateInfo(int32_t layer, int32_t which, AnimatorStateInfo& info)
{
    // Unlike the parameter methods this requires a successful bind.
    if (!EnsureBound() || ControllerPlayables().empty())
        return false;
    AnimatorControllerPlayable& playable = *m_ControllerPlayables[0];
    // The layer is checked first, so an index out of range never reaches GetStateInfo and `info`
    // stays untouched.
    return playable.ValidateLayerIndex(layer) && playable.GetStateInfo(layer, which, info);
}

void Animator::SetSpeed(float speed)
{
    // A negative or NaN speed would run the state machines backwards or poison their times.
    m_Speed = speed >= 0.0f ? speed : 0.0f;
    // Passes the new speed on at once when there is a controller input; otherwise m_Speed holds it
    // for a later EnsureBound.
    EnsureBound();
}

QUARN_DEFINE_OBJECT_TRANSFERS(Animator)
QUARN_REGISTER_CLASS(Animator, Animator, &InitializeAnimatorClass, nullptr, nullptr)

void RegisterAnimatorClasses()
{
    RegisterClassRecord_Avatar();   // 90
    RegisterClassRecord_Animator(); // 95
}
