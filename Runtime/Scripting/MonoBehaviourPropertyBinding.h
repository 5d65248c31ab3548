// MonoBehaviourPropertyBinding: the animation binding of script components, which animates exactly one
// property, `m_Enabled`, as a boolean curve. One instance exists while the animation module is present.
#pragma once

#include "Runtime/Animation/IAnimation.h"

class MonoBehaviourPropertyBinding final : public IAnimationGenericBinding
{
public:
    /// 1 when the bound behaviour is enabled, else 0.
    float GetFloatValue(const BoundCurve& bound) const override;
    /// Enabled exactly when the value lies outside [-0.001, 0.001].
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, InstanceID) const override {}
    InstanceID GetPPtrValue(const BoundCurve&) const override { return kInstanceIDNone; }
    /// True for "m_Enabled" on a curve that is not an object-reference curve.
    bool BindProperty(const char* propertyPath, bool isPPtrCurve) const override;
    /// The boolean message-parameter pseudo class ID.
    int32_t GetValueType(const BoundCurve&) const override { return kBooleanValueType; }
    std::string GetPropertyPath(const BoundCurve&) const override { return std::string(); }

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
