// MurmurHash2A (32-bit) and MurmurHash64A (64-bit) over byte buffers.
#include "Runtime/Core/Utilities/MurmurHash.h"

#include <cstring>

namespace
{
constexpr uint32_t kMix32 = 0x5bd1e995u;
constexpr uint64_t kMix64 = 0xc6a4a7935bd1e995ull;

/// The word step of MurmurHash2A.
inline void MixWord(uint32_t& h, uint32_t k)
{
    k *= kMix32;
    k ^= k >> 24;
    k *= kMix32;
    h *= kMix32;
    h ^= k;
}
} // namespace

uint32_t MurmurHash2(const void* bytes, size_t length, uint32_t seed)
{
    const auto* data = static_cast<const uint8_t*>(bytes);
    if (data == nullptr)
        length = 0;
    uint32_t h = seed;
    size_t left = length;
    while (left >= 4)
    {
        uint32_t k;
        std::memcpy(&k, data, 4);
        MixWord(h, k);
        data += 4;
        left -= 4;
    }
    uint32_t tail = 0;
    switch (left)
    {
    case 3:
        tail ^= uint32_t(data[2]) << 16;
        [[fallthrough]];
    case 2:
        tail ^= uint32_t(data[1]) << 8;
        [[fallthrough]];
    case 1:
        tail ^= data[0];
        break;
    default:
        break;
    }
    MixWord(h, tail);
    MixWord(h, static_cast<uint32_t>(length));
    h ^= h >> 13;
    h *= kMix32;
    h ^= h >> 15;
    return h;
}

uint64_t MurmurHash64(const void* bytes, size_t length, uint64_t seed)
{
    const auto* data = static_cast<const uint8_t*>(bytes);
    if (data == nullptr)
        length = 0;
    uint64_t h = seed ^ (uint64_t(length) * kMix64);
    for (size_t i = 0; i < length / 8; ++i)
    {
        uint64_t k;
        std::memcpy(&k, data, 8);
        data += 8;
        k *= kMix64;
        k ^= k >> 47;
        k *= kMix64;
        h ^= k;
        h *= kMix64;
    }
    size_t tail = length & 7;
    if (tail != 0)
    {
        for (size_t i = tail; i-- > 0;)
            h ^= uint64_t(data[i]) << (8 * i);
        h *= kMix64;
    }
    h ^= h >> 47;
    h *= kMix64;
    h ^= h >> 47;
    return h;
}
