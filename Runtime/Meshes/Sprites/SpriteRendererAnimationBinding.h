// The animation binding of a sprite renderer's sprite: object-reference curves on "m_Sprite" (binding kind
// 23) select the sprite the renderer draws.
#pragma once

#include "Runtime/Animation/IAnimation.h"

class SpriteRendererAnimationBinding : public IAnimationGenericBinding
{
public:
    static constexpr int32_t kBindingKind = 23;

    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    /// Draws the sprite of that ID; none for 0; an ID of anything but a sprite changes nothing.
    void SetPPtrValue(const BoundCurve& bound, InstanceID value) const override;
    InstanceID GetPPtrValue(const BoundCurve& bound) const override;
    bool BindProperty(const char* propertyPath, bool isPPtrCurve) const override;
    /// The sprite class.
    int32_t GetValueType(const BoundCurve&) const override;
    std::string GetPropertyPath(const BoundCurve&) const override { return "m_Sprite"; }
};

/// Registers the binding with the animation module (once), and removes it.
void RegisterSpriteRendererAnimationBinding();
void UnregisterSpriteRendererAnimationBinding();
