// The fast curve forms particle modules evaluate instead of a general key curve: the two-segment curve of at
// most three keys spanning 0 ... 1, the curve of up to eight segments with its integrated and double-integrated
// forms, and the real roots of a cubic that the value-range searches need.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/AnimationCurve.h"

/// Two cubic segments, value = ((a·x + b)·x + c)·x + d in local time x.
struct OptimizedPolyCurve
{
    /// a, b, c, d of each segment.
    float segments[2][4] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    /// Segment 0 covers 0 ... splitTime (x = t), segment 1 the rest (x = t − splitTime).
    float splitTime = 1.0f;
    /// Integral of segment 0 over 0 ... splitTime; written by DoubleIntegrate only.
    float integralAtSplit = 0.0f;

    /// At most three keys, and fewer than two or the first at time 0 and the last at time 1 (within 0.0001).
    static bool IsOptimizable(const AnimationCurve& curve);
    /// Builds from `curve` with every coefficient times `scale`; false (nothing changed) when not optimizable.
    bool Build(const AnimationCurve& curve, float scale);

    float Evaluate(float t) const
    {
        const bool second = t > splitTime;
        const float x = second ? t - splitTime : t;
        const float* s = segments[second ? 1 : 0];
        return ((s[0] * x + s[1]) * x + s[2]) * x + s[3];
    }

    /// Turns the segments into their integrals (a/4, b/3, c/2, d).
    void Integrate();
    /// The integral over 0 ... t after Integrate.
    float EvaluateIntegrated(float t) const;
    /// Turns the segments into their double integrals (a/20, b/12, c/6, d/2), recording integralAtSplit first.
    void DoubleIntegrate();
    /// The double integral over 0 ... t after DoubleIntegrate.
    float EvaluateDoubleIntegrated(float t) const;
};

/// Up to eight cubic segments in local time x = t − segment start, with the running integrals of the earlier
/// segments once integrated.
struct PolynomialCurve
{
    static constexpr int kMaxSegments = 8;

    float segments[kMaxSegments][4] = {};
    float integrationCache[kMaxSegments] = {};
    float doubleIntegrationCache[kMaxSegments] = {};
    float segmentEndTimes[kMaxSegments] = {};
    int32_t segmentCount = 1;

    /// The segments `curve` needs: one per key pair, plus a leading one when the first key is not at 0 and a
    /// trailing one when the last is not at 1 (an empty curve counts one).
    static int CountSegments(const AnimationCurve& curve);
    /// CountSegments is at most eight.
    static bool IsValidCurve(const AnimationCurve& curve) { return CountSegments(curve) <= kMaxSegments; }

    /// Builds from `curve` with every coefficient times `scale`; the last segment ends at 1.01. A curve that is
    /// not valid leaves the zero curve and returns false.
    bool Build(const AnimationCurve& curve, float scale);

    float SegmentStart(int i) const { return i == 0 ? 0.0f : segmentEndTimes[i - 1]; }
    /// The first segment whose end time reaches t; −1 past the last.
    int FindSegment(float t) const;

    float Evaluate(float t) const;
    /// Integration cache, then each segment becomes (a/4, b/3, c/2, d).
    void Integrate();
    /// The integral over 0 ... t after Integrate; 1 past the last end time.
    float EvaluateIntegrated(float t) const;
    /// Integration cache, segments become (a/20, b/12, c/6, d/2), then the double integration cache.
    void DoubleIntegrate();
    /// The double integral over 0 ... t after DoubleIntegrate; 1 past the last end time.
    float EvaluateDoubleIntegrated(float t) const;

private:
    void CalculateIntegrationCache();
};

/// The real roots of a·x³ + b·x² + c·x + d (a quadratic or linear equation when a is below 0.0001); their
/// count, 0 ... 3.
int SolveCubic(float a, float b, float c, float d, float roots[3]);
