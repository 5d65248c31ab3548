// The sheets' built-in values read from the real device's built-in parameter block.
#include "Runtime/Gfx/Core/Device/ShaderPropertyHooksGfx.h"

#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertyHooks.h"

namespace
{
// Indexed by texture dimension, 0 to 5; an entry of 0 means that no default has been set for that
// dimension.
int32_t gDefaultTextureIDs[6] = {};

int32_t DefaultTextureID(int dimension)
{
    return GetGfxDefaultTextureID(dimension);
}

int32_t ActiveColorSpace()
{
    // The sheets see just 0 or 1: any cached value other than 1 is reported as 0.
    return GetCachedActiveColorSpace() == 1 ? 1 : 0;
}

Vector4f BuiltinVector(int index)
{
    // A query made before the device exists, or with an index outside the block, gets a
    // default-constructed value instead of reading past the array.
    if (!IsGfxDeviceCreated() || index < 0 || index >= kBuiltinVectorCount)
        return Vector4f{};
    return GetRealGfxDevice().GetBuiltinParamValues().vectors[index];
}

Matrix4x4f BuiltinMatrix(int index)
{
    if (!IsGfxDeviceCreated() || index < 0 || index >= kBuiltinMatrixCount)
        return Matrix4x4f{};
    return GetRealGfxDevice().GetBuiltinParamValues().matrices[index];
}

BuiltinTextureRef BuiltinTextureOf(int index)
{
    if (!IsGfxDeviceCreated() || index < 0 || index >= kBuiltinTextureCount)
        return BuiltinTextureRef{};
    const BuiltinTexture& texture = GetRealGfxDevice().GetBuiltinParamValues().textures[index];
    // The two IDs are copied out, so the result stays usable when the device's block changes
    // later.
    return BuiltinTextureRef{texture.textureID, texture.second};
}
} // namespace

void InstallGfxShaderPropertyHooks()
{
    // Starts from an empty table: a hook that is not assigned below does not carry over from the
    // installed one, which is why textureHDRDecode has to be read back before
    // SetShaderPropertyHooks.
    ShaderPropertyHooks hooks{};
    hooks.activeColorSpace = &ActiveColorSpace;
    hooks.builtinVector = &BuiltinVector;
    hooks.builtinMatrix = &BuiltinMatrix;
    hooks.builtinTexture = &BuiltinTextureOf;
    hooks.defaultTextureID = &DefaultTextureID;
    // The HDR decode comes from the texture subsystem above; whatever it installed stays.
    hooks.textureHDRDecode = GetShaderPropertyHooks().textureHDRDecode;
    SetShaderPropertyHooks(&hooks);
}

void SetGfxDefaultTextureID(int dimension, int32_t textureID)
{
    // A dimension outside 0 to 5 is ignored here and reads back as 0 from GetGfxDefaultTextureID.
    if (dimension >= 0 && dimension < 6)
        gDefaultTextureIDs[dimension] = textureID;
}

int32_t GetGfxDefaultTextureID(int dimension)
{
    return dimension >= 0 && dimension < 6 ? gDefaultTextureIDs[dimension] : 0;
}
