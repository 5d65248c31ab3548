// GlobalRandom: the process-wide state of the xorshift128 generator, seeded from the calendar time at program load.
#pragma once

#include <cstdint>

/// The four words of a xorshift128 generator.
struct RandomState
{
    uint32_t x, y, z, w;
};

/// Seeds `state` from `seed`: x = seed, then y, z and w each = previous word * 1812433253 + 1 (mod 2^32).
void SeedRandomState(RandomState& state, uint32_t seed);

/// The process-wide state, seeded once at program load from the current calendar time in seconds.
RandomState& GetGlobalRandomState();
