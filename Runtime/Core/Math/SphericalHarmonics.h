// SphericalHarmonicsL2: an order-2 spherical-harmonics projection of incoming light, nine coefficients per
// colour channel, and the operations lighting code accumulates probes with.
#pragma once

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector3f.h"

struct SphericalHarmonicsL2
{
    static constexpr int kCoefficientCount = 9;
    static constexpr int kChannelCount = 3;
    static constexpr int kFloatCount = kCoefficientCount * kChannelCount;

    /// Channel-major: coefficient k of channel c (0 red, 1 green, 2 blue) at index 9·c + k. Coefficient order:
    /// 0 constant; 1-3 linear (y, z, x); 4-8 quadratic (xy, yz, 3z² − 1, xz, x² − y²).
    float m_Coefficients[kFloatCount] = {};

    float& Get(int channel, int coefficient) { return m_Coefficients[kCoefficientCount * channel + coefficient]; }
    float Get(int channel, int coefficient) const { return m_Coefficients[kCoefficientCount * channel + coefficient]; }

    bool operator==(const SphericalHarmonicsL2& other) const;

    /// All 27 coefficients 0.
    void SetZero();
    /// Element-wise sum.
    void Add(const SphericalHarmonicsL2& other);
    /// this += other · weight.
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    /// Coefficient 0 of red, green and blue += colour.r, colour.g, colour.b.
    void AddAmbient(const ColorRGBA& color);
    /// Adds a directional light arriving along the unit vector `direction`.
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBA& color);
    /// this += weight · the order-2 probe of a first-order probe given as four floats per channel
    /// (constant, x, y, z).
    void AddWeightedL1(const float (&l1)[12], float weight);
};
