// Batched vertex transformation: bakes an object-to-world matrix into mesh or sprite vertices written back
// to back into one dynamic-buffer chunk. The vector kernels run where the layout allows; the scalar routines
// here define the output otherwise.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"

/// Flags of TransformVertices.
enum TransformVerticesFlags : uint32_t
{
    kTransformWriteDefaultNormal = 0x01,  ///< (0, 0, 1) when the source has no normal
    kTransformWriteDefaultColor = 0x02,   ///< opaque white
    kTransformWriteDefaultTexCoord = 0x04, ///< (0, 0)
    kTransformWriteDefaultTangent = 0x08, ///< (1, 0, 0, 1) when the source has no tangent
    kTransformNormalsInverseTranspose = 0x10,
};

/// The extra-data descriptor: bytes per vertex in the upper 32 bits, stride in the lower.
constexpr uint64_t MakeTransformExtraDescriptor(uint32_t bytes, uint32_t stride)
{
    return uint64_t(bytes) << 32 | stride;
}

/// Writes `count` vertices: position M·(p, 1); the normal (when the source has one at `normalOffset`, or flag
/// 0x01); colour and texture coordinates for flags 0x02 and 0x04; the extra words copied; the tangent (xyz by
/// M's 3x3, w copied; or flag 0x08). Offsets are -1 for none. Returns the destination past the last vertex.
void* TransformVertices(void* destination, const Matrix4x4f& matrix, uint32_t count, const void* source,
                        int normalOffset, int tangentOffset, uint32_t sourceStride, const void* extra,
                        uint64_t extraDescriptor, uint32_t flags);
/// The same through the scalar routines only.
void* TransformVerticesScalar(void* destination, const Matrix4x4f& matrix, uint32_t count, const void* source,
                              int normalOffset, int tangentOffset, uint32_t sourceStride, const void* extra,
                              uint64_t extraDescriptor, uint32_t flags);
/// Bytes one output vertex takes for the same arguments.
uint32_t TransformVerticesOutputStride(int normalOffset, int tangentOffset, uint64_t extraDescriptor, uint32_t flags);

/// Sprite vertices (20 bytes: position, texture coordinate) to 24, 36 (with normals) or 52 (with normals and
/// tangents) bytes with `color`; `sourceBytes` covers at least one vertex.
void TransformSpriteVertices(void* destination, const Matrix4x4f& matrix, uint32_t sourceBytes, const void* source,
                             uint32_t color, bool withNormals, bool withTangents);
