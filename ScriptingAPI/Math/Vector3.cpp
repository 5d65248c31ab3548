// Vector3: component-wise managed logic in the formulas' order; the short SmoothDamp reads the frame's delta
// time through Time.deltaTime's internal call.
#include <limits>

#include "ScriptingAPI/Math/ValueSupport.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
constexpr float kNormalizeThreshold = 1e-05f;
// A squared distance, matching the SqrMagnitude it is compared with; no square root is needed.
constexpr float kEqualityThreshold = 9.9999994e-11f;
constexpr const char* kIndexMessage = "Vector3 index outside 0 to 2";
} // namespace

void Vector3::Construct(float newX, float newY, float newZ)
{
    x = newX;
    y = newY;
    z = newZ;
}

// The two-argument form overwrites z as well, so no earlier value survives.
void Vector3::Construct(float newX, float newY)
{
    x = newX;
    y = newY;
    z = 0.0f;
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t)
{
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta)
{
    const Vector3 diff = Subtract(target, current);
    const float magnitude = Magnitude(diff);
    // Within one step the target itself is returned, so repeated calls land on it exactly. The
    // zero test covers a negative step at distance 0, where the divisions would be 0 / 0.
    if (magnitude <= maxDistanceDelta || magnitude == 0.0f)
        return target;
    return {current.x + diff.x / magnitude * maxDistanceDelta, current.y + diff.y / magnitude * maxDistanceDelta,
            current.z + diff.z / magnitude * maxDistanceDelta};
}

Vector3 Vector3::SmoothDampNow(Vector3 current, Vector3 target, Vector3* currentVelocity, float smoothTime)
{
    // An infinite maxSpeed makes the limit on the change infinite, so ClampMagnitude leaves the
    // change alone.
    return SmoothDamp(current, target, currentVelocity, smoothTime, std::numeric_limits<float>::infinity(),
                      Time::get_deltaTime());
}

// Moves current toward target like a damped spring, carrying the speed between calls in
// currentVelocity, so the caller must pass the same variable each time. From 0 to 10 at rest, with
// smoothTime 1, deltaTime 0.5 and no speed limit, decay is 0.368, the output about 2.63 and the
// new velocity about 7.37.
Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3* currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime)
{
    // Checked before any work, since the velocity is both read and written through this pointer.
    if (currentVelocity == nullptr)
        tollan::RaiseException(tollan::CreateCoreException("NullReferenceException", ""));
    // The floor keeps a zero or negative time from breaking the division below, and keeps an
    // infinite maxSpeed times smoothTime infinite.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / ((1.0f + x) + x * (x * 0.48f) + x * (x * (x * 0.235f)));
    Vector3 change = Subtract(current, target);
    const float maxChange = maxSpeed * smoothTime;
    change = ClampMagnitude(change, maxChange);
    // Equals the target, up to rounding, unless the change was clamped; then it is a nearer point,
    // which limits the speed.
    const Vector3 goal = Subtract(current, change);
    // Uses the old velocity, so it has to be computed before the velocity is updated.
    const Vector3 temp = Multiply(Add(*currentVelocity, Multiply(change, omega)), deltaTime);
    *currentVelocity = Multiply(Subtract(*currentVelocity, Multiply(temp, omega)), decay);
    Vector3 output = Add(goal, Multiply(Add(change, temp), decay));
    // A positive dot means the output lies beyond the target as seen from current, so the step has
    // overshot.
    if (Dot(Subtract(target, current), Subtract(output, target)) > 0.0f)
    {
        // Assigned first, so the difference in the next statement is zero and, for a nonzero
        // deltaTime, the velocity ends at rest.
        output = target;
        *currentVelocity = Divide(Subtract(output, target), deltaTime);
    }
    return output;
}

float Vector3::GetItem(int32_t index)
{
    switch (index)
    {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: RaiseIndexOutOfRange(kIndexMessage);
    }
}

void Vector3::SetItem(int32_t index, float value)
{
    switch (index)
    {
    case 0: x = value; break;
    case 1: y = value; break;
    case 2: z = value; break;
    default: RaiseIndexOutOfRange(kIndexMessage);
    }
}

Vector3 Vector3::Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// The right shift works on a signed pattern, so a negative z brings in copies of its sign bit.
int32_t Vector3::GetHashCode() { return FloatBits(x) ^ ShiftLeft(FloatBits(y), 2) ^ (FloatBits(z) >> 2); }

bool Vector3::Equals(tollan::Object* other)
{
    // Null and boxes of other classes are unequal, never an error; the class test also has to
    // precede the cast of the unboxed memory.
    if (other == nullptr || tollan::GetObjectClass(other) != ManagedClass())
        return false;
    const auto* value = static_cast<const Vector3*>(tollan::Unbox(other));
    return FloatEquals(x, value->x) && FloatEquals(y, value->y) && FloatEquals(z, value->z);
}

// Vectors at or below the threshold yield zero instead of a direction made of rounding noise. The
// instance forms both go through here and share that rule.
Vector3 Vector3::Normalize(Vector3 value)
{
    const float magnitude = Magnitude(value);
    if (magnitude > kNormalizeThreshold)
        return Divide(value, magnitude);
    return GetZero();
}

void Vector3::NormalizeInPlace() { *this = Normalize(*this); }
Vector3 Vector3::GetNormalized() { return Normalize(*this); }

tollan::String* Vector3::ToString()
{
    const float values[] = {x, y, z};
    return FormatFloats("({0}, {1}, {2})", values, 3);
}

float Vector3::Dot(Vector3 lhs, Vector3 rhs) { return lhs.x * rhs.x + lhs.y * rhs.y + lhs.z * rhs.z; }

float Vector3::Distance(Vector3 a, Vector3 b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return Mathf::Sqrt(dx * dx + dy * dy + dz * dz);
}

// Compares squares, so the square root is taken only when the vector must be shortened. (3, 4, 0)
// with a limit of 2 has 25 > 4 and becomes (1.2, 1.6, 0).
Vector3 Vector3::ClampMagnitude(Vector3 vector, float maxLength)
{
    if (SqrMagnitude(vector) > maxLength * maxLength)
        return Multiply(Normalize(vector), maxLength);
    return vector;
}

float Vector3::Magnitude(Vector3 a) { return Mathf::Sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
float Vector3::GetMagnitude() { return Magnitude(*this); }
float Vector3::SqrMagnitude(Vector3 a) { return a.x * a.x + a.y * a.y + a.z * a.z; }
float Vector3::GetSqrMagnitude() { return SqrMagnitude(*this); }

Vector3 Vector3::Min(Vector3 lhs, Vector3 rhs)
{
    return {Mathf::Min(lhs.x, rhs.x), Mathf::Min(lhs.y, rhs.y), Mathf::Min(lhs.z, rhs.z)};
}
Vector3 Vector3::Max(Vector3 lhs, Vector3 rhs)
{
    return {Mathf::Max(lhs.x, rhs.x), Mathf::Max(lhs.y, rhs.y), Mathf::Max(lhs.z, rhs.z)};
}

Vector3 Vector3::GetZero() { return {0.0f, 0.0f, 0.0f}; }
Vector3 Vector3::GetOne() { return {1.0f, 1.0f, 1.0f}; }
Vector3 Vector3::GetForward() { return {0.0f, 0.0f, 1.0f}; }
Vector3 Vector3::GetBack() { return {0.0f, 0.0f, -1.0f}; }
Vector3 Vector3::GetUp() { return {0.0f, 1.0f, 0.0f}; }
Vector3 Vector3::GetDown() { return {0.0f, -1.0f, 0.0f}; }
Vector3 Vector3::GetLeft() { return {-1.0f, 0.0f, 0.0f}; }
Vector3 Vector3::GetRight() { return {1.0f, 0.0f, 0.0f}; }

Vector3 Vector3::Add(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Vector3::Subtract(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 Vector3::Negate(Vector3 a) { return {-a.x, -a.y, -a.z}; }
Vector3 Vector3::Multiply(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
Vector3 Vector3::MultiplyScalar(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
Vector3 Vector3::Divide(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
// Accepts a distance below about 1e-05, where Equals compares each component exactly.
bool Vector3::IsEqual(Vector3 lhs, Vector3 rhs) { return SqrMagnitude(Subtract(lhs, rhs)) < kEqualityThreshold; }
bool Vector3::IsNotEqual(Vector3 lhs, Vector3 rhs) { return SqrMagnitude(Subtract(lhs, rhs)) >= kEqualityThreshold; }
} // namespace QuarnEngine
