// The Vorbis decoder: packets stored one after another, each behind its 16-bit little-endian length, decoded
// by the system's Vorbis library with the sample's identification and setup packets. It seeks by the packets'
// granule positions, worked out from their block sizes when it opens.
#pragma once

#include <vector>
#include <vorbis/codec.h>

#include "Platform/AudioKit/Decoders/Decoder.h"

namespace AudioKit
{
class VorbisDecoder final : public Decoder
{
public:
    ~VorbisDecoder() override;
    /// False when the library refuses the headers.
    bool Open(const DecoderSource& source);
    unsigned Read(float* out, unsigned frames) override;
    bool Seek(uint64_t frame) override;

private:
    /// Where each stored packet starts and the frame its output ends at.
    struct PacketEntry
    {
        size_t offset;
        uint64_t end;
    };
    bool Restart();
    /// The packets' seek table, from their block sizes (nothing is decoded).
    void IndexPackets();
    bool DecodeNextPacket();
    void Close();

    DecoderSource m_Source;
    vorbis_info m_Info{};
    vorbis_comment m_Comment{};
    vorbis_dsp_state m_Dsp{};
    vorbis_block m_Block{};
    bool m_HeadersRead = false;
    bool m_DspReady = false;
    size_t m_ReadAt = 0;
    int64_t m_PacketNumber = 0;
    uint64_t m_Position = 0;
    StreamBuffer<float> m_Pending;
    std::vector<PacketEntry> m_Packets;
    size_t m_PendingAt = 0;
};
} // namespace AudioKit
