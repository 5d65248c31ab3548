// The sound bank reader: the header, sample headers, chunks and name table of a bank held in memory, checked
// against the bank's length, giving each sample's format, loop, sync points, data range and Vorbis setup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/AudioKit/Result.h"
#include "Platform/AudioKit/Types.h"

namespace AudioKit
{
/// The bank's four-byte magic.
inline constexpr char kBankMagic[4] = {'Q', 'S', 'B', '5'};

enum BankCodec : uint32_t
{
    kBankCodecPCM8 = 1,
    kBankCodecPCM16 = 2,
    kBankCodecPCMFloat = 5,
    kBankCodecIMAADPCM = 7,
    kBankCodecMPEG = 11,
    kBankCodecVorbis = 15,
};

struct BankSample
{
    uint32_t frequency = 0;
    int channels = 0;
    uint64_t lengthFrames = 0;
    /// The sample's bytes, relative to the start of the bank.
    uint64_t dataOffset = 0;
    uint64_t dataSize = 0;
    bool hasLoop = false;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    uint32_t channelMask = 0;
    std::vector<uint32_t> syncPoints;
    /// Vorbis: the setup packet's CRC, and an inline setup (relative to the bank) when its length is not 0.
    uint32_t vorbisSetupCRC = 0;
    uint64_t vorbisSetupOffset = 0;
    uint32_t vorbisSetupSize = 0;
    std::string name;
};

struct Bank
{
    uint32_t version = 0;
    uint32_t codec = 0;
    uint32_t flags = 0;
    uint32_t maxChannels = 0;
    std::vector<BankSample> samples;
};

/// Parses the bank of `size` bytes at `data` as opened with `mode`; every offset and length is checked.
RESULT ReadBank(const uint8_t* data, size_t size, MODE mode, Bank& bank);
} // namespace AudioKit
