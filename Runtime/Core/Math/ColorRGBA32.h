// ColorRGBA32: a colour of four bytes (red, green, blue, alpha), and its conversion from float colours.
#pragma once

#include <cstdint>

struct ColorRGBA32
{
    uint8_t r, g, b, a;

    /// One channel: clamped to 0..1 (0 and below, and NaN, give 0; above 1 gives 255), then x * 255 + 0.5
    /// cut to an integer.
    static uint8_t FromFloatChannel(float x)
    {
        if (!(x > 0.0f))
            return 0;
        if (x > 1.0f)
            return 255;
        return static_cast<uint8_t>(x * 255.0f + 0.5f);
    }

    /// Converts any colour of four float channels named r, g, b and a.
    template <typename FloatColor> static ColorRGBA32 FromFloatColor(const FloatColor& color)
    {
        return ColorRGBA32{FromFloatChannel(color.r), FromFloatChannel(color.g), FromFloatChannel(color.b),
                           FromFloatChannel(color.a)};
    }
};
