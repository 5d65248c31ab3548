// Half floats: the table-driven conversion of single-precision float bits to 16-bit half floats by truncation.
#pragma once

#include <cstdint>

/// Lookup tables indexed by the 8-bit exponent field of a single-precision float.
struct FloatToHalfTables
{
    uint16_t base[256];
    uint8_t shift[256];
    bool ready;
};

/// Fills `table` and sets its ready flag.
void BuildFloatToHalfTables(FloatToHalfTables& table);

/// The process-wide tables, built on first use.
const FloatToHalfTables& GetFloatToHalfTables();

/// Converts the bits of a float with `table` (which must be ready); the mantissa is truncated, not rounded.
inline uint16_t FloatToHalf(const FloatToHalfTables& table, uint32_t bits)
{
    const uint32_t e = (bits >> 23) & 0xFFu;
    return uint16_t(table.base[e] | ((bits >> 16) & 0x8000u) | ((bits & 0x7FFFFFu) >> (table.shift[e] & 31u)));
}

/// Converts the bits of a float with the process-wide tables.
uint16_t FloatToHalf(uint32_t bits);
