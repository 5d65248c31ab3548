/*
 * Runs a group's fader on one block in three stages chosen by flag bits: gain, meters, suspend
 * detector. The later stages read the output buffer, so they see the signal after the gain.
 * Coefficients are counted per frame and come from InitFaderMeter, which has to run before the
 * first metered block.
 */
#include "Runtime/Audio/Core/Mixer/AudioMixerFaderMeter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Audio/Core/Mixer/AudioMixerMath.h"

void InitFaderMeter(AudioMixerFaderMeter& record, int sampleRate)
{
    const float rate = float(sampleRate);
    record.meanSquareCoefficient = SmoothingCoefficient(0.99f, 0.3f * rate);
    // The coefficient is turned round into a factor per frame: a peak falls to about a tenth in
    // 1.7 s, or 81600 frames at 48000 Hz.
    record.peakRelease = 1.0f - SmoothingCoefficient(0.9f, 1.7f * rate);
    // A rate of zero leaves holds undecayed instead of dividing by it.
    record.holdDecay = rate > 0.0f ? FastPowerOfTen(-0.5f / rate) : 1.0f;
    record.holdLength = int32_t(2.0f * rate);
}

namespace
{
/// A hold value following its meter: taken up when exceeded, decaying once its counter ran out.
void FollowHold(float meter, float& hold, float& counter, const AudioMixerFaderMeter& record)
{
    if (meter > hold)
    {
        hold = meter;
        counter = float(record.holdLength);
    }
    else if (counter > 0.0f)
        counter -= 1.0f;
    else
        hold = hold * record.holdDecay + 1e-16f;
}
} // namespace

void ProcessFaderMeter(AudioMixerFaderMeter& record, const float* in, float* out, unsigned frames, int channels)
{
    if (channels <= 0 || frames == 0)
        return;
    const size_t samples = size_t(frames) * size_t(channels);
    // Flags and target are read once, so a change by the main thread takes effect at the next
    // block, not within this one.
    const int32_t flags = record.flags.load(std::memory_order_relaxed);
    const float target = record.targetGain.load(std::memory_order_relaxed);
    if ((flags & AudioMixerFaderMeter::kApplyGain) != 0 && std::abs(target - 1.0f) >= 0.001f)
    {
        float gain = record.currentGain;
        // Steps per frame, so all channels of a frame share one gain. From 0 to 0.5 over 256
        // frames the first frame plays at 0 and the next block starts at 0.5.
        const float step = (target - gain) / float(frames);
        for (unsigned frame = 0; frame < frames; ++frame)
        {
            for (int c = 0; c < channels; ++c)
            {
                const size_t at = size_t(frame) * size_t(channels) + size_t(c);
                out[at] = in[at] * gain;
            }
            gain += step;
        }
        // The ramp ends on the target.
        record.currentGain = target;
    }
    else if (out != in)
        std::memcpy(out, in, samples * sizeof(float));

    if ((flags & AudioMixerFaderMeter::kMeters) != 0)
    {
        // Channels past the eighth are played and reach the suspend detector, but have no meter.
        const int metered = std::min(channels, AudioMixerFaderMeter::kMeteredChannels);
        for (unsigned frame = 0; frame < frames; ++frame)
        {
            float peak = 0.0f, peakHold = 0.0f, meanSquare = 0.0f, meanSquareHold = 0.0f;
            for (int c = 0; c < metered; ++c)
            {
                AudioMixerFaderMeter::ChannelMeter& meter = record.channels[c];
                const float x = out[size_t(frame) * size_t(channels) + size_t(c)];
                meter.meanSquare += (x * x - meter.meanSquare) * record.meanSquareCoefficient + 1e-16f;
                // Peaks rise at once and fall by the release factor, while the mean square moves
                // gradually both ways.
                meter.peak = std::abs(x) >= meter.peak ? std::abs(x) : meter.peak * record.peakRelease + 1e-16f;
                FollowHold(meter.peak, meter.peakHold, meter.peakHoldCounter, record);
                FollowHold(meter.meanSquare, meter.meanSquareHold, meter.meanSquareHoldCounter, record);
                peak = std::max(peak, meter.peak);
                peakHold = std::max(peakHold, meter.peakHold);
                meanSquare = std::max(meanSquare, meter.meanSquare);
                meanSquareHold = std::max(meanSquareHold, meter.meanSquareHold);
            }
            // Overwritten each frame, so after the block these hold the loudest channel's values
            // at the last frame, not the block's maximum.
            record.largestPeak = peak;
            record.largestPeakHold = peakHold;
            record.largestMeanSquare = meanSquare;
            record.largestMeanSquareHold = meanSquareHold;
        }
    }

    if ((flags & AudioMixerFaderMeter::kSuspendDetector) != 0)
    {
        float level = record.detectorLevel.load(std::memory_order_relaxed);
        for (unsigned frame = 0; frame < frames; ++frame)
        {
            float loudest = 0.0f;
            for (int c = 0; c < channels; ++c)
                loudest = std::max(loudest, std::abs(out[size_t(frame) * size_t(channels) + size_t(c)]));
            // Follows the power of the loudest channel: a steady 0.1 settles near 0.01.
            level += (loudest * loudest - level) * record.meanSquareCoefficient + 1e-16f;
        }
        record.detectorLevel.store(level, std::memory_order_relaxed);
        const int32_t hold = record.suspendHold.load(std::memory_order_relaxed);
        // Skips -1, so a suspended mixer's mark is not counted down.
        if (hold > 0)
        {
            // Stops at 0 because -1 has its own meaning: 1000 left and a block of 1024 frames
            // gives 0.
            const int32_t left = hold > int32_t(frames) ? hold - int32_t(frames) : 0;
            // A wake or a suspension meanwhile wins over this decrement.
            int32_t expected = hold;
            record.suspendHold.compare_exchange_strong(expected, left, std::memory_order_relaxed);
        }
    }
}
