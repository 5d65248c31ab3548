/*
 * Approximates trigonometric functions with short polynomials by first folding the argument into a
 * small range. Sine and cosine share one path that works in turns, while arcsine and arctangent
 * use symmetry to restore sign and quadrant.
 */
#include "Runtime/Animation/Gaitrix/Math/FastMath.h"

#include <cmath>

namespace gaitrix::math
{
namespace
{
/// y · (6.2831855 − 41.283184 · y² + 76.03546 · y⁴) for y in quarter turns [-0.25, 0.25].
float QuarterWave(float y)
{
    const float y2 = y * y;
    return y * (6.2831855f - 41.283184f * y2 + 76.03546f * (y2 * y2));
}

/// Sine of an angle given in turns.
float SinTurns(float turns)
{
    float t = turns - std::nearbyint(turns); // [-0.5, 0.5]
    // Mirrors about the quarter turn, where sine is symmetric: 0.4 turns becomes 0.1.
    if (t > 0.25f)
        t = 0.5f - t;
    else if (t < -0.25f)
        t = -0.5f - t;
    return QuarterWave(t);
}
} // namespace

float FastSin(float radians)
{
    return SinTurns(radians * 0.15915494f);
}

float FastCos(float radians)
{
    // Cosine is sine a quarter turn ahead.
    return SinTurns(radians * 0.15915494f + 0.25f);
}

float FastAsin(float x)
{
    const float a = std::fabs(x);
    const float r = 1.57046f - std::sqrt(1.0f - a) * (1.57046f - 0.202755f * a + 0.0472596f * (x * x));
    return std::copysign(r, x);
}

float FastAtan2(float y, float x)
{
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);
    const float high = ax > ay ? ax : ay;
    const float low = ax > ay ? ay : ax;
    // Avoids 0 / 0 at the origin.
    if (high == 0.0f)
        return 0.0f;
    const float r = low / high;
    float angle = r * (0.97056276f - 0.18951416f * (r * r));
    // Undoes the folding in order: y = -2, x = -1 gives 0.4616, then 1.1092, 2.0324 and finally
    // -2.0324.
    if (ay > ax)
        angle = 1.5707964f - angle;
    if (x < 0.0f)
        angle = 3.1415927f - angle;
    if (y < 0.0f)
        angle = -angle;
    return angle;
}
} // namespace gaitrix::math
