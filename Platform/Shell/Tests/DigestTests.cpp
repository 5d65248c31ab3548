/*
 * Checks the hexadecimal SHA-1 digest of byte buffers against known results, passing the length
 * separately so that NUL bytes count as data.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Shell/Digests.h"

TEST(DigestTest, SHA1HexMatchesStandardVectors)
{
    struct Case
    {
        std::string input;
        const char* digest;
    };
    // The 56-byte text needs a second 64-byte block, because the padding byte and the 8-byte
    // length no longer fit in the first. The million-byte one runs through many blocks.
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        // An embedded NUL and bytes above 0x7F are hashed as they are.
        {std::string("\x00\xff", 2), "aa3e5dcdd77b153f2e59bd0d8794fde33cb4e486"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.digest);
        EXPECT_EQ(ComputeSHA1Hex(c.input.data(), c.input.size()), c.digest);
    }
    // A null pointer is accepted with length zero and gives the digest of empty input.
    EXPECT_EQ(ComputeSHA1Hex(nullptr, 0), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}
