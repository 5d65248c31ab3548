// The sRGB transfer curve between gamma-space colour channels (what colour pickers and textures store) and
// linear ones (what a linear colour space renders with): the one home of the curve. Values above 1 (HDR
// intensities) follow the plain 2.2 power law.
#pragma once

#include <cmath>

/// A gamma-space channel in linear space.
inline float GammaToLinearSpace(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 2.2f);
}

/// A linear-space channel in gamma space; 0 for negative values.
inline float LinearToGammaSpace(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return 12.92f * value;
    if (value < 1.0f)
        return 1.055f * std::pow(value, 0.4166667f) - 0.055f;
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 0.45454547f);
}
