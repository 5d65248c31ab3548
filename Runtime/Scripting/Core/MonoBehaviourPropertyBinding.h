// MonoBehaviourPropertyBinding: the animation binding of script components, which animates exactly one
// property, `m_Enabled`, as a boolean curve. One instance exists while the animation module is present.
#pragma once

#include "Runtime/Animation/Core/IAnimation.h"

class MonoBehaviourPropertyBinding final : public IAnimationBinding
{
public:
    /// 1 when the bound behaviour is enabled, else 0.
    float GetFloatValue(const BoundProperty& bound) const override;
    /// Enabled exactly when the value lies outside [-0.001, 0.001].
    void SetFloatValue(const BoundProperty& bound, float value) const override;
    void SetPPtrValue(const BoundProperty&, InstanceID) const override {}
    InstanceID GetPPtrValue(const BoundProperty&) const override { return kInstanceIDNone; }
    /// True for "m_Enabled" on a curve that is not an object-reference curve.
    bool GenerateBinding(const char* propertyPath, bool isPPtrCurve, GenericBinding& binding) const override;
    /// The boolean value type.
    int32_t BindValue(Object&, const GenericBinding&, BoundProperty&) const override { return kBooleanValueType; }

    static constexpr int32_t kBooleanValueType = 100001;
    /// The binding kind it is registered under.
    static constexpr int32_t kBindingKind = 24;
};

/// Makes the binding and registers it for class ID 114, only when the animation module is present.
void CreateMonoBehaviourPropertyBinding();
/// Removes the registration and frees the binding (nothing when none exists).
void DestroyMonoBehaviourPropertyBinding();
/// The binding; null when none was made.
const MonoBehaviourPropertyBinding* GetMonoBehaviourPropertyBinding();
