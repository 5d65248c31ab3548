/*
 * Makes decimal values from a signed unit count and a scale, and writes them as text with 128-bit
 * integer arithmetic, so no digit is lost to floating point. The class pointer is shared state
 * that RegisterDecimalClass sets and ManagedClass hands out.
 */
#include "Platform/Tollan/Library/Decimal.h"

#include <algorithm>

#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"

namespace tollan
{
namespace
{
// Null until RegisterDecimalClass has run.
Class* g_DecimalClass = nullptr;
} // namespace

Class* DecimalValue::ManagedClass()
{
    GetCoreClasses();
    return g_DecimalClass;
}

DecimalValue MakeDecimal(int64_t units, int32_t scale)
{
    if (scale < 0 || scale > 28)
        scale = 0;
    const bool negative = units < 0;
    // The magnitude of INT64_MIN does not fit in int64: it is taken in unsigned arithmetic.
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(units) : uint64_t(units);
    return DecimalValue{(uint32_t(scale) << 16) | (negative ? 0x80000000u : 0u), 0, magnitude};
}

std::string DecimalToText(const DecimalValue& value)
{
    unsigned __int128 number = (static_cast<unsigned __int128>(value.hi) << 64) | value.lo64;
    std::string digits;
    // Collects digits from the lowest up; the loop body runs at least once, so zero still yields a
    // digit.
    do
    {
        digits.push_back(char('0' + int(number % 10)));
        number /= 10;
    } while (number != 0);
    const size_t scale = size_t(std::min(value.GetScale(), 28));
    // Pads until a digit stands before the point: 5 with scale 2 becomes the reversed digits 500
    // and is written as 0.05.
    while (digits.size() <= scale)
        digits.push_back('0');
    std::string text = value.IsNegative() ? "-" : "";
    for (size_t i = digits.size(); i-- > 0;)
    {
        text.push_back(digits[i]);
        if (i == scale && scale > 0)
            text.push_back('.');
    }
    return text;
}

void RegisterDecimalClass(Image* coreImage)
{
    const CoreClasses& core = GetCoreClasses();
    g_DecimalClass = ClassBuilder(coreImage, "System", "Decimal")
                         .Parent(core.valueType)
                         .Flags(kClassPublic | kClassSerializable | kClassSealed)
                         .Layout<DecimalValue>()
                         .Field("flags", &DecimalValue::flags, kFieldPrivate)
                         .Field("hi", &DecimalValue::hi, kFieldPrivate)
                         .Field("lo64", &DecimalValue::lo64, kFieldPrivate);
}
} // namespace tollan
