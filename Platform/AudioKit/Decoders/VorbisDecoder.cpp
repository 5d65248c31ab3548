// Vorbis decoding through the system's library. The comment header is not stored in banks; an empty one is
// made here. A packet whose length runs past the data ends the sample.
#include "Platform/AudioKit/Decoders/VorbisDecoder.h"

#include <cstring>

namespace AudioKit
{
namespace
{
const unsigned char kEmptyVorbisComment[] = {3, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 0, 0, 0, 0, 1};

bool VorbisHeaderIn(vorbis_info* info, vorbis_comment* comment, const uint8_t* data, size_t size, int number)
{
    ogg_packet packet{};
    packet.packet = const_cast<unsigned char*>(data);
    packet.bytes = long(size);
    packet.b_o_s = number == 0 ? 1 : 0;
    packet.packetno = number;
    return vorbis_synthesis_headerin(info, comment, &packet) == 0;
}
} // namespace

VorbisDecoder::~VorbisDecoder()
{
    Close();
}

void VorbisDecoder::Close()
{
    if (m_DspReady)
    {
        vorbis_block_clear(&m_Block);
        vorbis_dsp_clear(&m_Dsp);
        m_DspReady = false;
    }
    if (m_HeadersRead)
    {
        vorbis_comment_clear(&m_Comment);
        vorbis_info_clear(&m_Info);
        m_HeadersRead = false;
    }
}

bool VorbisDecoder::Open(const DecoderSource& source)
{
    m_Source = source;
    return Restart();
}

bool VorbisDecoder::Restart()
{
    Close();
    vorbis_info_init(&m_Info);
    vorbis_comment_init(&m_Comment);
    m_HeadersRead = true;
    if (!VorbisHeaderIn(&m_Info, &m_Comment, m_Source.identification, m_Source.identificationSize, 0) ||
        !VorbisHeaderIn(&m_Info, &m_Comment, kEmptyVorbisComment, sizeof(kEmptyVorbisComment), 1) ||
        !VorbisHeaderIn(&m_Info, &m_Comment, m_Source.setup, m_Source.setupSize, 2) || m_Info.channels != m_Source.channels)
        return false;
    if (vorbis_synthesis_init(&m_Dsp, &m_Info) != 0)
        return false;
    vorbis_block_init(&m_Dsp, &m_Block);
    m_DspReady = true;
    m_ReadAt = 0;
    m_PacketNumber = 3;
    m_Position = 0;
    m_Pending.clear();
    m_PendingAt = 0;
    return true;
}

bool VorbisDecoder::DecodeNextPacket()
{
    while (m_ReadAt + 2 <= m_Source.size)
    {
        const size_t length = size_t(m_Source.data[m_ReadAt]) | size_t(m_Source.data[m_ReadAt + 1]) << 8;
        if (length == 0 || m_ReadAt + 2 + length > m_Source.size)
            return false;
        ogg_packet packet{};
        packet.packet = const_cast<unsigned char*>(m_Source.data + m_ReadAt + 2);
        packet.bytes = long(length);
        packet.packetno = m_PacketNumber++;
        packet.granulepos = -1;
        m_ReadAt += 2 + length;
        if (vorbis_synthesis(&m_Block, &packet) != 0 || vorbis_synthesis_blockin(&m_Dsp, &m_Block) != 0)
            continue;
        float** pcm = nullptr;
        const int frames = vorbis_synthesis_pcmout(&m_Dsp, &pcm);
        if (frames <= 0)
            continue;
        const size_t channels = size_t(m_Source.channels);
        m_Pending.resize(size_t(frames) * channels);
        for (int i = 0; i < frames; ++i)
            for (size_t c = 0; c < channels; ++c)
                m_Pending[size_t(i) * channels + c] = pcm[c][i];
        vorbis_synthesis_read(&m_Dsp, frames);
        m_PendingAt = 0;
        return true;
    }
    return false;
}

unsigned VorbisDecoder::Read(float* out, unsigned frames)
{
    if (!m_DspReady)
        return 0;
    const size_t channels = size_t(m_Source.channels);
    unsigned written = 0;
    while (written < frames && m_Position < m_Source.lengthFrames)
    {
        if (m_PendingAt >= m_Pending.size() && !DecodeNextPacket())
            break;
        size_t count = (m_Pending.size() - m_PendingAt) / channels;
        if (count > frames - written)
            count = frames - written;
        if (count > m_Source.lengthFrames - m_Position)
            count = size_t(m_Source.lengthFrames - m_Position);
        std::memcpy(out + size_t(written) * channels, m_Pending.data() + m_PendingAt, count * channels * sizeof(float));
        m_PendingAt += count * channels;
        written += unsigned(count);
        m_Position += count;
    }
    return written;
}

bool VorbisDecoder::Seek(uint64_t frame)
{
    if (frame > m_Source.lengthFrames || !Restart())
        return false;
    std::vector<float> scratch(1024 * size_t(m_Source.channels));
    while (m_Position < frame)
    {
        const uint64_t want = frame - m_Position;
        if (Read(scratch.data(), unsigned(want < 1024 ? want : 1024)) == 0)
            return false;
    }
    return true;
}
} // namespace AudioKit
