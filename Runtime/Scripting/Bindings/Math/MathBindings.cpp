/*
 * Computes quaternion and matrix results for managed code, reading the inputs through pointers and
 * writing the result through the last one. The pointers are used unchecked, so callers must pass
 * valid addresses. Degenerate input such as a zero axis or a zero viewing vector gets a default
 * value instead of a division by zero. RegisterMathBindings puts the calls in the internal-call
 * table through Register, which enters each under two names, and no state is kept between calls.
 */
#include "Runtime/Scripting/Bindings/Math/MathBindings.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Scripting/Core/InternalCalls.h"

namespace
{
// Pi divided by 180, so 180 degrees become about 3.14159 radians.
constexpr float kDegreesToRadians = 0.017453292f;

// Builds the quaternion from the half angle, scaling the axis to unit length on the way. For 90
// degrees about (0, 2, 0) the length is 2, s is 0.7071 / 2 = 0.3536, and the result is (0, 0.7071,
// 0, 0.7071).
void AngleAxis(float angle, const Vector3f* axis, Quaternionf* out)
{
    const float length = Magnitude(*axis);
    // Written as a negated comparison so that a NaN length takes this branch too; "length <=
    // 1e-06f" would let it through.
    if (!(length > 1e-06f))
    {
        *out = Quaternionf{};
        return;
    }
    const float half = angle * kDegreesToRadians * 0.5f;
    // Dividing the sine by the length here normalises the axis without a separate step.
    const float s = std::sin(half) / length;
    *out = {axis->x * s, axis->y * s, axis->z * s, std::cos(half)};
}

// Tries the full look rotation first and falls back to one that ignores upwards when LookRotation
// reports failure. The fallback divides by the length, which the check at the top keeps away from
// zero.
void LookRotationCall(const Vector3f* forward, const Vector3f* upwards, Quaternionf* out)
{
    const float length = Magnitude(*forward);
    if (!(length > 1e-05f))
    {
        ErrorString("Look rotation viewing vector is zero");
        *out = Quaternionf{};
        return;
    }
    if (LookRotation(*forward, *upwards, *out))
        return;
    // Forward and upwards are parallel: the shortest rotation from +z to forward.
    *out = MatrixToQuaternion(FromToRotation(Vector3f{0.0f, 0.0f, 1.0f}, *forward / length));
}

float Clamp01(float t)
{
    // NaN fails both comparisons and is returned unchanged; 1.5 gives 1 and -0.2 gives 0.
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

void Slerp(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* out)
{
    *out = SlerpQuaternion(*a, *b, Clamp01(t));
}

// Passes t on as it is, so values below 0 or above 1 reach SlerpQuaternion.
void SlerpUnclamped(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* out)
{
    *out = SlerpQuaternion(*a, *b, t);
}

void Lerp(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* out)
{
    t = Clamp01(t);
    // A quaternion and its negation are the same rotation. With a negative dot product the blend
    // goes towards -b, the nearer of the two, and so takes the shorter way round.
    const Quaternionf to = Dot(*a, *b) < 0.0f ? -*b : *b;
    *out = Normalize(*a + (to - *a) * t);
}

// The conjugate equals the inverse for unit quaternions, which is what callers must pass; no
// division by the squared length is made.
void InverseCall(const Quaternionf* q, Quaternionf* out)
{
    *out = Conjugate(*q);
}

void ToEulerRad(const Quaternionf* q, Vector3f* out)
{
    // The input is normalised before the conversion, so a scaled quaternion gives the same angles;
    // one too short to normalise gives the default vector.
    const float length = Magnitude(*q);
    *out = length < 1e-05f ? Vector3f{} : QuaternionToEuler(*q / length);
}

void FromEulerRad(const Vector3f* euler, Quaternionf* out)
{
    *out = EulerToQuaternion(*euler);
}

/// Under the full managed text, which wrappers look up, and under the member name, which the managed
/// runtime binds the declared internal-call method by.
void Register(const char* fullText, InternalCallFunction function)
{
    RegisterInternalCall(fullText, function);
    // Keeps what precedes the parameter list, for example
    // "QuarnEngine.Matrix4x4::INTERNAL_CALL_TRS". The text must contain a '(', because its
    // position ends the range copied.
    const std::string member(fullText, std::strchr(fullText, '('));
    RegisterInternalCall(member.c_str(), function);
}

void TRS(const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale, Matrix4x4f* out)
{
    out->SetTRS(*position, *rotation, *scale);
}

} // namespace

void RegisterMathBindings()
{
    // The cast drops the function's type, so the compiler can't compare it with the text.
    // Parameter order and types have to be kept equal by hand in both places.
    Register(
        "QuarnEngine.Quaternion::INTERNAL_CALL_AngleAxis(System.Single,QuarnEngine.Vector3&,QuarnEngine.Quaternion&)",
        reinterpret_cast<InternalCallFunction>(&AngleAxis));
    Register("QuarnEngine.Quaternion::INTERNAL_CALL_LookRotation(QuarnEngine.Vector3&,QuarnEngine.Vector3&,"
                         "QuarnEngine.Quaternion&)",
                         reinterpret_cast<InternalCallFunction>(&LookRotationCall));
    Register("QuarnEngine.Quaternion::INTERNAL_CALL_Slerp(QuarnEngine.Quaternion&,QuarnEngine.Quaternion&,"
                         "System.Single,QuarnEngine.Quaternion&)",
                         reinterpret_cast<InternalCallFunction>(&Slerp));
    Register("QuarnEngine.Quaternion::INTERNAL_CALL_SlerpUnclamped(QuarnEngine.Quaternion&,"
                         "QuarnEngine.Quaternion&,System.Single,QuarnEngine.Quaternion&)",
                         reinterpret_cast<InternalCallFunction>(&SlerpUnclamped));
    Register("QuarnEngine.Quaternion::INTERNAL_CALL_Lerp(QuarnEngine.Quaternion&,QuarnEngine.Quaternion&,"
                         "System.Single,QuarnEngine.Quaternion&)",
                         reinterpret_cast<InternalCallFunction>(&Lerp));
    Register(
        "QuarnEngine.Quaternion::INTERNAL_CALL_Inverse(QuarnEngine.Quaternion&,QuarnEngine.Quaternion&)",
        reinterpret_cast<InternalCallFunction>(&InverseCall));
    Register(
        "QuarnEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(QuarnEngine.Quaternion&,QuarnEngine.Vector3&)",
        reinterpret_cast<InternalCallFunction>(&ToEulerRad));
    Register(
        "QuarnEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(QuarnEngine.Vector3&,QuarnEngine.Quaternion&)",
        reinterpret_cast<InternalCallFunction>(&FromEulerRad));
    Register("QuarnEngine.Matrix4x4::INTERNAL_CALL_TRS(QuarnEngine.Vector3&,QuarnEngine.Quaternion&,"
                         "QuarnEngine.Vector3&,QuarnEngine.Matrix4x4&)",
                         reinterpret_cast<InternalCallFunction>(&TRS));
}
