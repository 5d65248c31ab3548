// Checksums and hashes against published test vectors, and the properties callers rely on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Core/Utilities/Hash128Text.h"
#include "Runtime/Core/Utilities/HashString.h"
#include "Runtime/Core/Utilities/MurmurHash.h"
#include "Runtime/Core/Utilities/SpookyHash.h"

namespace
{
// Runs begin, update and finish over a single buffer, giving the one-call result that the
// piecewise test compares its split updates with.
uint32_t Crc32Of(const void* bytes, size_t length)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), bytes, length));
}

/// The textbook bit-at-a-time CRC-32, as an independent reference.
uint32_t ReferenceCrc32(const uint8_t* bytes, size_t length)
{
    // The register starts as all ones and is inverted on return, so leading zero bytes still
    // change the result. With no input the two steps cancel out: ~0xFFFFFFFF is 0, the value
    // expected for the empty string.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
    {
        // This is the reflected form: each byte enters at the low end and bits leave to the right,
        // so the polynomial 0x04C11DB7 appears bit-reversed as 0xEDB88320.
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// A linear congruential generator modulo 2^32. The same seed gives the same bytes on each run, so
// a failing length or offset can be reproduced.
std::vector<uint8_t> PseudoRandomBytes(size_t count, uint32_t seed)
{
    std::vector<uint8_t> bytes(count);
    uint32_t x = seed;
    for (auto& b : bytes)
    {
        x = x * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator are poor: multiplier and
        // increment are both odd, so the lowest bit merely alternates.
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

/// The verification scheme of the common hash test suites: hash {}, {0}, {0,1}, ... {0..254} with seed
/// 256 - length, hash the concatenated results with seed 0, and take the first four bytes little-endian.
template <typename HashFn> uint32_t SuiteVerification(size_t hashBytes, HashFn hash)
{
    uint8_t key[256] = {};
    std::vector<uint8_t> results(hashBytes * 256);
    for (int i = 0; i < 256; ++i)
    {
        // Byte i is written before the call but lies just past the length i passed to it, so step
        // 3 hashes {0,1,2} with seed 253, and step 0 hashes nothing with seed 256.
        key[i] = static_cast<uint8_t>(i);
        hash(key, size_t(i), uint32_t(256 - i), &results[size_t(i) * hashBytes]);
    }
    // Room for a result of up to 128 bits; the hash must write at least the four bytes that are
    // read back here.
    uint8_t final[16] = {};
    hash(results.data(), results.size(), 0, final);
    return uint32_t(final[0]) | uint32_t(final[1]) << 8 | uint32_t(final[2]) << 16 | uint32_t(final[3]) << 24;
}
} // namespace

TEST(Crc32Tests, StandardVectors)
{
    EXPECT_EQ(Crc32Of("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc32Of("The quick brown fox jumps over the lazy dog", 43), 0x414FA339u);
    EXPECT_EQ(Crc32Of("", 0), 0u);
    EXPECT_EQ(CRC32Finish(CRC32Begin()), 0u);
    // A zero-length update has to return the state untouched and must not read the pointer, which
    // is null here.
    EXPECT_EQ(CRC32Update(0x12345678u, nullptr, 0), 0x12345678u);
}

// Eight consecutive starts cover each offset modulo 8, and the lengths run from nothing to far
// beyond one word, so unaligned heads, word-wise bodies and short tails are all compared with the
// reference.
TEST(Crc32Tests, MatchesBitwiseReferenceAtEveryLengthAndAlignment)
{
    std::vector<uint8_t> data = PseudoRandomBytes(600, 7);
    for (size_t start = 0; start < 8; ++start)
        for (size_t length = 0; length <= 300; ++length)
            ASSERT_EQ(Crc32Of(data.data() + start, length), ReferenceCrc32(data.data() + start, length))
                << "start " << start << " length " << length;
    EXPECT_EQ(Crc32Of(data.data(), data.size()), ReferenceCrc32(data.data(), data.size()));
}

TEST(Crc32Tests, PiecewiseUpdatesEqualOneUpdate)
{
    std::vector<uint8_t> data = PseudoRandomBytes(1000, 11);
    uint32_t whole = Crc32Of(data.data(), data.size());
    // The splits sit around 8 bytes and at the ends: 0 makes the first update empty, 999 leaves
    // one byte for the second. The state between calls must be the unfinished one, as finishing
    // happens once at the end.
    for (size_t split : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(9), size_t(500), size_t(999)})
    {
        uint32_t state = CRC32Begin();
        state = CRC32Update(state, data.data(), split);
        state = CRC32Update(state, data.data() + split, data.size() - split);
        EXPECT_EQ(CRC32Finish(state), whole) << "split " << split;
    }
}

TEST(SpookyHashTests, PublishedVersion2Results)
{
    // Bytes i + 128, seeds 0, low 32 bits of the first half, for lengths 0 to 15.
    static const uint32_t kExpected[16] = {0x6bf50919, 0x70de1d26, 0xa2b37298, 0x35bc5fbf, 0x8223b279, 0x5bcb315e,
                                           0x53fe88a1, 0xf9f1a233, 0xee193982, 0x54f86f29, 0xc8772d36, 0x9ed60886,
                                           0x5f23d1da, 0x1ed9f474, 0xf2ef0c89, 0x83ec01f9};
    uint8_t buffer[16];
    for (int i = 0; i < 16; ++i)
        buffer[i] = static_cast<uint8_t>(i + 128);
    for (size_t length = 0; length < 16; ++length)
    {
        // The two words carry the seeds in and the hash out, so they are set back to zero for each
        // length; otherwise one result would seed the next.
        uint64_t h1 = 0;
        uint64_t h2 = 0;
        SpookyHash::Hash128(buffer, length, &h1, &h2);
        EXPECT_EQ(static_cast<uint32_t>(h1), kExpected[length]) << "length " << length;
    }
}

TEST(SpookyHashTests, SeedsGoInAndBothHalvesComeOut)
{
    std::vector<uint8_t> data = PseudoRandomBytes(400, 3);
    // SpookyHash takes its short path below 192 bytes and its long path from there on, so 191 and
    // 192 test both sides of the switch.
    for (size_t length : {size_t(10), size_t(191), size_t(192), size_t(400)})
    {
        // Run b differs from a in the first seed alone and run c in the second alone, so a seed
        // that was ignored would make two results equal.
        uint64_t a1 = 0, a2 = 0, b1 = 1, b2 = 0, c1 = 0, c2 = 1;
        SpookyHash::Hash128(data.data(), length, &a1, &a2);
        SpookyHash::Hash128(data.data(), length, &b1, &b2);
        SpookyHash::Hash128(data.data(), length, &c1, &c2);
        EXPECT_NE(a1, b1) << length;
        EXPECT_NE(a1, c1) << length;
        EXPECT_NE(b2, c2) << length;
        EXPECT_NE(a1, a2) << length;
    }
}

TEST(SpookyHashTests, EveryByteOfALongMessageCounts)
{
    // 300 bytes: three whole 96-byte blocks and a 12-byte partial block through the long path.
    std::vector<uint8_t> data = PseudoRandomBytes(300, 5);
    uint64_t base1 = 0, base2 = 0;
    SpookyHash::Hash128(data.data(), data.size(), &base1, &base2);
    for (size_t i = 0; i < data.size(); ++i)
    {
        std::vector<uint8_t> changed = data;
        // One flipped bit per byte is enough. A change in either 64-bit half counts, since the
        // halves together form the hash.
        changed[i] ^= 0x01;
        uint64_t h1 = 0, h2 = 0;
        SpookyHash::Hash128(changed.data(), changed.size(), &h1, &h2);
        ASSERT_TRUE(h1 != base1 || h2 != base2) << "byte " << i;
    }
    // Trailing zero bytes are told apart by the length.
    std::vector<uint8_t> longer = data;
    longer.push_back(0);
    uint64_t l1 = 0, l2 = 0;
    SpookyHash::Hash128(longer.data(), longer.size(), &l1, &l2);
    EXPECT_TRUE(l1 != base1 || l2 != base2);
}

TEST(MurmurHashTests, PublishedSuiteVerificationValues)
{
    // The lambda adapts the returned integer to the out-buffer form the scheme needs. Each of the
    // 256 results takes 4 bytes, so the final hash runs over 1024 bytes here and 2048 for the
    // 64-bit variant below.
    uint32_t murmur2 = SuiteVerification(4,
                                         [](const void* key, size_t length, uint32_t seed, void* out)
                                         {
                                             uint32_t h = MurmurHash2(key, length, seed);
                                             std::memcpy(out, &h, 4);
                                         });
    EXPECT_EQ(murmur2, 0x7FBD4396u);
    uint32_t murmur64 = SuiteVerification(8,
                                          [](const void* key, size_t length, uint32_t seed, void* out)
                                          {
                                              uint64_t h = MurmurHash64(key, length, seed);
                                              std::memcpy(out, &h, 8);
                                          });
    EXPECT_EQ(murmur64, 0x1F0D3804u);
}

TEST(MurmurHashTests, EmptyBufferMixesTheLength)
{
    // An empty buffer still takes the tail step and the length step: 0xe37c4f59 with both, 0x7d9b4a21 with
    // only one of them.
    const uint32_t seed = 0x9747b28cu;
    EXPECT_EQ(MurmurHash2("", 0, seed), 0xe37c4f59u);
    // With length 0 the pointer must not be read, so null gives the same value as an empty string.
    EXPECT_EQ(MurmurHash2(nullptr, 0, seed), 0xe37c4f59u);
    // The one-byte buffer holds a zero, so the two inputs differ in length but not in any set bit.
    EXPECT_NE(MurmurHash64("\0", 1, 0xdeadbeef186726feull), MurmurHash64("", 0, 0xdeadbeef186726feull));
}

TEST(HashStringTests, FnvThenAvalanche)
{
    struct Case
    {
        const char* text;
        uint32_t expected;
    };
    // FNV-1a of "a" is 0xe40c292c and of "foobar" 0xbf9cf968; the values below add the avalanche.
    const Case cases[] = {
        {"", 0x5902879eu},
        {"a", 0xd94aa0cfu},
        {"foobar", 0x950a6281u},
        // Bytes above 0x7F are sign-extended: an unsigned-byte hash would give 0x61a6225a.
        {"\xe9t\xe9", 0xc77ccb3du},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HashString(c.text), c.expected) << c.text;
    // A null string is accepted and hashes like an empty one.
    EXPECT_EQ(HashString(nullptr), HashString(""));
}

TEST(Hash128TextTests, LowercaseDigitsInMemoryOrder)
{
    // A default-constructed Hash128 is expected to hold zero bytes and to print all 32 digits,
    // leading zeros included.
    Hash128 zero;
    EXPECT_EQ(std::string(Hash128ToString(zero).c_str()), std::string(32, '0'));
    Hash128 hash;
    // i * 17 repeats one hex digit, for example 5 * 17 = 85 = 0x55, so each pair in the text shows
    // which byte it came from.
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = static_cast<uint8_t>(i * 17);
    EXPECT_STREQ(Hash128ToString(hash).c_str(), "00112233445566778899aabbccddeeff");
}
