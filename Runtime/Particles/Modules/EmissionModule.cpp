// The emission module's after-load check, per-step emission count and burst counting.
#include "Runtime/Particles/Modules/EmissionModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Particles/Modules/LoadedValues.h"

bool EmissionModule::CheckConsistency()
{
    // Non-finite values have to go before the clamp, since std::max(NaN, 0.0f) returns NaN.
    // Raising a negative rate to 0 does not count as a replacement.
    bool replaced = ReplaceNonFinite(rate, 1.0f);
    rate.scalar = std::max(rate.scalar, 0.0f);
    rate.isOptimized = rate.BuildCurves(rate.scalar);
    for (int i = 0; i < GetBurstCount(); ++i)
    {
        // The call stands left of the || so that it still runs once an earlier value was replaced.
        replaced = ReplaceNonFinite(time[i], 0.0f) || replaced;
        time[i] = std::max(time[i], 0.0f);
        cntmax[i] = std::max(cnt[i], cntmax[i]);
    }
    return replaced;
}

int32_t EmissionModule::CountBursts(ParticleRandom& random, float a, float b) const
{
    int64_t total = 0;
    for (int i = 0; i < GetBurstCount(); ++i)
    {
        // The end is excluded, so a burst exactly at b is left to the step that starts at b and
        // does not fire twice.
        if (!(a <= time[i] && time[i] < b))
            continue;
        const uint32_t low = cnt[i], high = cntmax[i];
        // Equal counts are handled first because the modulo below would divide by zero; they also
        // take no draw.
        if (low == high)
            total += low;
        else if (low < high)
            total += low + random.Next() % (high - low);
        else
            total += low - random.Next() % (low - high);
    }
    return int32_t(total);
}

int32_t EmissionModule::ComputeEmission(ParticleEmissionState& state, ParticleRandom& random,
                                        const Vector3f& emitterVelocity, float t0, float t1, float dt, float length,
                                        int32_t& continuous) const
{
    const float r = random.NextFloat();
    auto rateAt = [&](float normalizedTime) { return std::max(rate.Evaluate(normalizedTime, r), 0.0f); };

    float amount;
    const bool overTime = m_Type == kRateOverTime;
    // Time before the cycle's start emits nothing: a step from -0.1 to 0.1 counts as 0.1 seconds.
    const float start = std::max(t0, 0.0f), end = std::max(t1, 0.0f);
    const bool wrapped = end < start;
    // For a length of 5, a step from 4.9 to 0.1 wraps: 0.1 seconds at the new cycle's rate plus
    // 0.1 at the rate of the old cycle's end.
    if (!overTime)
        amount = rateAt(t1 / length) * dt * Magnitude(emitterVelocity);
    else if (wrapped)
        amount = end * rateAt(end / length) + (length - start) * rateAt(1.0f);
    else
        amount = (end - start) * rateAt(end / length);

    state.interval = amount >= 0.0001f ? 1.0f / amount : 1.0f;
    // An amount of 2.5 with 0.3 carried over makes 2.8: two particles now and 0.8 kept for the
    // next step.
    const float carried = amount + state.accumulator;
    const int32_t n = SaturatingCount(carried);
    // A saturated (or NaN) amount carries nothing: the remainder would only grow without bound.
    state.accumulator = n == INT32_MAX || std::isnan(carried) ? 0.0f : carried - float(n);
    continuous = n;
    // Bursts belong to the rate over time only.
    if (!overTime)
        return n;

    int64_t total = n;
    float windowEnd = end;
    if (wrapped)
    {
        total += CountBursts(random, 0.0f, end);
        // The small margin lets a burst set exactly at the cycle's length still fire.
        windowEnd = length + 0.0001f;
    }
    total += CountBursts(random, start, windowEnd);
    return int32_t(std::min<int64_t>(total, INT32_MAX));
}
