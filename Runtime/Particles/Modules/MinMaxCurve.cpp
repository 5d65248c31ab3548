// MinMaxCurve's defaults, fast-form building and value-range searches.
#include "Runtime/Particles/Modules/MinMaxCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
void SetFlatCurve(AnimationCurve& curve, float value)
{
    curve.GetKeys().clear();
    curve.GetKeys().push_back(Keyframe(0.0f, value));
    curve.GetKeys().push_back(Keyframe(1.0f, value));
    // The keys were edited directly, so segment data cached from the old ones must be dropped.
    curve.InvalidateCache();
}

// Horner form with the highest power first; x is the time since the segment's start, not the curve
// time.
inline float Cubic(const float s[4], float x)
{
    return ((s[0] * x + s[1]) * x + s[2]) * x + s[3];
}

// A NaN value leaves the range unchanged, since both comparisons with it are false.
void Include(std::pair<float, float>& range, float value)
{
    range.first = std::min(range.first, value);
    range.second = std::max(range.second, value);
}

/// The integral's range over the segments [start, end) of an integrated curve: at the turning points of the
/// original cubic and at each segment end. `evaluate` gives the integral at a time.
template <class Evaluate>
void IncludeIntegratedSegment(std::pair<float, float>& range, const float s[4], float start, float end,
                              Evaluate evaluate)
{
    float roots[3];
    // Integrating divided the coefficients by 4, 3, 2 and 1; multiplying back gives the original
    // cubic, whose zeros are the integral's turning points. A stored 2 for the x³ term stands for
    // 8.
    const int count = SolveCubic(4.0f * s[0], 3.0f * s[1], 2.0f * s[2], s[3], roots);
    for (int k = 0; k < count; ++k)
    {
        const float t = start + roots[k];
        // Roots outside the segment belong to the polynomial's continuation, which the curve does
        // not follow there.
        if (t >= start && t < end)
            Include(range, evaluate(t));
    }
    // The extreme may lie on the border. The start needs no test: it is the previous segment's
    // end, or time 0.
    Include(range, evaluate(end));
}

// Expects a curve that is already integrated. The range starts at zero because the integral is 0
// at time 0: a constant 2 gives {0, 2}.
std::pair<float, float> IntegratedRange(const OptimizedPolyCurve& curve)
{
    std::pair<float, float> range{0.0f, 0.0f};
    auto at = [&](float t) { return curve.EvaluateIntegrated(t); };
    IncludeIntegratedSegment(range, curve.segments[0], 0.0f, curve.splitTime, at);
    IncludeIntegratedSegment(range, curve.segments[1], curve.splitTime, 1.0f, at);
    return range;
}

std::pair<float, float> IntegratedRange(const PolynomialCurve& curve)
{
    std::pair<float, float> range{0.0f, 0.0f};
    auto at = [&](float t) { return curve.EvaluateIntegrated(t); };
    for (int i = 0; i < curve.segmentCount; ++i)
        IncludeIntegratedSegment(range, curve.segments[i], curve.SegmentStart(i), curve.segmentEndTimes[i], at);
    return range;
}

// Samples instead of solving for turning points, so the result is an estimate; the curve must
// already be double integrated.
template <class Curve> std::pair<float, float> DoubleIntegratedRange(const Curve& curve)
{
    std::pair<float, float> range{0.0f, 0.0f};
    float t = 0.0f;
    for (int k = 0; k < 20; ++k)
    {
        t += 0.05f;
        Include(range, curve.EvaluateDoubleIntegrated(t));
    }
    return range;
}

std::pair<float, float> Merge(std::pair<float, float> a, std::pair<float, float> b)
{
    return {std::min(a.first, b.first), std::max(a.second, b.second)};
}
} // namespace

MinMaxCurve::MinMaxCurve()
{
    SetFlatCurve(maxCurve, 1.0f);
    SetFlatCurve(minCurve, 0.0f);
    optimizedCurves[0].Build(maxCurve, 1.0f);
    // Built from the max curve too, as BuildCurves does in the constant state.
    optimizedCurves[1].Build(maxCurve, 1.0f);
}

// The scale is multiplied into the coefficients, so a changed scalar needs a new call. When the
// max curve does not fit, the second form is left as it was, and the caller has to store the false
// result.
bool MinMaxCurve::BuildCurves(float scale)
{
    if (!optimizedCurves[0].Build(maxCurve, scale))
        return false;
    return optimizedCurves[1].Build(UsesMinCurve(minMaxState) ? minCurve : maxCurve, scale);
}

bool MinMaxCurve::CanBuildPolynomialCurves(int16_t state) const
{
    if (!PolynomialCurve::IsValidCurve(maxCurve))
        return false;
    return !UsesMinCurve(state) || PolynomialCurve::IsValidCurve(minCurve);
}

// Does not report whether the curves fit; CanBuildPolynomialCurves answers that for the same
// state.
void MinMaxCurve::BuildPolynomialCurves(PolynomialCurve& first, PolynomialCurve& second, int16_t state,
                                        float scale) const
{
    first.Build(maxCurve, scale);
    second.Build(UsesMinCurve(state) ? minCurve : maxCurve, scale);
}

std::pair<float, float> FindCurveValueRange(const AnimationCurve& curve)
{
    std::pair<float, float> range{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    const int count = curve.GetKeyCount();
    // An empty curve returns the inverted infinite range, which has no effect when merged with a
    // real one.
    if (count == 0)
        return range;
    Include(range, curve.GetKey(0).value);
    for (int i = 0; i + 1 < count; ++i)
    {
        AnimationCurve::Cache cache;
        curve.CalculateCacheData(cache, i, i + 1, 0.0f);
        const float* s = cache.coeff;
        const float start = curve.GetKey(i).time;
        const float end = curve.GetKey(i + 1).time;
        // Turning points: the roots of the derivative 3a·x² + 2b·x + c.
        const float qa = 3.0f * s[0], qb = 2.0f * s[1], qc = s[2];
        float roots[2];
        int rootCount = 0;
        // With almost no cubic term the quadratic formula would divide by nearly zero, so the
        // derivative is solved as a line; if that is flat too, there is no turning point.
        if (std::fabs(qa) < 0.00001f)
        {
            if (std::fabs(qb) > 0.00001f)
                roots[rootCount++] = -qc / qb;
        }
        else
        {
            const float discriminant = qb * qb - 4.0f * qa * qc;
            if (discriminant >= 0.0f)
            {
                const float root = std::sqrt(discriminant);
                roots[rootCount++] = (-qb + root) / (2.0f * qa);
                roots[rootCount++] = (-qb - root) / (2.0f * qa);
            }
        }
        // Example: −4x² + 4x over a span of 1 has its root at 0.5, where the value is 1, although
        // both keys are 0.
        for (int k = 0; k < rootCount; ++k)
            if (roots[k] >= 0.0f && start + roots[k] < end)
                Include(range, Cubic(s, roots[k]));
        Include(range, Cubic(s, end - start));
    }
    return range;
}

std::pair<float, float> MinMaxCurve::FindMinMax() const
{
    std::pair<float, float> range = FindCurveValueRange(maxCurve);
    if (UsesMinCurve(minMaxState))
        range = Merge(range, FindCurveValueRange(minCurve));
    return {range.first * scalar, range.second * scalar};
}

std::pair<float, float> MinMaxCurve::FindMinMaxIntegrated() const
{
    if (isOptimized)
    {
        // Integration changes a curve in place, so it works on copies; the originals are still
        // needed by Evaluate.
        OptimizedPolyCurve high = optimizedCurves[0], low = optimizedCurves[1];
        high.Integrate();
        low.Integrate();
        return Merge(IntegratedRange(high), IntegratedRange(low));
    }
    PolynomialCurve high, low;
    // The scalar is built in here, so unlike in FindMinMax the result is not multiplied by it
    // again.
    BuildPolynomialCurves(high, low, minMaxState, scalar);
    high.Integrate();
    low.Integrate();
    return Merge(IntegratedRange(high), IntegratedRange(low));
}

std::pair<float, float> MinMaxCurve::FindMinMaxDoubleIntegrated() const
{
    if (isOptimized)
    {
        OptimizedPolyCurve high = optimizedCurves[0], low = optimizedCurves[1];
        high.DoubleIntegrate();
        low.DoubleIntegrate();
        return Merge(DoubleIntegratedRange(high), DoubleIntegratedRange(low));
    }
    // Fallback for curves without valid two-segment forms, again with the scalar built in.
    PolynomialCurve high, low;
    BuildPolynomialCurves(high, low, minMaxState, scalar);
    high.DoubleIntegrate();
    low.DoubleIntegrate();
    return Merge(DoubleIntegratedRange(high), DoubleIntegratedRange(low));
}
