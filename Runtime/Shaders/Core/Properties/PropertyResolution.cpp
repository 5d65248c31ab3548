// Property resolution: built-ins first, then the material sheet, then the context sheet.
#include "Runtime/Shaders/Core/Properties/PropertyResolution.h"

#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertyHooks.h"

namespace
{
// Turns a property name into a value by trying sources in a fixed order, and can tell the caller
// which one answered. Float, vector and matrix look-ups share ResolveValue, where a built-in name
// is settled by the device hooks alone and never reaches the sheets. Texture look-ups differ: a
// built-in with no ID or the wrong dimension falls through to the sheets, and a sheet record can
// name a built-in as its own fallback. Buffers come from the sheets only. Nothing is cached, so
// each call reads the current sheets and hooks.
void Report(PropertySource* where, int32_t source, int32_t index)
{
    if (where != nullptr)
        *where = PropertySource{source, index};
}

// Masks the name down to the table index that the hooks take; meaningful only once
// IsBuiltinPropertyName has accepted the name.
int32_t BuiltinIndex(FastPropertyName name)
{
    return name.index & kPropertyNameIndexMask;
}

/// Finds `name` of `type` in the material sheet, then the context sheet; the value offset or -1.
int32_t FindInSheets(const ShaderPropertySheet* material, const ShaderPropertySheet* context, int type,
                     FastPropertyName name, const ShaderPropertySheet*& sheet, int32_t& source)
{
    const ShaderPropertySheet* sheets[2] = {material, context};
    // The loop index doubles as the PropertySourceKind: 0 is the material and 1 the context, so
    // the order of the array and those enum values must stay in step.
    for (int s = 0; s < 2; ++s)
    {
        if (sheets[s] == nullptr)
            continue;
        const int index = sheets[s]->FindIndex(type, name);
        if (index >= 0)
        {
            sheet = sheets[s];
            source = s;
            return sheets[s]->GetOffset(index);
        }
    }
    // On a miss, sheet and source stay as the caller set them, which is why ResolveValue starts
    // source at kPropertyNotFound.
    return -1;
}

// ID 0 counts as no texture, even under kTexDimCodeAny; otherwise the dimensions must be equal
// unless the wildcard is asked for.
bool Qualifies(int32_t id, int32_t recordDimension, int32_t dimension)
{
    return id != 0 && (dimension == kTexDimCodeAny || dimension == recordDimension);
}

/// The device built-in texture `index` when it has an ID and matches `dimension`.
bool BuiltinTexture(int32_t index, int32_t dimension, TexturePropertyValue& out)
{
    if (index < 0 || index >= kBuiltinTextureCount)
        return false;
    const BuiltinTextureRef builtin = GetShaderPropertyHooks().builtinTexture(index);
    if (!Qualifies(builtin.textureID, builtin.dimension, dimension))
        return false;
    out = TexturePropertyValue{};
    out.textureID = builtin.textureID;
    out.dimension = builtin.dimension;
    return true;
}
} // namespace

namespace
{
/// Built-ins of a table first, then the material sheet, then the context sheet.
template <typename T, typename Builtin, typename Read>
T ResolveValue(const ShaderPropertySheet* material, const ShaderPropertySheet* context, FastPropertyName name,
               PropertySource* where, int type, int builtinCount, const T& missing, Builtin builtin, Read read)
{
    if (name.index == -1)
        return Report(where, kPropertyUnset, -1), missing;
    if (IsBuiltinPropertyName(name.index))
    {
        // An index equal to the table size is already out of range. The check must come before the
        // hook, which is handed the index as it is.
        if (BuiltinIndex(name) >= builtinCount)
            return Report(where, kPropertyNotFound, -1), missing;
        Report(where, kPropertyFromBuiltin, BuiltinIndex(name));
        return builtin(BuiltinIndex(name));
    }
    const ShaderPropertySheet* sheet = nullptr;
    int32_t source = kPropertyNotFound;
    const int32_t offset = FindInSheets(material, context, type, name, sheet, source);
    Report(where, source, offset);
    // A miss leaves offset at -1 and sheet null, so read may run only on a hit.
    return offset >= 0 ? read(*sheet, offset) : missing;
}
} // namespace

float ResolveFloatProperty(const ShaderPropertySheet* material, const ShaderPropertySheet* context,
                           FastPropertyName name, PropertySource* where)
{
    // A built-in float has no table of its own: it is the x component of a vector entry, so the
    // vector count bounds it.
    return ResolveValue(
        material, context, name, where, kShaderPropFloat, kBuiltinVectorCount, 0.0f,
        [](int index) { return GetShaderPropertyHooks().builtinVector(index).x; },
        [](const ShaderPropertySheet& sheet, int32_t offset) { return sheet.GetFloatAt(offset); });
}

Vector4f ResolveVectorProperty(const ShaderPropertySheet* material, const ShaderPropertySheet* context,
                               FastPropertyName name, PropertySource* where)
{
    return ResolveValue(
        material, context, name, where, kShaderPropVector, kBuiltinVectorCount, Vector4f{},
        [](int index) { return GetShaderPropertyHooks().builtinVector(index); },
        [](const ShaderPropertySheet& sheet, int32_t offset) { return sheet.GetVectorAt(offset); });
}

Matrix4x4f ResolveMatrixProperty(const ShaderPropertySheet* material, const ShaderPropertySheet* context,
                                 FastPropertyName name, PropertySource* where)
{
    return ResolveValue(
        material, context, name, where, kShaderPropMatrix, kBuiltinMatrixCount, Matrix4x4f{},
        [](int index) { return GetShaderPropertyHooks().builtinMatrix(index); },
        [](const ShaderPropertySheet& sheet, int32_t offset) { return sheet.GetMatrixAt(offset); });
}

TexturePropertyValue ResolveTextureProperty(const ShaderPropertySheet* material, const ShaderPropertySheet* context,
                                            FastPropertyName name, int32_t dimension, PropertySource* where)
{
    TexturePropertyValue result;
    if (name.index == -1)
    {
        Report(where, kPropertyUnset, -1);
    }
    else
    {
        // Only a usable built-in returns here; BuiltinTexture leaves result untouched when it
        // fails.
        if (IsBuiltinPropertyName(name.index) && BuiltinTexture(BuiltinIndex(name), dimension, result))
            return Report(where, kPropertyFromBuiltin, BuiltinIndex(name)), result;
        const ShaderPropertySheet* sheets[2] = {material, context};
        for (int s = 0; s < 2; ++s)
        {
            if (sheets[s] == nullptr)
                continue;
            const int32_t offset = sheets[s]->FindTextureProperty(name);
            const TexturePropertyValue* record = offset >= 0 ? sheets[s]->GetTextureAt(offset) : nullptr;
            if (record == nullptr)
                continue;
            // A record with ID 0 or the wrong dimension doesn't end the search: its default name
            // is tried next, then the following sheet. If the material record has ID 0 and no
            // usable fallback, a matching context record with ID 7 wins and is reported as source
            // 1.
            if (Qualifies(record->textureID, record->dimension, dimension))
                return Report(where, s, offset), *record;
            const FastPropertyName fallback{record->defaultTextureName};
            if (IsBuiltinPropertyName(fallback.index) &&
                BuiltinTexture(fallback.index & kPropertyNameIndexMask, dimension, result))
                return Report(where, kPropertyFromBuiltin, fallback.index & kPropertyNameIndexMask), result;
        }
        Report(where, kPropertyNotFound, -1);
    }
    // Reached for both an unset and an unfound name. The reported source stays kPropertyUnset or
    // kPropertyNotFound although a default texture is returned.
    result = TexturePropertyValue{};
    result.dimension = dimension;
    result.textureID = GetShaderPropertyHooks().defaultTextureID(dimension);
    return result;
}

TexturePropertyValue ResolveTextureFromMaterialRecord(const TexturePropertyValue& record,
                                                      const ShaderPropertySheet* context, FastPropertyName name,
                                                      int32_t dimension)
{
    // Repeats the material round of the loop in ResolveTextureProperty, so a change to the order
    // of steps must be made in both.
    if (Qualifies(record.textureID, record.dimension, dimension))
        return record;
    TexturePropertyValue result;
    const FastPropertyName fallback{record.defaultTextureName};
    if (IsBuiltinPropertyName(fallback.index) &&
        BuiltinTexture(fallback.index & kPropertyNameIndexMask, dimension, result))
        return result;
    // What follows the material sheet: the context sheet, then the default texture.
    if (context != nullptr && context->Begin(kShaderPropTexture) != context->End(kShaderPropTexture))
        return ResolveTextureProperty(nullptr, context, name, dimension);
    // A null context, or one whose texture range is empty, comes straight here, to the same
    // default that ResolveTextureProperty would reach.
    result = TexturePropertyValue{};
    result.dimension = dimension;
    result.textureID = GetShaderPropertyHooks().defaultTextureID(dimension);
    return result;
}

int32_t ResolveBufferProperty(const ShaderPropertySheet* material, const ShaderPropertySheet* context,
                              FastPropertyName name, PropertySource* where)
{
    if (name.index == -1)
        return Report(where, kPropertyUnset, -1), 0;
    const ShaderPropertySheet* sheets[2] = {material, context};
    for (int s = 0; s < 2; ++s)
    {
        if (sheets[s] == nullptr)
            continue;
        const int32_t offset = sheets[s]->FindBuffer(name);
        // A stored 0 counts as missing, so a material entry of 0 lets the context's buffer
        // through.
        if (offset >= 0 && sheets[s]->GetBufferAt(offset) != 0)
            return Report(where, s, offset), sheets[s]->GetBufferAt(offset);
    }
    Report(where, kPropertyNotFound, -1);
    return 0;
}
