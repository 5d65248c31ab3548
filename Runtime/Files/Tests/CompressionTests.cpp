// Block codecs: the factories by codec number and the LZ4 compressor and decompressor.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Files/Compression/CompressionFactory.h"

namespace
{
// kWords is 54 characters plus its terminator, 55 bytes in all, so i % 55 stays inside the array
// and index 54 yields a zero byte. The 55 has to change together with the text. About one byte in
// sixteen is replaced by generator bits to break up the repeats.
std::vector<uint8_t> TextLikeBytes(size_t count)
{
    static const char kWords[] = "block archive shader program serialized file resource ";
    std::vector<uint8_t> bytes(count);
    uint32_t x = 1;
    for (size_t i = 0; i < count; ++i)
    {
        x = x * 1664525u + 1013904223u;
        bytes[i] = (x >> 28) == 0 ? static_cast<uint8_t>(x >> 20) : static_cast<uint8_t>(kWords[i % 55]);
    }
    return bytes;
}

// Takes the top byte of each state, because the low bits of such a generator repeat after short
// periods. The result has hardly any matches for a compressor to use.
std::vector<uint8_t> RandomBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    uint32_t x = 99;
    for (auto& b : bytes)
    {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

/// Owns a compressor and decompressor pair of one codec.
class Lz4Codec : public ::testing::Test
{
protected:
    void SetUp() override
    {
        compressor = CreateCompressor(kCompressionLz4, kMemFile);
        decompressor = CreateDecompressor(kCompressionLz4, kMemFile);
        ASSERT_NE(compressor, nullptr);
        ASSERT_NE(decompressor, nullptr);
    }
    void TearDown() override
    {
        QuarnDelete(compressor, kMemFile);
        QuarnDelete(decompressor, kMemFile);
    }

    // The buffer has the maximum size for this input, so lack of room cannot make the call fail.
    // `size` goes in as the capacity and comes back as the written length. The resize matters: an
    // LZ4 block does not store its own length, so the decompressor relies on the exact input size.
    std::vector<uint8_t> Compress(const std::vector<uint8_t>& data)
    {
        std::vector<uint8_t> out(compressor->GetMaxCompressedSize(data.size()));
        size_t size = out.size();
        EXPECT_TRUE(compressor->Compress(data.data(), data.size(), out.data(), size, 9));
        out.resize(size);
        return out;
    }

    ICompressor* compressor = nullptr;
    IDecompressor* decompressor = nullptr;
};
} // namespace

TEST(CompressionFactoryTests, CodecNumbersGiveTheirCodecs)
{
    struct Case
    {
        int codec;
        bool compressor;
        int decompressorType; // -1: none
    };
    // Codec 3 has no compressor, and its decompressor reports type 2, the same as codec 2. Codec 1
    // can be decompressed but not compressed here.
    const Case cases[] = {{0, false, -1}, {1, false, 1},   {2, true, 2},   {3, false, 2},
                          {4, false, -1}, {63, false, -1}, {-1, false, -1}};
    for (const Case& c : cases)
    {
        ICompressor* compressor = CreateCompressor(c.codec, kMemFile);
        IDecompressor* decompressor = CreateDecompressor(c.codec, kMemFile);
        EXPECT_EQ(compressor != nullptr, c.compressor) << "codec " << c.codec;
        if (compressor != nullptr)
        {
            EXPECT_EQ(compressor->GetCompressionType(), kCompressionLz4);
        }
        if (c.decompressorType < 0)
        {
            EXPECT_EQ(decompressor, nullptr) << "codec " << c.codec;
        }
        else if (decompressor == nullptr)
        {
            // A non-fatal failure lets the loop go on to the deletes and the remaining codecs.
            ADD_FAILURE() << "no decompressor for codec " << c.codec;
        }
        else
        {
            EXPECT_EQ(decompressor->GetCompressionType(), c.decompressorType) << "codec " << c.codec;
        }
        // Reached with null pointers too: for codec 0 both are null.
        QuarnDelete(compressor, kMemFile);
        QuarnDelete(decompressor, kMemFile);
    }
}

TEST_F(Lz4Codec, MaxCompressedSizeBound)
{
    // The bound is n + n / 255 + 16. For 254 the division gives 0, so 254 + 16 = 270; for 255 it
    // gives 1, so 255 + 1 + 16 = 272.
    EXPECT_EQ(compressor->GetMaxCompressedSize(0), 16u);
    EXPECT_EQ(compressor->GetMaxCompressedSize(254), 270u);
    EXPECT_EQ(compressor->GetMaxCompressedSize(255), 272u);
    EXPECT_EQ(compressor->GetMaxCompressedSize(0x7E000000), 0x7E000000u + 0x7E000000u / 255 + 16);
    // One byte above the largest accepted input gives 0 instead of a bound.
    EXPECT_EQ(compressor->GetMaxCompressedSize(0x7E000001), 0u);
}

TEST_F(Lz4Codec, RoundTripsCompressibleAndIncompressibleData)
{
    // Random data can come out larger than it went in, which needs the extra room of the bound;
    // the single byte is the shortest block tried.
    for (const std::vector<uint8_t>& data : {TextLikeBytes(100000), RandomBytes(70000), TextLikeBytes(1)})
    {
        std::vector<uint8_t> packed = Compress(data);
        ASSERT_FALSE(packed.empty());
        std::vector<uint8_t> unpacked(data.size());
        size_t inputSize = packed.size();
        size_t outputSize = unpacked.size();
        ASSERT_TRUE(decompressor->Decompress(packed.data(), inputSize, unpacked.data(), outputSize));
        EXPECT_EQ(outputSize, data.size());
        EXPECT_EQ(inputSize, packed.size());
        EXPECT_EQ(unpacked, data);
    }
    // Guards against a compressor that merely stores its input, which would still pass the round
    // trips.
    EXPECT_LT(Compress(TextLikeBytes(100000)).size(), 50000u);
}

TEST_F(Lz4Codec, OutputOneByteTooSmallFails)
{
    std::vector<uint8_t> data = TextLikeBytes(5000);
    std::vector<uint8_t> packed = Compress(data);
    std::vector<uint8_t> unpacked(data.size() - 1);
    size_t inputSize = packed.size();
    size_t outputSize = unpacked.size();
    EXPECT_FALSE(decompressor->Decompress(packed.data(), inputSize, unpacked.data(), outputSize));
    // A failed decode reports no output, even if part of the buffer was written.
    EXPECT_EQ(outputSize, 0u);

    // The compressor likewise fails when the output cannot hold the result.
    std::vector<uint8_t> random = RandomBytes(5000);
    std::vector<uint8_t> small(random.size() / 2);
    size_t smallSize = small.size();
    EXPECT_FALSE(compressor->Compress(random.data(), random.size(), small.data(), smallSize, 0));
}

TEST_F(Lz4Codec, CorruptOrEmptyInputFailsSafely)
{
    std::vector<uint8_t> data = TextLikeBytes(20000);
    std::vector<uint8_t> packed = Compress(data);
    std::vector<uint8_t> unpacked(data.size());
    // Cut blocks and flipped bytes must never write outside the output.
    for (size_t cut : {size_t(1), packed.size() / 2, packed.size() - 1})
    {
        size_t inputSize = cut;
        size_t outputSize = unpacked.size();
        // A cut block may fail or decode short; what must not happen is success with the full
        // size. The size is read after the call because && evaluates its left side first.
        EXPECT_FALSE(decompressor->Decompress(packed.data(), inputSize, unpacked.data(), outputSize) &&
                     outputSize == data.size())
            << "cut " << cut;
    }
    for (size_t i = 0; i < packed.size(); i += 97)
    {
        std::vector<uint8_t> damaged = packed;
        damaged[i] ^= 0xFF;
        size_t inputSize = damaged.size();
        size_t outputSize = unpacked.size();
        // The result is ignored on purpose: a flipped literal byte can still decode to the full
        // size with different content, so success proves nothing here.
        decompressor->Decompress(damaged.data(), inputSize, unpacked.data(), outputSize);
        EXPECT_LE(outputSize, unpacked.size());
    }
    // The pointer is valid and the size alone is 0, so this tests the empty input itself.
    size_t emptySize = 0;
    size_t outputSize = unpacked.size();
    EXPECT_FALSE(decompressor->Decompress(packed.data(), emptySize, unpacked.data(), outputSize));
}

TEST_F(Lz4Codec, SizesAboveTheLimitsAreRefusedBeforeUse)
{
    // The buffers hold 16 bytes while the calls claim 2147483647, so a codec that touched memory
    // before checking the sizes would run far outside them. Each of the four calls has one size
    // too large and the other one valid.
    uint8_t in[16] = {};
    uint8_t out[16] = {};
    size_t outputSize = sizeof(out);
    EXPECT_FALSE(compressor->Compress(in, 2147483647u, out, outputSize, 0));
    outputSize = 2147483647u;
    EXPECT_FALSE(compressor->Compress(in, sizeof(in), out, outputSize, 0));
    size_t inputSize = 2147483647u;
    outputSize = sizeof(out);
    EXPECT_FALSE(decompressor->Decompress(in, inputSize, out, outputSize));
    inputSize = sizeof(in);
    outputSize = 2147483647u;
    EXPECT_FALSE(decompressor->Decompress(in, inputSize, out, outputSize));
}

TEST_F(Lz4Codec, NoStreamMode)
{
    // Stays null because BeginStream fails without setting it. The stream calls below then get
    // that null context and must refuse it, and EndStream must accept it.
    void* context = nullptr;
    EXPECT_FALSE(compressor->BeginStream(context, 0));
    EXPECT_FALSE(decompressor->BeginStream(context));
    EXPECT_EQ(context, nullptr);
    uint8_t buffer[8] = {};
    size_t inputSize = sizeof(buffer);
    size_t outputSize = sizeof(buffer);
    EXPECT_FALSE(compressor->CompressStream(context, buffer, inputSize, buffer, outputSize, true));
    EXPECT_FALSE(decompressor->DecompressStream(context, buffer, inputSize, buffer, outputSize, true));
    compressor->EndStream(context);
    decompressor->EndStream(context);
}
