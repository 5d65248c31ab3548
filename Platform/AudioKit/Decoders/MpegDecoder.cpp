// MPEG decoding through mpg123's feed interface: the sample's bytes are fed once, decoded frames are read as
// floats; a seek starts again and reads on. A stream whose format differs from the bank's channel count is
// refused.
#include "Platform/AudioKit/Decoders/MpegDecoder.h"

#include <mpg123.h>
#include <mutex>

namespace AudioKit
{
MpegDecoder::~MpegDecoder()
{
    if (m_Handle != nullptr)
        mpg123_delete(m_Handle);
}

bool MpegDecoder::Open(const DecoderSource& source)
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
    m_Source = source;
    return Restart();
}

bool MpegDecoder::Restart()
{
    if (m_Handle != nullptr)
        mpg123_delete(m_Handle);
    int error = 0;
    m_Handle = mpg123_new(nullptr, &error);
    if (m_Handle == nullptr)
        return false;
    mpg123_param(m_Handle, MPG123_FLAGS, MPG123_QUIET, 0.0);
    mpg123_format_none(m_Handle);
    const long rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    for (long rate : rates)
        mpg123_format(m_Handle, rate, m_Source.channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open_feed(m_Handle) != MPG123_OK)
        return false;
    if (m_Source.size > 0 && mpg123_feed(m_Handle, m_Source.data, m_Source.size) != MPG123_OK)
        return false;
    m_Position = 0;
    m_Ended = false;
    return m_Source.channels == 1 || m_Source.channels == 2;
}

unsigned MpegDecoder::Read(float* out, unsigned frames)
{
    if (m_Handle == nullptr || m_Ended)
        return 0;
    const size_t channels = size_t(m_Source.channels);
    unsigned written = 0;
    while (written < frames && m_Position < m_Source.lengthFrames)
    {
        uint64_t want = frames - written;
        if (want > m_Source.lengthFrames - m_Position)
            want = m_Source.lengthFrames - m_Position;
        size_t done = 0;
        const int result = mpg123_read(m_Handle, reinterpret_cast<unsigned char*>(out + size_t(written) * channels),
                                       size_t(want) * channels * sizeof(float), &done);
        if (result == MPG123_NEW_FORMAT)
        {
            long rate = 0;
            int formatChannels = 0, encoding = 0;
            mpg123_getformat(m_Handle, &rate, &formatChannels, &encoding);
            if (size_t(formatChannels) != channels || encoding != MPG123_ENC_FLOAT_32)
            {
                m_Ended = true;
                break;
            }
        }
        const unsigned got = unsigned(done / (channels * sizeof(float)));
        written += got;
        m_Position += got;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
        {
            m_Ended = true;
            break;
        }
        if (got == 0 && result != MPG123_NEW_FORMAT)
        {
            m_Ended = true;
            break;
        }
    }
    return written;
}

bool MpegDecoder::Seek(uint64_t frame)
{
    // Without an index of the stream's frames the library cannot seek a fed stream exactly: the decoder starts
    // again and reads on to the frame.
    if (frame > m_Source.lengthFrames || !Restart())
        return false;
    return SkipTo(frame);
}

bool MpegDecoder::SkipTo(uint64_t frame)
{
    float scratch[1152 * 2];
    const unsigned perRead = unsigned(1152 * 2 / size_t(m_Source.channels));
    while (m_Position < frame)
    {
        const uint64_t want = frame - m_Position;
        if (Read(scratch, unsigned(want < perRead ? want : perRead)) == 0)
            return false;
    }
    return true;
}
} // namespace AudioKit
