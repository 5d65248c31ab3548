// GlobalRandom: the xorshift128 generator's step and the process-wide state, seeded from the calendar time at
// program load.
#pragma once

#include <cstdint>

/// The four words of a xorshift128 generator.
struct RandomState
{
    uint32_t x, y, z, w;
};

/// Seeds `state` from `seed`: x = seed, then y, z and w each = previous word * 1812433253 + 1 (mod 2^32).
void SeedRandomState(RandomState& state, uint32_t seed);

/// Advances `state` by one xorshift128 step and returns the draw (the new w):
/// t = x ^ (x << 11); x = y; y = z; z = w; w = w ^ (w >> 19) ^ t ^ (t >> 8).
uint32_t NextRandomUInt32(RandomState& state);

/// One draw as a float in [0, 1): (draw & 0x7FFFFF) * 2^-23.
float NextRandomFloat01(RandomState& state);

/// The process-wide state, seeded once at program load from the current calendar time in seconds.
RandomState& GetGlobalRandomState();
