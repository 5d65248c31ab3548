// Fuzz target: the kit's mixer over samples of any length, width, loop points, rates and positions: voices
// decoded at load and voices that decode as they play, heard and virtual, mixed in blocks of any length.
// The sanitizer sees every read of a sample's frames.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/AudioKit/System.h"
#include "Tools/SoundBankWriter/SoundBankWriter.h"

namespace
{
// Turns one input into a small playback session: the first bytes shape a synthetic sample and its
// sound mode, and the rest is read as operations on three voice slots. All reads go through one
// cursor that yields zeros once the data is used up, so no read can fail and More() is what ends
// the session. The kit system outlives the input, while the sound and channel group are made and
// released for each one.
struct Input
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool More() const { return at < size; }
    // Reads high byte first, for up to four bytes. With only 0x01 left, Bits(2) gives 0x0100 =
    // 256.
    uint32_t Bits(int bytes)
    {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | (at < size ? data[at++] : 0u);
        return value;
    }
    // Any bit pattern passes through unfiltered, so frequency, pitch and volume can be NaN,
    // infinite, negative or huge.
    float Float()
    {
        const uint32_t bits = Bits(4);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
};

AudioKit::System* SharedSystem()
{
    static AudioKit::System* system = [] {
        AudioKit::System* created = nullptr;
        AudioKit::System_Create(&created);
        created->setOutput(AudioKit::AUDIOKIT_OUTPUTTYPE_WAVWRITER);
        created->setSoftwareFormat(44100, AudioKit::AUDIOKIT_SOUND_FORMAT_PCMFLOAT, 0, 8, 1);
        // Fewer software channels (2) than voice slots (3), so with all three playing one has to
        // be virtual.
        created->setSoftwareChannels(2);
        created->init(4, 0, nullptr);
        return created;
    }();
    return system;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input{data, size};
    AudioKit::System& system = *SharedSystem();
    const int channels = 1 + int(input.Bits(1) % 3);
    // The leading 1 keeps the sample from being empty: 2999 gives 3000 frames, and 3000 wraps
    // round to 1.
    const size_t frames = 1 + input.Bits(2) % 3000;
    const uint32_t modeBits = input.Bits(1);
    std::vector<int16_t> samples(frames * size_t(channels));
    // A fixed ramp that wraps at 16 bits (i = 34 gives 33218, stored as -32318), so the sample's
    // contents use up no input.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(i * 977);
    const bool adpcm = (modeBits & 1) != 0;
    const SoundBankWriter::EncodedSample sample = adpcm ? SoundBankWriter::EncodeImaAdpcm(samples, channels, 44100)
                                                        : SoundBankWriter::EncodePcm16(samples, channels, 44100);
    const std::vector<uint8_t> bank = SoundBankWriter::WriteBank(adpcm ? AudioKit::kBankCodecIMAADPCM : AudioKit::kBankCodecPCM16, {sample});
    AudioKit::MODE mode = AudioKit::AUDIOKIT_OPENMEMORY | AudioKit::AUDIOKIT_2D;
    mode |= (modeBits & 2) != 0 ? AudioKit::AUDIOKIT_LOOP_NORMAL : AudioKit::AUDIOKIT_LOOP_OFF;
    // Bit 2 wins over bit 3. With modeBits 0x0D the bank is ADPCM, not looped, and streamed even
    // though bit 3 is set too.
    mode |= (modeBits & 4) != 0 ? AudioKit::AUDIOKIT_CREATESTREAM : (modeBits & 8) != 0 ? AudioKit::AUDIOKIT_CREATECOMPRESSEDSAMPLE
                                                                                           : AudioKit::AUDIOKIT_CREATESAMPLE;
    AudioKit::CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = unsigned(bank.size());
    AudioKit::Sound* sound = nullptr;
    if (system.createSound(reinterpret_cast<const char*>(bank.data()), mode, &info, &sound) != AudioKit::AUDIOKIT_OK)
        return 0;
    AudioKit::Sound* played = nullptr;
    // The bank holds one sample, so index 0 is the only subsound. Playback and loop points go to
    // it, while the release at the end goes to the parent sound.
    sound->getSubSound(0, &played);
    // Each point can be up to 65535 although the sample has at most 3000 frames, so points past
    // the end or in reverse order do occur.
    played->setLoopPoints(input.Bits(2), AudioKit::AUDIOKIT_TIMEUNIT_PCM, input.Bits(2), AudioKit::AUDIOKIT_TIMEUNIT_PCM);
    AudioKit::ChannelGroup* group = nullptr;
    system.createChannelGroup("fuzz", &group);
    AudioKit::Channel* voices[3] = {};
    std::vector<float> out;
    for (int op = 0; op < 64 && input.More(); ++op)
    {
        const uint32_t what = input.Bits(1);
        // One byte picks both slot and operation: 0x1A (26) gives slot 1 and 26 % 7 = 5, a
        // priority change.
        AudioKit::Channel*& voice = voices[(what >> 4) % 3];
        switch (what % 7)
        {
        case 0:
            if (voice == nullptr && system.playSound(AudioKit::AUDIOKIT_CHANNEL_FREE, played, false, &voice) == AudioKit::AUDIOKIT_OK)
                voice->setChannelGroup(group);
            break;
        case 1:
            if (voice != nullptr)
                voice->setFrequency(input.Float());
            break;
        case 2:
            if (voice != nullptr)
                voice->setPosition(input.Bits(2), (what & 8) != 0 ? AudioKit::AUDIOKIT_TIMEUNIT_MS : AudioKit::AUDIOKIT_TIMEUNIT_PCM);
            break;
        case 3:
            group->setPitch(input.Float());
            break;
        case 4:
            if (voice != nullptr)
                voice->setVolume(input.Float());
            break;
        case 5:
            if (voice != nullptr)
                voice->setPriority(int(input.Bits(1)));
            break;
        default:
        {
            // Blocks are 1 to 4096 frames, and the buffer holds two floats for each frame.
            const unsigned block = 1 + input.Bits(2) % 4096;
            out.resize(size_t(block) * 2);
            system.MixBlock(out.data(), block);
            system.update();
            // The update ends voices that came to their end: a pointer of an ended one is let go.
            for (AudioKit::Channel*& v : voices)
            {
                // Mixing moves every voice on, so all slots are checked, not just the chosen one.
                // The result code decides, not the playing flag, and a cleared slot can be played
                // again by case 0.
                bool playing = false;
                if (v != nullptr && v->isPlaying(&playing) != AudioKit::AUDIOKIT_OK)
                    v = nullptr;
            }
            break;
        }
        }
    }
    // The system is kept for the next input, so this input's sound and group have to be released
    // here.
    sound->release();
    group->release();
    return 0;
}
