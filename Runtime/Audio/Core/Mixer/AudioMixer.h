// AudioMixer: what a mixer asset does with its runtime: made on first need (update, routing lookup, wake,
// reconnection) from the asset's constant, updated once a frame by the audio manager, its master routed into
// the output group of another mixer or the manager's "FX_UseVol" group, woken along its output chain before a
// source plays into it, muted and soloed group by group, and released at kit teardown. No mixer asset type is
// registered with the object system, so the asset's own parts (its constant, snapshots, output reference,
// allocator and post-creation hook) are handed in by its owner.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Runtime/Audio/Core/Mixer/AudioMixerConstant.h"

class AudioManager;
struct AudioMixerMemory;
namespace AudioKit
{
class ChannelGroup;
}
namespace gaitrix::memory
{
class Allocator;
}

class AudioMixer
{
public:
    /// What the asset provides.
    struct Asset
    {
        std::string name;
        /// Builds the constant on first need (kept afterwards); null when it cannot.
        std::function<const AudioMixerConstant*()> buildConstant;
        gaitrix::memory::Allocator* allocator = nullptr;
        int32_t startSnapshot = 0;
        bool enableSuspend = false;
        float suspendThresholdDecibels = -80.0f;
        /// The group of another mixer the master plays into; none when `outputMixer` is null.
        AudioMixer* outputMixer = nullptr;
        AudioMixerGUID outputGroup{};
        /// Run right after the runtime is made.
        std::function<void(AudioMixer&)> afterRuntimeCreated;
    };

    AudioMixer(AudioManager& manager, Asset asset);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// True when the runtime exists or could be made.
    bool EnsureRuntime();
    void ReleaseRuntime();
    void Update(float deltaTime);
    /// The channel group a source of the group plays into; null when there is none.
    AudioKit::ChannelGroup* GetGroupChannelGroup(const AudioMixerGUID& group);
    void ReconnectOutput();
    /// Wakes this mixer and every mixer its output chain reaches.
    void WakeUp();
    /// Marks the groups muted by the mute and solo bytes, then has the manager reroute every source and mixer.
    void ApplyMuteSolo();

    AudioMixerMemory* GetRuntime() const { return m_Runtime; }
    const AudioMixerConstant* GetConstant() const { return m_Constant; }
    Asset& GetAsset() { return m_Asset; }

private:
    AudioManager& m_Manager;
    Asset m_Asset;
    const AudioMixerConstant* m_Constant = nullptr;
    AudioMixerMemory* m_Runtime = nullptr;
};
