// The IMA ADPCM decoder, and the one-block encoder that writes the same layout.
#pragma once

#include <vector>

#include "Platform/AudioKit/Decoders/Decoder.h"

namespace AudioKit
{
class AdpcmDecoder final : public Decoder
{
public:
    AdpcmDecoder(const uint8_t* data, size_t size, int channels, uint64_t lengthFrames);
    unsigned Read(float* out, unsigned frames) override;
    bool Seek(uint64_t frame) override;

private:
    void DecodeBlock(uint64_t block);

    const uint8_t* m_Data;
    int m_Channels;
    uint64_t m_Frames = 0;
    uint64_t m_Position = 0;
    uint64_t m_DecodedBlock = ~uint64_t(0);
    StreamBuffer<float> m_Block;
};

/// Encodes frames of interleaved 16-bit samples into whole blocks (the last one padded with silence).
std::vector<uint8_t> EncodeAdpcm(const int16_t* samples, size_t frames, int channels);
} // namespace AudioKit
