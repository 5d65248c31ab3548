// The records an audio effect plug-in shares with the engine, in their fixed layouts: the effect definition
// and its parameter definitions (the plug-in's), the state handed to every plug-in callback, and the
// spatializer data a spatializing source fills every update.
#pragma once

#include <cstddef>
#include <cstdint>

struct AudioEffectState;
struct AudioEffectDefinition;
struct AudioEffectDescription;

namespace AudioKit
{
class DSP;
}

/// Flag bits of a definition.
enum : uint64_t
{
    // A bit of the definition only: CreateInstance answers it with bit 3 (value 8) of the state's
    // own flags, where ForwardRead looks for it.
    kAudioEffectFlagSideChainTarget = 1u << 0,
    kAudioEffectFlagSpatializer = 1u << 1,
};

using AudioEffectCallback = int32_t (*)(AudioEffectState* state);
using AudioEffectProcessCallback = int32_t (*)(AudioEffectState* state, float* in, float* out, uint32_t length,
                                               int32_t inChannels, int32_t outChannels);
using AudioEffectPositionCallback = int32_t (*)(AudioEffectState* state, uint32_t position);
using AudioEffectSetFloatCallback = int32_t (*)(AudioEffectState* state, int32_t index, float value);
using AudioEffectGetFloatCallback = int32_t (*)(AudioEffectState* state, int32_t index, float* value, char* text);
/// Replaces the engine's attenuation `attenuationIn` at `distance` by writing `attenuationOut`; 0 when written.
using AudioSpatializerAttenuationCallback = int32_t (*)(AudioEffectState* state, float distance, float attenuationIn,
                                                        float* attenuationOut);

// The name and unit take 32 bytes, the pointer 8 and the five floats 20, so the four reserved
// bytes bring the record to 64. Plug-ins hand these over as an array, so a changed size would
// misplace the entries after the first.
struct AudioEffectParameterDefinition
{
    char name[16];
    char unit[16];
    const char* description;
    float min;
    float max;
    float defaultValue;
    float displayScale;
    float displayExponent;
    uint8_t reserved[4];
};
static_assert(sizeof(AudioEffectParameterDefinition) == 64);

struct AudioEffectDefinition
{
    uint32_t structSize;
    uint32_t parameterStructSize;
    uint32_t apiVersion;
    uint32_t pluginVersion;
    uint32_t channels;
    uint32_t parameterCount;
    uint64_t flags;
    // MakeDescription sets the last byte of its copy to 0, so at most 31 characters are kept.
    char name[32];
    AudioEffectCallback create;
    AudioEffectCallback release;
    AudioEffectCallback reset;
    AudioEffectProcessCallback process;
    AudioEffectPositionCallback setPosition;
    AudioEffectParameterDefinition* parameters;
    AudioEffectSetFloatCallback setFloatParameter;
    AudioEffectGetFloatCallback getFloatParameter;
    void* reserved;
};
static_assert(sizeof(AudioEffectDefinition) == 136);
static_assert(offsetof(AudioEffectDefinition, name) == 32 && offsetof(AudioEffectDefinition, process) == 88);

// Belongs to one instance: CreateInstance zeroes it and sets both matrices to identity,
// ReleaseInstance frees it.
struct AudioSpatializerData
{
    float listenerMatrix[16];
    float sourceMatrix[16];
    float spatialBlend;
    float reverbZoneMix;
    float spread;
    float stereoPan;
    AudioSpatializerAttenuationCallback distanceAttenuation;
};
static_assert(sizeof(AudioSpatializerData) == 152);

struct AudioEffectState
{
    uint32_t structSize;
    uint32_t sampleRate;
    uint64_t currentDSPTick;
    // Takes the value of currentDSPTick after each block; ForwardRead compares the two to tell
    // whether the side-chain buffer was filled for the current block.
    uint64_t previousDSPTick;
    // Borrowed from the caller of CreateInstance. It must hold at least length times input
    // channels floats, since ForwardRead clears that many.
    float* sideChainBuffer;
    void* effectData;
    uint32_t flags;
    // Holds the bits SetHostFlag stores; plug-ins find them in flags once RefreshState has copied
    // them.
    uint32_t reserved0;
    void* hostGlobals;
    AudioSpatializerData* spatializerData;
    uint32_t dspBufferSize;
    uint32_t hostAPIVersion;
    uint8_t reserved1[40];
    // Links in the description's instance list, changed by CreateInstance and Unlink.
    AudioEffectState* next;
    AudioEffectState* previous;
    AudioEffectDescription* description;
    AudioKit::DSP* dsp;
};
static_assert(sizeof(AudioEffectState) == 144);
static_assert(offsetof(AudioEffectState, spatializerData) == 56 && offsetof(AudioEffectState, next) == 112);
