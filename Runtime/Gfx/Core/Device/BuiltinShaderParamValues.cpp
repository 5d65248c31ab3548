/*
 * Gives every built-in shader vector, matrix and texture a defined starting value, so a program
 * never reads leftover memory before the first write.
 */
#include "Runtime/Gfx/Core/Device/BuiltinShaderParamValues.h"

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    for (Vector4f& vector : vectors)
        vector = Vector4f{};
    for (int i = 0; i < 8; ++i)
        vectors[kShaderVecLightPosition0 + i].x = 1.0f;
    for (Matrix4x4f& matrix : matrices)
        for (float& element : matrix.m_Data)
            element = 0.0f;
    for (BuiltinTexture& texture : textures)
        texture = BuiltinTexture{0, 0, 5, -1};
}
