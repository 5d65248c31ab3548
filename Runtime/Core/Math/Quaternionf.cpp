// Quaternion interpolation and the Euler-angle conversions of the six rotation orders.
#include "Runtime/Core/Math/Quaternionf.h"

#include <algorithm>

// Blends rotations and converts them to and from Euler angles. EulerToQuaternion builds one
// quaternion per axis and multiplies them in the requested order; QuaternionToEuler reads the
// angles back with a separate set of formulas per order, so a change to an order has to be made in
// both switches. Its middle angle comes from ClampedAsin, and all three pass through WrapAngle at
// the end. Nothing is kept between calls.
Quaternionf SlerpQuaternion(const Quaternionf& a, const Quaternionf& b, float t)
{
    Quaternionf to = b;
    float cosine = Dot(a, b);
    // q and -q are the same rotation, so flipping one input selects the shorter way round.
    if (cosine < 0.0f)
    {
        to = -b;
        cosine = -cosine;
    }
    // Below 0.95 the sine is at least about 0.31, so the division is well conditioned; at cosine 1
    // it would be 0 / 0. With cosine 0.7071 and t = 0.5, both weights are 0.3827 / 0.7071 =
    // 0.5412.
    if (cosine < 0.95f)
    {
        const float angle = std::acos(cosine);
        const float sine = std::sin(angle);
        return (a * std::sin((1.0f - t) * angle) + to * std::sin(t * angle)) / sine;
    }
    return Normalize(a + (to - a) * t);
}

Quaternionf MultiplyQuaternions3(const Quaternionf& a, const Quaternionf& b, const Quaternionf& c)
{
    return (a * b) * c;
}

Quaternionf EulerToQuaternion(const Vector3f& euler, int order)
{
    const Quaternionf qx{std::sin(euler.x * 0.5f), 0.0f, 0.0f, std::cos(euler.x * 0.5f)};
    const Quaternionf qy{0.0f, std::sin(euler.y * 0.5f), 0.0f, std::cos(euler.y * 0.5f)};
    const Quaternionf qz{0.0f, 0.0f, std::sin(euler.z * 0.5f), std::cos(euler.z * 0.5f)};
    switch (order)
    {
    case kOrderXYZ: return MultiplyQuaternions3(qz, qy, qx);
    case kOrderXZY: return MultiplyQuaternions3(qy, qz, qx);
    case kOrderYZX: return MultiplyQuaternions3(qx, qz, qy);
    case kOrderYXZ: return MultiplyQuaternions3(qz, qx, qy);
    case kOrderZXY: return MultiplyQuaternions3(qy, qx, qz);
    case kOrderZYX: return MultiplyQuaternions3(qx, qy, qz);
    default: return {0.0f, 0.0f, 0.0f, 0.0f};
    }
}

namespace
{
// Rounding can push a doubled product just past 1, where asin would return NaN.
float ClampedAsin(float value) { return std::asin(std::clamp(value, -1.0f, 1.0f)); }

// Brings an angle into about [0, 2π) with a small dead band so that angles near 0 stay put.
float WrapAngle(float angle)
{
    const float kTwoPi = 6.2831855f;
    // One added turn is enough, because asin and atan2 stay within -π to π: -π/2 becomes about
    // 4.712, while -0.00005 is kept as it is.
    if (angle < -0.0001f)
        return angle + kTwoPi;
    if (angle > 6.2830853f)
        return angle - kTwoPi;
    return angle;
}
} // namespace

Vector3f QuaternionToEuler(const Quaternionf& q, int order)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // For a unit q, these products are half the off-diagonal elements of the rotation matrix, up
    // to sign, and the sums of squares below are its diagonal. In each regular branch both atan2
    // arguments share the cosine of the middle angle, which cancels.
    const float u = x * z + y * w;
    const float v = x * y + z * w;
    const float s = z * w - x * y;
    const float A = x * z - y * w;
    const float F = x * w - y * z;
    const float H = y * z - x * w;
    const float I = y * z + x * w;
    const float L = x * y - z * w;
    const float o = y * w - x * z;
    const float ww = w * w, xx = x * x, yy = y * y, zz = z * z;
    // Twice this is 0.999998, a middle angle within about 0.11 degrees of ±90. There the shared
    // cosine nearly vanishes and only a combination of the outer angles is defined, so the
    // last-applied axis takes the whole turn.
    const float kGimbal = 0.499999f;

    Vector3f e;
    switch (order)
    {
    case kOrderXYZ:
        e.y = -ClampedAsin(2.0f * A);
        if (std::fabs(A) >= kGimbal)
        {
            e.x = 0.0f;
            e.z = std::atan2(A * F + I * u, F * I - u * A);
        }
        else
        {
            e.x = std::atan2(2.0f * I, ww - xx - yy + zz);
            e.z = std::atan2(2.0f * v, ww + xx - yy - zz);
        }
        break;
    case kOrderXZY:
        e.z = ClampedAsin(2.0f * v);
        if (std::fabs(v) >= kGimbal)
        {
            e.x = 0.0f;
            e.y = std::atan2(v * I + F * L, F * I - v * L);
        }
        else
        {
            e.x = std::atan2(2.0f * F, ww - xx + yy - zz);
            e.y = std::atan2(2.0f * o, ww + xx - yy - zz);
        }
        break;
    case kOrderYZX:
        e.z = -ClampedAsin(2.0f * L);
        if (std::fabs(L) >= kGimbal)
        {
            e.y = 0.0f;
            e.x = std::atan2(L * o + u * v, u * o - v * L);
        }
        else
        {
            e.x = std::atan2(2.0f * I, ww - xx + yy - zz);
            e.y = std::atan2(2.0f * u, ww + xx - yy - zz);
        }
        break;
    case kOrderYXZ:
        e.x = ClampedAsin(2.0f * I);
        if (std::fabs(I) >= kGimbal)
        {
            e.y = 0.0f;
            e.z = std::atan2(I * u + o * H, u * o - I * H);
        }
        else
        {
            e.y = std::atan2(2.0f * o, ww - xx - yy + zz);
            e.z = std::atan2(2.0f * s, ww - xx + yy - zz);
        }
        break;
    case kOrderZXY:
        e.x = -ClampedAsin(2.0f * H);
        if (std::fabs(H) >= kGimbal)
        {
            e.z = 0.0f;
            e.y = std::atan2(v * I + F * L, F * I - v * L);
        }
        else
        {
            e.y = std::atan2(2.0f * u, ww - xx - yy + zz);
            e.z = std::atan2(2.0f * v, ww - xx + yy - zz);
        }
        break;
    case kOrderZYX:
        e.y = ClampedAsin(2.0f * u);
        if (std::fabs(u) >= kGimbal)
        {
            e.z = 0.0f;
            e.x = std::atan2(u * v + s * A, s * v - u * A);
        }
        else
        {
            e.x = std::atan2(2.0f * F, ww - xx - yy + zz);
            e.z = std::atan2(2.0f * s, ww + xx - yy - zz);
        }
        break;
    default:
        return {0.0f, 0.0f, 0.0f};
    }
    return {WrapAngle(e.x), WrapAngle(e.y), WrapAngle(e.z)};
}
