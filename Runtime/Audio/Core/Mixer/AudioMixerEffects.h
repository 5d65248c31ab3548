// AudioMixerEffects: the mixer's own effects as plug-in host definitions: "Duck Volume" (a side-chain
// compressor), "Send" and "Receive" (a side-chain pair), and the two fader units "EmbeddedFader" and "VUFader"
// over a group's AudioMixerFaderMeter. Their callbacks run on the kit's mixer thread.
#pragma once

#include "Runtime/Audio/Core/Effects/AudioEffectDefinition.h"

enum class AudioMixerEffectKind
{
    kDuckVolume,
    kReceive,
    kSend,
    kEmbeddedFader,
    kVUFader,
};

/// The definition of one of the mixer's effects (its parameters are static tables).
AudioEffectDefinition MakeAudioMixerEffectDefinition(AudioMixerEffectKind kind);

/// The duck's parameter count and its state (the detector envelope, the last gain, the parameters by index).
constexpr int kDuckVolumeParameterCount = 7;
struct MixerDuckVolumeState
{
    float envelope;
    float gain;
    float parameters[kDuckVolumeParameterCount];
};
