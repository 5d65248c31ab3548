// ColorText: parsing a colour written as a name ("red", "lightblue", ...) or a hexadecimal code ("#F80", "#FF880088").
#pragma once

#include <cstdint>

/// Packs a colour as byte 0 red, byte 1 green, byte 2 blue, byte 3 alpha.
constexpr uint32_t PackColorBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
}

/// Parses `text` into a packed colour. `colour` is set to opaque white (0xFFFFFFFF) first and keeps that
/// value when the text is not understood. Names compare without regard to ASCII case; codes are "#" followed
/// by 3, 4, 6 or 8 hexadecimal digits (the short forms double each digit; forms without alpha keep alpha 255).
bool ParseColorText(const char* text, uint32_t& colour);
