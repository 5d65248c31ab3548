// SpookyHash: the 128-bit SpookyHash (version 2) of byte buffers.
#pragma once

#include <cstddef>
#include <cstdint>

/// SpookyHash version 2, 128-bit result.
class SpookyHash
{
public:
    /// Hashes `length` bytes. `hash1` and `hash2` go in as the two 64-bit seeds and come out as the two
    /// halves of the hash. Messages of fewer than 192 bytes take the short path.
    static void Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);
};
