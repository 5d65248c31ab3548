// AudioMixerConstantBuilder: lays a mixer's description out as an AudioMixerConstant blob in memory of its own
// (every pointer self-relative inside it), the way a mixer asset builds its constant.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Audio/Core/Mixer/AudioMixerConstant.h"

struct AudioMixerDescription
{
    struct Group
    {
        std::string name;
        int32_t parent = -1;
        int32_t volumeSlot = -1;
        int32_t pitchSlot = -1;
        uint8_t mute = 0, solo = 0, bypassEffects = 0;
        AudioMixerGUID guid{};
    };
    struct Effect
    {
        int32_t type = 0;
        int32_t group = 0;
        int32_t sendTarget = -1;
        int32_t wetMixSlot = -1;
        int32_t linkedEffect = -1;
        uint8_t bypass = 0;
        std::vector<int32_t> parameterSlots;
    };
    struct Snapshot
    {
        std::vector<float> values;
        int32_t curve = 0;
        /// (curve, slot) pairs.
        std::vector<std::pair<int32_t, int32_t>> overrides;
    };
    std::vector<Group> groups;
    std::vector<Effect> effects;
    std::vector<Snapshot> snapshots;
    uint32_t sideChainBuffers = 0;
    std::vector<std::string> pluginNames;
    std::vector<int32_t> exposedSlots;
};

class AudioMixerConstantBlob
{
public:
    /// Lays `description` out as it is, checked or not (see IsAudioMixerConstantValid).
    explicit AudioMixerConstantBlob(const AudioMixerDescription& description);
    AudioMixerConstantBlob(const AudioMixerConstantBlob&) = delete;
    AudioMixerConstantBlob& operator=(const AudioMixerConstantBlob&) = delete;

    AudioMixerConstant* Get() const { return m_Constant; }

private:
    void* Take(size_t bytes, size_t alignment);

    std::unique_ptr<uint8_t[]> m_Memory;
    size_t m_Size = 0;
    size_t m_Used = 0;
    AudioMixerConstant* m_Constant = nullptr;
};
