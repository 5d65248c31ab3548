// The animation bindings of renderers: material references in the material slots (binding kind 21) and
// material property values seen by one renderer (binding kind 22). Property values go into the renderer's own
// property block, never into a shared material; the emission colour's blue component also reaches the
// realtime GI module. Materials live above this library, so their values are read through hooks it installs.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Core/IAnimation.h"
#include "Runtime/Core/Math/Vector4f.h"

/// How the material binding reads a material's value; the shader assets' side installs it. Without it no
/// material has any property.
struct RendererMaterialValueHooks
{
    /// The material's colour (`isColor`) or float (in x) named by the property-name number; false when the
    /// ID is no material or the material lacks the property.
    bool (*getValue)(InstanceID material, int32_t propertyName, bool isColor, Vector4f& value) = nullptr;
};
void SetRendererMaterialValueHooks(const RendererMaterialValueHooks* hooks);

/// Material references: "m_Materials.Array.data[N]" on reference curves, bound to the slot index.
class RendererAnimationBinding : public IAnimationBinding
{
public:
    static constexpr int32_t kBindingKind = 21;

    float GetFloatValue(const BoundProperty&) const override { return 0.0f; }
    void SetFloatValue(const BoundProperty&, float) const override {}
    /// Puts the material into the bound slot when the slot exists.
    void SetPPtrValue(const BoundProperty& bound, InstanceID value) const override;
    /// The slot's material, or none past the slots.
    InstanceID GetPPtrValue(const BoundProperty& bound) const override;
    /// The slot index after the first '[' becomes the attribute, for reference curves only; -1 fails.
    bool GenerateBinding(const char* propertyPath, bool isPPtrCurve, GenericBinding& binding) const override;
    /// Keeps the slot index; the material class.
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundProperty& bound) const override;
};

/// Material property values: "material.NAME" (a float) or "material.NAME.c" with c one of r g b a (a colour
/// component) or x y z w (a vector component), on float curves.
class RendererMaterialAnimationBinding : public IAnimationBinding
{
public:
    static constexpr int32_t kBindingKind = 22;
    /// The value type of a bound material property.
    static constexpr int32_t kMaterialPropertyValueType = 100002;
    /// Attribute kinds in bits 30-31.
    enum Kind : uint32_t
    {
        kVector = 0,
        kColor = 1,
        kFloat = 2,
    };
    static constexpr uint32_t kNameMask = 0x0FFFFFFFu;
    static uint32_t KindOf(uint32_t attribute) { return attribute >> 30; }
    static int ComponentOf(uint32_t attribute) { return int((attribute >> 28) & 3u); }

    /// The renderer's property block first, then the first material in slot order holding the property; 0.
    float GetFloatValue(const BoundProperty& bound) const override;
    /// Writes the renderer's property block and re-hashes it; the emission colour's blue component also
    /// updates the realtime GI emission of a renderer with a dynamic lightmap.
    void SetFloatValue(const BoundProperty& bound, float value) const override;
    void SetPPtrValue(const BoundProperty&, InstanceID) const override {}
    InstanceID GetPPtrValue(const BoundProperty&) const override { return kInstanceIDNone; }
    /// The attribute is the property's name hash with its component and kind.
    bool GenerateBinding(const char* propertyPath, bool isPPtrCurve, GenericBinding& binding) const override;
    /// Keeps the attribute with its name hash replaced by the registered name's number (all 28 bits when
    /// none); the material property value type.
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundProperty& bound) const override;
    /// Releases the renderer's property block, the animated values with it.
    void DropOverrides(Object& target) const override;
};
