// Float curve evaluation through the segment cache against the direct evaluation, for slowly moving times
// (the common case: most queries hit the cached segment) and for scattered times (every query misses).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/Math/AnimationCurve.h"

namespace
{
constexpr int kSamples = 4096;

AnimationCurve MakeCurve(int keyCount)
{
    AnimationCurve curve;
    for (int i = 0; i < keyCount; ++i)
    {
        Keyframe key(float(i), std::sin(float(i) * 0.7f));
        key.inSlope = key.outSlope = std::cos(float(i) * 0.7f);
        curve.GetKeys().push_back(key);
    }
    curve.SetPreInfinity(kCurveWrapRepeat);
    curve.SetPostInfinity(kCurveWrapRepeat);
    curve.InvalidateCache();
    return curve;
}

/// Times sweeping once over the key range in small steps.
std::vector<float> SweepTimes(int keyCount)
{
    std::vector<float> times(kSamples);
    for (int i = 0; i < kSamples; ++i)
        times[size_t(i)] = float(keyCount - 1) * float(i) / float(kSamples);
    return times;
}

/// Times scattered over the key range and one repetition either side (a fixed pseudo-random sequence).
std::vector<float> ScatteredTimes(int keyCount)
{
    std::vector<float> times(kSamples);
    uint32_t state = 12345;
    for (int i = 0; i < kSamples; ++i)
    {
        state = state * 1664525u + 1013904223u;
        times[size_t(i)] = (float(state >> 8) / float(1u << 24) * 3.0f - 1.0f) * float(keyCount - 1);
    }
    return times;
}

template <bool kCached> void Run(benchmark::State& state, const std::vector<float>& times, AnimationCurve& curve)
{
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float t : times)
            sum += kCached ? curve.Evaluate(t) : curve.EvaluateWithoutCache(t);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSamples);
}

template <bool kCached> void BM_CurveSweep(benchmark::State& state)
{
    const int keys = int(state.range(0));
    AnimationCurve curve = MakeCurve(keys);
    Run<kCached>(state, SweepTimes(keys), curve);
}

template <bool kCached> void BM_CurveScattered(benchmark::State& state)
{
    const int keys = int(state.range(0));
    AnimationCurve curve = MakeCurve(keys);
    Run<kCached>(state, ScatteredTimes(keys), curve);
}
} // namespace

BENCHMARK(BM_CurveSweep<true>)->Name("Curve/Sweep/Cached")->Arg(4)->Arg(16)->Arg(128);
BENCHMARK(BM_CurveSweep<false>)->Name("Curve/Sweep/WithoutCache")->Arg(4)->Arg(16)->Arg(128);
BENCHMARK(BM_CurveScattered<true>)->Name("Curve/Scattered/Cached")->Arg(4)->Arg(16)->Arg(128);
BENCHMARK(BM_CurveScattered<false>)->Name("Curve/Scattered/WithoutCache")->Arg(4)->Arg(16)->Arg(128);

BENCHMARK_MAIN();
