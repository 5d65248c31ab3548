// Spherical-harmonics accumulation of ambient colours, directional lights and blended probes.
#include "Runtime/Core/Math/SphericalHarmonics.h"

// The functions build up light in nine coefficients for each of three colour channels, and nearly
// all of them add to what is already stored, so a probe is cleared with SetZero before a fresh
// accumulation. Ambient colour goes to the constant terms, a directional light is projected onto
// all nine, and other probes are summed in, optionally weighted. First-order probes are first
// widened to the order-2 layout and then take the same weighted path.
bool SphericalHarmonicsL2::operator==(const SphericalHarmonicsL2& other) const
{
    for (int i = 0; i < kFloatCount; ++i)
        if (m_Coefficients[i] != other.m_Coefficients[i])
            return false;
    return true;
}

void SphericalHarmonicsL2::SetZero()
{
    for (float& c : m_Coefficients)
        c = 0.0f;
}

void SphericalHarmonicsL2::Add(const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < kFloatCount; ++i)
        m_Coefficients[i] += other.m_Coefficients[i];
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int i = 0; i < kFloatCount; ++i)
        m_Coefficients[i] += other.m_Coefficients[i] * weight;
}

void SphericalHarmonicsL2::AddAmbient(const ColorRGBA& color)
{
    Get(0, 0) += color.r;
    Get(1, 0) += color.g;
    Get(2, 0) += color.b;
}

// Each coefficient gains colour · scale · basis · factor. The negative basis constants meet
// negative factors, so the stored linear terms follow the sign of the direction. For direction (0,
// 0, 1) and colour 1, coefficients 0, 2 and 6 gain about 0.2353, 0.4706 and 0.1471.
void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& direction, const ColorRGBA& color)
{
    const float x = direction.x;
    const float y = direction.y;
    const float z = direction.z;
    // The basis functions evaluated at the direction.
    const float basis[kCoefficientCount] = {
        0.2820948f,
        -0.48860252f * y,
        0.48860252f * z,
        -0.48860252f * x,
        1.0925485f * x * y,
        -1.0925485f * y * z,
        0.94617468f * (z * z - 0.33333334f),
        -1.0925485f * x * z,
        0.54627424f * (x * x - y * y),
    };
    // Per-band factors of the convolution with the cosine lobe.
    static const float kFactors[kCoefficientCount] = {0.28209478f,  -0.32573497f, 0.32573497f,
                                                      -0.32573497f, 0.27313709f,  -0.27313709f,
                                                      0.078847893f, -0.27313709f, 0.13656855f};
    // 16π/17 normalises the light's irradiance.
    const float kLightScale = 2.956793f;
    const float channels[kChannelCount] = {color.r, color.g, color.b};
    for (int c = 0; c < kChannelCount; ++c)
    {
        const float s = channels[c] * kLightScale;
        for (int k = 0; k < kCoefficientCount; ++k)
            Get(c, k) += s * basis[k] * kFactors[k];
    }
}

void SphericalHarmonicsL2::AddWeightedL1(const float (&l1)[12], float weight)
{
    SphericalHarmonicsL2 probe;
    for (int c = 0; c < kChannelCount; ++c)
    {
        // The constant is copied unscaled, while the linear terms are doubled and reordered from
        // x, y, z to y, z, x. The quadratic terms keep the zeros of the default-initialised probe.
        probe.Get(c, 0) = l1[4 * c];
        probe.Get(c, 1) = 2.0f * l1[4 * c + 2];
        probe.Get(c, 2) = 2.0f * l1[4 * c + 3];
        probe.Get(c, 3) = 2.0f * l1[4 * c + 1];
    }
    AddWeighted(probe, weight);
}
