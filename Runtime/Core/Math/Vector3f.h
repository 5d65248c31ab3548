// Vector3f: a 3D vector (x, y, z), its transfer, the inline vector arithmetic and the robust normalisation.
#pragma once

#include <cmath>

struct Vector3f
{
    static const char* GetTypeString() { return "Vector3f"; }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }

    bool operator==(const Vector3f& other) const
    {
        return x == other.x && y == other.y && z == other.z;
    }

    Vector3f& operator+=(const Vector3f& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3f& operator-=(const Vector3f& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3f& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3f& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
};

inline Vector3f operator+(const Vector3f& a, const Vector3f& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3f operator-(const Vector3f& a, const Vector3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3f operator-(const Vector3f& a) { return {-a.x, -a.y, -a.z}; }
inline Vector3f operator*(const Vector3f& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector3f operator*(float s, const Vector3f& a) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector3f operator/(const Vector3f& a, float s) { return {a.x / s, a.y / s, a.z / s}; }

/// Component-wise product.
inline Vector3f Scale(const Vector3f& a, const Vector3f& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float SqrMagnitude(const Vector3f& v) { return Dot(v, v); }
inline float Magnitude(const Vector3f& v) { return std::sqrt(Dot(v, v)); }
/// Plain normalisation: v divided by its length (no zero check).
inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }

/// Unit vector of v that stays accurate for very small and very large components: components with
/// |c| <= 0.00001 count as 0, and the largest one (x before y before z on ties) is the divisor.
/// The zero vector gives (0, 1, 0).
Vector3f NormalizeRobust(const Vector3f& v);
/// The same, also returning 1 / |v| in `inverseLength` (0 for the zero vector).
Vector3f NormalizeRobust(const Vector3f& v, float& inverseLength);
