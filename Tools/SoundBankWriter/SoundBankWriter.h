// The sound bank writer: encodes samples (16-bit PCM, IMA ADPCM, Vorbis through libvorbisenc, MPEG through
// LAME) and writes them as one bank in the layout the audio kit's reader accepts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SoundBankWriter
{
struct EncodedSample
{
    uint32_t frequency = 0;
    int channels = 1;
    uint64_t lengthFrames = 0;
    std::vector<uint8_t> data;
    /// Vorbis: the CRC of the setup packet, named in the bank instead of the packet.
    uint32_t vorbisSetupCRC = 0;
    bool hasLoop = false;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    std::string name;
};

EncodedSample EncodePcm16(const std::vector<int16_t>& interleaved, int channels, uint32_t frequency);
EncodedSample EncodeImaAdpcm(const std::vector<int16_t>& interleaved, int channels, uint32_t frequency);
/// False when the encoder refuses the settings, or they are not among the kit's built-in setups.
bool EncodeVorbis(const std::vector<int16_t>& interleaved, int channels, uint32_t frequency, float quality, EncodedSample& out);
/// False when the encoder refuses the settings.
bool EncodeMpeg(const std::vector<int16_t>& interleaved, int channels, uint32_t frequency, int kbps, EncodedSample& out);

/// The bank of these samples, all of one codec (the kit's codec numbers).
std::vector<uint8_t> WriteBank(uint32_t codec, const std::vector<EncodedSample>& samples);
} // namespace SoundBankWriter
