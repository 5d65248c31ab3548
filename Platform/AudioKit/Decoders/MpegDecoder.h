// The MPEG audio decoder: frames stored one after another, decoded by the system's mpg123 library from memory.
#pragma once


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

private:
    bool Restart();
    /// Reads on to the frame.
    bool SkipTo(uint64_t frame);

    DecoderSource m_Source;
    mpg123_handle_struct* m_Handle = nullptr;
    uint64_t m_Position = 0;
    bool m_Ended = false;
};
} // namespace AudioKit
