// MPEG decoding through mpg123 reading the sample's bytes from memory: decoded frames are read as floats, and a
// seek goes through the library's index of every frame of the stream (made by one scan of the frame headers at
// the first seek), which decodes from a few frames before the one asked for. A stream whose format differs from
// the bank's channel count is refused.
#include "Platform/AudioKit/Decoders/MpegDecoder.h"

#include <cstdio>
#include <cstring>
#include <mpg123.h>
#include <mutex>

namespace AudioKit
{
namespace
{
mpg123_ssize_t ReadMemory(void* handle, void* buffer, size_t count)
{
    auto& reader = *static_cast<MpegDecoder::MemoryReader*>(handle);
    const size_t left = reader.size - reader.at;
    const size_t n = count < left ? count : left;
    if (n > 0)
        std::memcpy(buffer, reader.data + reader.at, n);
    reader.at += n;
    reader.read += n;
    return mpg123_ssize_t(n);
}

off_t SeekMemory(void* handle, off_t offset, int whence)
{
    auto& reader = *static_cast<MpegDecoder::MemoryReader*>(handle);
    const off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? off_t(reader.at) : off_t(reader.size);
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)
        return -1;
    const off_t target = base + offset;
    if (target < 0 || target > off_t(reader.size))
        return -1;
    reader.at = size_t(target);
    return target;
}
} // namespace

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
    m_Scanned = false;
    int error = 0;
    m_Handle = mpg123_new(nullptr, &error);
    if (m_Handle == nullptr)
        return false;
    mpg123_param(m_Handle, MPG123_FLAGS, MPG123_QUIET, 0.0);
    // An entry for every frame, so that a seek starts decoding right before the frame it asks for.
    mpg123_param(m_Handle, MPG123_INDEX_SIZE, -1000, 0.0);
    mpg123_format_none(m_Handle);
    const long rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    for (long rate : rates)
        mpg123_format(m_Handle, rate, m_Source.channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_FLOAT_32);
    m_Reader = MemoryReader{m_Source.data, m_Source.size, 0, m_Reader.read};
    if (mpg123_replace_reader_handle(m_Handle, &ReadMemory, &SeekMemory, nullptr) != MPG123_OK ||
        mpg123_open_handle(m_Handle, &m_Reader) != MPG123_OK)
        return false;
    m_Position = 0;
    m_Ended = false;
    return m_Source.channels == 1 || m_Source.channels == 2;
}

unsigned MpegDecoder::Read(float* out, unsigned frames)
{
    if (m_Handle == nullptr || m_Ended || m_Refused)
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
                m_Refused = m_Ended = true;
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
    if (m_Handle == nullptr || m_Refused || frame > m_Source.lengthFrames)
        return false;
    if (!m_Scanned)
    {
        // One pass over the frame headers (nothing is decoded) fills the index; the position stays.
        m_Scanned = mpg123_scan(m_Handle) == MPG123_OK;
    }
    if (m_Scanned && mpg123_seek(m_Handle, off_t(frame), SEEK_SET) == off_t(frame))
    {
        m_Position = frame;
        m_Ended = false;
        return true;
    }
    // A stream the library cannot index: the decoder starts again and reads on to the frame.
    if (!Restart())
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
