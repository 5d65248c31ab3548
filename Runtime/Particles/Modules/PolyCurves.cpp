// Building, integrating and evaluating the fast curve forms, and the cubic root finder.
#include "Runtime/Particles/Modules/PolyCurves.h"

#include <algorithm>
#include <cmath>

namespace
{
/// The cubic (a, b, c, d) of keys left and left + 1 in local time.
void SegmentCubic(const AnimationCurve& curve, int left, float out[4])
{
    AnimationCurve::Cache cache;
    curve.CalculateCacheData(cache, left, left + 1, 0.0f);
    for (int k = 0; k < 4; ++k)
        out[k] = cache.coeff[k];
}

void SetConstant(float segment[4], float value)
{
    segment[0] = segment[1] = segment[2] = 0.0f;
    segment[3] = value;
}

// The extra factor x makes this the integral from 0 of a segment whose coefficients were already
// divided; a constant 2 at x = 0.5 gives 1.
inline float Horner(const float s[4], float x)
{
    return x * (s[3] + x * (s[2] + x * (s[1] + x * s[0])));
}
} // namespace

bool OptimizedPolyCurve::IsOptimizable(const AnimationCurve& curve)
{
    const int count = curve.GetKeyCount();
    if (count > 3)
        return false;
    if (count < 2)
        return true;
    // A middle key may lie anywhere between, as its time becomes splitTime.
    return std::fabs(curve.GetKey(0).time) <= 0.0001f && std::fabs(curve.GetKey(count - 1).time - 1.0f) <= 0.0001f;
}

bool OptimizedPolyCurve::Build(const AnimationCurve& curve, float scale)
{
    if (!IsOptimizable(curve))
        return false;
    for (auto& segment : segments)
        SetConstant(segment, 0.0f);
    splitTime = 1.0f;
    const int count = curve.GetKeyCount();
    if (count == 0)
        return true;
    if (count == 1)
    {
        segments[0][3] = segments[1][3] = curve.GetKey(0).value * scale;
        return true;
    }
    SegmentCubic(curve, 0, segments[0]);
    // With two keys splitTime stays 1, so Evaluate reaches the copy in segment 1 only for t above
    // 1.
    if (count == 3)
    {
        SegmentCubic(curve, 1, segments[1]);
        splitTime = curve.GetKey(1).time;
    }
    else
        std::copy(segments[0], segments[0] + 4, segments[1]);
    for (auto& segment : segments)
        for (float& coefficient : segment)
            coefficient *= scale;
    return true;
}

// Works in place, so Evaluate no longer gives the curve's values afterwards and a second call
// would divide again. Callers that need both forms keep a copy, as IntegratedCurvePair does.
void OptimizedPolyCurve::Integrate()
{
    for (auto& s : segments)
    {
        s[0] /= 4.0f;
        s[1] /= 3.0f;
        s[2] /= 2.0f;
    }
}

float OptimizedPolyCurve::EvaluateIntegrated(float t) const
{
    const float x0 = std::min(t, splitTime);
    // Up to the split x1 is 0 and segment 1 adds nothing; beyond it, segment 0 contributes its
    // full integral.
    const float x1 = std::max(t - splitTime, 0.0f);
    return Horner(segments[0], x0) + Horner(segments[1], x1);
}

void OptimizedPolyCurve::DoubleIntegrate()
{
    const float s = splitTime;
    const float* s0 = segments[0];
    // Needs the undivided coefficients, so it must precede the loop below.
    integralAtSplit = s * (s0[3] + s * (s0[2] / 2.0f + s * (s0[1] / 3.0f + s * s0[0] / 4.0f)));
    for (auto& segment : segments)
    {
        segment[0] /= 20.0f;
        segment[1] /= 12.0f;
        segment[2] /= 6.0f;
        segment[3] /= 2.0f;
    }
}

float OptimizedPolyCurve::EvaluateDoubleIntegrated(float t) const
{
    const float x0 = std::min(t, splitTime);
    const float x1 = std::max(t - splitTime, 0.0f);
    // The first term is the area up to the split, carried on for the time since. For a constant 2
    // split at 0.5, t = 1 gives 0.5·1 + 0.25 + 0.25 = 1.
    return x1 * integralAtSplit + x0 * Horner(segments[0], x0) + x1 * Horner(segments[1], x1);
}

int PolynomialCurve::CountSegments(const AnimationCurve& curve)
{
    const int count = curve.GetKeyCount();
    if (count == 0)
        return 1;
    // Keys at 0.2, 0.5 and 1 need three segments: two between keys and a leading one.
    return count - 1 + (curve.GetKey(0).time != 0.0f ? 1 : 0) + (curve.GetKey(count - 1).time != 1.0f ? 1 : 0);
}

bool PolynomialCurve::Build(const AnimationCurve& curve, float scale)
{
    *this = PolynomialCurve{};
    segmentEndTimes[0] = 1.01f;
    const int count = curve.GetKeyCount();
    if (count == 0)
        return true;
    if (count == 1)
    {
        segments[0][3] = curve.GetKey(0).value * scale;
        return true;
    }
    // Checked before any segment is written, because the arrays hold only kMaxSegments entries.
    if (!IsValidCurve(curve))
        return false;

    int n = 0;
    // Outside its keys the curve is held constant at the nearest key's value.
    if (curve.GetKey(0).time != 0.0f)
    {
        SetConstant(segments[n], curve.GetKey(0).value);
        segmentEndTimes[n++] = curve.GetKey(0).time;
    }
    for (int i = 0; i + 1 < count; ++i)
    {
        SegmentCubic(curve, i, segments[n]);
        segmentEndTimes[n++] = curve.GetKey(i + 1).time;
    }
    if (curve.GetKey(count - 1).time != 1.0f)
    {
        SetConstant(segments[n], curve.GetKey(count - 1).value);
        segmentEndTimes[n++] = 1.0f;
    }
    segmentCount = n;
    // Ending past 1 lets a time that rounding pushed slightly above 1 still find the last segment.
    segmentEndTimes[n - 1] = 1.01f;
    for (int i = 0; i < n; ++i)
        for (float& coefficient : segments[i])
            coefficient *= scale;
    return true;
}

int PolynomialCurve::FindSegment(float t) const
{
    // A time on a boundary belongs to the earlier segment: with ends 0.3 and 1.01, t = 0.3 gives
    // 0, 0.31 gives 1 and 2 gives −1.
    for (int i = 0; i < segmentCount; ++i)
        if (t <= segmentEndTimes[i])
            return i;
    return -1;
}

float PolynomialCurve::Evaluate(float t) const
{
    const int i = FindSegment(t);
    if (i < 0)
        return 1.0f;
    const float x = t - SegmentStart(i);
    const float* s = segments[i];
    return ((s[0] * x + s[1]) * x + s[2]) * x + s[3];
}

void PolynomialCurve::CalculateIntegrationCache()
{
    float sum = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        // Stored before adding, so each entry holds the integral of the earlier segments only and
        // entry 0 is 0.
        integrationCache[i] = sum;
        const float l = segmentEndTimes[i] - SegmentStart(i);
        const float* s = segments[i];
        sum += l * (s[3] + l * (s[2] / 2.0f + l * (l * s[0] / 4.0f + s[1] / 3.0f)));
    }
}

void PolynomialCurve::Integrate()
{
    // The cache divides the coefficients itself, so it must be filled while they are still those
    // of the curve.
    CalculateIntegrationCache();
    for (int i = 0; i < segmentCount; ++i)
    {
        segments[i][0] /= 4.0f;
        segments[i][1] /= 3.0f;
        segments[i][2] /= 2.0f;
    }
}

float PolynomialCurve::EvaluateIntegrated(float t) const
{
    const int i = FindSegment(t);
    if (i < 0)
        return 1.0f;
    return integrationCache[i] + Horner(segments[i], t - SegmentStart(i));
}

void PolynomialCurve::DoubleIntegrate()
{
    CalculateIntegrationCache();
    for (int i = 0; i < segmentCount; ++i)
    {
        segments[i][0] /= 20.0f;
        segments[i][1] /= 12.0f;
        segments[i][2] /= 6.0f;
        segments[i][3] /= 2.0f;
    }
    // This pass runs after the division because Horner expects divided coefficients, and it reads
    // the integrationCache filled at the top.
    float sum = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        doubleIntegrationCache[i] = sum;
        const float l = std::max(segmentEndTimes[i] - SegmentStart(i), 0.0f);
        sum += l * integrationCache[i] + l * Horner(segments[i], l);
    }
}

float PolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    const int i = FindSegment(t);
    if (i < 0)
        return 1.0f;
    const float x = t - SegmentStart(i);
    return doubleIntegrationCache[i] + x * integrationCache[i] + x * Horner(segments[i], x);
}

int SolveCubic(float a, float b, float c, float d, float roots[3])
{
    if (std::fabs(a) >= 0.0001f)
    {
        const double da = a, db = b, dc = c, dd = d;
        // Substituting x = y − f removes the square term and leaves y³ + 3g·y + 2h = 0.
        const double f = db / (3.0 * da);
        const double g = dc / (3.0 * da) - f * f;
        const double h = dd / (2.0 * da) + f * f * f - f * dc / (2.0 * da);
        const double g3 = g * g * g;
        double x0;
        // The sign of g³ + h² picks the method: not negative, one cube root gives a real root;
        // negative, there are three distinct real roots and the cosine form finds one.
        if (g3 + h * h >= 0.0)
        {
            const double s = std::sqrt(g3 + h * h) - h;
            const double u = std::cbrt(s);
            // u is 0 only when g is 0 as well; the root is then −f.
            x0 = u != 0.0 ? u - f - g / u : -f;
        }
        else
        {
            // In this branch g is below 0, so p and q are positive and the divisions are defined.
            // For x³ − x, g = −1/3 and h = 0, giving 1.1547·cos(30°) = 1.
            const double p = std::sqrt(-g3);
            const double q = std::cbrt(p);
            // Rounding could push the ratio just outside −1 ... 1, where acos returns NaN.
            const double cosine = std::clamp(-h / p, -1.0, 1.0);
            x0 = (q - g / q) * std::cos(std::acos(cosine) / 3.0) - f;
        }
        roots[0] = float(x0);
        const float x = roots[0];
        // Dividing the cubic by (x − root) leaves a·x² + qb·x + qc, whose roots are the other two.
        // For x³ − x and root 1 that is x² + x, giving 0 and −1.
        const float qb = a * x + b;
        const float qc = a * x * x + b * x + c;
        const float discriminant = qb * qb - 4.0f * a * qc;
        // The negated test also catches NaN. Only as many entries of roots as the returned count
        // are written, and they are not sorted.
        if (!(discriminant >= 0.0f))
            return 1;
        const float root = std::sqrt(discriminant);
        roots[1] = (-qb + root) / (2.0f * a);
        roots[2] = (-qb - root) / (2.0f * a);
        return 3;
    }
    if (std::fabs(b) < 0.00001f)
    {
        if (std::fabs(c) > 0.00001f)
        {
            roots[0] = -d / c;
            return 1;
        }
        // A constant reports no roots, even when d is 0.
        return 0;
    }
    const float discriminant = c * c - 4.0f * b * d;
    if (!(discriminant >= 0.0f))
        return 0;
    const float root = std::sqrt(discriminant);
    roots[0] = (-c + root) / (2.0f * b);
    roots[1] = (-c - root) / (2.0f * b);
    return 2;
}
