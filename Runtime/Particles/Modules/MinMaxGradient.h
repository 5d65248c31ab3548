// MinMaxGradient: an animatable particle colour, a fixed colour, a gradient over normalized time, a random
// colour between two colours or between two gradients; with the 8-bit fixed-point evaluation the colour
// modules use and its stored form.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/GradientPackedTable.h"
#include "Runtime/Serialize/Transfer/GradientTransfer.h"

enum MinMaxGradientState : int16_t
{
    kMinMaxGradientColor = 0,
    kMinMaxGradientGradient = 1,
    kMinMaxGradientRandomBetweenColors = 2,
    kMinMaxGradientRandomBetweenGradients = 3,
};

/// A gradient baked for particles: its colours at every distinct key time and one reciprocal per gap.
using BakedGradient = PackedGradientTable;

/// Normalized time as a 16-bit fraction: 0 at or below 0, 65535 above 1, else ⌊t·65535 + 0.5⌋.
inline uint32_t GradientTime16(float t)
{
    if (t <= 0.0f)
        return 0;
    if (t > 1.0f)
        return 65535;
    if (!(t == t))
        return 0;
    return uint32_t(t * 65535.0f + 0.5f);
}

/// The packed blend of k0 towards k1 by f (0 ... 256) on all four bytes, two bytes per lane.
inline uint32_t PackedColorLerp(uint32_t k0, uint32_t k1, uint32_t f)
{
    const uint32_t low = ((k0 & 0x00FF00FFu) + ((((k1 & 0x00FF00FFu) - (k0 & 0x00FF00FFu)) * f) >> 8)) & 0x00FF00FFu;
    const uint32_t high =
        ((k0 & 0xFF00FF00u) + (((k1 >> 8) & 0x00FF00FFu) - ((k0 >> 8) & 0x00FF00FFu)) * f) & 0xFF00FF00u;
    return low | high;
}

uint32_t PackColor(ColorRGBA32 color);
ColorRGBA32 UnpackColor(uint32_t packed);

/// `gradient` at the 16-bit time t16, packed (white, opaque when a list has fewer than two keys).
uint32_t EvaluateGradient(const GradientNEW& gradient, uint32_t t16);
/// `baked` at the 16-bit time t16, packed; white, opaque for fewer than two entries.
uint32_t EvaluateBakedGradient(const BakedGradient& baked, uint32_t t16);

struct MinMaxGradient
{
    static const char* GetTypeString() { return "MinMaxGradient"; }

    GradientNEW maxGradient;
    GradientNEW minGradient;
    ColorRGBA32 minColor{255, 255, 255, 255};
    ColorRGBA32 maxColor{255, 255, 255, 255};
    int16_t minMaxState = kMinMaxGradientColor;

    /// The colour at normalized time t for the random byte r.
    ColorRGBA32 Evaluate(float t, uint8_t r) const;
    /// Bakes "maxGradient" into `high`, and in the random-between-gradients state "minGradient" into `low`.
    void BakeGradients(BakedGradient& high, BakedGradient& low) const;

    /// "maxGradient", "minGradient", "minColor", "maxColor", "minMaxState", aligned.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
        GradientPackedColorTransfer low{minColor};
        transfer.Transfer(low, "minColor");
        GradientPackedColorTransfer high{maxColor};
        transfer.Transfer(high, "maxColor");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
    }
};

/// A particle colour channel c tinted by the key channel k: (c·(k + 1)) >> 8.
inline uint8_t TintChannel(uint8_t c, uint8_t k)
{
    return uint8_t((uint32_t(c) * (uint32_t(k) + 1u)) >> 8);
}
