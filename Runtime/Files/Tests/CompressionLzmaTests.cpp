// LZMA block decoding: whole blocks, streamed blocks and bad property bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Files/Compression/CompressionFactory.h"
#include "Runtime/Files/Tests/LzmaTestEncoder.h"

namespace
{
// Gives the same bytes on every call, since the generator starts from a fixed seed. About one byte
// in eight comes from bits 16 to 23 of the state; the others are runs of seven equal letters: i =
// 0 to 6 gives 'a', i = 7 gives 'b', i = 90 gives 'm' and i = 91 is back at 'a'. The block thus
// holds both repeats and literals.
std::vector<uint8_t> SampleBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    uint32_t x = 17;
    for (size_t i = 0; i < count; ++i)
    {
        x = x * 1664525u + 1013904223u;
        bytes[i] = (x >> 29) == 0 ? static_cast<uint8_t>(x >> 16) : static_cast<uint8_t>('a' + (i / 7) % 13);
    }
    return bytes;
}

class LzmaCodec : public ::testing::Test
{
protected:
    void SetUp() override
    {
        decompressor = CreateDecompressor(kCompressionLzma, kMemFile);
        ASSERT_NE(decompressor, nullptr);
        data = SampleBytes(300000);
        packed = EncodeLzmaBlock(data.data(), data.size());
        // The tests change bytes 0 to 4 as properties and damage bytes from index 5 on, so there
        // must be data behind the properties.
        ASSERT_GT(packed.size(), 5u);
    }
    void TearDown() override
    {
        // The context goes back through the decompressor that made it, so this comes before the
        // delete. Whole-block tests never begin a stream and arrive here with a null context.
        decompressor->EndStream(context);
        QuarnDelete(decompressor, kMemFile);
    }

    /// Streams `packed` through the decoder in input pieces of `inStep` bytes (the first at least 5) and
    /// output windows of `outStep` bytes, with the finish flag on the last input piece (or on every piece).
    std::vector<uint8_t> StreamDecode(size_t inStep, size_t outStep, bool alwaysFinish = false)
    {
        std::vector<uint8_t> result;
        // A fatal ASSERT needs a function returning void, so failures in this helper are recorded
        // and the callers compare the result.
        EXPECT_TRUE(decompressor->BeginStream(context));
        size_t inPos = 0;
        std::vector<uint8_t> window(outStep);
        // The guard ends the loop if a decoder keeps succeeding without progress while input
        // remains.
        for (int guard = 0; guard < 10000000 && result.size() < data.size(); ++guard)
        {
            // The first piece carries at least the 5 property bytes.
            size_t inputSize = std::min(inPos == 0 ? std::max<size_t>(inStep, 5) : inStep, packed.size() - inPos);
            // Clipping the window keeps the result from growing past the sample. With windows of
            // 333 that are filled each time, 900 calls give 299700 bytes and the last one asks for
            // 300.
            size_t outputSize = std::min(outStep, data.size() - result.size());
            bool finish = alwaysFinish || inPos + inputSize == packed.size();
            // Both sizes go in as what is available and come back as what was consumed and
            // produced.
            if (!decompressor->DecompressStream(context, packed.data() + inPos, inputSize, window.data(), outputSize,
                                                finish))
            {
                ADD_FAILURE() << "stream decode failed at input " << inPos;
                break;
            }
            // Input that was not consumed is offered again in the next round, so the finish flag
            // can be set on several calls in a row.
            inPos += inputSize;
            result.insert(result.end(), window.begin(), window.begin() + long(outputSize));
            // No progress with all input consumed means the block ended short; the caller sees
            // this as a size mismatch.
            if (inputSize == 0 && outputSize == 0 && inPos == packed.size())
                break;
        }
        return result;
    }

    IDecompressor* decompressor = nullptr;
    // Null until the first BeginStream, then shared by StreamDecode, the test bodies and TearDown.
    void* context = nullptr;
    std::vector<uint8_t> data;
    std::vector<uint8_t> packed;
};
} // namespace

TEST_F(LzmaCodec, WholeBlockDecodesToItsSize)
{
    std::vector<uint8_t> out(data.size());
    size_t inputSize = packed.size();
    size_t outputSize = out.size();
    ASSERT_TRUE(decompressor->Decompress(packed.data(), inputSize, out.data(), outputSize));
    EXPECT_EQ(outputSize, data.size());
    EXPECT_LE(inputSize, packed.size());
    // The output is full before the end mark has to be read, so up to 15 input bytes may stay
    // unconsumed.
    EXPECT_GT(inputSize, packed.size() - 16);
    EXPECT_EQ(out, data);
}

TEST_F(LzmaCodec, WholeBlockStopsAtTheEndMarkOrWhenTheOutputIsFull)
{
    // A larger output: decoding ends at the end mark with every input byte consumed.
    std::vector<uint8_t> big(data.size() + 1000);
    size_t inputSize = packed.size();
    size_t outputSize = big.size();
    ASSERT_TRUE(decompressor->Decompress(packed.data(), inputSize, big.data(), outputSize));
    EXPECT_EQ(outputSize, data.size());
    EXPECT_EQ(inputSize, packed.size());

    // A smaller output: the first bytes, and no error for the missing rest.
    std::vector<uint8_t> part(1000);
    // Each call overwrites both sizes, so they are set again before the next one.
    inputSize = packed.size();
    outputSize = part.size();
    ASSERT_TRUE(decompressor->Decompress(packed.data(), inputSize, part.data(), outputSize));
    EXPECT_EQ(outputSize, part.size());
    EXPECT_TRUE(std::equal(part.begin(), part.end(), data.begin()));

    // Input that ends early: what it holds, without an end mark.
    std::vector<uint8_t> out(data.size());
    inputSize = packed.size() / 2;
    outputSize = out.size();
    ASSERT_TRUE(decompressor->Decompress(packed.data(), inputSize, out.data(), outputSize));
    EXPECT_GT(outputSize, 0u);
    EXPECT_LT(outputSize, data.size());
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + long(outputSize), data.begin()));
}

TEST_F(LzmaCodec, PropertyBytesAreChecked)
{
    std::vector<uint8_t> out(64);
    size_t outputSize = out.size();
    // One byte short of the five property bytes.
    size_t inputSize = 4;
    EXPECT_FALSE(decompressor->Decompress(packed.data(), inputSize, out.data(), outputSize));

    // lc/lp/pb byte out of range.
    std::vector<uint8_t> bad = packed;
    // The byte packs (pb * 5 + lp) * 9 + lc. The largest valid value is (4 * 5 + 4) * 9 + 8 = 224,
    // so 225 is the first one out of range.
    bad[0] = 225;
    inputSize = bad.size();
    outputSize = out.size();
    EXPECT_FALSE(decompressor->Decompress(bad.data(), inputSize, out.data(), outputSize));
}

TEST_F(LzmaCodec, HugeDictionarySizeInTheDataIsNotTrusted)
{
    // A dictionary of 4 GiB - 1 in the properties: a whole-block decode still needs no more than its output.
    std::vector<uint8_t> huge = packed;
    // Byte 0 stays as it was, so the literal and position settings still fit the compressed data.
    huge[1] = huge[2] = huge[3] = huge[4] = 0xFF;
    std::vector<uint8_t> out(data.size());
    size_t inputSize = huge.size();
    size_t outputSize = out.size();
    ASSERT_TRUE(decompressor->Decompress(huge.data(), inputSize, out.data(), outputSize));
    EXPECT_EQ(out, data);
}

TEST_F(LzmaCodec, CorruptStreamFailsOrStopsSafely)
{
    std::vector<uint8_t> out(data.size());
    // Starts behind the property bytes and damages about 23 evenly spread positions. The block
    // must hold at least 23 bytes, or the step would be 0 and the loop would not end.
    for (size_t i = 5; i < packed.size(); i += packed.size() / 23)
    {
        std::vector<uint8_t> damaged = packed;
        damaged[i] ^= 0x5A;
        size_t inputSize = damaged.size();
        size_t outputSize = out.size();
        bool ok = decompressor->Decompress(damaged.data(), inputSize, out.data(), outputSize);
        EXPECT_LE(outputSize, out.size());
        EXPECT_LE(inputSize, damaged.size());
        // An error, a short result or wrong bytes are all accepted; just a full, correct decode is
        // not. `out` keeps bytes from earlier rounds, so comparing it means something only when
        // the whole size was produced.
        EXPECT_FALSE(ok && outputSize == data.size() && out == data) << "byte " << i;
    }
}

TEST_F(LzmaCodec, StreamFirstCallNeedsThePropertyBytes)
{
    ASSERT_TRUE(decompressor->BeginStream(context));
    ASSERT_NE(context, nullptr);
    uint8_t out[16];
    size_t inputSize = 4;
    size_t outputSize = sizeof(out);
    EXPECT_FALSE(decompressor->DecompressStream(context, packed.data(), inputSize, out, outputSize, false));

    // The same context is used again without a new BeginStream: a refused first call must leave it
    // ready for the complete property bytes.
    inputSize = 5;
    outputSize = sizeof(out);
    ASSERT_TRUE(decompressor->DecompressStream(context, packed.data(), inputSize, out, outputSize, false));
    EXPECT_EQ(inputSize, 5u);
    // The properties alone are consumed but yield no output.
    EXPECT_EQ(outputSize, 0u);

    uint8_t byte = 0;
    inputSize = 0;
    outputSize = 0;
    EXPECT_FALSE(decompressor->DecompressStream(nullptr, &byte, inputSize, out, outputSize, false));
}

TEST_F(LzmaCodec, StreamedDecodeInSmallPiecesMatches)
{
    struct Steps
    {
        size_t in;
        size_t out;
    };
    // The pairs stress one side at a time. Steps{1, 65536} feeds single bytes after the first
    // five, while the last pair offers the whole block but needs at least 901 calls, as 300000 /
    // 333 is just over 900. Every round begins again on the context left by the round before.
    for (Steps steps : {Steps{7, 1000}, Steps{131072, 131072}, Steps{1, 65536}, Steps{packed.size(), 333}})
    {
        std::vector<uint8_t> result = StreamDecode(steps.in, steps.out);
        ASSERT_EQ(result.size(), data.size()) << steps.in << "/" << steps.out;
        EXPECT_TRUE(result == data) << steps.in << "/" << steps.out;
    }
}

TEST_F(LzmaCodec, FinishFlagSetEarlyStillTakesTheInputThatFollows)
{
    // With the flag on every piece, a decoder that took it as the end of the stream would return
    // too little.
    std::vector<uint8_t> result = StreamDecode(4096, 131072, true);
    ASSERT_EQ(result.size(), data.size());
    EXPECT_TRUE(result == data);
}

TEST_F(LzmaCodec, BeginStreamResetsAContextForTheNextBlock)
{
    // Leaves the first block unfinished, so that the context holds decoder state that the next
    // BeginStream has to drop.
    ASSERT_TRUE(decompressor->BeginStream(context));
    std::vector<uint8_t> half(data.size() / 2);
    size_t inputSize = packed.size() / 3;
    size_t outputSize = half.size();
    ASSERT_TRUE(decompressor->DecompressStream(context, packed.data(), inputSize, half.data(), outputSize, false));
    void* first = context;

    // A second block through the same context starts from its own property bytes.
    std::vector<uint8_t> other = SampleBytes(5000);
    // Reversing makes the second block differ from the start of the first, so leftover state would
    // show up as wrong bytes.
    std::reverse(other.begin(), other.end());
    std::vector<uint8_t> otherPacked = EncodeLzmaBlock(other.data(), other.size(), 6);
    ASSERT_TRUE(decompressor->BeginStream(context));
    EXPECT_EQ(context, first);
    std::vector<uint8_t> out(other.size());
    inputSize = otherPacked.size();
    outputSize = out.size();
    ASSERT_TRUE(decompressor->DecompressStream(context, otherPacked.data(), inputSize, out.data(), outputSize, true));
    EXPECT_EQ(outputSize, other.size());
    EXPECT_EQ(out, other);

    // Past the end mark nothing more comes out.
    uint8_t extra[8];
    // With an input size of 0 the input pointer may be null, and the call still succeeds.
    inputSize = 0;
    outputSize = sizeof(extra);
    EXPECT_TRUE(decompressor->DecompressStream(context, nullptr, inputSize, extra, outputSize, true));
    EXPECT_EQ(outputSize, 0u);
}

TEST_F(LzmaCodec, EndStreamAcceptsNullAndUnstartedContexts)
{
    decompressor->EndStream(nullptr);
    // A local context, begun but never fed. The fixture's own context stays null, so TearDown does
    // not end this one a second time.
    void* unstarted = nullptr;
    ASSERT_TRUE(decompressor->BeginStream(unstarted));
    decompressor->EndStream(unstarted);
}
