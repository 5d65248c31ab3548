// The WAV writer output: 16-bit stereo PCM, the header's sizes written when the file is closed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace AudioKit
{
class WavWriter
{
public:
    ~WavWriter();
    /// False when the file cannot be created.
    bool Open(const std::string& path, int sampleRate, int channels);
    /// Writes interleaved float frames, clamped and rounded to 16 bits.
    void Write(const float* samples, unsigned frames);
    void Close();

private:
    std::FILE* m_File = nullptr;
    int m_Channels = 2;
    uint64_t m_DataBytes = 0;
};
} // namespace AudioKit
