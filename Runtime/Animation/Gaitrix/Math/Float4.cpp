/*
 * Implements the quaternion and transform arithmetic on refined hardware estimates. Transforms
 * scale first, then rotate, then translate, and composition and inversion build on the quaternion
 * functions.
 */
#include "Runtime/Animation/Gaitrix/Math/Float4.h"

#include <cmath>
#include <immintrin.h>

namespace gaitrix::math
{
float ReciprocalSqrt(float v)
{
    const float estimate = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(v)));
    // The estimate for 0 is infinite, and a Newton step would turn 0 times infinity into NaN.
    if (v == 0.0f)
        return estimate;
    float r = estimate;
    r = r * (1.5f - 0.5f * v * r * r);
    r = r * (1.5f - 0.5f * v * r * r);
    return r;
}

float Reciprocal(float v)
{
    float r = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(v)));
    r = r * (2.0f - v * r);
    r = r * (2.0f - v * r);
    return r;
}

float4 QuatMul(const float4& a, const float4& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

float4 QuatNormalize(const float4& q)
{
    return q * ReciprocalSqrt(Dot(q, q));
}

// Expects a unit q; the w of v passes through unchanged.
float4 QuatRotate(const float4& q, const float4& v)
{
    const float4 qv = Cross(q, v);
    const float4 qqv = Cross(q, qv);
    const float4 result = v + qv * (2.0f * q.w) + qqv * 2.0f;
    return {result.x, result.y, result.z, v.w};
}

float4 QuatAlign(const float4& current, const float4& incoming)
{
    const float dot = Dot(current, incoming);
    // q and -q are the same rotation, so flipping the sign keeps both in one hemisphere for
    // blending.
    return std::signbit(dot) ? -incoming : incoming;
}

xform XformMul(const xform& a, const xform& b)
{
    // Normalising keeps rounding errors from building up along a chain of products.
    return {a.t + QuatRotate(a.q, a.s * b.t), QuatNormalize(QuatMul(a.q, b.q)), a.s * b.s};
}

xform XformInverse(const xform& x)
{
    const float4 inverseScale{Reciprocal(x.s.x), Reciprocal(x.s.y), Reciprocal(x.s.z), Reciprocal(x.s.w)};
    // The conjugate is the inverse only for a unit rotation. A translation of (2, 0, 0) with scale
    // 2 and no rotation inverts to (-1, 0, 0) with scale 0.5.
    const float4 q = QuatConj(x.q);
    return {QuatRotate(q, -x.t) * inverseScale, q, inverseScale};
}

xform XformInvMul(const xform& a, const xform& b)
{
    return XformMul(XformInverse(a), b);
}
} // namespace gaitrix::math
