/*
 * Builds two animator controllers from one set of clips, one for the character and one for props,
 * and attaches them to Animators added to game objects. Tests hold the scripting wrapper; each
 * static helper turns it into the native Animator, hashes the parameter name and reads or writes
 * there. A missing native object makes writes do nothing and reads return false or 0, so a test
 * sees a default value and not a crash. The instance owns both controllers and must outlive their
 * use: its destructor detaches every Animator before they are freed.
 */
#include "Game/Tests/CharacterAnimator.h"

#include <gtest/gtest.h>

#include "Game/Hazards/HazardData.h"
#include "Game/Interactables/InteractableData.h"
#include "Game/Menus/MenuData.h"
#include "Game/Player/PlayerData.h"
#include "Game/Puzzles/PuzzleData.h"
#include "Game/Sequences/SequenceData.h"
#include "Game/Sound/SoundData.h"
#include "Game/Tests/PropController.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"

namespace GameTests
{
namespace QE = QuarnEngine;

namespace
{
using PropControllerPlan::ParameterType;
namespace D = Game::Data;
/// Every parameter the game's scripts set on an animator other than the character's.
const std::vector<PropControllerPlan::Parameter> kPropParameters = {
    {D::kAtStartBool, ParameterType::kBool},
    {D::kTrapFireTrigger, ParameterType::kTrigger},
    {D::kSpeedZoneBool, ParameterType::kBool},
    {D::kAnimatorIdleA, ParameterType::kTrigger},
    {D::kAnimatorIdleB, ParameterType::kTrigger},
    {D::kSignalBool, ParameterType::kBool},
    {D::kActionBTrigger, ParameterType::kTrigger},
    {D::kStompTrigger, ParameterType::kTrigger},
    {D::kHitTrigger, ParameterType::kTrigger},
    {D::kBreakTrigger, ParameterType::kTrigger},
    {D::kDropTrigger, ParameterType::kTrigger},
    {D::kTileTurn1Trigger, ParameterType::kTrigger},
    {D::kTileTurn2Trigger, ParameterType::kTrigger},
    {D::kTileTurn3Trigger, ParameterType::kTrigger},
    {D::kTileTurn4Trigger, ParameterType::kTrigger},
    {D::kActorRaisedBool, ParameterType::kBool},
    {D::kActorAnimateBool, ParameterType::kBool},
    {D::kActorFirstTrigger, ParameterType::kTrigger},
    {D::kActorSecondTrigger, ParameterType::kTrigger},
    {D::kPeriodicTrigger, ParameterType::kTrigger},
    {D::kPeriodicExtraTrigger, ParameterType::kTrigger},
    {D::kRidingBool, ParameterType::kBool},
    {D::kDoorOpenTrigger, ParameterType::kTrigger},
    {D::kChooseTrigger, ParameterType::kTrigger},
    {D::kCollectTrigger, ParameterType::kTrigger},
};
} // namespace

// The clips have to exist first, because both controllers are built from them. They are also
// declared before the character's controller, so the members are destroyed in the reverse order
// and the controller goes before its clips.
CharacterAnimator::CharacterAnimator()
    : m_Clips(std::make_unique<CharacterClipObjects>())
{
    // Failures are recorded without stopping, since a constructor cannot use the fatal ASSERT
    // checks; the code below therefore still has to cope with missing parts.
    EXPECT_TRUE(m_Clips->IsValid());
    m_Controller = std::make_unique<CharacterControllerObject>(m_Clips->GetClips());
    EXPECT_NE(m_Controller->Get(), nullptr);
    // A raw engine object with no smart pointer around it; this class owns it and deletes it in
    // the destructor.
    m_Props = static_cast<AnimatorController*>(
        ::Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The tests run left to right, so the first clip is read only once the list is known not to be
    // empty, and the controller is filled only if it was created.
    EXPECT_TRUE(m_Props != nullptr && !m_Clips->GetClips().empty() &&
                BuildPropController(*m_Props, "props", m_Clips->GetClips()[0], kPropParameters));
}

// Teardown has a fixed order: detach, evaluate once, delete. It has to run while the engine is
// still up, which is why a fixture resets this object before tearing down its scene.
CharacterAnimator::~CharacterAnimator()
{
    // The animators still alive let go of the controller (and their graphs finish) before it goes.
    dynamic_array<::Object*> animators;
    ::Object::FindObjectsOfClass(::Animator::kClassID, animators, false);
    // The search is by class, so Animators that were not added through this object lose their
    // controller too.
    for (::Object* animator : animators)
        static_cast<::Animator*>(animator)->SetRuntimeAnimatorController(nullptr);
    // One animation pass after detaching lets the graphs finish before the prop controller is
    // deleted below and the character's is freed with the members.
    GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
    if (m_Props != nullptr)
        ::Object::DeleteObject(m_Props);
}

QE::Animator* CharacterAnimator::AddTo(QE::GameObject* go) const
{
    auto* animator = static_cast<QE::Animator*>(
        static_cast<void*>(go->AddComponent(tollan::GetTypeObject(tollan::GetClassType(QE::Animator::ManagedClass()))).Get()));
    // The wrapper is returned even when it has no native Animator; in that case no controller is
    // assigned.
    if (::Animator* native = Native(animator))
        native->SetRuntimeAnimatorController(m_Controller->Get());
    return animator;
}

QE::Animator* CharacterAnimator::AddPropTo(QE::GameObject* go) const
{
    // AddTo first gives the new Animator the character's controller, which the assignment below
    // replaces.
    QE::Animator* animator = AddTo(go);
    if (::Animator* native = Native(animator))
        native->SetRuntimeAnimatorController(m_Props);
    return animator;
}

::Animator* CharacterAnimator::Native(QE::Animator* animator)
{
    // Callers must check the result, as a null wrapper gives a null native pointer.
    return animator != nullptr ? static_cast<::Animator*>(GetCachedPtrFromScriptingWrapper(animator)) : nullptr;
}

bool CharacterAnimator::Bool(QE::Animator* animator, const char* name)
{
    ::Animator* native = Native(animator);
    bool value = false;
    // Binding is attempted before the playable is asked for, and the chain stops at the first
    // failure, leaving the value false. A false result can therefore also mean that nothing was
    // bound.
    if (native != nullptr && native->EnsureBound() && native->GetControllerPlayable() != nullptr)
        native->GetControllerPlayable()->GetBool(uint32_t(::Animator::StringToHash(name)), value);
    return value;
}

void CharacterAnimator::Set(QE::Animator* animator, const char* name, bool value)
{
    // The name is hashed exactly as in Bool, so both address the same parameter. With no native
    // Animator the write is dropped silently.
    if (::Animator* native = Native(animator))
        native->SetBool(uint32_t(::Animator::StringToHash(name)), value);
}

void CharacterAnimator::SetFloat(QE::Animator* animator, const char* name, float value)
{
    if (::Animator* native = Native(animator))
        native->SetFloat(uint32_t(::Animator::StringToHash(name)), value);
}

void CharacterAnimator::Reset(QE::Animator* animator, const char* name)
{
    // Tests need this where no state machine consumes the trigger, which would otherwise still
    // read as set at the next check.
    if (::Animator* native = Native(animator))
        native->ResetTrigger(uint32_t(::Animator::StringToHash(name)));
}

float CharacterAnimator::Float(QE::Animator* animator, const char* name)
{
    ::Animator* native = Native(animator);
    // This is what the caller gets if there is no Animator. Unlike Bool, this asks the Animator
    // directly, without binding it first.
    float value = 0.0f;
    if (native != nullptr)
        native->GetFloat(uint32_t(::Animator::StringToHash(name)), value);
    return value;
}
} // namespace GameTests
