// AnimationCurve: keyframes with tangents evaluated as a cubic Hermite spline, with a segment cache per
// evaluation path and pre-/post-infinity wrap modes (float curves), for float, Vector3f and Quaternionf values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

/// The all-zero value of a curve value type (the quaternion zero, not the identity).
template <class T> inline T CurveZeroValue() { return T{}; }
template <> inline Quaternionf CurveZeroValue<Quaternionf>() { return Quaternionf{0.0f, 0.0f, 0.0f, 0.0f}; }

/// One key: its time, value and the tangents on either side. A slope component of +infinity marks a
/// stepped segment.
template <class T> struct KeyframeTpl
{
    float time = 0.0f;
    T value = CurveZeroValue<T>();
    T inSlope = CurveZeroValue<T>();
    T outSlope = CurveZeroValue<T>();

    KeyframeTpl() = default;
    /// A key with both slopes 0.
    KeyframeTpl(float keyTime, const T& keyValue) : time(keyTime), value(keyValue) {}
};

using Keyframe = KeyframeTpl<float>;
static_assert(sizeof(Keyframe) == 16, "the float key is four floats");
static_assert(sizeof(KeyframeTpl<Vector3f>) == 40, "the vector key is ten floats");
static_assert(sizeof(KeyframeTpl<Quaternionf>) == 52, "the quaternion key is thirteen floats");

/// The polynomial of one segment, value(t) = c0 + r·(c1 + r·(c2 + r·c3)) with r = t − time, valid for
/// time <= t < timeEnd. `coeff` holds c3, c2, c1, c0 in that order.
template <class T> struct AnimationCurveCache
{
    int32_t index = 0;
    float time = std::numeric_limits<float>::infinity();
    float timeEnd = -std::numeric_limits<float>::infinity();
    T coeff[4] = {CurveZeroValue<T>(), CurveZeroValue<T>(), CurveZeroValue<T>(), CurveZeroValue<T>()};

    /// No time falls inside an invalid cache.
    void Invalidate()
    {
        index = 0;
        time = std::numeric_limits<float>::infinity();
        timeEnd = -std::numeric_limits<float>::infinity();
    }
    bool Contains(float t) const { return time <= t && t < timeEnd; }
    /// The cached polynomial at t.
    T Evaluate(float t) const
    {
        const float r = t - time;
        return (((coeff[0] * r + coeff[1]) * r + coeff[2]) * r) + coeff[3];
    }
};

/// Pre- and post-infinity modes. Other stored values behave as repeat in the uncached path.
enum AnimationCurveWrapMode : int32_t
{
    kCurveWrapPingPong = 0,
    kCurveWrapRepeat = 1,
    kCurveWrapClamp = 2,
};

/// A sorted list of keys with two evaluation caches. Evaluation rewrites the caches, so a curve must not be
/// evaluated from two threads at once.
template <class T> class AnimationCurveTpl
{
public:
    using KeyframeType = KeyframeTpl<T>;
    using Cache = AnimationCurveCache<T>;
    using KeyArray = dynamic_array<KeyframeType>;

    AnimationCurveTpl() = default;

    /// Invalidates both caches; needed after every direct change of the keys.
    void InvalidateCache()
    {
        m_EvaluationCache.Invalidate();
        m_ClampCache.Invalidate();
    }

    /// The value at t with the time clamped to the key range (its own cache). 0 for an empty curve; the
    /// quaternion result is not normalized.
    T EvaluateClamp(float t);

    /// {first key's time, last key's time}; {+infinity, −infinity} for an empty curve.
    std::pair<float, float> GetRange() const;

    /// The segment {left, right} holding t (t within the key range), starting near `cache.index`.
    std::pair<int, int> FindIndexForSampling(const Cache& cache, float t) const;

    /// Fills `cache` with the polynomial of the segment {left, right}, its interval shifted by `timeOffset`.
    /// Indices outside the keys leave the cache invalid.
    void CalculateCacheData(Cache& cache, int left, int right, float timeOffset) const;

    /// The value at t with the pre- and post-infinity modes (evaluation cache). 0 for an empty curve.
    float Evaluate(float t)
        requires std::is_same_v<T, float>;
    /// The same value computed directly, without reading or writing the evaluation cache's polynomial.
    float EvaluateWithoutCache(float t) const
        requires std::is_same_v<T, float>;
    /// t mapped into the key range by the wrap modes.
    float WrapTime(float t) const
        requires std::is_same_v<T, float>;

    /// Inserts `key` at its sorted place; its index, or −1 when a key with exactly that time exists or the
    /// array cannot grow (nothing inserted).
    int AddKey(const KeyframeType& key)
        requires std::is_same_v<T, float>;
    /// Removes the keys in [first, end), clipped to the key range.
    void RemoveKeys(int first, int end)
        requires std::is_same_v<T, float>;
    /// Removes every key whose time or value is infinite or NaN.
    void RemoveNonFiniteKeys()
        requires std::is_same_v<T, float>;
    /// Multiplies every key's time by `factor` and divides both slopes by it. A factor that is not finite
    /// and positive would collapse or reverse the keys: it is logged and refused (false).
    bool ScaleTime(float factor)
        requires std::is_same_v<T, float>;

    /// The keys; whoever changes them directly calls InvalidateCache afterwards.
    KeyArray& GetKeys() { return m_Curve; }
    const KeyArray& GetKeys() const { return m_Curve; }
    int GetKeyCount() const { return static_cast<int>(m_Curve.size()); }
    const KeyframeType& GetKey(int index) const { return m_Curve[static_cast<size_t>(index)]; }

    int32_t GetPreInfinity() const { return m_PreInfinity; }
    int32_t GetPostInfinity() const { return m_PostInfinity; }
    void SetPreInfinity(int32_t mode) { m_PreInfinity = mode; InvalidateCache(); }
    void SetPostInfinity(int32_t mode) { m_PostInfinity = mode; InvalidateCache(); }
    int32_t GetRotationOrder() const { return m_RotationOrder; }
    void SetRotationOrder(int32_t order) { m_RotationOrder = order; }

    const Cache& GetEvaluationCache() const { return m_EvaluationCache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

private:
    /// Makes `cache` the constant `value` over [start, end).
    static void SetConstantCache(Cache& cache, int index, float start, float end, const T& value);

    Cache m_EvaluationCache;
    Cache m_ClampCache;
    KeyArray m_Curve;
    int32_t m_PreInfinity = kCurveWrapClamp;
    int32_t m_PostInfinity = kCurveWrapClamp;
    int32_t m_RotationOrder = kOrderDefault;
};

using AnimationCurve = AnimationCurveTpl<float>;
using AnimationCurveVec3 = AnimationCurveTpl<Vector3f>;
using AnimationCurveQuat = AnimationCurveTpl<Quaternionf>;

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;
