// Sprite-vertex kernels: transform packed {position, texture coordinate} sprite vertices by a matrix and write
// them with a constant colour, optionally with the matrix's normal and tangent, with scalar references.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"

namespace Simd
{
/// Input vertex of the sprite kernels (20 bytes).
struct SpriteVertex
{
    float position[3];
    float uv[2];
};

/// Reads packed sprite vertices from inBegin up to inEnd and writes them packed to output. An empty range
/// writes nothing; a bad range logs an error and writes nothing. The output must not overlap the input.
using TransformSpriteVerticesFunction = void (*)(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix,
                                                 void* output, uint32_t color);

/// Form 1, 24 bytes per vertex: M·(p, 1), colour, texture coordinate.
void TransformSpriteVertices(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix, void* output,
                             uint32_t color);
/// Form 2, 36 bytes per vertex: M·(p, 1), −(column 2 of M), colour, texture coordinate.
void TransformSpriteVerticesNormal(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix, void* output,
                                   uint32_t color);
/// Form 3, 52 bytes per vertex: as form 2, then (column 0 of M, −1).
void TransformSpriteVerticesNormalTangent(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix,
                                          void* output, uint32_t color);

/// The three forms in order, and their scalar references.
extern const TransformSpriteVerticesFunction kTransformSpriteVerticesKernels[3];
extern const TransformSpriteVerticesFunction kTransformSpriteVerticesReference[3];

/// Bytes written per vertex by form index 0, 1 or 2.
constexpr int TransformSpriteVerticesOutputSize(int form) { return form == 0 ? 24 : form == 1 ? 36 : 52; }
} // namespace Simd
