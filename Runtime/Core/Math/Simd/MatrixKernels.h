// 4-wide matrix kernels: copy, transpose and products of single matrices and of matrix arrays, each with a
// scalar reference loop in Simd::Reference that gives the same results.
#pragma once

#include <cstddef>

#include "Runtime/Core/Math/Matrix4x4f.h"

namespace Simd
{
/// destination = source (64 bytes).
void CopyMatrix4x4f(const Matrix4x4f& source, Matrix4x4f& destination);
/// destination = transpose of source; destination may be source.
void TransposeMatrix4x4f(const Matrix4x4f& source, Matrix4x4f& destination);
/// out = a · b; out may be a or b.
void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
/// out[i] = a[i] · b[i] for i < count; out may be a or b. Null arrays with a count log an error.
void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count);
/// out[i] = base · a[i] · b[i] for i < count; out may be a or b. Null arrays with a count log an error.
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                    Matrix4x4f* out, size_t count);

namespace Reference
{
/// Scalar loops computing what the kernels above compute, in the same order of operations.
void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count);
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                    Matrix4x4f* out, size_t count);
} // namespace Reference
} // namespace Simd
