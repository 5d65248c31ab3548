/*
 * Trades accuracy for speed by building powers and logarithms from a float's exponent bits and a
 * short polynomial.
 */
#include "Runtime/Audio/Core/Mixer/AudioMixerMath.h"

#include <cstdint>
#include <cstring>

float FastExp2(float x)
{
    // Written negated so that NaN is caught too; -127 yields 0.
    if (!(x >= -127.0f))
        x = -127.0f;
    if (x > 127.0f)
        x = 127.0f;
    int32_t i = int32_t(x);
    // The cast truncates towards zero: -1.5 becomes -1, then -2, leaving a fraction of 0.5.
    if (float(i) > x)
        --i;
    const float f = x - float(i);
    const uint32_t bits = uint32_t(i + 127) << 23;
    float power;
    std::memcpy(&power, &bits, sizeof(power));
    return (1.0f + 0.6822701f * f + 0.31772992f * f * f) * power;
}

// Expects a positive, normal number, as the sign bit is ignored.
float FastLog2(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof(bits));
    const float e = float(int32_t((bits >> 23) & 0xFF) - 127);
    const uint32_t mantissaBits = (bits & 0x007FFFFFu) | 0x3F800000u;
    float m;
    std::memcpy(&m, &mantissaBits, sizeof(m));
    const float d = m - 1.0f;
    return e + 1.4379071f * d + d * d * (0.19438113f * d - 0.6322882f);
}

float FastPowerOfTen(float y)
{
    return FastExp2(3.322996f * y);
}

float DecibelsToGain(float decibels)
{
    if (!(decibels > -80.0f))
        return 0.0f;
    return FastPowerOfTen(decibels * 0.05f);
}

float SmoothingCoefficient(float fraction, float steps)
{
    if (!(steps > 0.0f))
        return 1.0f;
    // With 0.99 and 4800 steps, about 1% of the distance remains after them.
    return 1.0f - FastExp2(FastLog2(1.0f - fraction) / steps);
}
