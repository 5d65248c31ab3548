// The built-in Vorbis setup table, made from the encoder's own headers for each listed setting.
#include "Platform/AudioKit/Bank/VorbisSetups.h"

#include <mutex>
#include <vorbis/vorbisenc.h>
#include <zlib.h>

namespace AudioKit
{
namespace
{
// Runs the encoder's header stage for each setting without encoding any audio. A setting the
// encoder refuses is left out, so the table can be shorter than the settings list.
std::vector<VorbisSetup> BuildVorbisSetups()
{
    std::vector<VorbisSetup> table;
    for (const VorbisEncoderSetting& setting : GetVorbisEncoderSettings())
    {
        vorbis_info info;
        vorbis_info_init(&info);
        if (vorbis_encode_init_vbr(&info, setting.channels, setting.frequency, setting.quality) != 0)
        {
            vorbis_info_clear(&info);
            continue;
        }
        vorbis_comment comment;
        vorbis_comment_init(&comment);
        vorbis_dsp_state dsp;
        vorbis_analysis_init(&dsp, &info);
        ogg_packet identification, commentPacket, setup;
        vorbis_analysis_headerout(&dsp, &comment, &identification, &commentPacket, &setup);
        VorbisSetup entry;
        // The packets point into memory that belongs to the encoder state, so they are copied
        // before vorbis_dsp_clear frees it.
        entry.identification.assign(identification.packet, identification.packet + identification.bytes);
        entry.setup.assign(setup.packet, setup.packet + setup.bytes);
        entry.crc = VorbisSetupCRC(entry.setup.data(), entry.setup.size());
        table.push_back(std::move(entry));
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    return table;
}
} // namespace

const std::vector<VorbisEncoderSetting>& GetVorbisEncoderSettings()
{
    static const std::vector<VorbisEncoderSetting> settings = {
        {1, 22050, 0.4f}, {2, 22050, 0.4f}, {1, 44100, 0.4f}, {2, 44100, 0.4f}, {1, 48000, 0.4f}, {2, 48000, 0.4f},
    };
    return settings;
}

const VorbisSetup* FindVorbisSetup(uint32_t crc)
{
    static std::once_flag once;
    static std::vector<VorbisSetup> table;
    // Concurrent first callers wait until the one build is done. The table is not changed
    // afterwards, so returned pointers stay valid.
    std::call_once(once, [] { table = BuildVorbisSetups(); });
    for (const VorbisSetup& entry : table)
        if (entry.crc == crc)
            return &entry;
    return nullptr;
}

uint32_t VorbisSetupCRC(const uint8_t* packet, size_t size)
{
    return uint32_t(crc32(0, packet, uInt(size)));
}

// Bytes left at zero are the version and the three bitrate fields. The rate is written lowest byte
// first: 44100 becomes 44 AC 00 00.
std::vector<uint8_t> MakeVorbisIdentification(int channels, uint32_t frequency)
{
    std::vector<uint8_t> packet(30, 0);
    packet[0] = 1;
    const char* name = "vorbis";
    for (int i = 0; i < 6; ++i)
        packet[1 + i] = uint8_t(name[i]);
    packet[11] = uint8_t(channels);
    for (int i = 0; i < 4; ++i)
        packet[12 + i] = uint8_t(frequency >> (8 * i));
    // Each half of the byte holds a power of two, giving 0xB8 here.
    packet[28] = uint8_t(8 | (11 << 4)); // block sizes 2^8 and 2^11
    packet[29] = 1;
    return packet;
}
} // namespace AudioKit
