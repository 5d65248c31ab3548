// Building the packed gradient table: distinct key times, sorted, each with the gradient's colour there.
#include "Runtime/Core/Math/GradientPackedTable.h"

#include <cstring>

namespace
{
/// One segment of a key list at a time: the first segment j whose end time reaches `time` (time clamped into
/// the list's range first) and its 8-bit weight 0 ... 256. False when the list has no such segment.
bool FindWeightedSegment(const uint16_t* times, int count, uint32_t time, int& segment, uint32_t& weight)
{
    if (count < 2)
        return false;
    uint32_t t = time;
    if (t < times[0])
        t = times[0];
    if (t > times[count - 1])
        t = times[count - 1];
    for (int j = 0; j + 1 < count; ++j)
    {
        if (times[j + 1] < t)
            continue;
        // Only the first segment can start at or after t, and then t equals its start: the weight is 0.
        const uint32_t start = times[j];
        const uint32_t offset = t > start ? t - start : 0;
        const int32_t gap = int32_t(times[j + 1]) - int32_t(start);
        const uint32_t divisor = gap > 1 ? uint32_t(gap) : 1u;
        weight = (offset * 65536u / divisor) / 256u;
        if (weight > 256u)
            weight = 256u;
        segment = j;
        return true;
    }
    return false;
}

/// c0 + floor((c1 − c0) · weight / 256).
inline uint8_t Blend(uint8_t c0, uint8_t c1, uint32_t weight)
{
    const int32_t delta = (int32_t(c1) - int32_t(c0)) * int32_t(weight);
    return uint8_t(int32_t(c0) + (delta >> 8));
}

ColorRGBA32 EvaluateAt(const GradientNEW& gradient, uint32_t time)
{
    ColorRGBA32 color{255, 255, 255, 255};
    int j = 0;
    uint32_t f = 0;
    if (FindWeightedSegment(gradient.m_ColorTimes, gradient.GetColorKeyCount(), time, j, f))
    {
        const ColorRGBA32& a = gradient.m_Keys[j];
        const ColorRGBA32& b = gradient.m_Keys[j + 1];
        color = ColorRGBA32{Blend(a.r, b.r, f), Blend(a.g, b.g, f), Blend(a.b, b.b, f), Blend(a.a, b.a, f)};
    }
    if (FindWeightedSegment(gradient.m_AlphaTimes, gradient.GetAlphaKeyCount(), time, j, f))
        color.a = Blend(gradient.m_Keys[j].a, gradient.m_Keys[j + 1].a, f);
    return color;
}
} // namespace

void BuildPackedGradientTable(const GradientNEW& gradient, PackedGradientTable& table)
{
    const int colorCount = gradient.GetColorKeyCount();
    const int alphaCount = gradient.GetAlphaKeyCount();

    uint32_t times[PackedGradientTable::kMaxEntries];
    int count = 0;
    for (int i = 0; i < colorCount; ++i)
        times[count++] = gradient.m_ColorTimes[i];
    for (int i = 0; i < alphaCount; ++i)
        times[count++] = gradient.m_AlphaTimes[i];

    // Each later duplicate is replaced by the current last entry.
    for (int i = 0; i < count; ++i)
    {
        for (int j = i + 1; j < count;)
        {
            if (times[j] == times[i])
                times[j] = times[--count];
            else
                ++j;
        }
    }

    // Exchange sort that steps back after every swap.
    for (int i = 1; i < count;)
    {
        if (i > 0 && times[i - 1] > times[i])
        {
            const uint32_t swapped = times[i - 1];
            times[i - 1] = times[i];
            times[i] = swapped;
            --i;
        }
        else
            ++i;
    }

    for (int i = 0; i < count; ++i)
    {
        table.times[i] = times[i];
        const ColorRGBA32 color = EvaluateAt(gradient, times[i]);
        std::memcpy(&table.colors[i], &color, sizeof(uint32_t));
    }
    table.count = count;
    if (count >= 2)
    {
        for (int i = 1; i < count; ++i)
        {
            const uint32_t gap = times[i] - times[i - 1];
            table.reciprocalGaps[i] = 16777216u / (gap != 0 ? gap : 1u) + 1u;
        }
    }
}
