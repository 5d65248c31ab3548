// The sound bank writer. Sample data starts on 32-byte boundaries; frequencies and channel counts outside the
// header's codes go into chunks.
#include "Tools/SoundBankWriter/SoundBankWriter.h"

#include <cstring>

#include "Platform/AudioKit/Bank/Bank.h"

namespace SoundBankWriter
{
namespace
{
// Low byte first whatever the host's order: 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void Put64(std::vector<uint8_t>& out, uint64_t v)
{
    Put32(out, uint32_t(v));
    Put32(out, uint32_t(v >> 32));
}

// The code is the position in the table, so 44100 gives 8. Reordering the entries would change the
// meaning of stored headers. -1 means the rate needs a chunk.
int FrequencyCode(uint32_t frequency)
{
    const uint32_t table[] = {4000, 8000, 11000, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 96000};
    for (int i = 0; i < 11; ++i)
        if (table[i] == frequency)
            return i;
    return -1;
}

int ChannelCode(int channels)
{
    switch (channels)
    {
    case 1:
        return 0;
    case 2:
        return 1;
    case 6:
        return 2;
    case 8:
        return 3;
    default:
        return -1;
    }
}

// An optional record after a sample's header word; its size is taken from the data when it is
// written.
struct WriterChunk
{
    uint32_t type;
    std::vector<uint8_t> data;
};
} // namespace

// Builds headers, names and data side by side, because the bank's header states their sizes before
// any of them appears. Sample order is the same in all three.
std::vector<uint8_t> WriteBank(uint32_t codec, const std::vector<EncodedSample>& samples)
{
    std::vector<uint8_t> headers, names, data;
    // The name section opens with one 4-byte offset per sample. Reserving these slots first makes
    // the offsets count from the section's start: with two samples the first name is at 8, and if
    // it is "ab" the second is at 11.
    names.resize(samples.size() * 4, 0);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const EncodedSample& sample = samples[i];
        const uint32_t nameOffset = uint32_t(names.size());
        std::memcpy(&names[i * 4], &nameOffset, 4);
        names.insert(names.end(), sample.name.begin(), sample.name.end());
        names.push_back(0);

        // Offsets are stored in units of 32 bytes, so each sample has to start on a multiple of 32
        // within the data section. After a first sample of 100 bytes, padding runs to 128 and the
        // next offset is 4.
        while (data.size() % 32 != 0)
            data.push_back(0);
        const uint64_t offset = data.size() / 32;
        data.insert(data.end(), sample.data.begin(), sample.data.end());

        std::vector<WriterChunk> chunks;
        const int frequencyCode = FrequencyCode(sample.frequency);
        const int channelCode = ChannelCode(sample.channels);
        if (frequencyCode < 0)
        {
            WriterChunk chunk{2, {}};
            Put32(chunk.data, sample.frequency);
            chunks.push_back(chunk);
        }
        if (channelCode < 0)
            chunks.push_back({1, {uint8_t(sample.channels)}});
        if (sample.hasLoop)
        {
            WriterChunk chunk{3, {}};
            Put32(chunk.data, sample.loopStart);
            Put32(chunk.data, sample.loopEnd);
            chunks.push_back(chunk);
        }
        if (codec == AudioKit::kBankCodecVorbis)
        {
            WriterChunk chunk{11, {}};
            Put32(chunk.data, sample.vorbisSetupCRC);
            chunks.push_back(chunk);
        }
        // Bit 0 says that chunks follow, bits 1 to 4 hold the frequency code, 5 and 6 the channel
        // code, 7 to 33 the offset, and 34 and up the length. Stereo at 44100 with offset 4 and no
        // chunks gives 16 + 32 + 512 = 560 below the length. A value without a code is stored as
        // 0, and its chunk carries the real one.
        uint64_t value = chunks.empty() ? 0 : 1;
        value |= uint64_t(frequencyCode < 0 ? 0 : frequencyCode) << 1;
        value |= uint64_t(channelCode < 0 ? 0 : channelCode) << 5;
        value |= (offset & 0x7FFFFFF) << 7;
        // Thirty bits remain for the length; higher bits would be shifted out.
        value |= sample.lengthFrames << 34;
        Put64(headers, value);
        for (size_t c = 0; c < chunks.size(); ++c)
        {
            // Bit 0 is set on every chunk but the last, which is how a reader finds the end of the
            // list. The size starts at bit 1 and the type at bit 25, so a loop chunk of 8 bytes
            // with another after it is 0x06000011.
            const uint32_t more = c + 1 < chunks.size() ? 1 : 0;
            Put32(headers, more | uint32_t(chunks[c].data.size()) << 1 | chunks[c].type << 25);
            headers.insert(headers.end(), chunks[c].data.begin(), chunks[c].data.end());
        }
    }
    std::vector<uint8_t> bank;
    bank.reserve(60 + headers.size() + names.size() + data.size());
    for (char c : AudioKit::kBankMagic)
        bank.push_back(uint8_t(c));
    Put32(bank, 1);
    Put32(bank, uint32_t(samples.size()));
    Put32(bank, uint32_t(headers.size()));
    Put32(bank, uint32_t(names.size()));
    Put32(bank, uint32_t(data.size()));
    Put32(bank, codec);
    Put32(bank, codec == AudioKit::kBankCodecVorbis ? 1 : 0);
    Put32(bank, 0);
    // Zeros fill the header up to its fixed 60 bytes, where the sample headers begin. The three
    // sections must follow in the order of their sizes above.
    bank.resize(60, 0);
    bank.insert(bank.end(), headers.begin(), headers.end());
    bank.insert(bank.end(), names.begin(), names.end());
    bank.insert(bank.end(), data.begin(), data.end());
    return bank;
}

EncodedSample EncodePcm16(const std::vector<int16_t>& interleaved, int channels, uint32_t frequency)
{
    EncodedSample sample;
    sample.frequency = frequency;
    sample.channels = channels;
    sample.lengthFrames = interleaved.size() / size_t(channels);
    sample.data.resize(interleaved.size() * 2);
    for (size_t i = 0; i < interleaved.size(); ++i)
    {
        // Going through the unsigned type keeps the bit pattern of negative values: -2 is 0xFFFE
        // and is stored as FE FF.
        sample.data[2 * i] = uint8_t(uint16_t(interleaved[i]));
        sample.data[2 * i + 1] = uint8_t(uint16_t(interleaved[i]) >> 8);
    }
    return sample;
}
} // namespace SoundBankWriter
