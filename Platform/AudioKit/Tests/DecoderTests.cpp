// The decoders give back what the writer's encoders were given: PCM exactly, ADPCM and the lossy codecs
// within their error (SNR); cut data ends the sample early and is never read past; seeks land exactly.
#include <gtest/gtest.h>
#include <limits>

#include "Platform/AudioKit/Bank/Bank.h"
#include "Platform/AudioKit/Bank/VorbisSetups.h"
#include "Platform/AudioKit/Decoders/Decoder.h"
#include "Platform/AudioKit/Decoders/MpegDecoder.h"
#include "Platform/AudioKit/Tests/KitTestSupport.h"

using namespace AudioKit;

namespace
{
// Pulls chunks of up to 700 frames until Read gives 0, so a decoder must answer 0 at its end or
// this never returns. Read counts frames while the result holds interleaved floats: 1000 stereo
// frames come back as 2000 values, read as 700 and then 300 frames.
std::vector<float> DecodeAll(Decoder& decoder, int channels)
{
    std::vector<float> out;
    std::vector<float> chunk(size_t(700) * size_t(channels));
    for (;;)
    {
        const unsigned got = decoder.Read(chunk.data(), 700);
        if (got == 0)
            return out;
        // Copies just the frames this Read delivered; after a short read the rest of the chunk
        // still holds values from the read before.
        out.insert(out.end(), chunk.begin(), chunk.begin() + long(got) * channels);
    }
}

// The source points into `sample` and does not copy its bytes, so the sample has to outlive the
// decoder; the tests keep both in one scope.
DecoderSource SourceOf(uint32_t codec, const SoundBankWriter::EncodedSample& sample)
{
    DecoderSource source;
    source.codec = codec;
    source.data = sample.data.data();
    source.size = sample.data.size();
    source.channels = sample.channels;
    source.frequency = sample.frequency;
    source.lengthFrames = sample.lengthFrames;
    if (codec == kBankCodecVorbis)
    {
        // An encoded Vorbis sample names its headers by a CRC, and the decoder gets them from the
        // setup table. With no match the header fields stay at their defaults, and the failure
        // shows where the test opens the decoder.
        const VorbisSetup* setup = FindVorbisSetup(sample.vorbisSetupCRC);
        if (setup != nullptr)
        {
            source.identification = setup->identification.data();
            source.identificationSize = setup->identification.size();
            source.setup = setup->setup.data();
            source.setupSize = setup->setup.size();
        }
    }
    return source;
}
} // namespace

TEST(AudioKitDecoders, PcmDecodesExactly)
{
    const std::vector<int16_t> input = KitTest::Sine(1000, 2, 300, 44100);
    const SoundBankWriter::EncodedSample sample = SoundBankWriter::EncodePcm16(input, 2, 44100);
    auto decoder = CreateDecoder(SourceOf(kBankCodecPCM16, sample));
    ASSERT_NE(decoder, nullptr);
    const std::vector<float> out = DecodeAll(*decoder, 2);
    ASSERT_EQ(out.size(), input.size());
    // Exact comparison is sound here: a 16-bit value fits a float's 24-bit mantissa, and dividing
    // by a power of two loses nothing.
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ(out[i], float(input[i]) / 32768.0f) << i;
    // Seeking lands on the frame asked for.
    ASSERT_TRUE(decoder->Seek(999));
    float frame[2];
    // Frame 999 is the last of 1000, so a request for 4 frames yields one.
    EXPECT_EQ(decoder->Read(frame, 4), 1u);
    // Index 1999 is 999 * 2 + 1, the second channel of the last frame; a seek that lost the
    // channel order would show here.
    EXPECT_EQ(frame[1], float(input[1999]) / 32768.0f);
    // The sample has 1000 frames, so 1001 lies past its end and is refused.
    EXPECT_FALSE(decoder->Seek(1001));
}

TEST(AudioKitDecoders, CodecsDecodeWithinTheirError)
{
    const std::vector<int16_t> input = KitTest::Sine(44100, 1, 440, 44100);
    struct Case
    {
        uint32_t codec;
        double minimumSnr;
        // Frames by which the output may trail the input. 0 demands that frame n comes out as
        // frame n; a larger value makes SignalToNoise try each shift up to it and keep the best.
        size_t maxLag;
    };
    // The MPEG round trip may shift the signal, so it gets a search window of 2400 frames, a
    // little over two MPEG frames of 1152. A minimum of 15 dB lets the noise have about 1/32 of
    // the signal's power, 25 dB about 1/316.
    const Case cases[] = {{kBankCodecIMAADPCM, 25.0, 0}, {kBankCodecVorbis, 15.0, 0}, {kBankCodecMPEG, 15.0, 2400}};
    for (const Case& c : cases)
    {
        SoundBankWriter::EncodedSample sample;
        if (c.codec == kBankCodecIMAADPCM)
            sample = SoundBankWriter::EncodeImaAdpcm(input, 1, 44100);
        else if (c.codec == kBankCodecVorbis)
            ASSERT_TRUE(SoundBankWriter::EncodeVorbis(input, 1, 44100, 0.4f, sample));
        else
            ASSERT_TRUE(SoundBankWriter::EncodeMpeg(input, 1, 44100, 96, sample));
        auto decoder = CreateDecoder(SourceOf(c.codec, sample));
        ASSERT_NE(decoder, nullptr) << c.codec;
        const std::vector<float> out = DecodeAll(*decoder, 1);
        // The end may be short by up to one MPEG frame of 1152 samples. SignalToNoise compares
        // just the overlap, so without this check a decoder that stopped early could still score
        // well.
        EXPECT_GE(out.size(), input.size() - 1152) << c.codec;
        const double snr = KitTest::SignalToNoise(out, input, 1, c.maxLag);
        EXPECT_GT(snr, c.minimumSnr) << "codec " << c.codec << " SNR " << snr;
        std::printf("codec %u: SNR %.1f dB\n", c.codec, snr);
    }
}

TEST(AudioKitDecoders, CutDataEndsTheSample)
{
    const std::vector<int16_t> input = KitTest::Sine(8192, 2, 440, 44100);
    SoundBankWriter::EncodedSample samples[3];
    samples[0] = SoundBankWriter::EncodeImaAdpcm(input, 2, 44100);
    ASSERT_TRUE(SoundBankWriter::EncodeVorbis(input, 2, 44100, 0.4f, samples[1]));
    ASSERT_TRUE(SoundBankWriter::EncodeMpeg(input, 2, 44100, 128, samples[2]));
    const uint32_t codecs[3] = {kBankCodecIMAADPCM, kBankCodecVorbis, kBankCodecMPEG};
    for (int k = 0; k < 3; ++k)
    {
        const size_t full = samples[k].data.size();
        // From no data at all, through cuts too short for much more than a header, to a stream
        // that lacks just its last byte.
        for (size_t cut : {size_t(0), size_t(1), size_t(37), full / 3, full / 2 + 1, full - 1})
        {
            // The cut copy lives in a buffer of its own size, so that ASan sees any read past it.
            SoundBankWriter::EncodedSample copy = samples[k];
            copy.data.assign(samples[k].data.begin(), samples[k].data.begin() + long(cut));
            // Assigning fewer bytes keeps the old capacity, so without this the bytes past the cut
            // would still lie inside the allocation and a read there could go unnoticed.
            copy.data.shrink_to_fit();
            auto decoder = CreateDecoder(SourceOf(codecs[k], copy));
            // Refusing to open is a valid answer to cut data; what counts is that nothing reads
            // past the buffer.
            if (decoder == nullptr)
                continue;
            const std::vector<float> out = DecodeAll(*decoder, 2);
            // lengthFrames still tells the uncut length, so this is an upper bound: at most 8192 *
            // 2 values, however little data is left.
            EXPECT_LE(out.size(), size_t(copy.lengthFrames) * 2) << codecs[k] << " cut " << cut;
        }
    }
}

TEST(AudioKitDecoders, FloatSamplesComeOutFiniteAndWithinFullScale)
{
    const float stored[] = {0.25f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -3.0f,
                            -std::numeric_limits<float>::infinity(), -0.5f};
    // NaN becomes silence, infinities and values beyond full scale go to the nearer limit, and
    // values in range pass unchanged.
    const float expected[] = {0.25f, 0.0f, 1.0f, -1.0f, -1.0f, -0.5f};
    DecoderSource source;
    source.codec = kBankCodecPCMFloat;
    source.data = reinterpret_cast<const uint8_t*>(stored);
    source.size = sizeof(stored);
    // Six frames from 24 bytes: channels and frequency keep DecoderSource's defaults, so the test
    // relies on the default being one channel.
    source.lengthFrames = 6;
    std::unique_ptr<Decoder> decoder = CreateDecoder(source);
    ASSERT_NE(decoder, nullptr);
    const std::vector<float> decoded = DecodeAll(*decoder, 1);
    ASSERT_EQ(decoded.size(), 6u);
    for (size_t i = 0; i < decoded.size(); ++i)
        EXPECT_EQ(decoded[i], expected[i]) << i;
}

TEST(AudioKitDecoders, CompressedDecodersSeekToTheFrameAskedFor)
{
    const std::vector<int16_t> input = KitTest::Sine(44100 * 3, 2, 440, 44100);
    struct Case
    {
        uint32_t codec;
        // The largest difference allowed per sample. 0 asks for the very values a straight decode
        // gives, which holds only if the seek also restores what the codec carries over from
        // earlier packets.
        float tolerance;
    };
    for (const Case c : {Case{kBankCodecVorbis, 0.0f}, Case{kBankCodecMPEG, 0.0f}, Case{kBankCodecIMAADPCM, 0.0f}})
    {
        SCOPED_TRACE(c.codec);
        SoundBankWriter::EncodedSample sample;
        if (c.codec == kBankCodecVorbis)
            ASSERT_TRUE(SoundBankWriter::EncodeVorbis(input, 2, 44100, 0.4f, sample));
        else if (c.codec == kBankCodecMPEG)
            ASSERT_TRUE(SoundBankWriter::EncodeMpeg(input, 2, 44100, 128, sample));
        else
            sample = SoundBankWriter::EncodeImaAdpcm(input, 2, 44100);
        auto straight = CreateDecoder(SourceOf(c.codec, sample));
        // A second decoder of the same data takes the seeks one after another, so state left by
        // one seek would spoil the next.
        auto seeking = CreateDecoder(SourceOf(c.codec, sample));
        ASSERT_NE(straight, nullptr);
        ASSERT_NE(seeking, nullptr);
        const std::vector<float> all = DecodeAll(*straight, 2);
        // Forwards, backwards, to the start and onto the last frames: what follows is what a straight decode has there.
        for (uint64_t frame : {uint64_t(70000), uint64_t(1234), uint64_t(0), uint64_t(100001), uint64_t(all.size() / 2 - 10)})
        {
            ASSERT_TRUE(seeking->Seek(frame)) << frame;
            float got[2 * 512];
            const unsigned read = seeking->Read(got, 512);
            // The last target is 10 frames before the end and must give exactly 10; the others
            // have a full 512 ahead of them.
            ASSERT_EQ(read, unsigned(std::min<uint64_t>(512, all.size() / 2 - frame))) << frame;
            for (unsigned i = 0; i < read * 2; ++i)
                ASSERT_NEAR(got[i], all[size_t(frame) * 2 + i], c.tolerance) << "frame " << frame << " sample " << i;
        }
    }
}

// An MPEG seek starts decoding a few frames before its target, through the index one scan of the frame headers
// makes: after that scan, seeking far and reading on takes a few frames' bytes, not the stream's up to there.
TEST(AudioKitDecoders, AnMpegSeekReadsOnlyTheFramesNearItsTarget)
{
    const std::vector<int16_t> input = KitTest::Sine(44100 * 20, 2, 440, 44100);
    SoundBankWriter::EncodedSample sample;
    ASSERT_TRUE(SoundBankWriter::EncodeMpeg(input, 2, 44100, 128, sample));
    MpegDecoder decoder;
    ASSERT_TRUE(decoder.Open(SourceOf(kBankCodecMPEG, sample)));
    float got[2 * 512];
    // Gets the header scan over with before any bytes are counted, so that its cost does not fall
    // on the first measured seek.
    ASSERT_TRUE(decoder.Seek(1000));
    ASSERT_EQ(decoder.Read(got, 512), 512u);
    // Integer steps: 128000 / 8 = 16000, times 1152 = 18432000, divided by 44100 = 417 with the
    // fraction dropped, plus 1 = 418.
    const uint64_t frameBytes = 128000 / 8 * 1152 / 44100 + 1; // 418 at 128 kbit/s
    for (uint64_t frame : {uint64_t(44100 * 18), uint64_t(44100 * 2), uint64_t(44100 * 19 + 7), uint64_t(0)})
    {
        // The counter runs on over the decoder's life, so the cost of one seek and read is a
        // difference.
        const uint64_t before = decoder.GetBytesRead();
        ASSERT_TRUE(decoder.Seek(frame)) << frame;
        ASSERT_EQ(decoder.Read(got, 512), 512u) << frame;
        // The limit is 12 * 418 = 5016 bytes, while decoding from the start up to 18 s would take
        // about 288000.
        EXPECT_LT(decoder.GetBytesRead() - before, 12 * frameBytes) << frame;
    }
}
