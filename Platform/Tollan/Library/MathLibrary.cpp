// System.Math of the base library: the numeric functions scripts call, on the C library's.
#include "Platform/Tollan/Library/MathLibrary.h"

#include <cmath>
#include <cstdlib>

#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Internal/Exceptions.h"
#include "Platform/Tollan/MethodBuilder.h"

namespace tollan
{
namespace
{
// Backing storage for the Math class's static fields. RegisterMathClass ties PI and E to these
// members by pointer, and FillMathConstants writes them through the same type, so a new constant
// needs a member here, a StaticField entry and an assignment.
struct MathStatics
{
    double pi;
    double e;
};

// The minimum is refused before the negation because +2147483648 does not fit an int32_t, and
// negating it would be undefined behaviour in C++.
int32_t AbsInt(int32_t value)
{
    if (value == INT32_MIN)
        RaiseException(NewCoreException(GetCoreClasses().overflowException,
                                        "Negating the minimum value of a twos complement number is invalid."));
    return value < 0 ? -value : value;
}
// Clears the sign and cannot overflow, so unlike AbsInt it has nothing to raise: -0.0 gives 0.0,
// negative infinity gives infinity, and NaN stays NaN.
float AbsSingle(float value)
{
    return std::fabs(value);
}
double AbsDouble(double value)
{
    return std::fabs(value);
}
int32_t MinInt(int32_t a, int32_t b)
{
    return a < b ? a : b;
}
int32_t MaxInt(int32_t a, int32_t b)
{
    return a > b ? a : b;
}
/// NaN wins, as in the managed library.
float MinSingle(float a, float b)
{
    return std::isnan(a) || a < b ? a : b;
}
float MaxSingle(float a, float b)
{
    return std::isnan(a) || a > b ? a : b;
}
// A NaN in a is caught by the isnan test. A NaN in b needs no test, because a < NaN is false and
// the expression falls through to b. Swapping the operands or the branches would lose one of the
// two cases.
double MinDouble(double a, double b)
{
    return std::isnan(a) || a < b ? a : b;
}
double MaxDouble(double a, double b)
{
    return std::isnan(a) || a > b ? a : b;
}
int32_t SignDouble(double value)
{
    // Both comparisons below are false for NaN, so without this check NaN would come out as 0, the
    // same as a real zero.
    if (std::isnan(value))
        RaiseException(NewCoreException(GetCoreClasses().arithmeticException,
                                        "Function does not accept floating point Not-a-Number values."));
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}
int32_t SignInt(int32_t value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}
/// Rounds half to even.
double Round(double value)
{
    // nearbyint follows the current floating-point rounding mode, and ties go to even under the
    // default one: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    return std::nearbyint(value);
}
// Nothing is raised for a negative argument; the C library's NaN is passed back. Log, Log10, Asin
// and Acos likewise return NaN outside their domains.
double Sqrt(double value)
{
    return std::sqrt(value);
}
double Pow(double x, double y)
{
    return std::pow(x, y);
}
double Exp(double value)
{
    return std::exp(value);
}
// Natural logarithm. Zero gives negative infinity and a negative value gives NaN.
double Log(double value)
{
    return std::log(value);
}
double Log10(double value)
{
    return std::log10(value);
}
double Sin(double value)
{
    return std::sin(value);
}
double Cos(double value)
{
    return std::cos(value);
}
double Tan(double value)
{
    return std::tan(value);
}
double Asin(double value)
{
    return std::asin(value);
}
double Acos(double value)
{
    return std::acos(value);
}
double Atan(double value)
{
    return std::atan(value);
}
// Takes y before x and uses both signs to pick the quadrant: (1, -1) gives about 2.356, while Atan
// of the quotient -1 gives about -0.785.
double Atan2(double y, double x)
{
    return std::atan2(y, x);
}
double Floor(double value)
{
    return std::floor(value);
}
double Ceiling(double value)
{
    return std::ceil(value);
}
// Drops the fraction toward zero, so it differs from Floor below zero: -1.5 gives -1 here, -2 from
// Floor and -1 from Ceiling.
double Truncate(double value)
{
    return std::trunc(value);
}
} // namespace

int64_t ConvertDoubleToInt64(double value)
{
    // 2^63 is exact in double; every double below it rounds to a representable integer.
    constexpr double kLimit = 9223372036854775808.0;
    // Rounding comes before the range check so that the check sees the very value that is cast.
    const double rounded = std::nearbyint(value);
    // The condition is written as a negated "in range" because each comparison with NaN is false,
    // which sends NaN to the exception too. The lower bound is included since -2^63 is a valid
    // Int64; the upper is excluded since 2^63 is not.
    if (!(rounded >= -kLimit && rounded < kLimit))
        RaiseException(NewCoreException(GetCoreClasses().overflowException,
                                        "Value was either too large or too small for an Int64."));
    // Casting an out-of-range double to an integer is undefined in C++, so this line depends on
    // the check above.
    return static_cast<int64_t>(rounded);
}

void RegisterConvertClass(Image* coreImage)
{
    // Abstract together with sealed is how the CLI metadata expresses a static class: it can be
    // neither instantiated nor derived from.
    Class* convert = ClassBuilder(coreImage, "System", "Convert").Flags(kClassAbstract | kClassSealed);
    MethodBuilder(convert, "ToInt64").Invoker(&ConvertDoubleToInt64);
}

// Declares the class and its methods but leaves the constants unwritten; FillMathConstants
// supplies them later. The field type comes from GetCoreClasses(), so doubleClass has to be set
// before this runs.
void RegisterMathClass(Image* coreImage)
{
    const CoreClasses& core = GetCoreClasses();
    Class* math = ClassBuilder(coreImage, "System", "Math")
                      .Flags(kClassAbstract | kClassSealed)
                      .Statics<MathStatics>()
                      .StaticField("PI", &MathStatics::pi, core.doubleClass, kFieldPublic | kFieldLiteral)
                      .StaticField("E", &MathStatics::e, core.doubleClass, kFieldPublic | kFieldLiteral);
    // Overloads share a managed name, and only the bound function's C++ signature tells them
    // apart, so the parameter types of the functions above are part of what scripts see.
    MethodBuilder(math, "Abs").Invoker(&AbsInt);
    MethodBuilder(math, "Abs").Invoker(&AbsSingle);
    MethodBuilder(math, "Abs").Invoker(&AbsDouble);
    MethodBuilder(math, "Min").Invoker(&MinInt);
    MethodBuilder(math, "Min").Invoker(&MinSingle);
    MethodBuilder(math, "Min").Invoker(&MinDouble);
    MethodBuilder(math, "Max").Invoker(&MaxInt);
    MethodBuilder(math, "Max").Invoker(&MaxSingle);
    MethodBuilder(math, "Max").Invoker(&MaxDouble);
    MethodBuilder(math, "Sign").Invoker(&SignInt);
    MethodBuilder(math, "Sign").Invoker(&SignDouble);
    MethodBuilder(math, "Round").Invoker(&Round);
    MethodBuilder(math, "Sqrt").Invoker(&Sqrt);
    MethodBuilder(math, "Pow").Invoker(&Pow);
    MethodBuilder(math, "Exp").Invoker(&Exp);
    MethodBuilder(math, "Log").Invoker(&Log);
    MethodBuilder(math, "Log10").Invoker(&Log10);
    MethodBuilder(math, "Sin").Invoker(&Sin);
    MethodBuilder(math, "Cos").Invoker(&Cos);
    MethodBuilder(math, "Tan").Invoker(&Tan);
    MethodBuilder(math, "Asin").Invoker(&Asin);
    MethodBuilder(math, "Acos").Invoker(&Acos);
    MethodBuilder(math, "Atan").Invoker(&Atan);
    MethodBuilder(math, "Atan2").Invoker(&Atan2);
    MethodBuilder(math, "Floor").Invoker(&Floor);
    MethodBuilder(math, "Ceiling").Invoker(&Ceiling);
    MethodBuilder(math, "Truncate").Invoker(&Truncate);
}

void FillMathConstants(Class* math)
{
    // A class without static data is skipped silently, leaving the constants unwritten. The cast
    // holds only for the class registered with Statics<MathStatics>().
    if (auto* statics = static_cast<MathStatics*>(GetClassStaticData(math)))
    {
        statics->pi = 3.14159265358979323846;
        statics->e = 2.7182818284590452354;
    }
}
} // namespace tollan
