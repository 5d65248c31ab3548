// AudioEffectHost: the audio effects the native plug-ins offer, as kit units. Each known effect has an entry
// holding a counted description (a copy of its definition and parameters); an instance is a kit unit whose
// read callback forwards to the plug-in's process with a state record of its own, refreshed from the host
// globals. Spatializer instances also get the spatializer data their source fills every update.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Audio/Core/Effects/AudioEffectDefinition.h"

namespace AudioKit
{
class System;
}

/// A definition as the host keeps it, shared by its entry and its instances.
struct AudioEffectDescription
{
    AudioEffectDefinition definition{};
    std::vector<AudioEffectParameterDefinition> parameters;
    /// Private copies of the parameters' description texts.
    std::vector<std::string> parameterTexts;
    int32_t references = 0;
    /// The instances made from it, linked through their states.
    AudioEffectState* instances = nullptr;
};

struct AudioEffectEntry
{
    AudioEffectDescription* description = nullptr;
    bool seen = false;
    /// A kit plug-in handle; nothing sets one, so instances always come from the description.
    uint32_t kitPluginHandle = 0;
};

class AudioEffectHost
{
public:
    AudioEffectHost();
    ~AudioEffectHost();
    AudioEffectHost(const AudioEffectHost&) = delete;
    AudioEffectHost& operator=(const AudioEffectHost&) = delete;

    /// Brings the entries up to date with the native plug-in registry: a new name gets an entry, a name no
    /// plug-in offers any more loses its own (the last entry takes its place).
    std::vector<AudioEffectEntry>& RescanEffects();
    /// Appends every entry whose definition is a spatializer.
    void GetSpatializerEffects(std::vector<AudioEffectEntry*>& out);
    /// A new kit unit of the effect, or null; `spatializer` (when given) receives the instance's spatializer
    /// data, null for other effects.
    AudioKit::DSP* CreateInstance(AudioEffectEntry& entry, AudioKit::System& system, void* effectData, float* sideChain,
                                  AudioSpatializerData** spatializer);
    /// A description of `definition` for an entry outside the registry (the mixer's own effects); its instances
    /// hold references of their own, and the caller's goes with ReleaseDescription.
    static AudioEffectDescription* DescribeEffect(const AudioEffectDefinition& definition);
    static void ReleaseDescription(AudioEffectDescription* description);
    /// Calls the plug-in's release, frees the instance's state and releases its unit; null is ignored.
    static void ReleaseInstance(AudioKit::DSP* dsp);
    /// The state's flags the host sets (bit 2: the unit's group is muted). The main thread sets them here; the
    /// mixer thread copies them into the flags before each read, so the plug-in sees them between two blocks.
    static constexpr uint32_t kHostFlags = 1u << 2;
    static void SetHostFlag(AudioEffectState& state, uint32_t flag, bool on);
    /// The state of an instance's unit; null for other units.
    static AudioEffectState* StateOf(AudioKit::DSP* dsp);
    /// Releases every instance of every entry and forgets the entries.
    void DestroyEntries();

    const std::vector<AudioEffectEntry>& GetEntries() const { return m_Entries; }

private:
    std::vector<AudioEffectEntry> m_Entries;
};
