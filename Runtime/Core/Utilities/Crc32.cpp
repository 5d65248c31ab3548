// CRC-32 (IEEE 802.3, reflected) checksums of byte streams.
#include "Runtime/Core/Utilities/Crc32.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{
constexpr uint32_t kPolynomial = 0xEDB88320u;
constexpr int kSlices = 8;

using CrcTables = std::array<std::array<uint32_t, 256>, kSlices>;

/// Table 0 is the standard byte table of the polynomial; table k advances a byte k further positions, so
/// eight bytes fold in one step with the same result as eight single-byte steps.
constexpr CrcTables MakeTables()
{
    CrcTables tables{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ kPolynomial : crc >> 1;
        tables[0][i] = crc;
    }
    for (uint32_t i = 0; i < 256; ++i)
        for (int k = 1; k < kSlices; ++k)
            tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF];
    return tables;
}

constexpr CrcTables kTables = MakeTables();

#if defined(__x86_64__)
/// One folding step: the lane times the constant pair, joined with the next 16 bytes.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i x, __m128i k, __m128i next)
{
    __m128i low = _mm_clmulepi64_si128(x, k, 0x00);
    __m128i high = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

/// Carry-less multiplication folding: four 128-bit lanes fold 64 bytes per step, then fold into one lane and
/// reduce it to 32 bits (Barrett). Takes and returns the raw state; consumes a multiple of 16 bytes, at least
/// 64, and leaves the rest (fewer than 16 bytes) to the table.
__attribute__((target("pclmul,sse4.1"))) uint32_t FoldCrc32(uint32_t crc, const uint8_t*& p, size_t& length)
{
    alignas(16) static const uint64_t kK1K2[2] = {0x0154442bd4ull, 0x01c6e41596ull};
    alignas(16) static const uint64_t kK3K4[2] = {0x01751997d0ull, 0x00ccaa009eull};
    alignas(16) static const uint64_t kK5K0[2] = {0x0163cd6124ull, 0};
    alignas(16) static const uint64_t kPoly[2] = {0x01db710641ull, 0x01f7011641ull};

    auto load = [](const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };

    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = load(p + 16);
    __m128i x3 = load(p + 32);
    __m128i x4 = load(p + 48);
    p += 64;
    length -= 64;
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kK1K2));
    while (length >= 64)
    {
        x1 = Fold(x1, k, load(p));
        x2 = Fold(x2, k, load(p + 16));
        x3 = Fold(x3, k, load(p + 32));
        x4 = Fold(x4, k, load(p + 48));
        p += 64;
        length -= 64;
    }
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(kK3K4));
    x1 = Fold(x1, k, x2);
    x1 = Fold(x1, k, x3);
    x1 = Fold(x1, k, x4);
    while (length >= 16)
    {
        x1 = Fold(x1, k, load(p));
        p += 16;
        length -= 16;
    }

    // 128 bits to 64, then 64 to 32.
    __m128i mask = _mm_setr_epi32(~0, 0, ~0, 0);
    x2 = _mm_clmulepi64_si128(x1, k, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kK5K0));
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask), k, 0x00), x2);
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(kPoly));
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x1, mask), k, 0x10);
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x2, mask), k, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

bool HasCarrylessMultiply()
{
    static const bool available = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return available;
}
#endif
} // namespace

uint32_t CRC32Update(uint32_t state, const void* bytes, size_t length)
{
    if (bytes == nullptr || length == 0)
        return state;
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint32_t crc = state;
#if defined(__x86_64__)
    if (length >= 64 && HasCarrylessMultiply())
        crc = FoldCrc32(crc, p, length);
#endif
    while (length >= 8)
    {
        uint32_t low;
        uint32_t high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + 4, 4);
        low ^= crc;
        crc = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^ kTables[5][(low >> 16) & 0xFF] ^
              kTables[4][low >> 24] ^ kTables[3][high & 0xFF] ^ kTables[2][(high >> 8) & 0xFF] ^
              kTables[1][(high >> 16) & 0xFF] ^ kTables[0][high >> 24];
        p += 8;
        length -= 8;
    }
    while (length-- != 0)
        crc = kTables[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return crc;
}
