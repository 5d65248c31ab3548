// Default hooks and their installation.
#include "Runtime/Shaders/Core/Properties/ShaderPropertyHooks.h"

namespace
{
// Holds the one table of callbacks through which property code reads device values, starting from
// defaults that need no device. Installing rebuilds the table from those defaults and overlays the
// non-null fields, so callers can use every pointer without a null test.
int32_t GammaSpace()
{
    return 0;
}
Vector4f ZeroVector(int)
{
    return Vector4f{};
}
Matrix4x4f IdentityMatrix(int)
{
    return Matrix4x4f{};
}
BuiltinTextureRef NoTexture(int)
{
    return BuiltinTextureRef{};
}
int32_t NoTextureID(int)
{
    return 0;
}
Vector4f NeutralDecode(int, int)
{
    return Vector4f{1.0f, 1.0f, 0.0f, 0.0f};
}

constexpr ShaderPropertyHooks kDefaults = {&GammaSpace, &ZeroVector,  &IdentityMatrix,
                                           &NoTexture,  &NoTextureID, &NeutralDecode};
ShaderPropertyHooks g_Hooks = kDefaults;
} // namespace

void SetShaderPropertyHooks(const ShaderPropertyHooks* hooks)
{
    // Resetting first means nothing survives from an earlier install: a second table with a null
    // builtinVector brings back ZeroVector, not the earlier function.
    g_Hooks = kDefaults;
    if (hooks == nullptr)
        return;
    if (hooks->activeColorSpace != nullptr)
        g_Hooks.activeColorSpace = hooks->activeColorSpace;
    if (hooks->builtinVector != nullptr)
        g_Hooks.builtinVector = hooks->builtinVector;
    if (hooks->builtinMatrix != nullptr)
        g_Hooks.builtinMatrix = hooks->builtinMatrix;
    if (hooks->builtinTexture != nullptr)
        g_Hooks.builtinTexture = hooks->builtinTexture;
    if (hooks->defaultTextureID != nullptr)
        g_Hooks.defaultTextureID = hooks->defaultTextureID;
    if (hooks->textureHDRDecode != nullptr)
        g_Hooks.textureHDRDecode = hooks->textureHDRDecode;
}

const ShaderPropertyHooks& GetShaderPropertyHooks()
{
    return g_Hooks;
}
