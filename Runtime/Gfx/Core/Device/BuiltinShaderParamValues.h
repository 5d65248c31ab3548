// BuiltinShaderParamValues: the values of the built-in shader vectors, matrices and textures that every device
// keeps and programs read. The indices the device layer itself writes are named here.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

/// Built-in vectors the device writes.
enum BuiltinVectorParam : int
{
    kShaderVecLightPosition0 = 8, ///< 8-15: the eight light positions
    kShaderVecProjectionParams = 38,
    kShaderVecLODFade = 60,
};

/// Built-in matrices the device writes.
enum BuiltinMatrixParam : int
{
    kShaderMatView = 0,
    kShaderMatProj = 1, ///< the device projection
    kShaderMatViewProj = 2,
};

/// One built-in texture: the texture ID and three integers only the shader code reads.
struct BuiltinTexture
{
    TextureID textureID;
    int32_t second;
    int32_t third;
    int32_t fourth;
};

/// Copied as one block between devices.
struct BuiltinShaderParamValues
{
    Vector4f vectors[kBuiltinVectorCount];
    Matrix4x4f matrices[kBuiltinMatrixCount];
    BuiltinTexture textures[kBuiltinTextureCount];

    /// All vectors and matrices zero except the x of the light positions (1); textures (0, 0, 5, -1).
    BuiltinShaderParamValues();

    Vector4f& Vector(BuiltinVectorParam index) { return vectors[index]; }
    const Vector4f& Vector(BuiltinVectorParam index) const { return vectors[index]; }
    Matrix4x4f& Matrix(BuiltinMatrixParam index) { return matrices[index]; }
    const Matrix4x4f& Matrix(BuiltinMatrixParam index) const { return matrices[index]; }
};
