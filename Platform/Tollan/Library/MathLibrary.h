// System.Math and System.Convert of the base library.
#pragma once

#include <cstdint>

namespace tollan
{
class Class;
class Image;

/// Registers System.Math (Abs, Min, Max, Sign, Round, Sqrt, Pow, Exp, Log, Log10, the trigonometric functions,
/// Floor, Ceiling, Truncate and the constants PI and E) in the core library image.
void RegisterMathClass(Image* coreImage);
/// System.Convert.ToInt64 of a double: the nearest integer, exact halves to the even neighbour; NaN and
/// values outside the 64-bit range raise System.OverflowException.
int64_t ConvertDoubleToInt64(double value);
/// Registers System.Convert (ToInt64 of a double) in the core library image.
void RegisterConvertClass(Image* coreImage);
/// Writes the constants once the class is sealed.
void FillMathConstants(Class* math);
} // namespace tollan
