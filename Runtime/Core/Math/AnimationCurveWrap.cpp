// Float curve evaluation with the pre- and post-infinity modes: the cached path, the direct path and the
// time wrapping both share.
#include <cmath>

#include "Runtime/Core/Math/AnimationCurve.h"

namespace
{
constexpr float kWrapInfinity = std::numeric_limits<float>::infinity();

/// t repeated into [first, first + range). A curve whose keys all share one time has no period to repeat
/// over; its wrapped time is the first key's time instead of the NaN the division would give.
inline float RepeatTime(float t, float first, float range)
{
    if (!(range > 0.0f))
        return first;
    const float d = t - first;
    // floor rounds towards minus infinity, so times before the first key wrap correctly too: with
    // first 1, range 4 and t = -2, d is -3, the floor is -1 and the result is 2.
    return first + (d - range * std::floor(d / range));
}

/// t mirrored back and forth over [first, first + range].
inline float PingPongTime(float t, float first, float range)
{
    if (!(range > 0.0f))
        return first;
    const float d = t - first;
    // One full period is there and back, 2 * range. d2 is the signed distance from the turning
    // point at the far end: with first 0, range 2 and t = 3, d2 is 1 and the result is 1.
    const float d2 = d - 2.0f * range * std::floor(d / (2.0f * range)) - range;
    return first + (range - std::fabs(d2));
}
} // namespace

// Times from the first to the last key, both included, come back unchanged; RepeatTime would send
// the last key's time to the first. An empty curve returns t as it is, and a mode other than clamp
// and ping-pong repeats.
template <class T>
float AnimationCurveTpl<T>::WrapTime(float t) const
    requires std::is_same_v<T, float>
{
    if (m_Curve.empty())
        return t;
    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    const float range = last - first;

    if (t < first)
    {
        if (m_PreInfinity == kCurveWrapClamp)
            return first;
        if (m_PreInfinity != kCurveWrapPingPong)
            return RepeatTime(t, first, range);
        return PingPongTime(t, first, range);
    }
    if (t <= last)
        return t;
    if (m_PostInfinity == kCurveWrapClamp)
        return last;
    if (m_PostInfinity != kCurveWrapPingPong)
        return RepeatTime(t, first, range);
    return PingPongTime(t, first, range);
}

// Works from the keys on each call and does not fill the cached interval; m_EvaluationCache is
// only handed to the segment search. Evaluate comes here for the modes it does not cache.
template <class T>
float AnimationCurveTpl<T>::EvaluateWithoutCache(float t) const
    requires std::is_same_v<T, float>
{
    const int count = GetKeyCount();
    if (count == 0)
        return 0.0f;
    if (count == 1)
        return m_Curve[0].value;

    const float wrapped = WrapTime(t);
    const std::pair<int, int> segment = FindIndexForSampling(m_EvaluationCache, wrapped);
    const Keyframe& l = m_Curve[size_t(segment.first)];
    const Keyframe& r = m_Curve[size_t(segment.second)];

    const float dx = r.time - l.time;
    float s = 0.0f;
    float m0 = 0.0f;
    float m1 = 0.0f;
    // When both keys share one time, s and the tangents stay 0, so the polynomial gives l.value
    // without a division by zero.
    if (dx != 0.0f)
    {
        s = (wrapped - l.time) / dx;
        // Slopes are per unit of time while the polynomial runs over s from 0 to 1, so they are
        // scaled by the segment's length.
        m0 = dx * l.outSlope;
        m1 = dx * r.inSlope;
    }
    // A positive infinite slope on either side of the segment makes it a step that holds the left
    // value. In the polynomial it would give infinity or NaN.
    if (l.outSlope == kWrapInfinity || r.inSlope == kWrapInfinity)
        return l.value;

    const float s2 = s * s;
    const float s3 = s2 * s;
    // Cubic Hermite form: s = 0 gives l.value and s = 1 gives r.value. At s = 0.5 the weights are
    // 0.5, 0.125, -0.125 and 0.5, so values 0 and 10 with flat slopes give 5.
    return l.value * (2.0f * s3 - 3.0f * s2 + 1.0f) + m0 * (s3 - 2.0f * s2 + s) + m1 * (s3 - s2) +
           r.value * (3.0f * s2 - 2.0f * s3);
}

template <class T>
float AnimationCurveTpl<T>::Evaluate(float t)
    requires std::is_same_v<T, float>
{
    const int count = GetKeyCount();
    if (count == 1)
        return m_Curve[0].value;
    // The cache is asked before the keys, even before the check for an empty curve. An edit that
    // left it valid would keep returning old values, so key edits must call InvalidateCache.
    if (m_EvaluationCache.Contains(t))
        return m_EvaluationCache.Evaluate(t);
    if (count == 0)
        return 0.0f;

    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    const float range = last - first;

    // Half-open: t equal to the last key's time goes on to the post-infinity modes, so under
    // repeat it wraps to the first key's time.
    if (first <= t && t < last)
    {
        const std::pair<int, int> segment = FindIndexForSampling(m_EvaluationCache, t);
        CalculateCacheData(m_EvaluationCache, segment.first, segment.second, 0.0f);
        return m_EvaluationCache.Evaluate(t);
    }

    if (t < first)
    {
        if (m_PreInfinity == kCurveWrapRepeat)
        {
            // The cached interval is shifted back into unwrapped time, so later queries in the same
            // repetition hit it.
            const float wrapped = RepeatTime(t, first, range);
            const std::pair<int, int> segment = FindIndexForSampling(m_EvaluationCache, wrapped);
            // The offset is the whole number of periods between t and its wrapped time: with keys
            // from 0 to 2 and t = -0.5, wrapped is 1.5 and the offset is -2.
            CalculateCacheData(m_EvaluationCache, segment.first, segment.second, t - wrapped);
            return m_EvaluationCache.Evaluate(t);
        }
        if (m_PreInfinity == kCurveWrapClamp)
        {
            // The interval starts 1000 before t, so later queries somewhat further back can still
            // hit the cache.
            SetConstantCache(m_EvaluationCache, 0, t - 1000.0f, first, m_Curve.front().value);
            return m_EvaluationCache.Evaluate(t);
        }
        // Ping-pong plays every other repetition backwards, which a cached segment shifted only in
        // time can't represent.
        return EvaluateWithoutCache(t);
    }

    if (m_PostInfinity == kCurveWrapRepeat)
    {
        float wrapped = RepeatTime(t, first, range);
        // Rounding in RepeatTime can land just outside the key range; the clamps keep the segment
        // search within it.
        if (wrapped < first)
            wrapped = first;
        if (wrapped > last)
            wrapped = last;
        const std::pair<int, int> segment = FindIndexForSampling(m_EvaluationCache, wrapped);
        CalculateCacheData(m_EvaluationCache, segment.first, segment.second, t - wrapped);
        return m_EvaluationCache.Evaluate(t);
    }
    if (m_PostInfinity == kCurveWrapClamp)
    {
        SetConstantCache(m_EvaluationCache, count - 1, last, kWrapInfinity, m_Curve.back().value);
        return m_EvaluationCache.Evaluate(t);
    }
    return EvaluateWithoutCache(t);
}

template float AnimationCurveTpl<float>::WrapTime(float) const;
template float AnimationCurveTpl<float>::EvaluateWithoutCache(float) const;
template float AnimationCurveTpl<float>::Evaluate(float);
