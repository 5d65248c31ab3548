// 16-bit words of pixel data, read and written in the machine's byte order at any alignment.
#pragma once

#include <cstdint>
#include <cstring>

namespace PixelWords
{
/// The 16-bit word at `p`.
inline uint16_t Load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

/// Writes the low 16 bits of `v` at `p`.
inline void Store16(uint8_t* p, uint32_t v)
{
    const uint16_t value = uint16_t(v);
    std::memcpy(p, &value, 2);
}
} // namespace PixelWords
