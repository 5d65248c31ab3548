// The segment cache of animation curves: finding the segment of a time, filling the cache with its
// polynomial, and the clamped evaluation shared by float, vector and quaternion curves.
#include "Runtime/Core/Math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/Log.h"

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
/// The shortest segment the cached path divides by.
constexpr float kMinSegmentLength = 0.0001f;

/// Zeroes the higher coefficients of a stepped component (a slope of +infinity on either side).
inline void StepComponent(float& c3, float& c2, float& c1, float& c0, float m1, float m2, float p0)
{
    if (m1 == kInfinity || m2 == kInfinity)
    {
        c3 = c2 = c1 = 0.0f;
        c0 = p0;
    }
}

inline void ApplyStepping(AnimationCurveCache<float>& cache, float m1, float m2, float p0)
{
    float* c = cache.coeff;
    StepComponent(c[0], c[1], c[2], c[3], m1, m2, p0);
}

inline void ApplyStepping(AnimationCurveCache<Vector3f>& cache, const Vector3f& m1, const Vector3f& m2,
                          const Vector3f& p0)
{
    Vector3f* c = cache.coeff;
    StepComponent(c[0].x, c[1].x, c[2].x, c[3].x, m1.x, m2.x, p0.x);
    StepComponent(c[0].y, c[1].y, c[2].y, c[3].y, m1.y, m2.y, p0.y);
    StepComponent(c[0].z, c[1].z, c[2].z, c[3].z, m1.z, m2.z, p0.z);
}

/// A quaternion steps as a whole when any component of either slope is +infinity.
inline void ApplyStepping(AnimationCurveCache<Quaternionf>& cache, const Quaternionf& m1, const Quaternionf& m2,
                          const Quaternionf& p0)
{
    const float slopes[8] = {m1.x, m1.y, m1.z, m1.w, m2.x, m2.y, m2.z, m2.w};
    for (float slope : slopes)
    {
        if (slope == kInfinity)
        {
            cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = CurveZeroValue<Quaternionf>();
            cache.coeff[3] = p0;
            return;
        }
    }
}
} // namespace

template <class T> std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.empty())
        return {kInfinity, -kInfinity};
    return {m_Curve.front().time, m_Curve.back().time};
}

template <class T> std::pair<int, int> AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float t) const
{
    const int count = GetKeyCount();
    if (count == 0)
        return {0, 0};

    // Walk at most three keys from the cached segment; a stale hint outside the keys is ignored.
    const int a = cache.index;
    if (a >= 0 && a < count)
    {
        if (t > m_Curve[size_t(a)].time)
        {
            for (int i = 0; i < 3; ++i)
            {
                if (a + i + 1 < count && t < m_Curve[size_t(a + i + 1)].time)
                    return {a + i, std::min(a + i + 1, count - 1)};
            }
        }
        else
        {
            for (int i = 0; i < 3; ++i)
            {
                if (a - i >= 0 && t >= m_Curve[size_t(a - i)].time)
                    return {a - i, std::min(a - i + 1, count - 1)};
            }
        }
    }

    // First key whose time is greater than t.
    const KeyframeType* upper = std::upper_bound(m_Curve.begin(), m_Curve.end(), t,
                                                 [](float time, const KeyframeType& key) { return time < key.time; });
    const int u = static_cast<int>(upper - m_Curve.begin());
    // A time before the first key (outside the documented use) still gets valid indices.
    return {std::max(u - 1, 0), std::min(u, count - 1)};
}

template <class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int left, int right, float timeOffset) const
{
    const int count = GetKeyCount();
    if (left < 0 || right < 0 || left >= count || right >= count)
    {
        ErrorString("AnimationCurve: segment indices lie outside the keys");
        cache.Invalidate();
        return;
    }
    const KeyframeType& l = m_Curve[size_t(left)];
    const KeyframeType& r = m_Curve[size_t(right)];

    cache.index = left;
    cache.time = l.time + timeOffset;
    cache.timeEnd = r.time + timeOffset;

    const float dx = std::max(r.time - l.time, kMinSegmentLength);
    const T dy = r.value - l.value;
    const T& m1 = l.outSlope;
    const T& m2 = r.inSlope;
    const float dx2 = dx * dx;
    const float dx3 = dx2 * dx;

    cache.coeff[0] = (m1 * dx + m2 * dx - dy * 2.0f) / dx3;
    cache.coeff[1] = (dy * 3.0f - m1 * dx * 2.0f - m2 * dx) / dx2;
    cache.coeff[2] = m1;
    cache.coeff[3] = l.value;
    ApplyStepping(cache, m1, m2, l.value);
}

template <class T>
void AnimationCurveTpl<T>::SetConstantCache(Cache& cache, int index, float start, float end, const T& value)
{
    cache.index = index;
    cache.time = start;
    cache.timeEnd = end;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = CurveZeroValue<T>();
    cache.coeff[3] = value;
}

template <class T> T AnimationCurveTpl<T>::EvaluateClamp(float t)
{
    const int count = GetKeyCount();
    if (count == 1)
        return m_Curve[0].value;
    if (m_ClampCache.Contains(t))
        return m_ClampCache.Evaluate(t);
    if (count == 0)
        return CurveZeroValue<T>();

    const KeyframeType& first = m_Curve.front();
    const KeyframeType& last = m_Curve.back();
    if (t > last.time)
        SetConstantCache(m_ClampCache, count - 1, last.time, kInfinity, last.value);
    else if (t < first.time)
        SetConstantCache(m_ClampCache, 0, t - 1000.0f, first.time, first.value);
    else
    {
        const std::pair<int, int> segment = FindIndexForSampling(m_ClampCache, t);
        CalculateCacheData(m_ClampCache, segment.first, segment.second, 0.0f);
    }
    return m_ClampCache.Evaluate(t);
}

template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
