// AudioMixerRuntime: a mixer constant made live as kit channel groups and units: one channel group per mixer
// group under its parent's (the master under the mute group until its output is connected), the group's
// effects and its fader unit on the group's chain, each effect's wet/dry connections, and the value slots
// that snapshot transitions, blends and exposed parameters move every frame. Only changed slots reach the kit.
// All of it runs on the main thread; the units' callbacks read the fader records and side-chain buffers on
// the kit's mixer thread.
#pragma once

#include <cstdint>

#include "Runtime/Audio/Core/Mixer/AudioMixerConstant.h"
#include "Runtime/Audio/Core/Mixer/AudioMixerEffectMemory.h"
#include "Runtime/Audio/Core/Mixer/AudioMixerFaderMeter.h"

class AudioEffectHost;
namespace AudioKit
{
class ChannelGroup;
class DSP;
class System;
} // namespace AudioKit
namespace gaitrix::memory
{
class Allocator;
}

/// The live state of one mixer; every array is allocated once, at creation, from the mixer's allocator.
struct AudioMixerMemory
{
    AudioKit::ChannelGroup** groupChannelGroups = nullptr;
    AudioKit::DSP** groupVUUnits = nullptr;
    AudioMixerFaderMeter* embeddedFaders = nullptr;
    AudioMixerFaderMeter* vuRecords = nullptr;
    AudioMixerEffectMemory* effects = nullptr;
    uint64_t valueCount = 0;
    float* startValues = nullptr;
    float* currentValues = nullptr;
    float* previousValues = nullptr;
    uint8_t* changed = nullptr;
    float* exposedOverrides = nullptr;
    float transitionProgress = 1.0f;
    float transitionTime = 0.0f;
    float* blendTargets = nullptr;
    bool blendMode = false;
    int32_t currentSnapshot = 0;
    uint8_t* mutedGroups = nullptr;
    AudioKit::ChannelGroup* muteGroup = nullptr;
    float* sideChainBuffers = nullptr;
    const AudioMixerConstant* constant = nullptr;
    /// The output format the graph was built for.
    int sampleRate = 48000;
    int outputChannels = 8;
    unsigned dspBufferLength = 1024;
};

namespace AudioMixerRuntime
{
/// The source file named by the runtime's kit error lines.
constexpr const char* kSourceFile = "Runtime/Audio/Core/Mixer/audiomixerruntime";

/// Builds the graph of a valid constant (see IsAudioMixerConstantValid; an invalid one is refused, logged) and
/// runs a first update; null without a constant, system or allocator.
AudioMixerMemory* CreateAudioMixerMemory(const AudioMixerConstant* constant, AudioKit::System* system,
                                         gaitrix::memory::Allocator* allocator, AudioEffectHost& host,
                                         int32_t startSnapshot, bool enableSuspend);
/// Releases every unit and channel group, runs one kit update and frees the record; nothing for null.
void DestroyAudioMixerMemory(AudioMixerMemory* runtime, const AudioMixerConstant* constant, AudioKit::System* system,
                             gaitrix::memory::Allocator* allocator);
/// The frame's update: transition progress, current values, overrides, then the changed slots to the kit and
/// the idle suspension test against `suspendThreshold` (a power).
void UpdateAudioMixerMemory(const AudioMixerConstant& constant, AudioMixerMemory& runtime, AudioKit::System* system,
                            float deltaTime, float suspendThreshold);
/// The group whose GUID is exactly `guid`; -1 when none.
int32_t FindGroupIndex(const AudioMixerConstant& constant, const AudioMixerGUID& guid);
/// The group's channel group, the mute group while it is muted; null when no group has the GUID.
AudioKit::ChannelGroup* GetGroupChannelGroup(const AudioMixerConstant& constant, const AudioMixerMemory& runtime,
                                             const AudioMixerGUID& guid);
/// Hangs the master group's channel group under `target`.
void ConnectOutput(AudioMixerMemory& runtime, AudioKit::ChannelGroup* target);
/// The bypass rule for every effect with a unit.
void UpdateBypass(const AudioMixerConstant& constant, AudioMixerMemory& runtime);
/// Marks the group muted or not, and tells its plug-in effects.
void SetGroupMuted(const AudioMixerConstant& constant, AudioMixerMemory& runtime, int32_t group, bool muted);
/// Suspends or wakes the master group's head unit.
void SetSuspended(AudioMixerMemory& runtime, bool suspend);
/// Whether a channel of the group or of a group below it plays; kit failures count as not playing.
bool IsAnyChannelPlaying(AudioKit::ChannelGroup* group);
/// The current value of a snapshot curve at progress `t` from `from` to `to`.
float EvaluateTransitionCurve(int32_t curve, float t, float from, float to);
} // namespace AudioMixerRuntime
