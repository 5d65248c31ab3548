// The built-in table of Vorbis setup packets, keyed by the CRC-32 of the packet. Banks name their setup by
// that CRC instead of storing it; the table holds the setups of the encoder settings listed here, built once
// with the system's Vorbis encoder on first use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace AudioKit
{
struct VorbisEncoderSetting
{
    int channels;
    int frequency;
    float quality;
};

/// The encoder settings whose setups the table holds.
const std::vector<VorbisEncoderSetting>& GetVorbisEncoderSettings();

struct VorbisSetup
{
    uint32_t crc = 0;
    std::vector<uint8_t> identification;
    std::vector<uint8_t> setup;
};

/// The table's setup with this CRC, or null.
const VorbisSetup* FindVorbisSetup(uint32_t crc);

/// The CRC-32 a bank names a setup packet by.
uint32_t VorbisSetupCRC(const uint8_t* packet, size_t size);

/// An identification packet for an inline setup (block sizes 256 and 2048).
std::vector<uint8_t> MakeVorbisIdentification(int channels, uint32_t frequency);
} // namespace AudioKit
