// float4 and xform: the four-float vector and the translation, rotation, scale transform of the animation
// runtime, with the quaternion and transform arithmetic every evaluation step shares.
#pragma once

#include <cstdint>

namespace gaitrix::math
{
struct alignas(16) float4
{
    float x = 0, y = 0, z = 0, w = 0;

    static const char* GetTypeString() { return "float4"; }
    static constexpr uint64_t kBlobMinStoredSize = 16;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
    bool operator==(const float4&) const = default;
};

inline float4 operator+(const float4& a, const float4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline float4 operator-(const float4& a, const float4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline float4 operator*(const float4& a, const float4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
inline float4 operator*(const float4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
inline float4 operator-(const float4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
inline float Dot(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
/// Cross product of the xyz parts; w is 0.
inline float4 Cross(const float4& a, const float4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0};
}

/// 1/sqrt(v): the hardware estimate refined by two Newton steps; a v of exactly 0 keeps the raw estimate.
float ReciprocalSqrt(float v);
/// 1/v: the hardware estimate refined by two Newton steps.
float Reciprocal(float v);

/// Hamilton product: rotates by b first, then by a.
float4 QuatMul(const float4& a, const float4& b);
inline float4 QuatConj(const float4& q) { return {-q.x, -q.y, -q.z, q.w}; }
float4 QuatNormalize(const float4& q);
/// v + 2w(q × v) + 2q × (q × v).
float4 QuatRotate(const float4& q, const float4& v);
/// `incoming`, negated when its dot product with `current` has the sign bit set.
float4 QuatAlign(const float4& current, const float4& incoming);

struct alignas(16) xform
{
    static const char* GetTypeString() { return "xform"; }
    static constexpr uint64_t kBlobMinStoredSize = 48;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(t, "t");
        transfer.Transfer(q, "q");
        transfer.Transfer(s, "s");
    }

    float4 t{0, 0, 0, 0};
    float4 q{0, 0, 0, 1};
    float4 s{1, 1, 1, 1};
    bool operator==(const xform&) const = default;
};

/// a ∘ b: global from parent `a` and local `b`.
xform XformMul(const xform& a, const xform& b);
xform XformInverse(const xform& x);
/// Local from parent `a` and global `b`.
xform XformInvMul(const xform& a, const xform& b);
} // namespace gaitrix::math
