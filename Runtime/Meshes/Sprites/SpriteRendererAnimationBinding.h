// SpriteRendererAnimationBinding: the animation binding of sprite renderers (custom-binding number 23), through
// which a clip's object-reference curve on "m_Sprite" flips the sprite a renderer draws.
#pragma once

#include "Runtime/Animation/Core/IAnimation.h"

class SpriteRendererAnimationBinding final : public IAnimationBinding
{
public:
    static constexpr int32_t kBindingKind = 23;

    float GetFloatValue(const BoundProperty&) const override { return 0.0f; }
    void SetFloatValue(const BoundProperty&, float) const override {}
    /// Gives the bound renderer the sprite (none clears it).
    void SetPPtrValue(const BoundProperty& bound, InstanceID value) const override;
    /// The bound renderer's sprite.
    InstanceID GetPPtrValue(const BoundProperty& bound) const override;
    /// True for "m_Sprite" on an object-reference curve; the attribute becomes 0.
    bool GenerateBinding(const char* propertyPath, bool isPPtrCurve, GenericBinding& binding) const override;
    /// The sprite class.
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundProperty& bound) const override;
};

/// Makes the binding and registers it for the sprite renderer when the animation module is present.
void CreateSpriteRendererAnimationBinding();
/// Removes the registration and frees the binding (nothing when none exists).
void DestroySpriteRendererAnimationBinding();
