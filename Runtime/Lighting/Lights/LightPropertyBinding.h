// LightPropertyBinding: the animation binding of lights (custom-binding number 25), through which clips drive
// twelve numeric properties of a Light by the CRC-32 of their property paths.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Core/IAnimation.h"

class LightPropertyBinding final : public IAnimationBinding
{
public:
    static constexpr int32_t kBindingKind = 25;
    static constexpr int kPropertyCount = 12;

    LightPropertyBinding();

    /// The bound property's value; m_DrawHalo reads 1 or 0; 0 for an identifier that is none of the twelve.
    float GetFloatValue(const BoundProperty& bound) const override;
    /// Writes the property through the light's setters or its shared data; nothing for an unknown identifier.
    void SetFloatValue(const BoundProperty& bound, float value) const override;
    void SetPPtrValue(const BoundProperty&, InstanceID) const override {}
    InstanceID GetPPtrValue(const BoundProperty&) const override { return kInstanceIDNone; }
    /// Stores the path's CRC-32 as the attribute whatever it is; true when it names one of the twelve.
    bool GenerateBinding(const char* propertyPath, bool isPPtrCurve, GenericBinding& binding) const override;
    /// The identifier goes into the bound property; the bool or float type code, or none for an object-reference
    /// curve or an unknown identifier.
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundProperty& bound) const override;

    /// The index of an identifier among the twelve, -1 when none.
    int IndexOf(uint32_t identifier) const;

private:
    uint32_t m_Identifiers[kPropertyCount];
};

/// Makes the binding and registers it for lights when the animation module is present.
void CreateLightPropertyBinding();
/// Removes the registration and frees the binding (nothing when none exists).
void DestroyLightPropertyBinding();
