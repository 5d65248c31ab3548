// Scalar transforms of point and direction arrays by a 4x4 matrix; strides are in bytes.
#pragma once

#include <cstddef>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"

/// out[i] = upper 3x3 of `matrix` · in[i] for packed arrays. Null arrays with a count log an error and do
/// nothing; `out` may be `in`.
void TransformDirections3x3(const Matrix4x4f& matrix, const Vector3f* in, Vector3f* out, size_t count);
/// The same over strided arrays: element i starts i · stride bytes after the array start.
void TransformDirections3x3(const Matrix4x4f& matrix, const void* in, size_t inStride, void* out, size_t outStride,
                            size_t count);
/// out = matrix · (p, 1) using the affine part, over strided arrays. Null arrays with a count log an error
/// and do nothing.
void TransformPoints3x4(const Matrix4x4f& matrix, const void* in, size_t inStride, void* out, size_t outStride,
                        size_t count);
