// The packed lookup table the particle system builds from a gradient: the colour at every distinct key time
// and the reciprocal of each gap, so that particles interpolate without dividing.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Gradient.h"

struct PackedGradientTable
{
    static constexpr int kMaxEntries = 16;

    /// Packed colours, byte 0 red ... byte 3 alpha.
    uint32_t colors[kMaxEntries];
    /// Distinct key times (16-bit fractions), ascending.
    uint32_t times[kMaxEntries];
    /// 16777216 / gap + 1 for the gap before entry i (i >= 1); entry 0 is not written.
    uint32_t reciprocalGaps[kMaxEntries];
    int32_t count;
};

/// Fills `table` from the colour and alpha key times of `gradient`. Key counts above 8 count as 8.
void BuildPackedGradientTable(const GradientNEW& gradient, PackedGradientTable& table);
