// Vertex-transform kernels: bake a matrix into packed vertex data for the layouts P, PN and PNT with 0 to 5
// extra 4-byte words, kept in one table of 18 entries (entry 6·layout + extra words), with a table of scalar
// reference loops of the same shape.
#pragma once

#include <cstddef>

#include "Runtime/Core/Math/Matrix4x4f.h"

namespace Simd
{
/// Vertex layouts of the transform kernels.
enum TransformVertexLayout : int
{
    kTransformLayoutP = 0,   ///< position (3 floats)
    kTransformLayoutPN = 1,  ///< position, normal (6 floats, contiguous)
    kTransformLayoutPNT = 2, ///< as PN, plus a tangent (4 floats) from a separate stream
};

constexpr int kTransformMaxExtraWords = 5;
constexpr int kTransformVerticesKernelCount = 18;

/// Reads vertices from inBegin up to inEnd (positions, normals, extras and tangents each advance by
/// inputStride bytes) and writes them packed to output: M·(p, 1); M₃ₓ₃·n; the extra words; (M₃ₓ₃·t.xyz,
/// t.w). An empty range writes nothing; a bad range or a null stream the layout needs logs an error and
/// writes nothing. The output must not overlap the inputs.
using TransformVerticesFunction = void (*)(const void* inBegin, const void* inEnd, const void* extraSource,
                                           const Matrix4x4f& matrix, void* output, int inputStride,
                                           const void* tangentSource);

/// The 4-wide kernels: P with 0-5 extra words, then PN, then PNT.
extern const TransformVerticesFunction kTransformVerticesKernels[kTransformVerticesKernelCount];
/// The scalar reference loops, in the same order.
extern const TransformVerticesFunction kTransformVerticesReference[kTransformVerticesKernelCount];

/// The table entry for a layout and an extra size in bytes (a multiple of 4 below 24); anything else logs an
/// error and gives null.
TransformVerticesFunction GetTransformVerticesKernel(int layout, int extraBytes);

/// Bytes written per vertex by entry `index`.
constexpr int TransformVerticesOutputSize(int index)
{
    const int layout = index / 6;
    return 12 + (layout >= kTransformLayoutPN ? 12 : 0) + 4 * (index % 6) + (layout == kTransformLayoutPNT ? 16 : 0);
}
} // namespace Simd
