// System.Decimal of the base library, as far as prices need it: a 96-bit whole number with a sign and a scale
// of 0 to 28 decimal places, made from a whole number of units and a scale and written as invariant text.
#pragma once

#include <cstdint>
#include <string>

namespace tollan
{
class Class;
class Image;

/// The value: the scale in bits 16-23 and the sign in bit 31 of `flags`, the number's high 32 bits in `hi` and
/// its low 64 in `lo64`.
struct DecimalValue
{
    uint32_t flags;
    uint32_t hi;
    uint64_t lo64;

    static Class* ManagedClass();
    int32_t GetScale() const { return int32_t((flags >> 16) & 0xFF); }
    bool IsNegative() const { return (flags & 0x80000000u) != 0; }
};
static_assert(sizeof(DecimalValue) == 16);

/// `units` / 10^scale; a scale outside 0-28 is taken as 0.
DecimalValue MakeDecimal(int64_t units, int32_t scale);
/// The invariant text: digits, '.' before the scale's last digits (trailing zeros kept), '-' when negative.
std::string DecimalToText(const DecimalValue& value);

/// Registers System.Decimal in the core library image.
void RegisterDecimalClass(Image* coreImage);
} // namespace tollan
