// The MPEG audio decoder: frames stored one after another, decoded by the system's mpg123 library, which reads
// the sample's bytes from memory and seeks through its index of the stream's frames.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/AudioKit/Decoders/Decoder.h"

struct mpg123_handle_struct;

namespace AudioKit
{
class MpegDecoder final : public Decoder
{
public:
    ~MpegDecoder() override;
    bool Open(const DecoderSource& source);
    unsigned Read(float* out, unsigned frames) override;
    bool Seek(uint64_t frame) override;
    /// How many of the sample's bytes the library has read since the decoder was opened.
    uint64_t GetBytesRead() const { return m_Reader.read; }

    /// The sample's bytes as the library reads them: a position within them, and the bytes read so far.
    struct MemoryReader
    {
        const uint8_t* data = nullptr;
        size_t size = 0;
        size_t at = 0;
        uint64_t read = 0;
    };

private:
    bool Restart();
    /// Reads on to the frame.
    bool SkipTo(uint64_t frame);

    DecoderSource m_Source;
    MemoryReader m_Reader;
    mpg123_handle_struct* m_Handle = nullptr;
    uint64_t m_Position = 0;
    bool m_Ended = false;
    /// The stream's format is not the bank's: nothing is ever read.
    bool m_Refused = false;
    /// The library's index holds every frame of the stream.
    bool m_Scanned = false;
};
} // namespace AudioKit
