// AudioMixerMath: the mixer's fast power and logarithm approximations and the decibel, gain and smoothing
// conversions built on them (meters, faders and snapshot volumes all use these, never a library power).
#pragma once

/// 2^x by a quadratic over the fraction and the exponent written into a float; x below -127 acts as -127.
float FastExp2(float x);
/// log2(x) for x > 0 by a cubic over the mantissa.
float FastLog2(float x);
/// 10^y as FastExp2(3.322996 y).
float FastPowerOfTen(float y);
/// The linear gain of a decibel value: 0 at or below -80 dB, else 10^(dB / 20).
float DecibelsToGain(float decibels);
/// The per-step coefficient that moves a fraction `fraction` of the way in `steps` steps: 1 for no steps.
float SmoothingCoefficient(float fraction, float steps);
