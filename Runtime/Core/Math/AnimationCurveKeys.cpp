// Key edits of float curves: insertion at the sorted place, removal, dropping non-finite keys and time
// scaling. Every edit invalidates both evaluation caches.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/AnimationCurve.h"

namespace
{
/// Infinity or NaN: all exponent bits set.
inline bool IsNonFinite(float value)
{
    // memcpy reads the float's representation without breaking the aliasing rules. The mask drops
    // the sign bit, so both infinities match; 1.0f is 0x3F800000, whose exponent bits are not all
    // set, so it counts as finite.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7F800000u) == 0x7F800000u;
}
} // namespace

// Returns the new key's index, or -1 when a key already has this time or the array can't grow. The
// binary search needs the keys sorted by time, and inserting at its result keeps them so. With
// times 0, 1, 2, adding 1.5 moves key 2 to slot 3 and returns 2.
template <class T>
int AnimationCurveTpl<T>::AddKey(const KeyframeType& key)
    requires std::is_same_v<T, float>
{
    InvalidateCache();
    KeyframeType* position = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
                                              [](const KeyframeType& k, float time) { return k.time < time; });
    if (position != m_Curve.end() && position->time == key.time)
        return -1;

    // Kept as an index because growing the array may move its storage, which would leave
    // `position` dangling.
    const size_t index = size_t(position - m_Curve.begin());
    const size_t oldSize = m_Curve.size();
    if (!m_Curve.resize_uninitialized(oldSize + 1))
        return -1;
    KeyframeType* keys = m_Curve.data();
    // Source and destination overlap by all but one key, hence memmove. Appending at the end moves
    // zero bytes.
    std::memmove(static_cast<void*>(keys + index + 1), keys + index, (oldSize - index) * sizeof(KeyframeType));
    keys[index] = key;
    return static_cast<int>(index);
}

// Removes the half-open range [first, end). With five keys, (1, 3) moves keys 3 and 4 down to
// slots 1 and 2 and leaves three keys.
template <class T>
void AnimationCurveTpl<T>::RemoveKeys(int first, int end)
    requires std::is_same_v<T, float>
{
    InvalidateCache();
    const int count = GetKeyCount();
    first = std::clamp(first, 0, count);
    end = std::clamp(end, 0, count);
    if (first >= end)
        return;
    KeyframeType* keys = m_Curve.data();
    std::memmove(static_cast<void*>(keys + first), keys + end, size_t(count - end) * sizeof(KeyframeType));
    m_Curve.resize_uninitialized(size_t(count - (end - first)));
}

template <class T>
void AnimationCurveTpl<T>::RemoveNonFiniteKeys()
    requires std::is_same_v<T, float>
{
    InvalidateCache();
    KeyframeType* kept = std::remove_if(m_Curve.begin(), m_Curve.end(), [](const KeyframeType& key) {
        // Slopes are not tested: an infinite slope is valid data that marks a stepped segment in
        // evaluation. remove_if keeps the order of the remaining keys, so they stay sorted.
        return IsNonFinite(key.time) || IsNonFinite(key.value);
    });
    m_Curve.resize_uninitialized(size_t(kept - m_Curve.begin()));
}

template <class T>
bool AnimationCurveTpl<T>::ScaleTime(float factor)
    requires std::is_same_v<T, float>
{
    // The negated comparison also rejects NaN. Zero would collapse all times into one, and a
    // negative factor would reverse the sorted order.
    if (!(factor > 0.0f) || IsNonFinite(factor))
    {
        ErrorString("AnimationCurve::ScaleTime: the factor must be finite and positive");
        return false;
    }
    for (KeyframeType& key : m_Curve)
    {
        key.time *= factor;
        // Slopes are value per time, so they shrink as time stretches: with factor 2, a key at 1.5
        // with slope 4 moves to 3 with slope 2. Infinite slopes stay infinite.
        key.inSlope /= factor;
        key.outSlope /= factor;
    }
    InvalidateCache();
    return true;
}

template int AnimationCurveTpl<float>::AddKey(const Keyframe&);
template void AnimationCurveTpl<float>::RemoveKeys(int, int);
template void AnimationCurveTpl<float>::RemoveNonFiniteKeys();
template bool AnimationCurveTpl<float>::ScaleTime(float);
