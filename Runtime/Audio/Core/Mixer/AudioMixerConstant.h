// AudioMixerConstant: the read-only description of a mixer as a relocatable blob: its groups (the master
// first) with their GUIDs and names, its effects in processing order per group, its snapshots of value slots
// (decibels for volumes and levels, plain units otherwise) with their transition curves, the names of plug-in
// effects and the value slots its exposed parameters write. A constant is checked before a runtime is built
// from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Blobs/OffsetPtr.h"

struct AudioMixerGroupConstant
{
    /// -1 for the master.
    int32_t parentIndex;
    int32_t volumeIndex;
    int32_t pitchIndex;
    uint8_t mute;
    uint8_t solo;
    uint8_t bypassEffects;
    uint8_t unused;
};

/// Effect types below 1: the mixer's own effects, the kit's plain unit, and plug-ins.
enum : int32_t
{
    kAudioMixerEffectDuckVolume = -5,
    kAudioMixerEffectReceive = -4,
    kAudioMixerEffectSend = -3,
    kAudioMixerEffectEmbeddedFader = -2,
    kAudioMixerEffectKitUnit = -1,
    kAudioMixerEffectPlugin = 0,
    kAudioMixerEffectFirstNamedPlugin = 1000,
};

struct AudioMixerEffectConstant
{
    int32_t type;
    int32_t groupIndex;
    /// -1 for none.
    int32_t sendTargetIndex;
    /// -1 for none.
    int32_t wetMixIndex;
    /// -1 for none.
    int32_t linkedEffectIndex;
    uint8_t bypass;
    uint32_t parameterCount;
    gaitrix::OffsetPtr<int32_t> parameterIndices;
};

struct AudioMixerSnapshotConstant
{
    uint32_t identifier;
    uint32_t valueCount;
    gaitrix::OffsetPtr<float> values;
    int32_t transitionCurve;
    uint32_t overrideCount;
    gaitrix::OffsetPtr<int32_t> overrideCurves;
    gaitrix::OffsetPtr<int32_t> overrideIndices;
};

struct AudioMixerGUID
{
    uint32_t words[4];
};

struct AudioMixerConstant
{
    uint32_t groupCount;
    gaitrix::OffsetPtr<AudioMixerGroupConstant> groups;
    gaitrix::OffsetPtr<AudioMixerGUID> groupGUIDs;
    uint32_t effectCount;
    gaitrix::OffsetPtr<AudioMixerEffectConstant> effects;
    uint32_t sideChainBufferCount;
    uint32_t snapshotCount;
    gaitrix::OffsetPtr<AudioMixerSnapshotConstant> snapshots;
    /// Packed zero-terminated strings, one per group.
    gaitrix::OffsetPtr<char> groupNames;
    gaitrix::OffsetPtr<char> pluginEffectNames;
    uint32_t exposedParameterCount;
    gaitrix::OffsetPtr<int32_t> exposedParameterIndices;
    /// Bytes of the two name blocks.
    uint32_t groupNamesSize;
    uint32_t pluginEffectNamesSize;
};

/// Limits of a constant the runtime builds (each array is allocated once from them).
constexpr uint32_t kAudioMixerMaxGroups = 4096;
constexpr uint32_t kAudioMixerMaxEffects = 16384;
constexpr uint32_t kAudioMixerMaxValues = 1u << 20;
constexpr uint32_t kAudioMixerMaxSideChainBuffers = 1024;

/// Whether every count, index, pointer and name of `constant` is one the runtime can follow: a master group
/// and a group tree without cycles, value slots inside the snapshots' common value count, effects on existing
/// groups with existing send targets, links and plug-in names. `why` receives the first fault.
bool IsAudioMixerConstantValid(const AudioMixerConstant& constant, std::string* why);

/// Where each of the packed zero-terminated strings in `size` bytes starts (an unterminated tail is no string).
std::vector<uint32_t> AudioMixerPackedNameOffsets(const char* names, uint32_t size);

/// The plug-in name entry an effect type names (type - 1000; type 0 names the first entry).
inline uint32_t AudioMixerPluginNameIndex(int32_t type)
{
    return type >= kAudioMixerEffectFirstNamedPlugin ? uint32_t(type - kAudioMixerEffectFirstNamedPlugin) : 0u;
}
