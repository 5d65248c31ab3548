// SpookyHash: the 128-bit SpookyHash (version 2) of byte buffers.
#include "Runtime/Core/Utilities/SpookyHash.h"

#include <cstring>

namespace
{
constexpr size_t kNumVars = 12;
constexpr size_t kBlockSize = kNumVars * 8;
constexpr size_t kBufSize = 2 * kBlockSize;
constexpr uint64_t kConst = 0xdeadbeefdeadbeefull;

inline uint64_t Rot64(uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

inline uint64_t Load64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

inline uint32_t Load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Long-message state: twelve 64-bit words.
struct State
{
    uint64_t h[kNumVars];
};

inline void Mix(const uint64_t* data, State& st)
{
    uint64_t* s = st.h;
    static constexpr int kRot[kNumVars] = {11, 32, 43, 31, 17, 28, 39, 57, 55, 54, 22, 46};
    for (size_t i = 0; i < kNumVars; ++i)
    {
        s[i] += data[i];
        s[(i + 2) % kNumVars] ^= s[(i + 10) % kNumVars];
        s[(i + 11) % kNumVars] ^= s[i];
        s[i] = Rot64(s[i], kRot[i]);
        s[(i + 11) % kNumVars] += s[(i + 1) % kNumVars];
    }
}

inline void EndPartial(State& st)
{
    uint64_t* h = st.h;
    static constexpr int kRot[kNumVars] = {44, 15, 34, 21, 38, 33, 10, 13, 38, 53, 42, 54};
    for (size_t i = 0; i < kNumVars; ++i)
    {
        h[(i + 11) % kNumVars] += h[(i + 1) % kNumVars];
        h[(i + 2) % kNumVars] ^= h[(i + 11) % kNumVars];
        h[(i + 1) % kNumVars] = Rot64(h[(i + 1) % kNumVars], kRot[i]);
    }
}

inline void End(const uint64_t* data, State& st)
{
    for (size_t i = 0; i < kNumVars; ++i)
        st.h[i] += data[i];
    EndPartial(st);
    EndPartial(st);
    EndPartial(st);
}

inline void ShortMix(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    h2 = Rot64(h2, 50);
    h2 += h3;
    h0 ^= h2;
    h3 = Rot64(h3, 52);
    h3 += h0;
    h1 ^= h3;
    h0 = Rot64(h0, 30);
    h0 += h1;
    h2 ^= h0;
    h1 = Rot64(h1, 41);
    h1 += h2;
    h3 ^= h1;
    h2 = Rot64(h2, 54);
    h2 += h3;
    h0 ^= h2;
    h3 = Rot64(h3, 48);
    h3 += h0;
    h1 ^= h3;
    h0 = Rot64(h0, 38);
    h0 += h1;
    h2 ^= h0;
    h1 = Rot64(h1, 37);
    h1 += h2;
    h3 ^= h1;
    h2 = Rot64(h2, 62);
    h2 += h3;
    h0 ^= h2;
    h3 = Rot64(h3, 34);
    h3 += h0;
    h1 ^= h3;
    h0 = Rot64(h0, 5);
    h0 += h1;
    h2 ^= h0;
    h1 = Rot64(h1, 36);
    h1 += h2;
    h3 ^= h1;
}

inline void ShortEnd(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    h3 ^= h2;
    h2 = Rot64(h2, 15);
    h3 += h2;
    h0 ^= h3;
    h3 = Rot64(h3, 52);
    h0 += h3;
    h1 ^= h0;
    h0 = Rot64(h0, 26);
    h1 += h0;
    h2 ^= h1;
    h1 = Rot64(h1, 51);
    h2 += h1;
    h3 ^= h2;
    h2 = Rot64(h2, 28);
    h3 += h2;
    h0 ^= h3;
    h3 = Rot64(h3, 9);
    h0 += h3;
    h1 ^= h0;
    h0 = Rot64(h0, 47);
    h1 += h0;
    h2 ^= h1;
    h1 = Rot64(h1, 54);
    h2 += h1;
    h3 ^= h2;
    h2 = Rot64(h2, 32);
    h3 += h2;
    h0 ^= h3;
    h3 = Rot64(h3, 25);
    h0 += h3;
    h1 ^= h0;
    h0 = Rot64(h0, 63);
    h1 += h0;
}

/// Messages below kBufSize bytes: four words of state, 32 bytes a round.
void ShortHash(const uint8_t* p, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    size_t remainder = length % 32;
    uint64_t a = *hash1;
    uint64_t b = *hash2;
    uint64_t c = kConst;
    uint64_t d = kConst;

    if (length > 15)
    {
        const uint8_t* end = p + (length / 32) * 32;
        for (; p < end; p += 32)
        {
            c += Load64(p);
            d += Load64(p + 8);
            ShortMix(a, b, c, d);
            a += Load64(p + 16);
            b += Load64(p + 24);
        }
        if (remainder >= 16)
        {
            c += Load64(p);
            d += Load64(p + 8);
            ShortMix(a, b, c, d);
            p += 16;
            remainder -= 16;
        }
    }

    d += uint64_t(length) << 56;
    switch (remainder)
    {
    case 15:
        d += uint64_t(p[14]) << 48;
        [[fallthrough]];
    case 14:
        d += uint64_t(p[13]) << 40;
        [[fallthrough]];
    case 13:
        d += uint64_t(p[12]) << 32;
        [[fallthrough]];
    case 12:
        d += Load32(p + 8);
        c += Load64(p);
        break;
    case 11:
        d += uint64_t(p[10]) << 16;
        [[fallthrough]];
    case 10:
        d += uint64_t(p[9]) << 8;
        [[fallthrough]];
    case 9:
        d += uint64_t(p[8]);
        [[fallthrough]];
    case 8:
        c += Load64(p);
        break;
    case 7:
        c += uint64_t(p[6]) << 48;
        [[fallthrough]];
    case 6:
        c += uint64_t(p[5]) << 40;
        [[fallthrough]];
    case 5:
        c += uint64_t(p[4]) << 32;
        [[fallthrough]];
    case 4:
        c += Load32(p);
        break;
    case 3:
        c += uint64_t(p[2]) << 16;
        [[fallthrough]];
    case 2:
        c += uint64_t(p[1]) << 8;
        [[fallthrough]];
    case 1:
        c += uint64_t(p[0]);
        break;
    default:
        c += kConst;
        d += kConst;
        break;
    }
    ShortEnd(a, b, c, d);
    *hash1 = a;
    *hash2 = b;
}
} // namespace

void SpookyHash::Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    if (hash1 == nullptr || hash2 == nullptr)
        return;
    const auto* p = static_cast<const uint8_t*>(message);
    if (p == nullptr)
        length = 0;
    if (length < kBufSize)
    {
        ShortHash(p, length, hash1, hash2);
        return;
    }

    State st;
    st.h[0] = st.h[3] = st.h[6] = st.h[9] = *hash1;
    st.h[1] = st.h[4] = st.h[7] = st.h[10] = *hash2;
    st.h[2] = st.h[5] = st.h[8] = st.h[11] = kConst;

    uint64_t block[kNumVars];
    size_t whole = length / kBlockSize;
    for (size_t i = 0; i < whole; ++i, p += kBlockSize)
    {
        std::memcpy(block, p, kBlockSize);
        Mix(block, st);
    }

    size_t remainder = length - whole * kBlockSize;
    uint8_t last[kBlockSize] = {};
    std::memcpy(last, p, remainder);
    last[kBlockSize - 1] = static_cast<uint8_t>(remainder);
    std::memcpy(block, last, kBlockSize);
    End(block, st);
    *hash1 = st.h[0];
    *hash2 = st.h[1];
}
