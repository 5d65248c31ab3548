// MonoBehaviourPropertyBinding: reads and writes of the animated enabled flag, and the binding's creation
// and registration with the animation module.
#include "Runtime/Scripting/Core/MonoBehaviourPropertyBinding.h"

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"

namespace
{
// Owned here: Create sets it and Destroy frees it. Non-null also serves as the mark that a binding
// is already registered.
MonoBehaviourPropertyBinding* gBinding = nullptr;
constexpr float kEnabledThreshold = 0.001f;

// Gives null when the target is null or is not a Behaviour, so both accessors test the result
// before using it.
Behaviour* BoundBehaviour(const BoundProperty& bound)
{
    return dynamic_cast<Behaviour*>(bound.target);
}
} // namespace

float MonoBehaviourPropertyBinding::GetFloatValue(const BoundProperty& bound) const
{
    const Behaviour* behaviour = BoundBehaviour(bound);
    return behaviour != nullptr && behaviour->GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::SetFloatValue(const BoundProperty& bound, float value) const
{
    // The sign doesn't matter: 0.5 and -0.5 enable, 0.0005 disables. NaN fails both comparisons
    // and so disables.
    if (Behaviour* behaviour = BoundBehaviour(bound))
        behaviour->SetEnabled(value < -kEnabledThreshold || value > kEnabledThreshold);
}

bool MonoBehaviourPropertyBinding::GenerateBinding(const char* propertyPath, bool isPPtrCurve, GenericBinding&) const
{
    return !isPPtrCurve && propertyPath != nullptr && std::strcmp(propertyPath, "m_Enabled") == 0;
}

void CreateMonoBehaviourPropertyBinding()
{
    IAnimation* animation = GetIAnimation();
    // A repeated call keeps the existing binding. A call made without the module leaves gBinding
    // null, so a later call can still create it.
    if (animation == nullptr || gBinding != nullptr)
        return;
    gBinding = QUARN_NEW(MonoBehaviourPropertyBinding, kMemAnimation)();
    animation->RegisterCustomBinding(MonoBehaviour::kClassID, MonoBehaviourPropertyBinding::kBindingKind, gBinding);
}

void DestroyMonoBehaviourPropertyBinding()
{
    if (gBinding == nullptr)
        return;
    // The module must not keep a pointer to the freed binding.
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterCustomBinding(MonoBehaviour::kClassID, MonoBehaviourPropertyBinding::kBindingKind, nullptr);
    QuarnDelete(gBinding, kMemAnimation);
    // Without this reset the getter would hand out a freed pointer, and a later Create would
    // return early and register nothing.
    gBinding = nullptr;
}

const MonoBehaviourPropertyBinding* GetMonoBehaviourPropertyBinding()
{
    return gBinding;
}
