// CRC-32 (IEEE 802.3, reflected) checksums of byte streams: begin, update over pieces, finish.
#pragma once

#include <cstddef>
#include <cstdint>

/// Start state of a checksum: all 32 bits set.
inline constexpr uint32_t CRC32Begin()
{
    return 0xFFFFFFFFu;
}

/// Folds `length` bytes into `state` (no inversion inside), so a stream may be fed in pieces.
uint32_t CRC32Update(uint32_t state, const void* bytes, size_t length);

/// The checksum of a stream: the complement of the state after its updates.
inline constexpr uint32_t CRC32Finish(uint32_t state)
{
    return ~state;
}
