// ParticleRandom: the xorshift128 generator behind every random particle property, and the process-wide
// counter that seeds systems whose stored seed is 0.
#pragma once

#include <cstdint>

struct ParticleRandom
{
    uint32_t x = 0, y = 1, z = 0x6C078966u, w = 0x714ACB3Fu;

    /// x = s, then each word is 1812433253 times the previous one plus 1 (32-bit wrap-around).
    void Seed(uint32_t s)
    {
        x = s;
        y = 1812433253u * x + 1u;
        z = 1812433253u * y + 1u;
        w = 1812433253u * z + 1u;
    }

    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    /// A float in [0, 1], 1 included: the low 23 bits times one unit above 2^-23.
    float NextFloat() { return float(Next() & 0x7FFFFFu) * 1.1920930376e-7f; }

    /// 0 ... 255.
    uint8_t NextByte() { return uint8_t((Next() >> 15) & 0xFFu); }
};

/// A fresh seed for a system stored with seed 0: a counter starting at 4919, one up per call. Main thread only.
uint32_t NextGlobalRandomSeed();
