// MinMaxCurve: an animatable particle float, a constant, a curve over normalized time, a random value between
// two constants or between two curves, always times a scalar; with its two-segment fast forms, its stored form
// and the value-range searches the bounds need.
#pragma once

#include <cstdint>
#include <utility>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Particles/Modules/PolyCurves.h"
#include "Runtime/Serialize/Transfer/AnimationCurveTransfer.h"

enum MinMaxCurveState : int16_t
{
    kMinMaxCurveConstant = 0,
    kMinMaxCurveCurve = 1,
    kMinMaxCurveRandomBetweenCurves = 2,
    kMinMaxCurveRandomBetweenConstants = 3,
};

struct MinMaxCurve
{
    static const char* GetTypeString() { return "MinMaxCurve"; }

    /// [0] from "maxCurve"; [1] from "minCurve" in the two random states, else from "maxCurve" again. Both
    /// already times "scalar".
    OptimizedPolyCurve optimizedCurves[2];
    float scalar = 1.0f;
    int16_t minMaxState = kMinMaxCurveConstant;
    /// Both optimizedCurves are valid.
    bool isOptimized = false;
    /// In the random-between-constants state the first key's value of each is the constant.
    AnimationCurve maxCurve;
    AnimationCurve minCurve;

    /// Scalar 1, constant; the max curve 1 and the min curve 0 over 0 ... 1.
    MinMaxCurve();

    /// The value at normalized time t for the random factor r in [0, 1].
    float Evaluate(float t, float r) const
    {
        if (minMaxState == kMinMaxCurveRandomBetweenConstants)
        {
            const float low = FirstKeyValue(minCurve) * scalar;
            const float high = FirstKeyValue(maxCurve) * scalar;
            return low * (1.0f - r) + high * r;
        }
        if (minMaxState == kMinMaxCurveConstant)
            return scalar;
        if (isOptimized)
            return (1.0f - r) * optimizedCurves[1].Evaluate(t) + r * optimizedCurves[0].Evaluate(t);
        const float high = maxCurve.EvaluateWithoutCache(t) * scalar;
        if (minMaxState == kMinMaxCurveCurve)
            return high;
        const float low = minCurve.EvaluateWithoutCache(t) * scalar;
        return high * r + low * (1.0f - r);
    }

    /// Builds both fast forms with `scale`; true when both could be built. Does not store the result.
    bool BuildCurves(float scale);
    /// The max curve (and in the random states the min curve) fits a PolynomialCurve.
    bool CanBuildPolynomialCurves(int16_t state) const;
    /// `first` from the max curve, `second` from the min curve in the random states, else the max curve.
    void BuildPolynomialCurves(PolynomialCurve& first, PolynomialCurve& second, int16_t state, float scale) const;

    /// {min, max} of the values of the curves the state uses, times "scalar".
    std::pair<float, float> FindMinMax() const;
    /// {min, max} of the integral over 0 ... 1.
    std::pair<float, float> FindMinMaxIntegrated() const;
    /// {min, max} of the double integral over 0 ... 1, sampled every 0.05.
    std::pair<float, float> FindMinMaxDoubleIntegrated() const;

    /// "scalar", "maxCurve", "minCurve", "minMaxState", aligned; every read rebuilds the fast forms.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar, "scalar");
        AnimationCurveTransfer high{maxCurve};
        transfer.Transfer(high, "maxCurve");
        AnimationCurveTransfer low{minCurve};
        transfer.Transfer(low, "minCurve");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        if constexpr (TransferFunction::kIsReading)
            isOptimized = BuildCurves(scalar);
    }

private:
    static float FirstKeyValue(const AnimationCurve& curve)
    {
        return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
    }
    bool UsesMinCurve(int16_t state) const
    {
        return state == kMinMaxCurveRandomBetweenCurves || state == kMinMaxCurveRandomBetweenConstants;
    }
};

/// {+infinity, −infinity} extended by the values of `curve` at its keys and at the turning points between them.
std::pair<float, float> FindCurveValueRange(const AnimationCurve& curve);
