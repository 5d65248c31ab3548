// The fixed-point evaluation of gradients and min-max gradients.
#include "Runtime/Particles/Modules/MinMaxGradient.h"

#include <cstring>

namespace
{
/// Clamps t16 into [times[0], times[count − 1]] and finds the first segment i whose end reaches it, with the
/// factor 0 ... 256 of t16 inside it. False for fewer than two keys.
bool FindSegment(const uint16_t* times, int count, uint32_t t16, int& segment, uint32_t& factor)
{
    if (count < 2)
        return false;
    uint32_t t = t16;
    if (t < times[0])
        t = times[0];
    if (t > times[count - 1])
        t = times[count - 1];
    int i = 0;
    while (i + 2 < count && times[i + 1] < t)
        ++i;
    const uint32_t start = times[i];
    const uint32_t span = times[i + 1] > start ? uint32_t(times[i + 1]) - start : 1u;
    // Keys loaded out of order can put t before the segment's start: the factor is kept in range.
    factor = (((t - start) << 16) / span) >> 8;
    if (factor > 256u)
        factor = 256u;
    segment = i;
    return true;
}
} // namespace

uint32_t PackColor(ColorRGBA32 color)
{
    uint32_t packed;
    std::memcpy(&packed, &color, sizeof(packed));
    return packed;
}

ColorRGBA32 UnpackColor(uint32_t packed)
{
    ColorRGBA32 color;
    std::memcpy(&color, &packed, sizeof(packed));
    return color;
}

uint32_t EvaluateGradient(const GradientNEW& gradient, uint32_t t16)
{
    uint32_t color = 0xFFFFFFFFu;
    int i = 0;
    uint32_t f = 0;
    if (FindSegment(gradient.m_ColorTimes, gradient.GetColorKeyCount(), t16, i, f))
        color = PackedColorLerp(PackColor(gradient.m_Keys[i]), PackColor(gradient.m_Keys[i + 1]), f);
    if (FindSegment(gradient.m_AlphaTimes, gradient.GetAlphaKeyCount(), t16, i, f))
    {
        const int32_t a0 = gradient.m_Keys[i].a, a1 = gradient.m_Keys[i + 1].a;
        const uint32_t alpha = uint32_t(a0 + (((a1 - a0) * int32_t(f)) >> 8)) & 0xFFu;
        color = (color & 0x00FFFFFFu) | (alpha << 24);
    }
    return color;
}

uint32_t EvaluateBakedGradient(const BakedGradient& baked, uint32_t t16)
{
    const int count = baked.count < BakedGradient::kMaxEntries ? baked.count : BakedGradient::kMaxEntries;
    if (count < 2)
        return 0xFFFFFFFFu;
    uint32_t t = t16;
    if (t < baked.times[0])
        t = baked.times[0];
    if (t > baked.times[count - 1])
        t = baked.times[count - 1];
    int i = 0;
    while (i + 2 < count && baked.times[i + 1] < t)
        ++i;
    // The table keeps the reciprocal of the gap before entry i + 1; the offset never exceeds that gap.
    const uint64_t f = (uint64_t(t - baked.times[i]) * baked.reciprocalGaps[i + 1]) >> 16;
    return PackedColorLerp(baked.colors[i], baked.colors[i + 1], f > 256u ? 256u : uint32_t(f));
}

ColorRGBA32 MinMaxGradient::Evaluate(float t, uint8_t r) const
{
    switch (minMaxState)
    {
    case kMinMaxGradientRandomBetweenColors:
        return UnpackColor(PackedColorLerp(PackColor(minColor), PackColor(maxColor), r));
    case kMinMaxGradientGradient:
        return UnpackColor(EvaluateGradient(maxGradient, GradientTime16(t)));
    case kMinMaxGradientRandomBetweenGradients:
    {
        const uint32_t t16 = GradientTime16(t);
        return UnpackColor(PackedColorLerp(EvaluateGradient(minGradient, t16), EvaluateGradient(maxGradient, t16), r));
    }
    default:
        return maxColor;
    }
}

void MinMaxGradient::BakeGradients(BakedGradient& high, BakedGradient& low) const
{
    BuildPackedGradientTable(maxGradient, high);
    if (minMaxState == kMinMaxGradientRandomBetweenGradients)
        BuildPackedGradientTable(minGradient, low);
}
