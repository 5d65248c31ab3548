// Building the float-to-half tables and the process-wide copy.
#include "Runtime/Core/Math/Half.h"

void BuildFloatToHalfTables(FloatToHalfTables& table)
{
    for (int i = 0; i < 256; ++i)
    {
        const int e = i - 127;
        uint16_t base;
        int shift;
        if (e < -24)
        {
            base = 0;
            shift = 24;
        }
        else if (e < -14)
        {
            // Subnormal halves: the implicit leading one lands inside the mantissa.
            base = uint16_t(0x400 >> (-e - 14));
            shift = -e - 1;
        }
        else if (e <= 15)
        {
            base = uint16_t((e + 15) << 10);
            shift = 13;
        }
        else if (e < 128)
        {
            base = 0x7C00; // too large: infinity
            shift = 24;
        }
        else
        {
            base = 0x7C00; // infinity and NaN; the NaN payload survives the shift
            shift = 13;
        }
        table.base[i] = base;
        table.shift[i] = uint8_t(shift);
    }
    table.ready = true;
}

const FloatToHalfTables& GetFloatToHalfTables()
{
    // Built once, thread-safely, by the first caller.
    static const FloatToHalfTables tables = [] {
        FloatToHalfTables built{};
        BuildFloatToHalfTables(built);
        return built;
    }();
    return tables;
}

uint16_t FloatToHalf(uint32_t bits)
{
    return FloatToHalf(GetFloatToHalfTables(), bits);
}
