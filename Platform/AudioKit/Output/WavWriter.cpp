// The WAV writer.
#include "Platform/AudioKit/Output/WavWriter.h"

#include <algorithm>
#include <cmath>

namespace AudioKit
{
namespace
{
// Stores float samples as a 16-bit PCM WAV file. Open writes a 44-byte header with an empty data
// size, Write appends converted samples and counts their bytes, and Close seeks back to fill in
// the two sizes that were unknown until then. The Put helpers write low byte first, as WAV needs,
// whatever the machine's byte order.
void WavPut32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

void WavPut16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void WavHeader(uint8_t* h, int sampleRate, int channels, uint64_t dataBytes)
{
    const uint32_t data = dataBytes > 0xFFFFFFF0u ? 0xFFFFFFF0u : uint32_t(dataBytes);
    std::copy_n("RIFF", 4, h);
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header adds 36.
    WavPut32(h + 4, 36 + data);
    std::copy_n("WAVEfmt ", 8, h + 8);
    WavPut32(h + 16, 16);
    WavPut16(h + 20, 1);
    WavPut16(h + 22, uint16_t(channels));
    WavPut32(h + 24, uint32_t(sampleRate));
    // Bytes per second: 44100 Hz stereo gives 176400, with 4 bytes per frame below.
    WavPut32(h + 28, uint32_t(sampleRate * channels * 2));
    WavPut16(h + 32, uint16_t(channels * 2));
    WavPut16(h + 34, 16);
    std::copy_n("data", 4, h + 36);
    WavPut32(h + 40, data);
}
} // namespace

WavWriter::~WavWriter()
{
    Close();
}

bool WavWriter::Open(const std::string& path, int sampleRate, int channels)
{
    // Finishes a file still open, so its sizes are filled in before the handle is replaced.
    Close();
    m_File = std::fopen(path.c_str(), "wb");
    if (m_File == nullptr)
        return false;
    m_Channels = channels;
    m_DataBytes = 0;
    uint8_t header[44];
    WavHeader(header, sampleRate, channels, 0);
    std::fwrite(header, 1, sizeof(header), m_File);
    return true;
}

void WavWriter::Write(const float* samples, unsigned frames)
{
    if (m_File == nullptr)
        return;
    // In chunks through a buffer on the stack: the mixer's thread writes here and allocates nothing.
    const size_t count = size_t(frames) * size_t(m_Channels);
    uint8_t bytes[2048];
    for (size_t done = 0; done < count;)
    {
        // Counted in samples, not frames: the buffer holds 1024, so 1500 samples go out as 1024
        // and then 476.
        const size_t chunk = std::min(count - done, sizeof(bytes) / 2);
        for (size_t i = 0; i < chunk; ++i)
        {
            float v = samples[done + i] * 32767.0f;
            // Clamped before the narrowing to 16 bits, which would otherwise wrap: 1.5 scales to
            // 49150.5 and is held at 32767.
            v = v > 32767.0f ? 32767.0f : v < -32768.0f ? -32768.0f : v;
            WavPut16(&bytes[2 * i], uint16_t(int16_t(std::lrint(v))));
        }
        std::fwrite(bytes, 1, chunk * 2, m_File);
        done += chunk;
    }
    m_DataBytes += count * 2;
}

void WavWriter::Close()
{
    if (m_File == nullptr)
        return;
    uint8_t sizes[4];
    std::fseek(m_File, 4, SEEK_SET);
    WavPut32(sizes, uint32_t(36 + m_DataBytes));
    std::fwrite(sizes, 1, 4, m_File);
    std::fseek(m_File, 40, SEEK_SET);
    WavPut32(sizes, uint32_t(m_DataBytes));
    std::fwrite(sizes, 1, 4, m_File);
    std::fclose(m_File);
    // Makes a second Close, such as the destructor's, do nothing.
    m_File = nullptr;
}
} // namespace AudioKit
