// The scalar products of the kernels' reference loops, one float at a time in the same order of operations
// as the 4-wide kernels, over a column-major 4x4 matrix given as 16 floats.
#pragma once

namespace Simd::Reference
{
/// out = column3 + p.x·column0 + p.y·column1 + p.z·column2 (three rows).
inline void TransformPoint(const float* m, const float* p, float* out)
{
    for (int r = 0; r < 3; ++r)
    {
        float v = m[12 + r] + p[0] * m[r];
        v = v + p[1] * m[4 + r];
        out[r] = v + p[2] * m[8 + r];
    }
}

/// out = d.x·column0 + d.y·column1 + d.z·column2 (three rows).
inline void TransformDirection(const float* m, const float* d, float* out)
{
    for (int r = 0; r < 3; ++r)
    {
        float v = d[0] * m[r];
        v = v + d[1] * m[4 + r];
        out[r] = v + d[2] * m[8 + r];
    }
}
} // namespace Simd::Reference
