// Quaternion: products, dot, angle, equality and hash as managed logic; the rest through the internal calls,
// each wrapper passing local copies by reference.
#include <cmath>

#include "ScriptingAPI/Calls/ResolvedCall.h"
#include "ScriptingAPI/Math/ValueSupport.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
// For unit quaternions the dot is the cosine of half the angle between them, so this limit
// corresponds to roughly 0.16 degrees.
constexpr float kEqualityDot = 0.999999f;

using SlerpCall = void (*)(Quaternion*, Quaternion*, float, Quaternion*);
} // namespace

void Quaternion::Construct(float newX, float newY, float newZ, float newW)
{
    x = newX;
    y = newY;
    z = newZ;
    w = newW;
}

Quaternion Quaternion::get_identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

float Quaternion::Dot(Quaternion a, Quaternion b) { return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w; }

// The angle in degrees, meant for unit quaternions. Identity against (0, 0, 0.7071, 0.7071) has a
// dot of 0.7071, whose arc cosine 0.7854 is doubled and converted to 90.
float Quaternion::Angle(Quaternion a, Quaternion b)
{
    // The absolute value makes q and -q, which describe the same rotation, count as one. The cap
    // at 1 is needed because rounding can push the dot slightly above it, where acos returns NaN.
    return std::acos(Mathf::Min(std::fabs(Dot(a, b)), 1.0f)) * 2.0f * kRadiansToDegrees;
}

// Turns the step in degrees into a fraction of the whole angle: 30 degrees of a 90 degree gap
// gives t = 0.333.
Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta)
{
    const float angle = Angle(from, to);
    // Equal rotations leave here, as the division below would have a zero divisor.
    if (angle == 0.0f)
        return to;
    // The cap prevents overshooting the target, which is why the unclamped slerp can be used.
    // There is no lower bound, so a negative step passes on a negative t.
    const float t = Mathf::Min(1.0f, maxDegreesDelta / angle);
    return SlerpUnclamped(from, to, t);
}

// Takes degrees, while the internal call takes radians; 90 becomes about 1.5708.
Quaternion Quaternion::Euler(float ex, float ey, float ez)
{
    return Internal_FromEulerRad(Vector3::Multiply(Vector3{ex, ey, ez}, kDegreesToRadians));
}

Quaternion Quaternion::EulerVector(Vector3 euler) { return Internal_FromEulerRad(Vector3::Multiply(euler, kDegreesToRadians)); }

Vector3 Quaternion::get_eulerAngles() { return Vector3::Multiply(Internal_ToEulerRad(*this), kRadiansToDegrees); }

void Quaternion::set_eulerAngles(Vector3 value) { *this = Internal_FromEulerRad(Vector3::Multiply(value, kDegreesToRadians)); }

// The Hamilton product, which is not commutative: rotating by the result applies rhs first, then
// lhs. With lhs = (1, 0, 0, 0) and rhs = (0, 1, 0, 0) z is 1; swapped, it is -1.
Quaternion Quaternion::op_Multiply(Quaternion lhs, Quaternion rhs)
{
    return {lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
            lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
            lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
            lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z};
}

// Expands q into the rows of a rotation matrix and multiplies p by them. Nothing is normalized, so
// q must have unit length for a pure rotation. With q = (0, 0, 0.7071, 0.7071) the point (1, 0, 0)
// goes to about (0, 1, 0).
Vector3 Quaternion::RotatePoint(Quaternion q, Vector3 p)
{
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    return {(1.0f - (q.y * y2 + q.z * z2)) * p.x + (q.x * y2 - q.w * z2) * p.y + (q.x * z2 + q.w * y2) * p.z,
            (q.x * y2 + q.w * z2) * p.x + (1.0f - (q.x * x2 + q.z * z2)) * p.y + (q.y * z2 - q.w * x2) * p.z,
            (q.x * z2 - q.w * y2) * p.x + (q.y * z2 + q.w * x2) * p.y + (1.0f - (q.x * x2 + q.y * y2)) * p.z};
}

// A tolerance test, unlike the component-wise Equals. The sign of the dot is kept, so q and -q
// compare unequal here although Angle between them is 0.
bool Quaternion::op_Equality(Quaternion lhs, Quaternion rhs) { return Dot(lhs, rhs) > kEqualityDot; }
bool Quaternion::op_Inequality(Quaternion lhs, Quaternion rhs) { return Dot(lhs, rhs) <= kEqualityDot; }

bool Quaternion::Equals(tollan::Object* other)
{
    if (other == nullptr || tollan::GetObjectClass(other) != ManagedClass())
        return false;
    // Reached only for a boxed Quaternion, so the cast matches the memory behind it.
    const auto* value = static_cast<const Quaternion*>(tollan::Unbox(other));
    return FloatEquals(x, value->x) && FloatEquals(y, value->y) && FloatEquals(z, value->z) && FloatEquals(w, value->w);
}

int32_t Quaternion::GetHashCode()
{
    return FloatBits(x) ^ ShiftLeft(FloatBits(y), 2) ^ (FloatBits(z) >> 2) ^ (FloatBits(w) >> 1);
}

tollan::String* Quaternion::ToString()
{
    const float values[] = {x, y, z, w};
    return FormatFloats("({0}, {1}, {2}, {3})", values, 4);
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis)
{
    // The function pointer type must agree with the signature in the string: the float goes by
    // value, the structs by address, and the result comes back through the last pointer. The
    // compiler cannot check one against the other.
    QUARN_RESOLVED_CALL(call, void (*)(float, Vector3*, Quaternion*),
                        "QuarnEngine.Quaternion::INTERNAL_CALL_AngleAxis(System.Single,QuarnEngine.Vector3&,QuarnEngine.Quaternion&)");
    Quaternion value{};
    // The angle is handed over as given, without the degree conversion the Euler methods make.
    call(angle, &axis, &value);
    return value;
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards)
{
    QUARN_RESOLVED_CALL(call, void (*)(Vector3*, Vector3*, Quaternion*),
                        "QuarnEngine.Quaternion::INTERNAL_CALL_LookRotation(QuarnEngine.Vector3&,QuarnEngine.Vector3&,QuarnEngine.Quaternion&)");
    Quaternion value{};
    call(&forward, &upwards, &value);
    return value;
}

// Fills in (0, 1, 0) as the upward direction.
Quaternion Quaternion::LookRotationUp(Vector3 forward) { return LookRotation(forward, Vector3::GetUp()); }

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t)
{
    QUARN_RESOLVED_CALL(call, SlerpCall,
                        "QuarnEngine.Quaternion::INTERNAL_CALL_Slerp(QuarnEngine.Quaternion&,QuarnEngine.Quaternion&,System.Single,QuarnEngine.Quaternion&)");
    Quaternion value{};
    // t goes to the engine unchanged; nothing on this side limits it to 0 to 1.
    call(&a, &b, t, &value);
    return value;
}

// RotateTowards relies on this one, having already capped t at 1 itself.
Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t)
{
    QUARN_RESOLVED_CALL(call, SlerpCall,
                        "QuarnEngine.Quaternion::INTERNAL_CALL_SlerpUnclamped(QuarnEngine.Quaternion&,QuarnEngine.Quaternion&,System.Single,QuarnEngine.Quaternion&)");
    Quaternion value{};
    call(&a, &b, t, &value);
    return value;
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t)
{
    QUARN_RESOLVED_CALL(call, SlerpCall,
                        "QuarnEngine.Quaternion::INTERNAL_CALL_Lerp(QuarnEngine.Quaternion&,QuarnEngine.Quaternion&,System.Single,QuarnEngine.Quaternion&)");
    Quaternion value{};
    call(&a, &b, t, &value);
    return value;
}

Quaternion Quaternion::Inverse(Quaternion rotation)
{
    QUARN_RESOLVED_CALL(call, void (*)(Quaternion*, Quaternion*),
                        "QuarnEngine.Quaternion::INTERNAL_CALL_Inverse(QuarnEngine.Quaternion&,QuarnEngine.Quaternion&)");
    Quaternion value{};
    call(&rotation, &value);
    return value;
}

// Returns radians; get_eulerAngles converts them to degrees.
Vector3 Quaternion::Internal_ToEulerRad(Quaternion rotation)
{
    QUARN_RESOLVED_CALL(call, void (*)(Quaternion*, Vector3*),
                        "QuarnEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(QuarnEngine.Quaternion&,QuarnEngine.Vector3&)");
    Vector3 value{};
    call(&rotation, &value);
    return value;
}

// Expects radians, so each caller here multiplies its degrees first. A new caller has to do the
// same.
Quaternion Quaternion::Internal_FromEulerRad(Vector3 euler)
{
    QUARN_RESOLVED_CALL(call, void (*)(Vector3*, Quaternion*),
                        "QuarnEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(QuarnEngine.Vector3&,QuarnEngine.Quaternion&)");
    Quaternion value{};
    call(&euler, &value);
    return value;
}
} // namespace QuarnEngine
