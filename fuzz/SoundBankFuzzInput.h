// One input of the sound bank target and sweep: read as a bank in each opening mode, then every sample
// decoded to its end (at most a bounded number of frames).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/AudioKit/Bank/Bank.h"
#include "Platform/AudioKit/Bank/VorbisSetups.h"
#include "Platform/AudioKit/Decoders/Decoder.h"

inline void RunSoundBankInput(const uint8_t* data, size_t size)
{
    // A copy of the input's own size, so that the sanitizer sees any read past it.
    std::vector<uint8_t> bytes(data, data + size);
    const AudioKit::MODE modes[] = {AudioKit::AUDIOKIT_CREATESAMPLE, AudioKit::AUDIOKIT_CREATESTREAM | AudioKit::AUDIOKIT_SOFTWARE,
                                    AudioKit::AUDIOKIT_CREATECOMPRESSEDSAMPLE | AudioKit::AUDIOKIT_LOWMEM};
    for (AudioKit::MODE mode : modes)
    {
        AudioKit::Bank bank;
        if (AudioKit::ReadBank(bytes.data(), bytes.size(), mode, bank) != AudioKit::AUDIOKIT_OK)
            continue;
        for (const AudioKit::BankSample& sample : bank.samples)
        {
            AudioKit::DecoderSource source;
            source.codec = bank.codec;
            // The source only points into bytes, which must outlive the decoder. The offset and
            // size are used as ReadBank gave them, with no further check here.
            source.data = bytes.data() + sample.dataOffset;
            source.size = size_t(sample.dataSize);
            source.channels = sample.channels;
            source.frequency = sample.frequency;
            source.lengthFrames = sample.lengthFrames;
            // Declared outside the branch below so that the packet made there is still alive while
            // the decoder uses it.
            std::vector<uint8_t> identification;
            // A sample with its own setup in the bank needs only an identification packet, made
            // from its channels and rate. Otherwise both packets come from the known setup its CRC
            // names, and with neither the fields stay as they were and CreateDecoder decides.
            if (sample.vorbisSetupSize != 0)
            {
                identification = AudioKit::MakeVorbisIdentification(sample.channels, sample.frequency);
                source.setup = bytes.data() + sample.vorbisSetupOffset;
                source.setupSize = sample.vorbisSetupSize;
                source.identification = identification.data();
                source.identificationSize = identification.size();
            }
            else if (const AudioKit::VorbisSetup* known = AudioKit::FindVorbisSetup(sample.vorbisSetupCRC))
            {
                source.identification = known->identification.data();
                source.identificationSize = known->identification.size();
                source.setup = known->setup.data();
                source.setupSize = known->setup.size();
            }
            auto decoder = AudioKit::CreateDecoder(source);
            if (decoder == nullptr)
                continue;
            // Room for 4096 frames of every channel, so 8192 floats for a stereo sample.
            std::vector<float> out(size_t(4096) * size_t(sample.channels));
            size_t frames = 0;
            // Full reads reach this bound after 256 rounds (256 * 4096 = 1048576), so a sample
            // that keeps giving frames cannot hold up the run.
            while (frames < (1u << 20))
            {
                const unsigned got = decoder->Read(out.data(), 4096);
                if (got == 0)
                    break;
                frames += got;
            }
            // Seeks back from wherever the loop stopped, so 300 frames give a seek to 150, and
            // decodes a little from there.
            decoder->Seek(sample.lengthFrames / 2);
            decoder->Read(out.data(), 64);
        }
        // The first mode that reads the bank ends the loop; a later mode is tried only after the
        // earlier ones were refused.
        break;
    }
}
