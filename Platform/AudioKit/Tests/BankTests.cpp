// The bank reader: a bank the writer made reads back; every inconsistent size, offset or name is refused.
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

#include "Platform/AudioKit/Bank/Bank.h"
#include "Platform/AudioKit/Tests/KitTestSupport.h"

using namespace AudioKit;

namespace
{
// Offsets used by the tests below depend on this exact shape. The first sample has no loop, so its
// header stays at 8 bytes; the second has one, which gives the loop and chunk cases a chunk word
// to overwrite. Giving the first sample a loop, or reordering the two, would make kSecondHeader
// wrong.
std::vector<uint8_t> TwoSampleBank()
{
    std::vector<SoundBankWriter::EncodedSample> samples;
    samples.push_back(SoundBankWriter::EncodePcm16(KitTest::Sine(100, 1, 440, 44100), 1, 44100));
    samples.push_back(SoundBankWriter::EncodePcm16(KitTest::Sine(50, 2, 440, 22050), 2, 22050));
    samples[0].name = "first";
    samples[1].name = "second";
    samples[1].hasLoop = true;
    samples[1].loopStart = 10;
    samples[1].loopEnd = 40;
    return SoundBankWriter::WriteBank(kBankCodecPCM16, samples);
}

// The copy goes through memcpy because a field may sit at an offset its type is not aligned to,
// such as the 64-bit word at 68. The value is in the host's byte order, and nothing checks the
// range: the caller keeps at + 4 within the vector.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
}

void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    std::memcpy(&b[at], &v, 4);
}

uint64_t Get64(const std::vector<uint8_t>& b, size_t at)
{
    uint64_t v;
    std::memcpy(&v, &b[at], 8);
    return v;
}

void Set64(std::vector<uint8_t>& b, size_t at, uint64_t v)
{
    std::memcpy(&b[at], &v, 8);
}

/// Where the second sample header starts (the first has no chunks).
constexpr size_t kSecondHeader = 60 + 8;
} // namespace

// The two samples differ in rate, channel count and loop, so a header read at the wrong place
// shows up. The second holds 50 stereo frames of 16 bits, 50 * 4 = 200 bytes.
TEST(AudioKitBank, WrittenBankReadsBack)
{
    const std::vector<uint8_t> bytes = TwoSampleBank();
    Bank bank;
    ASSERT_EQ(ReadBank(bytes.data(), bytes.size(), AUDIOKIT_CREATESAMPLE, bank), AUDIOKIT_OK);
    ASSERT_EQ(bank.samples.size(), 2u);
    EXPECT_EQ(bank.samples[0].frequency, 44100u);
    EXPECT_EQ(bank.samples[0].channels, 1);
    EXPECT_EQ(bank.samples[0].lengthFrames, 100u);
    EXPECT_EQ(bank.samples[0].name, "first");
    EXPECT_EQ(bank.samples[1].frequency, 22050u);
    EXPECT_EQ(bank.samples[1].channels, 2);
    EXPECT_TRUE(bank.samples[1].hasLoop);
    EXPECT_EQ(bank.samples[1].loopStart, 10u);
    EXPECT_EQ(bank.samples[1].loopEnd, 40u);
    // The last sample's bytes run to the end of the sample data.
    EXPECT_EQ(bank.samples[1].dataSize, 50u * 4u);
    EXPECT_EQ(bank.samples[1].dataOffset + bank.samples[1].dataSize, bytes.size());
}

// Only the version word changes. The sizes still leave 60 bytes for the header, which is what lets
// version 0 pass here; the refusal table below shrinks that remainder to 56.
TEST(AudioKitBank, VersionZeroWithSixtyByteHeaderReadsLikeVersionOne)
{
    std::vector<uint8_t> bytes = TwoSampleBank();
    Set32(bytes, 4, 0);
    Bank bank;
    ASSERT_EQ(ReadBank(bytes.data(), bytes.size(), AUDIOKIT_CREATESAMPLE, bank), AUDIOKIT_OK);
    EXPECT_EQ(bank.samples[1].name, "second");
}

// Each case damages one fresh bank and expects one exact code, so a bank refused for another
// reason than the intended one can still fail the test.
TEST(AudioKitBank, InconsistentBanksAreRefused)
{
    struct Case
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        RESULT expected;
    };
    // Selects bits 7 to 33 of a sample's 64-bit header word, the 27-bit data offset. Clearing them
    // first lets a case put in a new offset and leave the other fields alone.
    const uint64_t offsetMask = uint64_t(0x7FFFFFF) << 7;
    // The chunk word at kSecondHeader + 8 = 76 has a "more follows" flag in bit 0, the size from
    // bit 1 and the type from bit 25. So (3u << 25) | (4u << 1) is a last chunk of type 3 with 4
    // bytes, and setting bit 0 alone sends the reader on to a chunk beyond the headers. The name
    // table starts at 60 plus the word at 12, and the word at 16 is its length.
    const std::vector<Case> cases = {
        {"magic", [](auto& b) { b[0] = 'X'; }, AUDIOKIT_ERR_FORMAT},
        {"version 2", [](auto& b) { Set32(b, 4, 2); }, AUDIOKIT_ERR_FORMAT},
        {"no samples", [](auto& b) { Set32(b, 8, 0); }, AUDIOKIT_ERR_FILE_BAD},
        {"negative sample count", [](auto& b) { Set32(b, 8, 0x80000000u); }, AUDIOKIT_ERR_FILE_BAD},
        {"codec 3", [](auto& b) { Set32(b, 24, 3); }, AUDIOKIT_ERR_FORMAT},
        {"frequency code 11", [](auto& b) { Set64(b, 60, (Get64(b, 60) & ~uint64_t(0x1E)) | (11 << 1)); }, AUDIOKIT_ERR_INTERNAL},
        {"data offset past the data",
         [&](auto& b) { Set64(b, kSecondHeader, (Get64(b, kSecondHeader) & ~offsetMask) | (uint64_t(1000) << 7)); },
         AUDIOKIT_ERR_FILE_BAD},
        {"next offset below its own",
         [&](auto& b) { Set64(b, 60, (Get64(b, 60) & ~offsetMask) | (uint64_t(8) << 7)); }, AUDIOKIT_ERR_FILE_BAD},
        {"sizes beyond the bank", [](auto& b) { Set32(b, 20, Get32(b, 20) + 1); }, AUDIOKIT_ERR_FILE_BAD},
        {"version-0 header below 60", [](auto& b) { Set32(b, 4, 0); Set32(b, 20, Get32(b, 20) + 4); }, AUDIOKIT_ERR_FILE_BAD},
        {"chunk past the headers", [&](auto& b) { Set32(b, kSecondHeader + 8, Get32(b, kSecondHeader + 8) | 1); },
         AUDIOKIT_ERR_FILE_BAD},
        {"loop chunk of 4 bytes",
         [&](auto& b) { Set32(b, kSecondHeader + 8, (3u << 25) | (4u << 1)); }, AUDIOKIT_ERR_INTERNAL},
        {"sync chunk not of whole records",
         [&](auto& b) { Set32(b, kSecondHeader + 8, (4u << 25) | (8u << 1)); }, AUDIOKIT_ERR_FILE_BAD},
        {"unknown chunk type", [&](auto& b) { Set32(b, kSecondHeader + 8, (6u << 25) | (8u << 1)); }, AUDIOKIT_ERR_FORMAT},
        {"name offset past the table", [](auto& b) { Set32(b, 60 + Get32(b, 12), 5000); }, AUDIOKIT_ERR_FILE_BAD},
        {"name unterminated", [](auto& b) { b[60 + Get32(b, 12) + Get32(b, 16) - 1] = 'x'; }, AUDIOKIT_ERR_FILE_BAD},
    };
    for (const Case& c : cases)
    {
        // Built anew for every case, so that no damage carries over to the next.
        std::vector<uint8_t> bytes = TwoSampleBank();
        c.change(bytes);
        Bank bank;
        EXPECT_EQ(ReadBank(bytes.data(), bytes.size(), AUDIOKIT_CREATESAMPLE, bank), c.expected) << c.what;
    }
}

TEST(AudioKitBank, VorbisSetupLengthsMustLieInsideTheirChunk)
{
    std::vector<SoundBankWriter::EncodedSample> samples(1);
    SoundBankWriter::EncodedSample& sample = samples[0];
    ASSERT_TRUE(SoundBankWriter::EncodeVorbis(KitTest::Sine(4096, 1, 440, 44100), 1, 44100, 0.4f, sample));
    std::vector<uint8_t> bytes = SoundBankWriter::WriteBank(kBankCodecVorbis, samples);
    Bank bank;
    ASSERT_EQ(ReadBank(bytes.data(), bytes.size(), AUDIOKIT_CREATECOMPRESSEDSAMPLE, bank), AUDIOKIT_OK);
    // Inline form (setup word 0): 4 unused bytes, the CRC, the skip and setup lengths; the chunk holds 4 bytes.
    Set32(bytes, 28, 0);
    EXPECT_EQ(ReadBank(bytes.data(), bytes.size(), AUDIOKIT_CREATECOMPRESSEDSAMPLE, bank), AUDIOKIT_ERR_FILE_BAD);
    // A CRC the table does not know.
    bytes = SoundBankWriter::WriteBank(kBankCodecVorbis, samples);
    // The bank was written again because the previous step had zeroed its word at 28. The CRC lies
    // at 72, after the 60-byte header, the 8-byte sample header and the 4-byte chunk word.
    Set32(bytes, 60 + 8 + 4, 0x12345678);
    EXPECT_EQ(ReadBank(bytes.data(), bytes.size(), AUDIOKIT_CREATECOMPRESSEDSAMPLE, bank), AUDIOKIT_ERR_INTERNAL);
}

// Any answer but OK passes, since the code depends on where the cut falls. The loop starts at an
// empty bank and stops one byte short of the whole, which would read back.
TEST(AudioKitBank, EveryTruncationIsRefusedOrRead)
{
    const std::vector<uint8_t> bytes = TwoSampleBank();
    for (size_t size = 0; size < bytes.size(); ++size)
    {
        // A copy of exactly the cut length, so that a read past the end leaves the vector's
        // contents instead of finding the rest of the bank.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(size));
        Bank bank;
        EXPECT_NE(ReadBank(cut.data(), cut.size(), AUDIOKIT_CREATESAMPLE, bank), AUDIOKIT_OK) << size;
    }
}
