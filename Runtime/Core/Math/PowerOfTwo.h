// Powers of two and base-2 logarithms of sizes (texture sides, mip chains, buffer and chunk capacities), over
// the standard <bit> operations: the one home of these helpers.
#pragma once

#include <bit>
#include <cstddef>

/// True when `value` is a positive power of two.
constexpr bool IsPowerOfTwo(int value)
{
    return value > 0 && std::has_single_bit(unsigned(value));
}

/// The smallest power of two at or above `value`: 1 for 1 and less, at most 2^30.
constexpr int NextPowerOfTwo(int value)
{
    if (value <= 1)
        return 1;
    if (value >= (1 << 30))
        return 1 << 30;
    return int(std::bit_ceil(unsigned(value)));
}

/// The smallest power of two at or above a size: 1 for 0 and 1. `value` is at most half the size range.
constexpr size_t NextPowerOfTwoSize(size_t value)
{
    return value <= 1 ? 1 : std::bit_ceil(value);
}

/// floor(log2(value)): the levels below a side of `value` in a full mip chain; 0 for 1 and less.
constexpr int FloorLog2(int value)
{
    return value <= 1 ? 0 : int(std::bit_width(unsigned(value))) - 1;
}

/// ceil(log2(value)): the halvings that bring a power of two at or above `value` to 1; 0 for 1 and less, at
/// most 30.
constexpr int CeilLog2(int value)
{
    if (value <= 1)
        return 0;
    const int log = int(std::bit_width(unsigned(value - 1)));
    return log < 30 ? log : 30;
}
