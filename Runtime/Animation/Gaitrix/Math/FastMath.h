// Fast polynomial sine, cosine, arcsine and arctangent shared by the evaluation steps; their results are part
// of the stored behaviour, so they are computed exactly as written, without fused multiply-adds.
#pragma once

namespace gaitrix::math
{
inline constexpr float kDegreesToRadians = 0.017453292f;

/// Sine of an angle in radians: the quarter-wave polynomial on the angle in turns.
float FastSin(float radians);
float FastCos(float radians);
/// Arcsine of x in [-1, 1], in radians.
float FastAsin(float x);
/// Angle of (x, y) in radians, in [-pi, pi].
float FastAtan2(float y, float x);
} // namespace gaitrix::math
