// AudioMixerFaderMeter: the record a group's fader units share with the mixer runtime (target and current gain,
// meter coefficients, the suspend detector and its hold counter, per-channel meters), 64 four-byte words, and
// the fader process that ramps the gain, meters the output and feeds the detector on the kit's mixer thread.
// The words both threads touch are atomics (the main thread writes the target gain and flags, reads the
// detector and hold counter).
#pragma once

#include <atomic>
#include <cstdint>

struct AudioMixerFaderMeter
{
    /// Flag bits.
    static constexpr int32_t kApplyGain = 1 << 0;
    static constexpr int32_t kMeters = 1 << 1;
    static constexpr int32_t kSuspendDetector = 1 << 2;
    static constexpr int kMeteredChannels = 8;

    struct ChannelMeter
    {
        float peak;
        float peakHold;
        float meanSquare;
        float meanSquareHold;
        float peakHoldCounter;
        float meanSquareHoldCounter;
    };

    std::atomic<float> targetGain{0.0f};
    float currentGain = 0.0f;
    float meanSquareCoefficient = 0.0f;
    float peakRelease = 0.0f;
    float holdDecay = 0.0f;
    std::atomic<float> detectorLevel{0.0f};
    int32_t holdLength = 0;
    std::atomic<int32_t> flags{0};
    /// Frames before the detector may suspend the mixer; -1 while suspended.
    std::atomic<int32_t> suspendHold{0};
    ChannelMeter channels[kMeteredChannels]{};
    float largestPeak = 0.0f;
    float largestPeakHold = 0.0f;
    float largestMeanSquare = 0.0f;
    float largestMeanSquareHold = 0.0f;
    uint32_t unused[3]{};
};
static_assert(sizeof(AudioMixerFaderMeter) == 256, "64 words");
static_assert(std::atomic<float>::is_always_lock_free && std::atomic<int32_t>::is_always_lock_free);

/// The meter coefficients for the output rate: mean square 99% of the way in 0.3 s, peaks releasing 90% in
/// 1.7 s, holds of two seconds decaying by half a decibel a second.
void InitFaderMeter(AudioMixerFaderMeter& record, int sampleRate);

/// The fader's block: `frames` frames of `channels` interleaved samples from `in` to `out`.
void ProcessFaderMeter(AudioMixerFaderMeter& record, const float* in, float* out, unsigned frames, int channels);
