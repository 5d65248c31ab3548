// System.Math of the base library.
#pragma once

namespace tollan
{
class Class;
class Image;

/// Registers System.Math (Abs, Min, Max, Sign, Round, Sqrt, Pow, Exp, Log, Log10, the trigonometric functions,
/// Floor, Ceiling, Truncate and the constants PI and E) in the core library image.
void RegisterMathClass(Image* coreImage);
/// Writes the constants once the class is sealed.
void FillMathConstants(Class* math);
} // namespace tollan
