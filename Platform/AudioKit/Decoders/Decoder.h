// Sample decoders: each turns one bank sample's bytes (held in memory) into interleaved float frames, never
// reading outside the bytes it was given and never yielding more frames than the sample's length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Platform/AudioKit/Memory.h"

namespace AudioKit
{
struct VorbisSetup;

class Decoder : public KitAllocated<AUDIOKIT_MEMORY_STREAM_DECODE>
{
public:
    virtual ~Decoder() = default;
    /// Decodes up to `frames` frames into `out` (channels floats each); 0 at the end of the sample.
    virtual unsigned Read(float* out, unsigned frames) = 0;
    /// Moves to a frame from the start; false when it lies past the end.
    virtual bool Seek(uint64_t frame) = 0;
};

struct DecoderSource
{
    uint32_t codec = 0;
    const uint8_t* data = nullptr;
    size_t size = 0;
    int channels = 1;
    uint32_t frequency = 0;
    uint64_t lengthFrames = 0;
    /// Vorbis: the identification and setup packets.
    const uint8_t* identification = nullptr;
    size_t identificationSize = 0;
    const uint8_t* setup = nullptr;
    size_t setupSize = 0;
};

/// A decoder for the codec, or null when the codec is unknown or its headers are refused.
std::unique_ptr<Decoder> CreateDecoder(const DecoderSource& source);

/// The IMA ADPCM block: 36 bytes per channel (a 4-byte state and 32 bytes of nibbles) for 64 frames.
inline constexpr unsigned kAdpcmBlockBytes = 36;
inline constexpr unsigned kAdpcmBlockFrames = 64;
} // namespace AudioKit
