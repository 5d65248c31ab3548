// Bit streams: bits most significant first, big-endian integers, bounded strings, reads that fail past the
// end without moving; addresses and GUIDs with their texts.
#include <gtest/gtest.h>

#include "Platform/NetworkKit/Address.h"
#include "Platform/NetworkKit/BitStream.h"

using namespace NetworkKit;

namespace
{
TEST(NetworkKitBitStream, WritesMostSignificantBitFirstAndBigEndian)
{
    BitStream out;
    out.WriteBit(true);
    out.WriteBit(false);
    out.WriteBit(true);
    out.Write<uint16_t>(0x1234);
    out.WriteString("hi");
    ASSERT_EQ(out.GetNumberOfBitsUsed(), 3u + 16 + 16 + 16);
    const uint8_t* d = out.GetData();
    EXPECT_EQ(d[0], 0xA0 | (0x12 >> 3));
    EXPECT_EQ(d[1], uint8_t((0x12 << 5) | (0x34 >> 3)));

    BitStream in(out.GetData(), out.GetNumberOfBytesUsed());
    bool a, b, c;
    uint16_t value;
    std::string text;
    ASSERT_TRUE(in.ReadBit(a) && in.ReadBit(b) && in.ReadBit(c) && in.Read(value) && in.ReadString(text));
    EXPECT_TRUE(a && !b && c);
    EXPECT_EQ(value, 0x1234);
    EXPECT_EQ(text, "hi");

    // A raw copy of 11 bits from an unaligned place keeps the bits in order.
    BitStream bits;
    const uint8_t raw[2] = {0xAB, 0xE0};
    bits.WriteBit(false);
    bits.WriteBits(raw, 11);
    BitStream back(bits.GetData(), bits.GetNumberOfBytesUsed());
    uint8_t copy[2];
    ASSERT_TRUE(back.IgnoreBits(1) && back.ReadBits(copy, 11));
    EXPECT_EQ(copy[0], 0xAB);
    EXPECT_EQ(copy[1], 0xE0);
}

TEST(NetworkKitBitStream, RefusesReadsBeyondTheData)
{
    const uint8_t bytes[] = {0, 200, 'a', 'b'};
    BitStream in(bytes, sizeof bytes);
    std::string text = "kept";
    EXPECT_FALSE(in.ReadString(text)) << "a length of 200 with two bytes left";
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(in.GetReadOffset(), 0u);
    uint64_t wide = 7;
    EXPECT_FALSE(in.Read(wide));
    EXPECT_EQ(wide, 7u);
    EXPECT_FALSE(in.IgnoreBits(33));
    const uint8_t small[] = {0, 3, 'a', 'b', 'c'};
    BitStream limited(small, sizeof small);
    EXPECT_FALSE(limited.ReadString(text, 2)) << "longer than the caller's bound";
}

TEST(NetworkKitAddress, TextsAndTheirRefusals)
{
    SystemAddress address;
    EXPECT_EQ(address.ToString(), "UNASSIGNED_SYSTEM_ADDRESS");
    EXPECT_EQ(PeerGuid{}.ToString(), "UNASSIGNED_PEER_GUID");
    EXPECT_EQ((PeerGuid{1234567890123ull, 0}).ToString(), "1234567890123");
    ASSERT_TRUE(address.FromString("192.168.1.20:25000"));
    EXPECT_EQ(address.binaryAddress, 0xC0A80114u);
    EXPECT_EQ(address.ToString(), "192.168.1.20:25000");
    EXPECT_EQ(address.ToString(false), "192.168.1.20");
    for (const char* bad : {"", "1.2.3", "256.1.1.1", "1.2.3.4:", "1.2.3.4:70000", "1.2.3.4x", "a.b.c.d"})
    {
        SystemAddress kept = address;
        EXPECT_FALSE(kept.FromString(bad)) << bad;
        EXPECT_EQ(kept, address) << bad;
    }
    BitStream out;
    address.Write(out);
    EXPECT_EQ(out.GetData()[0], uint8_t(~0xC0));
    BitStream in(out.GetData(), out.GetNumberOfBytesUsed());
    SystemAddress back;
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back, address);
}
} // namespace
