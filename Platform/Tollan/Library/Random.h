// System.Random of the base library: the subtractive pseudo-random generator with its integer, real and
// byte-filling draws.
#pragma once

#include <cstdint>

#include "Platform/Tollan/Array.h"

namespace tollan
{
class Class;
class Image;

/// The generator: 55 words of state (in `_seedArray`, a 56-element int[] used from index 1) and two cursors.
struct RandomObject : Object
{
    int32_t _inext;
    int32_t _inextp;
    Array* _seedArray;

    static Class* ManagedClass();
    /// A new generator seeded with `seed`.
    static RandomObject* New(int32_t seed);

    /// Seeded from the steady clock's milliseconds.
    void Construct();
    void ConstructWithSeed(int32_t seed);
    /// A value in [0, int.MaxValue).
    int32_t Next();
    /// A value in [0, maxValue); a negative bound raises System.ArgumentOutOfRangeException.
    int32_t NextBelow(int32_t maxValue);
    /// A value in [minValue, maxValue); minValue > maxValue raises System.ArgumentOutOfRangeException.
    int32_t NextBetween(int32_t minValue, int32_t maxValue);
    /// A value in [0, 1).
    double NextDouble();
    /// Fills every byte of the array with a draw; null raises System.ArgumentNullException.
    void NextBytes(Array* buffer);

private:
    int32_t* Seeds() { return static_cast<int32_t*>(GetArrayData(_seedArray)); }
    int32_t InternalSample();
    double Sample() { return InternalSample() * (1.0 / 2147483647.0); }
};

/// Registers System.Random in the core library image; the slot gets the class before its methods are added.
void RegisterRandomClass(Image* coreImage, Class** slot);
} // namespace tollan
