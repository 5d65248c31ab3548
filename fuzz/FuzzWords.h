// The bytes of a fuzz input read four at a time as little-endian words, for the targets that turn an input into
// a run of field values; bytes past the end read as zero, so any input gives as many values as asked.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct FuzzWords
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    /// The next word.
    uint32_t Next()
    {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i, ++at)
            bits |= uint32_t(at < size ? data[at] : 0) << (8 * i);
        return bits;
    }
    /// The next word's bits as a float: any value, NaN and the infinities among them.
    float NextFloat()
    {
        const uint32_t bits = Next();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    /// A finite value within ±limit: the input's float when it is one, else one made from its bits.
    float Within(float limit)
    {
        const uint32_t bits = Next();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value) && std::fabs(value) <= limit)
            return value;
        return (float(bits % 20001u) / 10000.0f - 1.0f) * limit;
    }
};
