// The values property sheets read from layers above them: the active colour space, the device's built-in
// vectors, matrices and textures, the default textures and the HDR decode vectors. The device layer installs
// them; until then sheets see gamma space, zero built-ins and texture ID 0.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"

/// A built-in texture as the device keeps it: its ID and its dimension code.
struct BuiltinTextureRef
{
    int32_t textureID = 0;
    int32_t dimension = 0;
};

struct ShaderPropertyHooks
{
    int32_t (*activeColorSpace)();                ///< 1 linear, 0 gamma
    Vector4f (*builtinVector)(int index);         ///< index within the vector table
    Matrix4x4f (*builtinMatrix)(int index);       ///< index within the matrix table
    BuiltinTextureRef (*builtinTexture)(int index); ///< index within the texture table
    int32_t (*defaultTextureID)(int dimension);
    Vector4f (*textureHDRDecode)(int kind, int colorSpaceParam);
};

/// Installs `hooks` (null fields keep their defaults); a null pointer restores every default.
void SetShaderPropertyHooks(const ShaderPropertyHooks* hooks);
const ShaderPropertyHooks& GetShaderPropertyHooks();
