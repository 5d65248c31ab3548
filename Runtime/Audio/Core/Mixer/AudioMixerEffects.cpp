/*
 * Implements the mixer's built-in effects as callbacks and hands them out in definitions built per
 * kind. Each callback finds its state in effectData: the duck creates and frees its own, while
 * send and fader use a record put there from outside. Send adds its input to a side-chain buffer,
 * which receive mixes into its signal and the duck can use to drive its level detector. Blocks are
 * interleaved, and values that must run on from one block to the next are kept in the effect's
 * record.
 */
#include "Runtime/Audio/Core/Mixer/AudioMixerEffects.h"

#include <cmath>
#include <cstring>

#include "Runtime/Audio/Core/Mixer/AudioMixerEffectMemory.h"
#include "Runtime/Audio/Core/Mixer/AudioMixerFaderMeter.h"
#include "Runtime/Core/Allocator/Memory.h"

namespace
{
// The values index both the parameter table and the state's parameter array, so their order must
// stay that of the entries in DuckParameters.
enum DuckParameter
{
    kThreshold,
    kRatio,
    kAttackTime,
    kReleaseTime,
    kMakeUpGain,
    kKnee,
    kSidechainMix,
};

AudioEffectParameterDefinition DuckParameterEntry(const char* name, const char* unit, float min, float max,
                                                   float defaultValue, float scale, float exponent,
                                                   const char* description)
{
    AudioEffectParameterDefinition entry{};
    // Copying one byte less than the field into a zeroed entry keeps the text terminated even when
    // it is cut.
    std::strncpy(entry.name, name, sizeof(entry.name) - 1);
    std::strncpy(entry.unit, unit, sizeof(entry.unit) - 1);
    entry.description = description;
    entry.min = min;
    entry.max = max;
    entry.defaultValue = defaultValue;
    entry.displayScale = scale;
    entry.displayExponent = exponent;
    return entry;
}

AudioEffectParameterDefinition* DuckParameters()
{
    // Static because the definition keeps only a pointer to the table, which must outlive the call
    // that made it.
    static AudioEffectParameterDefinition parameters[kDuckVolumeParameterCount] = {
        DuckParameterEntry("Threshold", "dB", -80.0f, 0.0f, -10.0f, 1.0f, 1.0f,
                           "Sidechain threshold above which ducking is applied"),
        DuckParameterEntry("Ratio", "%", 0.2f, 10.0f, 2.0f, 1.0f, 1.0f, "Ducking ratio"),
        DuckParameterEntry("Attack Time", "s", 0.0f, 10.0f, 0.1f, 1.0f, 3.0f, "Attack time for sidechain level detector"),
        DuckParameterEntry("Release Time", "s", 0.0f, 10.0f, 0.3f, 1.0f, 3.0f, "Release time for sidechain level detector"),
        DuckParameterEntry("Make-up Gain", "dB", -80.0f, 40.0f, 0.0f, 1.0f, 1.0f, "Make-up gain"),
        DuckParameterEntry("Knee", "dB", 0.0f, 50.0f, 10.0f, 1.0f, 1.0f, "Sharpness of compression curve knee"),
        DuckParameterEntry("Sidechain Mix", "%", 0.0f, 1.0f, 1.0f, 100.0f, 1.0f,
                           "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain "
                           "signal."),
    };
    return parameters;
}

int32_t DuckCreate(AudioEffectState* state)
{
    auto* duck = QUARN_NEW(MixerDuckVolumeState, kMemAudio)();
    // The parameters start at zero, not at the table's defaults; DuckSetFloat is what fills them
    // in.
    std::memset(duck, 0, sizeof(*duck));
    state->effectData = duck;
    return 0;
}

int32_t DuckRelease(AudioEffectState* state)
{
    if (state->effectData != nullptr)
        QuarnDelete(static_cast<MixerDuckVolumeState*>(state->effectData), kMemAudio);
    // Clearing the pointer makes a second release do nothing and lets the other duck callbacks see
    // that the state is gone.
    state->effectData = nullptr;
    return 0;
}

// An index outside the table is ignored and still reports 0. The value is stored as given, without
// clamping to the table's range.
int32_t DuckSetFloat(AudioEffectState* state, int32_t index, float value)
{
    auto* duck = static_cast<MixerDuckVolumeState*>(state->effectData);
    if (duck != nullptr && index >= 0 && index < kDuckVolumeParameterCount)
        duck->parameters[index] = value;
    return 0;
}

// Answers for every index with the detector envelope in decibels, not with a stored parameter. The
// envelope is a power, hence the factor 10: 0.01 reads as -20 dB.
int32_t DuckGetFloat(AudioEffectState* state, int32_t, float* value, char*)
{
    const auto* duck = static_cast<const MixerDuckVolumeState*>(state->effectData);
    if (value != nullptr && duck != nullptr)
        *value = 10.0f * std::log10(duck->envelope);
    return 0;
}

/// 1 - 0.00999999^(1 / steps) for a detector time, or 1 when it gives no steps.
float DuckCoefficient(int channels, float seconds, float rate)
{
    // Channels count as steps because DuckProcess moves the envelope once per interleaved sample.
    // Two channels at 48000 Hz and 0.1 s give 9600 steps, after which about 1% of the distance to
    // a steady level is left.
    const float steps = float(channels) * seconds * rate;
    return steps > 0.0f ? 1.0f - std::pow(0.00999999f, 1.0f / steps) : 1.0f;
}

// One envelope and one gain serve all channels. The gain has three zones around the threshold:
// make-up alone below the knee, the full ratio above it, and a curve in decibels between them. The
// ratio must not be zero, as its reciprocal is taken.
int32_t DuckProcess(AudioEffectState* state, float* in, float* out, uint32_t frames, int32_t channels, int32_t)
{
    auto* duck = static_cast<MixerDuckVolumeState*>(state->effectData);
    const size_t samples = size_t(frames) * size_t(channels > 0 ? channels : 0);
    if (duck == nullptr)
    {
        std::memcpy(out, in, samples * sizeof(float));
        return 0;
    }
    const float* p = duck->parameters;
    const float rate = float(state->sampleRate);
    const float attack = DuckCoefficient(channels, p[kAttackTime], rate);
    const float release = DuckCoefficient(channels, p[kReleaseTime], rate);
    const float makeup = std::pow(10.0f, p[kMakeUpGain] * 0.05f);
    // Negated, so that multiplying by it divides the envelope by the threshold's power; a level of
    // 1 is then exactly at the threshold.
    const float threshold = std::pow(10.0f, -p[kThreshold] * 0.1f);
    const float knee = std::pow(10.0f, -p[kKnee] * 0.1f);
    // Halved because the level is a power and the gain an amplitude. At ratio 2 the exponent is
    // -0.25, so 20 dB over the threshold, a level of 100, gives a gain of about 0.316, or -10 dB.
    const float exponent = (1.0f / p[kRatio] - 1.0f) * 0.5f;
    // Keeps the division below defined for a knee of zero, where the lower and upper zones meet at
    // level 1.
    const float kneeWidth = p[kKnee] > 0.0f ? p[kKnee] : 1.0f;
    const float* sideChain = state->sideChainBuffer;
    float envelope = duck->envelope;
    float gain = duck->gain;
    for (size_t i = 0; i < samples; ++i)
    {
        const float x = in[i];
        const float y = sideChain != nullptr ? x + (sideChain[i] - x) * p[kSidechainMix] : x;
        // The small floor keeps the envelope above zero during silence, so its logarithm stays
        // finite.
        const float power = y * y + 1e-11f;
        // A rising level uses the attack coefficient and a falling one the release.
        envelope += (power - envelope) * (envelope < power ? attack : release) + 1e-16f;
        const float level = threshold * envelope;
        if (level < knee)
            gain = makeup;
        else if (level >= 1.0f / knee)
            gain = makeup * std::pow(level, exponent);
        else
        {
            // Runs from 0 at the knee's lower edge to twice the knee at its upper edge. There the
            // square term equals level to the power of the exponent, so the gain joins both outer
            // zones without a jump.
            const float w = 10.0f * std::log10(level) + p[kKnee];
            gain = makeup * std::pow(10.0f, w * w * exponent * 0.025f / kneeWidth);
        }
        out[i] = x * gain;
    }
    duck->envelope = envelope;
    duck->gain = gain;
    return 0;
}

// Without a side-chain buffer the input passes unchanged. The buffer is only read, so emptying it
// between blocks is not done here.
int32_t ReceiveProcess(AudioEffectState* state, float* in, float* out, uint32_t frames, int32_t channels, int32_t)
{
    const size_t samples = size_t(frames) * size_t(channels > 0 ? channels : 0);
    const float* sideChain = state->sideChainBuffer;
    for (size_t i = 0; i < samples; ++i)
        out[i] = in[i] + (sideChain != nullptr ? sideChain[i] : 0.0f);
    return 0;
}

int32_t SendProcess(AudioEffectState* state, float* in, float* out, uint32_t frames, int32_t channels, int32_t)
{
    const size_t samples = size_t(frames) * size_t(channels > 0 ? channels : 0);
    // Copied before the early return, so the signal passes on even when the send has no target or
    // record.
    std::memcpy(out, in, samples * sizeof(float));
    auto* effect = static_cast<AudioMixerEffectMemory*>(state->effectData);
    float* target = state->sideChainBuffer;
    if (effect == nullptr || target == nullptr || samples == 0)
        return 0;
    // Read once, so the whole block ramps towards one level even if the main thread changes it
    // meanwhile.
    const float level = effect->level.load(std::memory_order_relaxed);
    float gain = effect->rampLevel;
    // The empty block was turned away above, so this does not divide by zero. From 0 to 1 over 512
    // samples the last one gets 511/512, and the next block starts at 1.
    const float step = (level - gain) / float(samples);
    for (size_t i = 0; i < samples; ++i)
    {
        // Added rather than assigned, which keeps what is already in the buffer.
        target[i] += gain * in[i];
        gain += step;
    }
    // Stores the target, not the summed gain, so rounding errors do not build up from block to
    // block.
    effect->rampLevel = level;
    return 0;
}

int32_t FaderProcess(AudioEffectState* state, float* in, float* out, uint32_t frames, int32_t channels, int32_t)
{
    // Without a record the fader is a plain copy.
    if (auto* record = static_cast<AudioMixerFaderMeter*>(state->effectData))
        ProcessFaderMeter(*record, in, out, frames, channels);
    else
        std::memcpy(out, in, size_t(frames) * size_t(channels > 0 ? channels : 0) * sizeof(float));
    return 0;
}
} // namespace

AudioEffectDefinition MakeAudioMixerEffectDefinition(AudioMixerEffectKind kind)
{
    // Zeroed first, so callbacks and tables that a kind does not set stay null.
    AudioEffectDefinition definition{};
    definition.structSize = sizeof(AudioEffectDefinition);
    definition.parameterStructSize = sizeof(AudioEffectParameterDefinition);
    auto name = [&](const char* text) { std::strncpy(definition.name, text, sizeof(definition.name) - 1); };
    switch (kind)
    {
    case AudioMixerEffectKind::kDuckVolume:
        name("Duck Volume");
        // Set for the two kinds that read the side-chain buffer; the send, which writes it, does
        // not carry the flag.
        definition.flags = kAudioEffectFlagSideChainTarget;
        definition.parameterCount = kDuckVolumeParameterCount;
        definition.parameters = DuckParameters();
        definition.create = &DuckCreate;
        definition.release = &DuckRelease;
        definition.setFloatParameter = &DuckSetFloat;
        definition.getFloatParameter = &DuckGetFloat;
        definition.process = &DuckProcess;
        break;
    case AudioMixerEffectKind::kReceive:
        name("Receive");
        definition.flags = kAudioEffectFlagSideChainTarget;
        definition.process = &ReceiveProcess;
        break;
    case AudioMixerEffectKind::kSend:
        name("Send");
        definition.process = &SendProcess;
        break;
    case AudioMixerEffectKind::kEmbeddedFader:
        name("EmbeddedFader");
        definition.process = &FaderProcess;
        break;
    case AudioMixerEffectKind::kVUFader:
        name("VUFader");
        definition.process = &FaderProcess;
        break;
    }
    return definition;
}
