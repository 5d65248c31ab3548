// Vector2: component-wise managed logic in the formulas' order.
#include "ScriptingAPI/Math/ValueSupport.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
constexpr float kVector2NormalizeThreshold = 1e-05f;
// Compared with a squared distance, so it stands for a real distance of about 1e-05.
constexpr float kVector2EqualityThreshold = 9.9999994e-11f;
} // namespace

void Vector2::Construct(float newX, float newY)
{
    x = newX;
    y = newY;
}

float Vector2::GetItem(int32_t index)
{
    switch (index)
    {
    case 0: return x;
    case 1: return y;
    // The raise is declared noreturn, so this path needs no return value.
    default: RaiseIndexOutOfRange("Vector2 index outside 0 to 1");
    }
}

void Vector2::SetItem(int32_t index, float value)
{
    switch (index)
    {
    case 0: x = value; break;
    case 1: y = value; break;
    default: RaiseIndexOutOfRange("Vector2 index outside 0 to 1");
    }
}

// With t held to 0 to 1 the result stays between the ends: from 2 to 6, t = 0.25 gives 3, and t =
// 1.5 gives 6.
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t)
{
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Steps along the unit direction to the target without passing it. From (0, 0) to (3, 4) with a
// step of 2 the distance is 5, so the result is (1.2, 1.6).
Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta)
{
    Vector2 diff = Subtract(target, current);
    const float magnitude = diff.GetMagnitude();
    // The zero test matters for a negative step, where the first comparison fails even at distance
    // 0 and the divisions below would be 0 / 0.
    if (magnitude <= maxDistanceDelta || magnitude == 0.0f)
        return target;
    return {current.x + diff.x / magnitude * maxDistanceDelta, current.y + diff.y / magnitude * maxDistanceDelta};
}

Vector2 Vector2::Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// Scales to length 1, so (3, 4) becomes (0.6, 0.8). A vector no longer than the threshold becomes
// zero instead of being divided by a tiny magnitude.
void Vector2::Normalize()
{
    const float magnitude = GetMagnitude();
    if (magnitude > kVector2NormalizeThreshold)
    {
        x /= magnitude;
        y /= magnitude;
    }
    else
        x = y = 0.0f;
}

Vector2 Vector2::GetNormalized()
{
    // Normalize changes its object, so it runs on a copy and leaves this vector as it was.
    Vector2 copy = *this;
    copy.Normalize();
    return copy;
}

tollan::String* Vector2::ToString()
{
    const float values[] = {x, y};
    return FormatFloats("({0}, {1})", values, 2);
}

// Shifting y makes the order count: (1, 2) hashes to 0x3F800000 and (2, 1) to 0xBE000000.
int32_t Vector2::GetHashCode() { return FloatBits(x) ^ ShiftLeft(FloatBits(y), 2); }

bool Vector2::Equals(tollan::Object* other)
{
    if (other == nullptr || tollan::GetObjectClass(other) != ManagedClass())
        return false;
    const auto* value = static_cast<const Vector2*>(tollan::Unbox(other));
    return FloatEquals(x, value->x) && FloatEquals(y, value->y);
}

float Vector2::Dot(Vector2 lhs, Vector2 rhs) { return lhs.x * rhs.x + lhs.y * rhs.y; }
float Vector2::GetMagnitude() { return Mathf::Sqrt(x * x + y * y); }
float Vector2::GetSqrMagnitude() { return x * x + y * y; }

float Vector2::Angle(Vector2 from, Vector2 to)
{
    // The clamp keeps rounding from pushing the dot outside the domain of the arc cosine. A vector
    // too short to normalize becomes zero, which makes the dot 0 and the angle 90 degrees.
    return Mathf::Acos(Mathf::Clamp(Dot(from.GetNormalized(), to.GetNormalized()), -1.0f, 1.0f)) * 57.29578f;
}

float Vector2::Distance(Vector2 a, Vector2 b) { return Subtract(a, b).GetMagnitude(); }
float Vector2::SqrMagnitude(Vector2 a) { return a.x * a.x + a.y * a.y; }
float Vector2::InstanceSqrMagnitude() { return x * x + y * y; }

Vector2 Vector2::GetZero() { return {0.0f, 0.0f}; }
Vector2 Vector2::GetOne() { return {1.0f, 1.0f}; }
Vector2 Vector2::GetUp() { return {0.0f, 1.0f}; }
Vector2 Vector2::GetRight() { return {1.0f, 0.0f}; }

Vector2 Vector2::Add(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
Vector2 Vector2::Subtract(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
Vector2 Vector2::Negate(Vector2 a) { return {-a.x, -a.y}; }
Vector2 Vector2::Multiply(Vector2 a, float d) { return {a.x * d, a.y * d}; }
Vector2 Vector2::MultiplyScalar(float d, Vector2 a) { return {a.x * d, a.y * d}; }
Vector2 Vector2::Divide(Vector2 a, float d) { return {a.x / d, a.y / d}; }
// Tolerant, unlike Equals: a gap of 0.000001 on one axis squares to about 1e-12 and counts as
// equal.
bool Vector2::IsEqual(Vector2 lhs, Vector2 rhs) { return SqrMagnitude(Subtract(lhs, rhs)) < kVector2EqualityThreshold; }
bool Vector2::IsNotEqual(Vector2 lhs, Vector2 rhs) { return SqrMagnitude(Subtract(lhs, rhs)) >= kVector2EqualityThreshold; }
Vector2 Vector2::FromVector3(Vector3 v) { return {v.x, v.y}; }
// The z that FromVector3 drops is not recovered; it comes back as 0.
Vector3 Vector2::ToVector3(Vector2 v) { return {v.x, v.y, 0.0f}; }
} // namespace QuarnEngine
