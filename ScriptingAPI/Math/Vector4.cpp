// Vector4: component-wise managed logic.
#include "ScriptingAPI/Math/ValueSupport.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
void Vector4::Construct(float newX, float newY, float newZ, float newW)
{
    x = newX;
    y = newY;
    z = newZ;
    w = newW;
}

float Vector4::GetItem(int32_t index)
{
    switch (index)
    {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    // Negative indices land here too; the raise does not return, so the function needs no value
    // after the switch.
    default: RaiseIndexOutOfRange("Vector4 index outside 0 to 3");
    }
}

void Vector4::SetItem(int32_t index, float value)
{
    switch (index)
    {
    case 0: x = value; break;
    case 1: y = value; break;
    case 2: z = value; break;
    case 3: w = value; break;
    default: RaiseIndexOutOfRange("Vector4 index outside 0 to 3");
    }
}

// Matrix4x4 hashes each of its columns through this, so a change here changes matrix hashes too.
// Each component is shifted differently to make its position count.
int32_t Vector4::GetHashCode()
{
    return FloatBits(x) ^ ShiftLeft(FloatBits(y), 2) ^ (FloatBits(z) >> 2) ^ (FloatBits(w) >> 1);
}

bool Vector4::Equals(tollan::Object* other)
{
    // Guards the cast below, which is valid only for a boxed Vector4.
    if (other == nullptr || tollan::GetObjectClass(other) != ManagedClass())
        return false;
    const auto* value = static_cast<const Vector4*>(tollan::Unbox(other));
    // Exact per component, except that NaN matches NaN and the two zeros match.
    return FloatEquals(x, value->x) && FloatEquals(y, value->y) && FloatEquals(z, value->z) && FloatEquals(w, value->w);
}

tollan::String* Vector4::ToString()
{
    const float values[] = {x, y, z, w};
    return FormatFloats("({0}, {1}, {2}, {3})", values, 4);
}

float Vector4::Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
float Vector4::GetSqrMagnitude() { return x * x + y * y + z * z + w * w; }
Vector4 Vector4::GetZero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
// The divisor is not checked; zero gives infinities, or NaN for components that are zero
// themselves.
Vector4 Vector4::Divide(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
// With w at 0, a Dot against the result ignores the other vector's w.
Vector4 Vector4::FromVector3(Vector3 v) { return {v.x, v.y, v.z, 0.0f}; }
} // namespace QuarnEngine
