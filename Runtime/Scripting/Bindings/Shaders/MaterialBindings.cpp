// "QuarnEngine.Material::" bindings: `this` (and a copy's source) is resolved with GetNativeOrThrow; colours
// and offsets travel by pointer, read or written, never kept; properties are named by their number.
#include "Runtime/Scripting/Bindings/Shaders/MaterialBindings.h"

#include <string>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/Shaders/ShaderBindings.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Textures/Texture.h"

namespace MaterialCalls
{
/// The receiver, checked once, inlined into each call.
[[gnu::always_inline]] inline Quarn::Material& Self(ScriptingObjectPtr self)
{
    return *GetNativeOrThrow<Quarn::Material>(self);
}

// Wraps a number that is already known, without any name lookup. The number has to come from
// PropertyNameToID, as numbers are handed out at run time and mean nothing by themselves.
FastPropertyName Property(int32_t id)
{
    FastPropertyName name;
    name.index = id;
    return name;
}

void Internal_CreateWithMaterial(ScriptingObjectPtr managed, ScriptingObjectPtr source)
{
    // The source is resolved before the target is looked at, so a bad source raises even when
    // there is no managed object to bind.
    const Quarn::Material& original = *GetNativeOrThrow<Quarn::Material>(source);
    if (managed == nullptr)
        return;
    // When no copy is made, the managed object stays without a native material, and a later call
    // on it fails in Self.
    if (Quarn::Material* copy = Quarn::Material::CreateMaterialCopy(original, 0))
        BindScriptingWrapper(managed, copy);
}

void SetColor(ScriptingObjectPtr self, int32_t id, const ColorRGBA* color)
{
    // The receiver is resolved before the colour pointer is checked, so with both missing it is
    // the material that is reported.
    Quarn::Material& material = Self(self);
    material.SetColor(Property(id), *CheckScriptingArgumentNotNull(color));
}

void GetColor(ScriptingObjectPtr self, int32_t id, ColorRGBA* result)
{
    // The same order as in SetColor; the colour is written into the caller's storage and nothing
    // is returned.
    Quarn::Material& material = Self(self);
    *CheckScriptingArgumentNotNull(result) = material.GetColor(Property(id));
}

ScriptingObjectPtr GetTexture(ScriptingObjectPtr self, int32_t id)
{
    return TwinOf(Self(self).GetTexture(Property(id)));
}

/// The offset changes; the scale stays ((1, 1) for a property never set).
void SetTextureOffset(ScriptingObjectPtr self, ScriptingStringPtr name, const Vector2f* offset)
{
    Quarn::Material& material = Self(self);
    const Vector2f& value = *CheckScriptingArgumentNotNull(offset);
    // This call gets a name where most others get a number, so it is converted here; a null name
    // becomes property -1.
    const FastPropertyName property = Property(PropertyNameToID(name));
    // Scale and offset are stored together, so the scale must be read first and written back. x
    // and y hold the scale: with (2, 2) stored and an offset of (0.5, 0) given, the material ends
    // with scale (2, 2) and offset (0.5, 0).
    const Vector4f current = material.GetTextureScaleAndOffset(property);
    material.SetTextureScaleAndOffset(property, Vector2f{current.x, current.y}, value);
}

void SetFloat(ScriptingObjectPtr self, int32_t id, float value)
{
    Self(self).SetFloat(Property(id), value);
}

ScriptingBool HasProperty(ScriptingObjectPtr self, int32_t id)
{
    // An explicit 1 or 0, as the managed side reads a number.
    return Self(self).HasProperty(Property(id)) ? 1 : 0;
}

void EnableKeyword(ScriptingObjectPtr self, ScriptingStringPtr keyword)
{
    Quarn::Material& material = Self(self);
    // Keywords are passed as text, not as property numbers, so PropertyNameToID plays no part here
    // or in DisableKeyword.
    material.EnableKeyword(ScriptingStringToUTF8(keyword));
}

void DisableKeyword(ScriptingObjectPtr self, ScriptingStringPtr keyword)
{
    Quarn::Material& material = Self(self);
    material.DisableKeyword(ScriptingStringToUTF8(keyword));
}
} // namespace MaterialCalls

void RegisterMaterialBindings()
{
    using namespace MaterialCalls;
    // The registered names must match the managed declarations exactly; several carry an
    // INTERNAL_CALL_ prefix that the functions here leave out.
    RegisterBinding("QuarnEngine.Material::Internal_CreateWithMaterial", &Internal_CreateWithMaterial);
    RegisterBinding("QuarnEngine.Material::INTERNAL_CALL_SetColor", &SetColor);
    RegisterBinding("QuarnEngine.Material::INTERNAL_CALL_GetColor", &GetColor);
    RegisterBinding("QuarnEngine.Material::GetTexture", &GetTexture);
    RegisterBinding("QuarnEngine.Material::INTERNAL_CALL_SetTextureOffset", &SetTextureOffset);
    RegisterBinding("QuarnEngine.Material::SetFloat", &SetFloat);
    RegisterBinding("QuarnEngine.Material::HasProperty", &HasProperty);
    RegisterBinding("QuarnEngine.Material::EnableKeyword", &EnableKeyword);
    RegisterBinding("QuarnEngine.Material::DisableKeyword", &DisableKeyword);
}
