// MurmurHash2A (32-bit) and MurmurHash64A (64-bit) over byte buffers.
#pragma once

#include <cstddef>
#include <cstdint>

/// MurmurHash2A: 4-byte little-endian words, then the 0-3 tail bytes and the length mixed in as words,
/// then the final mix. The length is mixed in even for an empty buffer.
uint32_t MurmurHash2(const void* bytes, size_t length, uint32_t seed);

/// MurmurHash64A: 8-byte little-endian words, tail bytes little-endian.
uint64_t MurmurHash64(const void* bytes, size_t length, uint64_t seed);
