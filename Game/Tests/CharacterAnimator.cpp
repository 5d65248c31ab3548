#include "Game/Tests/CharacterAnimator.h"

#include <gtest/gtest.h>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Controller/AnimatorController.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"

namespace GameTests
{
namespace QE = QuarnEngine;

CharacterAnimator::CharacterAnimator()
    : m_Clips(std::make_unique<CharacterClipObjects>())
{
    EXPECT_TRUE(m_Clips->IsValid());
    m_Controller = std::make_unique<CharacterControllerObject>(m_Clips->GetClips());
    EXPECT_NE(m_Controller->Get(), nullptr);
}

CharacterAnimator::~CharacterAnimator()
{
    // The animators still alive let go of the controller (and their graphs finish) before it goes.
    dynamic_array<::Object*> animators;
    ::Object::FindObjectsOfClass(::Animator::kClassID, animators, false);
    for (::Object* animator : animators)
        static_cast<::Animator*>(animator)->SetRuntimeAnimatorController(nullptr);
    GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
}

QE::Animator* CharacterAnimator::AddTo(QE::GameObject* go) const
{
    auto* animator = static_cast<QE::Animator*>(
        static_cast<void*>(go->AddComponent(tollan::GetTypeObject(tollan::GetClassType(QE::Animator::ManagedClass())))));
    if (::Animator* native = Native(animator))
        native->SetRuntimeAnimatorController(m_Controller->Get());
    return animator;
}

::Animator* CharacterAnimator::Native(QE::Animator* animator)
{
    return animator != nullptr ? static_cast<::Animator*>(GetCachedPtrFromScriptingWrapper(animator)) : nullptr;
}

bool CharacterAnimator::Bool(QE::Animator* animator, const char* name)
{
    ::Animator* native = Native(animator);
    bool value = false;
    if (native != nullptr && native->EnsureBound() && native->GetControllerPlayable() != nullptr)
        native->GetControllerPlayable()->GetBool(uint32_t(::Animator::StringToHash(name)), value);
    return value;
}

float CharacterAnimator::Float(QE::Animator* animator, const char* name)
{
    ::Animator* native = Native(animator);
    float value = 0.0f;
    if (native != nullptr)
        native->GetFloat(uint32_t(::Animator::StringToHash(name)), value);
    return value;
}
} // namespace GameTests
