// Quaternionf: a rotation quaternion (x, y, z, w; identity by default), its transfer, the inline quaternion
// arithmetic, spherical interpolation and the conversions to and from Euler angles in six rotation orders.
#pragma once

#include <cmath>

#include "Runtime/Core/Math/Vector3f.h"

struct Quaternionf
{
    static const char* GetTypeString() { return "Quaternionf"; }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }

    bool operator==(const Quaternionf& other) const
    {
        return x == other.x && y == other.y && z == other.z && w == other.w;
    }
};

/// Hamilton product a · b: the rotation b followed by a.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline Quaternionf operator+(const Quaternionf& a, const Quaternionf& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline Quaternionf operator-(const Quaternionf& a, const Quaternionf& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline Quaternionf operator-(const Quaternionf& q) { return {-q.x, -q.y, -q.z, -q.w}; }
inline Quaternionf operator*(const Quaternionf& q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }
inline Quaternionf operator/(const Quaternionf& q, float s) { return {q.x / s, q.y / s, q.z / s, q.w / s}; }

/// Four-component dot product.
inline float Dot(const Quaternionf& a, const Quaternionf& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float SqrMagnitude(const Quaternionf& q) { return Dot(q, q); }
inline float Magnitude(const Quaternionf& q) { return std::sqrt(Dot(q, q)); }
/// Plain normalisation: q divided by its length (no zero check).
inline Quaternionf Normalize(const Quaternionf& q) { return q / Magnitude(q); }
inline Quaternionf Conjugate(const Quaternionf& q) { return {-q.x, -q.y, -q.z, q.w}; }
/// Conjugate divided by the squared length.
inline Quaternionf Inverse(const Quaternionf& q) { return Conjugate(q) / SqrMagnitude(q); }

/// v rotated by the unit quaternion q (q · v · q*).
inline Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
            (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
}

/// Spherical interpolation along the short arc; t is not clamped. Near-parallel inputs (cosine >= 0.95)
/// fall back to normalised linear interpolation.
Quaternionf SlerpQuaternion(const Quaternionf& a, const Quaternionf& b, float t);

/// a · b · c.
Quaternionf MultiplyQuaternions3(const Quaternionf& a, const Quaternionf& b, const Quaternionf& c);

/// Euler rotation orders: which single-axis rotations compose, applied right to left.
enum RotationOrder : int
{
    kOrderXYZ = 0, ///< qz · qy · qx
    kOrderXZY = 1, ///< qy · qz · qx
    kOrderYZX = 2, ///< qx · qz · qy
    kOrderYXZ = 3, ///< qz · qx · qy
    kOrderZXY = 4, ///< qy · qx · qz, the engine default
    kOrderZYX = 5, ///< qx · qy · qz
    kOrderDefault = kOrderZXY,
};

/// The rotation of the Euler angles (radians) in `order`; an order outside 0 ... 5 gives (0, 0, 0, 0).
Quaternionf EulerToQuaternion(const Vector3f& euler, int order = kOrderDefault);

/// Euler angles (radians, wrapped into about [0, 2π)) of the unit quaternion q in `order`; near gimbal lock
/// the first-applied axis's angle is 0. An order outside 0 ... 5 gives (0, 0, 0).
Vector3f QuaternionToEuler(const Quaternionf& q, int order = kOrderDefault);
