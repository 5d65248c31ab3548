// Operators on the API's value types for script bodies. Where the type has a named member for the operation
// the operator calls it, so both give the same bits; the others (Vector4, Color sums) are the same
// component-wise float operations the named members use. `==` is each type's own equality: IsEqual for
// Vector2 and Vector3 (a tolerance), op_Equality for Quaternion (a dot product), Equals for Vector4 and Color
// (exact, NaN equal to NaN).
#pragma once

#include "ScriptingAPI/Math/ValueSupport.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
// Vector2 and Vector3: the named members.
#define QUARN_VECTOR_OPERATORS(V)                                                                                \
    inline V operator+(V a, V b) { return V::Add(a, b); }                                                      \
    inline V operator-(V a, V b) { return V::Subtract(a, b); }                                                 \
    inline V operator-(V a) { return V::Negate(a); }                                                           \
    inline V operator*(V a, float d) { return V::Multiply(a, d); }                                             \
    inline V operator*(float d, V a) { return V::MultiplyScalar(d, a); }                                       \
    inline V operator/(V a, float d) { return V::Divide(a, d); }                                               \
    inline bool operator==(V a, V b) { return V::IsEqual(a, b); }                                              \
    inline bool operator!=(V a, V b) { return V::IsNotEqual(a, b); }                                           \
    inline V& operator+=(V& a, V b) { return a = a + b; }                                                      \
    inline V& operator-=(V& a, V b) { return a = a - b; }                                                      \
    inline V& operator*=(V& a, float d) { return a = a * d; }
QUARN_VECTOR_OPERATORS(Vector2)
QUARN_VECTOR_OPERATORS(Vector3)
#undef QUARN_VECTOR_OPERATORS

// Vector4: component-wise; Divide is the named member.
inline Vector4 operator+(Vector4 a, Vector4 b) { return Vector4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline Vector4 operator-(Vector4 a, Vector4 b) { return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline Vector4 operator-(Vector4 a) { return Vector4{-a.x, -a.y, -a.z, -a.w}; }
inline Vector4 operator*(Vector4 a, float d) { return Vector4{a.x * d, a.y * d, a.z * d, a.w * d}; }
inline Vector4 operator*(float d, Vector4 a) { return a * d; }
inline Vector4 operator/(Vector4 a, float d) { return Vector4::Divide(a, d); }
inline bool operator==(Vector4 a, Vector4 b)
{
    return FloatEquals(a.x, b.x) && FloatEquals(a.y, b.y) && FloatEquals(a.z, b.z) && FloatEquals(a.w, b.w);
}
inline bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }

// Quaternion: the product, the rotation of a point and op_Equality.
inline Quaternion operator*(Quaternion a, Quaternion b) { return Quaternion::op_Multiply(a, b); }
inline Vector3 operator*(Quaternion rotation, Vector3 point) { return Quaternion::RotatePoint(rotation, point); }
inline bool operator==(Quaternion a, Quaternion b) { return Quaternion::op_Equality(a, b); }
inline bool operator!=(Quaternion a, Quaternion b) { return Quaternion::op_Inequality(a, b); }

// Color: the product by a float is op_Multiply; sums and differences per channel, alpha included.
inline Color operator+(Color a, Color b) { return Color{a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Color operator-(Color a, Color b) { return Color{a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline Color operator-(Color a) { return Color{-a.r, -a.g, -a.b, -a.a}; }
inline Color operator*(Color a, float d) { return Color::op_Multiply(a, d); }
inline Color operator*(float d, Color a) { return Color::op_Multiply(a, d); }
inline bool operator==(Color a, Color b)
{
    return FloatEquals(a.r, b.r) && FloatEquals(a.g, b.g) && FloatEquals(a.b, b.b) && FloatEquals(a.a, b.a);
}
inline bool operator!=(Color a, Color b) { return !(a == b); }
} // namespace QuarnEngine
