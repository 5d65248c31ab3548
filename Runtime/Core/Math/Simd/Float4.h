// Float4: the few 4-wide SSE2 helpers the transform kernels share (unaligned loads, column products and
// exact-size stores of 3-float fields).
#pragma once

#include <emmintrin.h>

#include <cstring>

#include "Runtime/Core/Math/Matrix4x4f.h"

namespace Simd
{
using Float4 = __m128;

/// The four columns of a matrix, held in registers.
struct MatrixColumns
{
    Float4 c0, c1, c2, c3;
};

inline MatrixColumns LoadColumns(const Matrix4x4f& m)
{
    return {_mm_loadu_ps(m.m_Data + 0), _mm_loadu_ps(m.m_Data + 4), _mm_loadu_ps(m.m_Data + 8),
            _mm_loadu_ps(m.m_Data + 12)};
}

inline void StoreColumns(const MatrixColumns& m, Matrix4x4f& out)
{
    _mm_storeu_ps(out.m_Data + 0, m.c0);
    _mm_storeu_ps(out.m_Data + 4, m.c1);
    _mm_storeu_ps(out.m_Data + 8, m.c2);
    _mm_storeu_ps(out.m_Data + 12, m.c3);
}

/// a + b · c (multiply then add; SSE2 has no fused instruction).
inline Float4 MulAdd(Float4 a, Float4 b, Float4 c) { return _mm_add_ps(a, _mm_mul_ps(b, c)); }

/// column3 + x·column0 + y·column1 + z·column2.
inline Float4 TransformPoint(const MatrixColumns& m, const float* p)
{
    Float4 r = MulAdd(m.c3, _mm_set1_ps(p[0]), m.c0);
    r = MulAdd(r, _mm_set1_ps(p[1]), m.c1);
    return MulAdd(r, _mm_set1_ps(p[2]), m.c2);
}

/// x·column0 + y·column1 + z·column2.
inline Float4 TransformDirection(const MatrixColumns& m, const float* v)
{
    Float4 r = _mm_mul_ps(_mm_set1_ps(v[0]), m.c0);
    r = MulAdd(r, _mm_set1_ps(v[1]), m.c1);
    return MulAdd(r, _mm_set1_ps(v[2]), m.c2);
}

/// m · column (a full 4-component product).
inline Float4 TransformColumn(const MatrixColumns& m, Float4 column)
{
    Float4 r = _mm_mul_ps(_mm_shuffle_ps(column, column, _MM_SHUFFLE(0, 0, 0, 0)), m.c0);
    r = MulAdd(r, _mm_shuffle_ps(column, column, _MM_SHUFFLE(1, 1, 1, 1)), m.c1);
    r = MulAdd(r, _mm_shuffle_ps(column, column, _MM_SHUFFLE(2, 2, 2, 2)), m.c2);
    return MulAdd(r, _mm_shuffle_ps(column, column, _MM_SHUFFLE(3, 3, 3, 3)), m.c3);
}

/// a · b for matrices in registers.
inline MatrixColumns MultiplyColumns(const MatrixColumns& a, const MatrixColumns& b)
{
    return {TransformColumn(a, b.c0), TransformColumn(a, b.c1), TransformColumn(a, b.c2), TransformColumn(a, b.c3)};
}

/// Three floats from memory of any alignment.
inline void Load3(const void* source, float* out) { std::memcpy(out, source, 3 * sizeof(float)); }

/// Four floats from memory of any alignment.
inline Float4 Load4(const void* source) { return _mm_loadu_ps(static_cast<const float*>(source)); }

/// Stores x, y, z of v: exactly 12 bytes, at any alignment.
inline void Store3(void* out, Float4 v)
{
    _mm_storel_epi64(static_cast<__m128i*>(out), _mm_castps_si128(v));
    const float z = _mm_cvtss_f32(_mm_movehl_ps(v, v));
    std::memcpy(static_cast<char*>(out) + 8, &z, sizeof(float));
}

/// Stores all four floats of v, at any alignment.
inline void Store4(void* out, Float4 v) { _mm_storeu_ps(static_cast<float*>(out), v); }

/// (v.x, v.y, v.z, w.w).
inline Float4 SelectXYZ_W(Float4 v, Float4 w)
{
    const Float4 maskW = _mm_castsi128_ps(_mm_set_epi32(-1, 0, 0, 0));
    return _mm_or_ps(_mm_andnot_ps(maskW, v), _mm_and_ps(maskW, w));
}
} // namespace Simd
