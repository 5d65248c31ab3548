// Helpers of the kit's tests: synthesized signals, a bank in memory, a system on the pulled WAV output.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "Platform/AudioKit/System.h"
#include "Tools/SoundBankWriter/SoundBankWriter.h"

namespace KitTest
{
inline std::vector<int16_t> Sine(size_t frames, int channels, double frequency, double rate, double amplitude = 0.5)
{
    std::vector<int16_t> out(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[i * size_t(channels) + size_t(c)] =
                int16_t(std::lrint(32767.0 * amplitude * std::sin(2.0 * M_PI * frequency * double(i) / rate + c)));
    return out;
}

inline std::vector<int16_t> Constant(size_t frames, int16_t value)
{
    return std::vector<int16_t>(frames, value);
}

/// A system on the WAV writer without a file: each update mixes rate ÷ frame rate samples.
inline AudioKit::System* PulledSystem(int rate = 48000, int framesPerSecond = 60, int realVoices = 32, int virtualVoices = 512)
{
    AudioKit::System* system = nullptr;
    AudioKit::System_Create(&system);
    system->setOutput(AudioKit::AUDIOKIT_OUTPUTTYPE_WAVWRITER);
    system->setOutputFrameRate(framesPerSecond);
    system->setSoftwareFormat(rate, AudioKit::AUDIOKIT_SOUND_FORMAT_PCMFLOAT, 0, 8, 1);
    system->setSoftwareChannels(realVoices);
    system->init(virtualVoices, 0, nullptr);
    return system;
}

/// A sound from bank bytes held by the caller.
inline AudioKit::RESULT SoundFromMemory(AudioKit::System& system, const std::vector<uint8_t>& bank, AudioKit::MODE mode,
                                        AudioKit::Sound** sound)
{
    AudioKit::CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = unsigned(bank.size());
    return system.createSound(reinterpret_cast<const char*>(bank.data()), mode | AudioKit::AUDIOKIT_OPENMEMORY, &info, sound);
}

inline uint64_t Clock(AudioKit::System& system)
{
    unsigned hi = 0, lo = 0;
    system.getDSPClock(&hi, &lo);
    return uint64_t(hi) << 32 | lo;
}

/// The signal-to-noise ratio (dB) of `decoded` against `reference`, at the best lag within `maxLag` frames.
inline double SignalToNoise(const std::vector<float>& decoded, const std::vector<int16_t>& reference, int channels, size_t maxLag)
{
    double best = -1e9;
    const size_t frames = reference.size() / size_t(channels);
    for (size_t lag = 0; lag <= maxLag; ++lag)
    {
        double signal = 0, noise = 0;
        for (size_t i = 0; i + lag < decoded.size() / size_t(channels) && i < frames; ++i)
            for (int c = 0; c < channels; ++c)
            {
                const double r = reference[i * size_t(channels) + size_t(c)] / 32768.0;
                const double d = decoded[(i + lag) * size_t(channels) + size_t(c)];
                signal += r * r;
                noise += (r - d) * (r - d);
            }
        if (signal > 0 && noise > 0)
            best = std::max(best, 10.0 * std::log10(signal / noise));
        else if (signal > 0)
            best = 200.0;
    }
    return best;
}
} // namespace KitTest
