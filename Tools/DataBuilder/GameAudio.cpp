// The game's sounds: synthesized in code, encoded with the sound bank writer, stored as one resource file.
#include "Tools/DataBuilder/GameAudio.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "Platform/AudioKit/Bank/Bank.h"
#include "Runtime/Audio/Core/Clip/AudioClip.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"
#include "Tools/SoundBankWriter/SoundBankWriter.h"

namespace
{
constexpr double kTwoPi = 6.283185307179586;

// Clamps before scaling, so a value past full scale flattens instead of wrapping round in 16 bits:
// 1.5 gives 32767 and -1.5 gives -32767.
int16_t ToSample(double value)
{
    value = value > 1.0 ? 1.0 : value < -1.0 ? -1.0 : value;
    return int16_t(std::lrint(value * 32767.0));
}

/// A square wave sweeping from 300 to 900 Hz over 0.2 s, fading out.
std::vector<int16_t> JumpSweep(uint32_t rate)
{
    const size_t frames = size_t(rate / 5);
    std::vector<int16_t> out(frames);
    double phase = 0.0;
    for (size_t i = 0; i < frames; ++i)
    {
        const double t = double(i) / double(frames);
        // The phase counts cycles and grows by the current frequency over the rate, so the wave
        // stays continuous while the pitch moves; halfway, at t = 0.5, the step is 600 / 44100 of
        // a cycle.
        phase += (300.0 + 600.0 * t) / double(rate);
        out[i] = ToSample(0.35 * (std::fmod(phase, 1.0) < 0.5 ? 1.0 : -1.0) * (1.0 - t));
    }
    return out;
}

/// Two sine tones (988 Hz, then 1319 Hz), each ringing down.
std::vector<int16_t> CoinChime(uint32_t rate)
{
    // Multiplied before the division to stay in whole frames: 44100 * 2 / 5 is 17640 frames, or
    // 0.4 s.
    const size_t frames = size_t(rate) * 2 / 5;
    std::vector<int16_t> out(frames);
    for (size_t i = 0; i < frames; ++i)
    {
        const double t = double(i) / double(rate);
        const bool second = t >= 0.08;
        // Time since the current tone began, used for the decay alone. The first tone has fallen
        // to exp(-0.96), about 0.38, when the second starts again at full level at 0.08 s (frame
        // 3528).
        const double local = second ? t - 0.08 : t;
        const double frequency = second ? 1318.5 : 987.8;
        out[i] = ToSample(0.4 * std::sin(kTwoPi * frequency * t) * std::exp(-local * 12.0));
    }
    return out;
}

/// A 4 s loop of two chords (C major, then A minor), stereo.
std::vector<int16_t> MusicLoop(uint32_t rate)
{
    const size_t frames = size_t(rate) * 4;
    std::vector<int16_t> out(frames * 2);
    const double chords[2][3] = {{261.63, 329.63, 392.0}, {220.0, 261.63, 329.63}};
    for (size_t i = 0; i < frames; ++i)
    {
        const double t = double(i) / double(rate);
        const double* chord = chords[t < 2.0 ? 0 : 1];
        const double local = std::fmod(t, 2.0);
        // Ramps of 0.05 s at both ends of each 2 s chord bring the level to zero at the chord
        // change and at the loop's seam, where a jump would click. At local = 0.025 the envelope
        // is 0.5.
        const double envelope = std::min(1.0, local * 20.0) * std::min(1.0, (2.0 - local) * 20.0);
        double v = 0.0;
        for (int n = 0; n < 3; ++n)
            v += std::sin(kTwoPi * chord[n] * t);
        // Three sines sum to at most 3, so the left channel peaks at no more than 0.36 and the
        // right, at nine tenths of it, at 0.324; neither reaches the clamp.
        out[2 * i] = ToSample(0.12 * v * envelope);
        out[2 * i + 1] = ToSample(0.12 * v * envelope * 0.9);
    }
    return out;
}

/// 0.3 s of noise from a fixed generator, decaying, through a one-pole low-pass.
std::vector<int16_t> ThudNoise(uint32_t rate)
{
    const size_t frames = size_t(rate) * 3 / 10;
    std::vector<int16_t> out(frames);
    // The seed must not be zero, since the shifts and XORs below would then give zero for ever. A
    // fixed seed keeps the noise the same on every run.
    uint32_t state = 0x2545F491u;
    double low = 0.0;
    for (size_t i = 0; i < frames; ++i)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state to the range from -1 up to just below 1; a state of 2147483648
        // gives 0.
        const double noise = double(state) / 2147483648.0 - 1.0;
        // Moves 8% of the way to the new noise value on each frame. This takes away much of the
        // level, hence the gain of 1.6 below, with ToSample clamping any peak beyond full scale.
        low += 0.08 * (noise - low);
        out[i] = ToSample(1.6 * low * std::exp(-double(i) / double(rate) * 14.0));
    }
    return out;
}
} // namespace

// First describes and synthesizes the four sounds, then encodes each by its codec. Fields not set
// here keep the defaults of GameSound, so all but the music are mono, and all play at 44100 Hz,
// the rate passed to the synthesis; the two rates must agree or pitch and length would change.
std::vector<GameSound> MakeGameSounds()
{
    std::vector<GameSound> sounds(4);
    sounds[0].name = "Jump";
    sounds[0].codec = AudioKit::kBankCodecPCM16;
    sounds[0].loadType = 0;
    sounds[0].samples = JumpSweep(44100);
    sounds[1].name = "Coin";
    sounds[1].codec = AudioKit::kBankCodecIMAADPCM;
    sounds[1].loadType = 1;
    sounds[1].compressionFormat = 7;
    sounds[1].samples = CoinChime(44100);
    sounds[2].name = "Music";
    sounds[2].codec = AudioKit::kBankCodecVorbis;
    sounds[2].loadType = 2;
    sounds[2].compressionFormat = 1;
    sounds[2].channels = 2;
    sounds[2].samples = MusicLoop(44100);
    sounds[3].name = "Thud";
    sounds[3].codec = AudioKit::kBankCodecMPEG;
    sounds[3].loadType = 1;
    sounds[3].compressionFormat = 2;
    sounds[3].samples = ThudNoise(44100);
    for (GameSound& sound : sounds)
    {
        SoundBankWriter::EncodedSample sample;
        bool encoded = true;
        // The PCM and ADPCM encoders return their sample, while the Vorbis and MPEG ones fill it
        // in and report success, so only those two can clear the flag.
        if (sound.codec == AudioKit::kBankCodecPCM16)
            sample = SoundBankWriter::EncodePcm16(sound.samples, sound.channels, sound.frequency);
        else if (sound.codec == AudioKit::kBankCodecIMAADPCM)
            sample = SoundBankWriter::EncodeImaAdpcm(sound.samples, sound.channels, sound.frequency);
        else if (sound.codec == AudioKit::kBankCodecVorbis)
            encoded = SoundBankWriter::EncodeVorbis(sound.samples, sound.channels, sound.frequency, 0.4f, sample);
        else
            encoded = SoundBankWriter::EncodeMpeg(sound.samples, sound.channels, sound.frequency, 96, sample);
        sample.name = sound.name;
        if (sound.name == "Music")
        {
            sample.hasLoop = true;
            sample.loopStart = 0;
            // The loop's end is the index of its last frame, not a count: with 176400 frames it is
            // 176399.
            sample.loopEnd = uint32_t(sample.lengthFrames - 1);
        }
        // A failed encoding leaves the bank empty, which the GameAudioClips constructor takes as
        // the sign of failure.
        if (encoded)
            sound.bank = SoundBankWriter::WriteBank(sound.codec, {sample});
    }
    return sounds;
}

// Appends the banks to one buffer and makes a clip for each that records where its bank lies. A
// sound without a bank or a clip is skipped and clears m_Valid, so the clips line up with the
// sounds only while IsValid() is true.
GameAudioClips::GameAudioClips(const std::vector<GameSound>& sounds, const std::string& resourceFile) : m_ResourceFile(resourceFile)
{
    for (const GameSound& sound : sounds)
    {
        if (sound.bank.empty())
        {
            m_Valid = false;
            continue;
        }
        // Pads so that each bank starts at a multiple of 16: after a first bank of 100 bytes the
        // next one starts at 112.
        while (m_Resource.size() % 16 != 0)
            m_Resource.push_back(0);
        auto* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (clip == nullptr)
        {
            m_Valid = false;
            continue;
        }
        clip->Reset();
        clip->SetName(sound.name.c_str());
        clip->m_Frequency = int32_t(sound.frequency);
        clip->m_Channels = sound.channels;
        clip->m_BitsPerSample = 16;
        // The samples are interleaved, so they are divided by the channels to get frames: the
        // music's 352800 samples make 176400 frames, or 4 s.
        clip->m_Length = float(sound.samples.size() / size_t(sound.channels)) / float(sound.frequency);
        clip->m_LoadType = sound.loadType;
        clip->m_CompressionFormat = sound.compressionFormat;
        clip->m_SubsoundIndex = 0;
        clip->m_Resource.m_Source = resourceFile.c_str();
        // Taken after the padding and before the bank is appended, while the buffer's size is
        // still the bank's start.
        clip->m_Resource.m_Offset = m_Resource.size();
        clip->m_Resource.m_Size = sound.bank.size();
        m_Resource.insert(m_Resource.end(), sound.bank.begin(), sound.bank.end());
        m_Clips.push_back(clip);
    }
}

// The clips belong to this object, so pointers from Find must not outlive it.
GameAudioClips::~GameAudioClips()
{
    for (AudioClip* clip : m_Clips)
        Object::DeleteObject(clip);
}

int64_t GameAudioClips::AddClips(SerializedFileWriter& assets, int64_t firstPathID) const
{
    for (AudioClip* clip : m_Clips)
        assets.AddObject(firstPathID++, *clip);
    return firstPathID;
}

// Walks the clips in the same order as AddClips, so the same first path ID gives each clip the ID
// it was stored under. From 10, four clips take 10 to 13.
void GameAudioClips::ReferToClips(SerializedFileWriter& scene, int32_t fileID, int64_t firstPathID) const
{
    for (AudioClip* clip : m_Clips)
        scene.MapInstanceID(clip->GetInstanceID(), fileID, firstPathID++);
}

// Compares the text, with case, and needs a non-null name.
AudioClip* GameAudioClips::Find(const char* name) const
{
    for (AudioClip* clip : m_Clips)
        if (clip->GetName() == std::string_view(name))
            return clip;
    return nullptr;
}

bool GameAudioClips::WriteResourceFile(const std::string& dataFolder) const
{
    std::FILE* file = std::fopen((dataFolder + "/" + m_ResourceFile).c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(m_Resource.data(), 1, m_Resource.size(), file) == m_Resource.size();
    // The close comes first so that the file is closed even after a short write. Its result counts
    // too, since buffered bytes may fail only when they are flushed.
    return std::fclose(file) == 0 && written;
}
