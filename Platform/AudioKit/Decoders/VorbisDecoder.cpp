// Vorbis decoding through the system's library. The comment header is not stored in banks; an empty one is
// made here. A packet whose length runs past the data ends the sample.
#include "Platform/AudioKit/Decoders/VorbisDecoder.h"

#include <algorithm>
#include <cstring>

namespace AudioKit
{
namespace
{
// Turns length-prefixed Vorbis packets into interleaved floats through libvorbis. Open feeds the
// library its three headers, then walks the packets once to build a table of the frames their
// outputs end at. Read drains m_Pending and refills it through DecodeNextPacket, while Seek
// searches the table and moves m_ReadAt to the packet before the wanted one. m_Position counts
// frames handed out or skipped, so it has to move together with m_PendingAt.
const unsigned char kEmptyVorbisComment[] = {3, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 0, 0, 0, 0, 1};

bool VorbisHeaderIn(vorbis_info* info, vorbis_comment* comment, const uint8_t* data, size_t size, int number)
{
    ogg_packet packet{};
    packet.packet = const_cast<unsigned char*>(data);
    packet.bytes = long(size);
    // The library refuses an identification header that is not flagged as the beginning of a
    // stream.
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
    // The DSP state points at m_Info, so it is cleared first. Dropping each flag lets Restart and
    // the destructor both call this without clearing twice.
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
    if (!Restart())
        return false;
    // Block sizes are looked up in m_Info, so the headers must have been read by now.
    IndexPackets();
    return true;
}

void VorbisDecoder::IndexPackets()
{
    // A packet gives a quarter of its own block and a quarter of the one before (the first gives nothing).
    m_Packets.clear();
    uint64_t end = 0;
    long previous = 0;
    for (size_t at = 0; at + 2 <= m_Source.size;)
    {
        const size_t length = size_t(m_Source.data[at]) | size_t(m_Source.data[at + 1]) << 8;
        if (length == 0 || at + 2 + length > m_Source.size)
            break;
        ogg_packet packet{};
        packet.packet = const_cast<unsigned char*>(m_Source.data + at + 2);
        packet.bytes = long(length);
        const long block = vorbis_packet_blocksize(&m_Info, &packet);
        if (block > 0)
        {
            // Blocks of 256, 2048 and 2048 give ends of 0, 576 (64 + 512) and 1600 (512 + 512
            // more).
            if (previous > 0)
                end += uint64_t(previous / 4 + block / 4);
            previous = block;
        }
        // A packet with no valid block size still gets an entry, so that an entry's index stays
        // its packet's ordinal, which Seek turns into a packet number.
        m_Packets.push_back({at, end});
        at += 2 + length;
    }
}

bool VorbisDecoder::Restart()
{
    Close();
    vorbis_info_init(&m_Info);
    vorbis_comment_init(&m_Comment);
    // Set before the headers are tried, so that Close also clears what a refused header leaves
    // behind.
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
    // The headers took packet numbers 0 to 2.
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
        // Minus one marks the position as unknown; the zero from the initializer would count as a
        // real one.
        packet.granulepos = -1;
        // Moves on before decoding, so a packet the library refuses is skipped and not tried
        // again.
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
        // Tells the library these frames are taken; otherwise the next call would return them
        // again.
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
        // The last block can run past the sample: with 100 frames left and 576 pending, only 100
        // are copied.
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
    if (frame > m_Source.lengthFrames || !m_DspReady)
        return false;
    // The first packet whose output reaches past the frame, decoded after the one before it (whose own output
    // a restarted decoder drops): its output starts at the end of that one's.
    size_t low = 0, high = m_Packets.size();
    // With ends of 0, 576 and 1600, frame 700 finds entry 2: decoding starts at packet 1, output
    // begins at frame 576, and 124 frames are skipped.
    while (low < high)
    {
        const size_t middle = (low + high) / 2;
        if (m_Packets[middle].end > frame)
            high = middle;
        else
            low = middle + 1;
    }
    m_Pending.clear();
    m_PendingAt = 0;
    if (low == m_Packets.size() || low == 0)
    {
        // At the end, or before any output: nothing to decode from there.
        m_ReadAt = m_Source.size;
        // With m_ReadAt at the end, later reads give 0. A frame within the stated length that the
        // packets do not reach returns false.
        m_Position = frame;
        return frame == m_Source.lengthFrames;
    }
    // Drops the overlap of the old position but keeps the headers, so no full Restart is needed.
    if (vorbis_synthesis_restart(&m_Dsp) != 0)
        return false;
    m_ReadAt = m_Packets[low - 1].offset;
    m_PacketNumber = 3 + int64_t(low - 1);
    m_Position = m_Packets[low - 1].end;
    const size_t channels = size_t(m_Source.channels);
    while (m_Position < frame)
    {
        if (m_PendingAt >= m_Pending.size() && !DecodeNextPacket())
            return false;
        const uint64_t skip = std::min<uint64_t>((m_Pending.size() - m_PendingAt) / channels, frame - m_Position);
        // What remains of the block after the skip stays in m_Pending for the next Read.
        m_PendingAt += size_t(skip) * channels;
        m_Position += skip;
    }
    return true;
}
} // namespace AudioKit
