// The PCM decoder of 8-bit, 16-bit and float sample data.
#pragma once

#include "Platform/AudioKit/Decoders/Decoder.h"

namespace AudioKit
{
class PcmDecoder final : public Decoder
{
public:
    PcmDecoder(const uint8_t* data, size_t size, int channels, int bytesPerSample, uint64_t lengthFrames);
    unsigned Read(float* out, unsigned frames) override;
    bool Seek(uint64_t frame) override;

private:
    const uint8_t* m_Data;
    int m_Channels;
    int m_BytesPerSample;
    uint64_t m_Frames = 0;
    uint64_t m_Position = 0;
};
} // namespace AudioKit
