// The PCM decoders: 8-bit signed, 16-bit signed and 32-bit float samples, little-endian, interleaved; float
// samples come out finite and within ±1.
#include "Platform/AudioKit/Decoders/PcmDecoder.h"

#include <cstring>

namespace AudioKit
{
PcmDecoder::PcmDecoder(const uint8_t* data, size_t size, int channels, int bytesPerSample, uint64_t lengthFrames)
    : m_Data(data), m_Channels(channels), m_BytesPerSample(bytesPerSample)
{
    const uint64_t available = size / (uint64_t(channels) * uint64_t(bytesPerSample));
    m_Frames = lengthFrames < available ? lengthFrames : available;
}

unsigned PcmDecoder::Read(float* out, unsigned frames)
{
    uint64_t left = m_Frames - m_Position;
    const unsigned count = unsigned(left < frames ? left : frames);
    const size_t samples = size_t(count) * size_t(m_Channels);
    const uint8_t* p = m_Data + size_t(m_Position) * size_t(m_Channels) * size_t(m_BytesPerSample);
    for (size_t i = 0; i < samples; ++i)
    {
        if (m_BytesPerSample == 1)
        {
            out[i] = float(int8_t(p[i])) * (1.0f / 128.0f);
        }
        else if (m_BytesPerSample == 2)
        {
            const int16_t value = int16_t(uint16_t(p[2 * i]) | uint16_t(p[2 * i + 1]) << 8);
            out[i] = float(value) * (1.0f / 32768.0f);
        }
        else
        {
            // Stored floats are made finite (NaN to silence) and kept within full scale.
            float value;
            std::memcpy(&value, p + 4 * i, 4);
            out[i] = value != value ? 0.0f : value < -1.0f ? -1.0f : value > 1.0f ? 1.0f : value;
        }
    }
    m_Position += count;
    return count;
}

bool PcmDecoder::Seek(uint64_t frame)
{
    if (frame > m_Frames)
        return false;
    m_Position = frame;
    return true;
}
} // namespace AudioKit
