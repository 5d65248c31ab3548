// What the value types' managed logic shares: float bit patterns, the float equality of Equals (NaN equal to
// NaN, +0 to -0), defined float-to-int conversion, the index exception and ToString's formatting.
#pragma once

#include <cstdint>
#include <cstring>

#include "Platform/Tollan/String.h"

namespace QuarnEngine
{
/// The float's 32-bit pattern, as a signed int (so >> is arithmetic).
inline int32_t FloatBits(float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
/// a << n on the 32-bit pattern, wrapping as the managed shift does.
inline int32_t ShiftLeft(int32_t value, int n)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) << n);
}
/// Equals of two floats: NaN equals NaN, +0 equals -0.
inline bool FloatEquals(float a, float b)
{
    return a == b || (a != a && b != b);
}
/// The double rounded value as an int32: saturating at the int32 range, NaN 0.
int32_t SaturatingToInt(double value);

/// Raises System.IndexOutOfRangeException with the message.
[[noreturn]] void RaiseIndexOutOfRange(const char* message);

/// The floats, each boxed, formatted with the format literal through StringUtil.Format.
tollan::String* FormatFloats(const char* format, const float* values, int32_t count);
} // namespace QuarnEngine
