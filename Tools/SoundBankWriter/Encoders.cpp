// The sample encoders of the bank writer: IMA ADPCM with the kit's block encoder, Vorbis packets (each behind
// its 16-bit length) from libvorbisenc with a setup of the kit's built-in table, MPEG frames from LAME.
#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include "Platform/AudioKit/Bank/VorbisSetups.h"
#include "Platform/AudioKit/Decoders/AdpcmDecoder.h"
#include "Tools/SoundBankWriter/SoundBankWriter.h"

namespace SoundBankWriter
{
// The frame count is the number of values divided by the channels, so 6 values in 2 channels make
// 3 frames. The channel count must not be zero, and a trailing partial frame is not counted.
EncodedSample EncodeImaAdpcm(const std::vector<int16_t>& interleaved, int channels, uint32_t frequency)
{
    EncodedSample sample;
    sample.frequency = frequency;
    sample.channels = channels;
    sample.lengthFrames = interleaved.size() / size_t(channels);
    sample.data = AudioKit::EncodeAdpcm(interleaved.data(), size_t(sample.lengthFrames), channels);
    return sample;
}

// Feeds the PCM to libvorbis in chunks and collects packets until the stream has been ended and
// drained. It also returns false when a packet does not fit its length field; by then the output
// has been reset and may hold part of the data.
bool EncodeVorbis(const std::vector<int16_t>& interleaved, int channels, uint32_t frequency, float quality, EncodedSample& out)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, long(frequency), quality) != 0)
    {
        // The info structure was initialised before the refusal, so it is cleared on this path
        // too.
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_packet identification, commentPacket, setup;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &commentPacket, &setup);
    out = EncodedSample();
    out.frequency = frequency;
    out.channels = channels;
    out.lengthFrames = interleaved.size() / size_t(channels);
    // The packet's memory belongs to the encoder state, so the checksum is taken before that state
    // is cleared.
    out.vorbisSetupCRC = AudioKit::VorbisSetupCRC(setup.packet, size_t(setup.bytes));
    // With an unknown setup the loop below is skipped: the bank names a setup by its checksum
    // alone, so packets made with another one could not be decoded from it.
    bool ok = AudioKit::FindVorbisSetup(out.vorbisSetupCRC) != nullptr;

    const size_t frames = size_t(out.lengthFrames);
    size_t at = 0;
    bool ended = false;
    while (ok && !ended)
    {
        // 2500 frames go in as 1024, 1024 and 452; the next pass finds 0 left and ends the stream.
        // Empty input goes straight to that last pass.
        const size_t chunk = frames - at < 1024 ? frames - at : 1024;
        if (chunk == 0)
        {
            // A count of zero tells libvorbis that the input is over, which lets the drain below
            // bring out the blocks it still held back.
            vorbis_analysis_wrote(&dsp, 0);
            ended = true;
        }
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, int(chunk));
            for (size_t i = 0; i < chunk; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = float(interleaved[(at + i) * size_t(channels) + size_t(c)]) / 32768.0f;
            vorbis_analysis_wrote(&dsp, int(chunk));
            at += chunk;
        }
        // One chunk may complete no block or several, so blocks are drained until none is ready.
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            // No packet is taken here because the block goes through the bitrate manager, which
            // hands out the finished packets.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
            {
                // The length is stored in 16 bits, so only 1 to 65535 bytes can be written. A
                // packet outside that range fails the encode, but the remaining packets of this
                // chunk are still drained.
                if (packet.bytes <= 0 || packet.bytes > 0xFFFF)
                {
                    ok = false;
                    continue;
                }
                // Low byte first: a packet of 300 bytes is preceded by 0x2C, 0x01.
                out.data.push_back(uint8_t(packet.bytes));
                out.data.push_back(uint8_t(packet.bytes >> 8));
                out.data.insert(out.data.end(), packet.packet, packet.packet + packet.bytes);
            }
        }
    }
    // Torn down in reverse order of set-up, since the block refers to the state and the state to
    // the info.
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return ok;
}

// Encodes all input in one call, then flushes what LAME still holds. Refused settings leave the
// output untouched; a failure during encoding comes after it has been reset.
bool EncodeMpeg(const std::vector<int16_t>& interleaved, int channels, uint32_t frequency, int kbps, EncodedSample& out)
{
    if (channels != 1 && channels != 2)
        return false;
    lame_global_flags* lame = lame_init();
    if (lame == nullptr)
        return false;
    // Equal input and output rates keep LAME from choosing a different rate and resampling.
    lame_set_in_samplerate(lame, int(frequency));
    lame_set_out_samplerate(lame, int(frequency));
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, kbps);
    lame_set_quality(lame, 5);
    // Without this LAME would reserve a first frame for its information tag, and the data would
    // not begin with sound.
    lame_set_bWriteVbrTag(lame, 0);
    if (lame_init_params(lame) < 0)
    {
        lame_close(lame);
        return false;
    }
    out = EncodedSample();
    out.frequency = frequency;
    out.channels = channels;
    const size_t frames = interleaved.size() / size_t(channels);
    // One and a quarter bytes per frame plus 7200 is LAME's worst case for an encode call; the
    // rest is extra room.
    std::vector<unsigned char> buffer(frames * 5 / 4 + 7200 + 16384);
    // A writable copy, needed because the interleaved call takes a non-const pointer. Despite its
    // name it holds stereo input as well.
    std::vector<int16_t> mono(interleaved);
    // For one channel the same samples are passed as left and right. A negative result is an error
    // code, not a size.
    int written = channels == 2 ? lame_encode_buffer_interleaved(lame, mono.data(), int(frames), buffer.data(), int(buffer.size()))
                                : lame_encode_buffer(lame, mono.data(), mono.data(), int(frames), buffer.data(), int(buffer.size()));
    bool ok = written >= 0;
    if (ok)
    {
        out.data.assign(buffer.begin(), buffer.begin() + written);
        // The flush writes from the start of the same buffer, so the earlier bytes must already
        // have been copied out.
        written = lame_encode_flush(lame, buffer.data(), int(buffer.size()));
        ok = written >= 0;
        if (ok)
            out.data.insert(out.data.end(), buffer.begin(), buffer.begin() + written);
    }
    out.lengthFrames = uint64_t(lame_get_frameNum(lame)) * 1152;
    lame_close(lame);
    return ok;
}
} // namespace SoundBankWriter
