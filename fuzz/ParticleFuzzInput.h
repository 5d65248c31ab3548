// What the particle geometry fuzz targets share: the hostile floats they favour and a buffer with guard bytes
// on both sides that traps when a writer passed its room.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzWords.h"

namespace ParticleFuzz
{
constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardBytes = 64;

/// A value the hostile inputs favour: NaN, an infinity, a huge or a plain one.
inline float Hostile(FuzzWords& words)
{
    switch (words.Next() % 6u)
    {
    case 0:
        return words.NextFloat();
    case 1:
        return 1e30f;
    case 2:
        return -0.0f;
    default:
        return words.Within(20.0f);
    }
}

/// Room for `bytes` with guard bytes before and after.
struct GuardedBuffer
{
    explicit GuardedBuffer(size_t bytes) : storage(bytes + 2 * kGuardBytes, kGuard), size(bytes) {}
    void* Data() { return storage.data() + kGuardBytes; }
    void Check() const
    {
        for (size_t i = 0; i < kGuardBytes; ++i)
            if (storage[i] != kGuard || storage[kGuardBytes + size + i] != kGuard)
                __builtin_trap();
    }
    std::vector<uint8_t> storage;
    size_t size;
};
} // namespace ParticleFuzz
