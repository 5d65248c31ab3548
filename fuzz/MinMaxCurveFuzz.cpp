// Min-max curves and gradients built from arbitrary words and evaluated: keys of any time, value and slope
// (NaN, infinities and equal times among them), any state and scalar; then the fast forms, the eight-segment
// forms with both integrals, the value ranges, and gradients of any keys, times and counts, raw and baked.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/MinMaxGradient.h"
#include "fuzz/FuzzWords.h"

namespace
{
// Replaces the curve's keys with 0 to 10 new ones, kept in the order drawn, so their times need
// not ascend.
void FillCurve(FuzzWords& words, AnimationCurve& curve)
{
    curve.GetKeys().clear();
    const uint32_t count = words.Next() % 11u;
    for (uint32_t i = 0; i < count; ++i)
    {
        Keyframe key;
        // Three times in four the time is a quarter step from 0 to 1, which makes equal times
        // common: a word of 7 gives 7 % 5 = 2, so 0.5.
        key.time = words.Next() % 4u == 0 ? words.NextFloat() : float(words.Next() % 5u) / 4.0f;
        key.value = words.NextFloat();
        key.inSlope = words.Next() % 3u == 0 ? INFINITY : words.NextFloat();
        key.outSlope = words.Next() % 3u == 0 ? INFINITY : words.NextFloat();
        curve.GetKeys().push_back(key);
    }
    // The keys were changed directly through GetKeys, so anything cached from the old ones must be
    // dropped before evaluation.
    curve.InvalidateCache();
}

void FillGradient(FuzzWords& words, GradientNEW& gradient)
{
    for (int i = 0; i < GradientNEW::kMaxKeyCount; ++i)
    {
        const uint32_t bits = words.Next();
        std::memcpy(&gradient.m_Keys[i], &bits, sizeof bits);
        const uint32_t times = words.Next();
        // One word holds both times: 0x8000FFFF gives colour time 65535 and alpha time 32768.
        gradient.m_ColorTimes[i] = uint16_t(times);
        gradient.m_AlphaTimes[i] = uint16_t(times >> 16);
    }
    const uint32_t counts = words.Next();
    // Each count can be any byte, whatever the key arrays hold; bit 16 of the same word decides
    // whether RepairKeyCounts runs, so both raw and repaired counts reach the bake and Evaluate.
    gradient.m_NumColorKeys = uint8_t(counts);
    gradient.m_NumAlphaKeys = uint8_t(counts >> 8);
    if ((counts >> 16) & 1u)
        gradient.RepairKeyCounts();
}

// A volatile store counts as a side effect, which keeps the compiler from discarding the
// evaluations summed into it.
volatile float g_Sink;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // All values below are drawn from this one source, so adding, removing or moving a draw
    // changes what a saved input means.
    FuzzWords words{data, size};
    MinMaxCurve curve;
    curve.scalar = words.NextFloat();
    curve.minMaxState = int16_t(words.Next());
    FillCurve(words, curve.maxCurve);
    FillCurve(words, curve.minCurve);
    // Runs after both curves are filled, because the fast forms are built from their keys.
    curve.isOptimized = curve.BuildCurves(curve.scalar);

    float sum = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        const float t = words.Next() % 2u == 0 ? words.NextFloat() : float(words.Next() % 101u) / 100.0f;
        const float r = float(words.Next() % 101u) / 100.0f;
        const float value = curve.Evaluate(t, r);
        // A constant curve must return its scalar bit for bit, so 0.0 for a scalar of -0.0 traps.
        // Two NaNs pass even when their bits differ.
        if (curve.minMaxState == kMinMaxCurveConstant && !(std::isnan(value) && std::isnan(curve.scalar)) &&
            std::memcmp(&value, &curve.scalar, sizeof value) != 0)
            __builtin_trap();
        sum += value;
    }
    if (curve.CanBuildPolynomialCurves(curve.minMaxState))
    {
        PolynomialCurve high, low;
        curve.BuildPolynomialCurves(high, low, curve.minMaxState, curve.scalar);
        if (high.segmentCount < 1 || high.segmentCount > PolynomialCurve::kMaxSegments)
            __builtin_trap();
        // Copied before Integrate changes high in place, as DoubleIntegrate has to start from the
        // unintegrated segments.
        PolynomialCurve twice = high;
        high.Integrate();
        twice.DoubleIntegrate();
        sum += high.EvaluateIntegrated(0.5f) + twice.EvaluateDoubleIntegrated(0.75f) + low.Evaluate(0.25f);
    }
    // The ranges are asked for in every state, also when no polynomial form can be built.
    const std::pair<float, float> range = curve.FindMinMax();
    const std::pair<float, float> once = curve.FindMinMaxIntegrated();
    const std::pair<float, float> twice = curve.FindMinMaxDoubleIntegrated();
    sum += range.first + range.second + once.first + once.second + twice.first + twice.second;

    MinMaxGradient gradient;
    gradient.minMaxState = int16_t(words.Next());
    FillGradient(words, gradient.maxGradient);
    FillGradient(words, gradient.minGradient);
    const uint32_t colours[2] = {words.Next(), words.Next()};
    std::memcpy(&gradient.minColor, &colours[0], sizeof colours[0]);
    std::memcpy(&gradient.maxColor, &colours[1], sizeof colours[1]);
    BakedGradient high{}, low{};
    gradient.BakeGradients(high, low);
    if (high.count < 0 || high.count > BakedGradient::kMaxEntries)
        __builtin_trap();
    for (int i = 0; i < 3; ++i)
    {
        // The time is not limited to 0 ... 1, so both Evaluate and the conversion in
        // GradientTime16 have to cope with NaN and huge values.
        const float t = words.NextFloat();
        const ColorRGBA32 colour = gradient.Evaluate(t, uint8_t(words.Next()));
        sum += float(colour.r + colour.a);
        sum += float(EvaluateBakedGradient(high, GradientTime16(t)) & 0xFFu);
    }
    g_Sink = sum;
    return 0;
}
