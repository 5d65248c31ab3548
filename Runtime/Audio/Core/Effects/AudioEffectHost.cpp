/*
 * Turns the effects listed by native plug-ins into kit units and keeps their records until the
 * last user is gone. RescanEffects matches the plug-ins' lists to the entries by name, and
 * MakeDescription copies each new definition; the callbacks in it remain the plug-in's, so its
 * code must stay loaded while instances live. CreateInstance joins a kit unit, a state and the
 * shared description. From then on the kit calls ForwardRead and ForwardSetParameter, which find
 * the state through the unit's plug-in data and pass the call on. ReleaseInstance takes the three
 * apart again.
 */
#include "Runtime/Audio/Core/Effects/AudioEffectHost.h"

#include <atomic>
#include <cstring>

#include "Platform/AudioKit/System.h"
#include "Runtime/Audio/Core/Manager/AudioManager.h"
#include "Runtime/Audio/Core/Manager/KitCheck.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Player/Modules/NativePluginRegistry.h"

namespace
{
constexpr const char* kAudioEffectHostFile = "Runtime/Audio/Core/AudioEffectHost";
constexpr uint32_t kHostAPIVersion = 0x10300;
constexpr uint32_t kSideChainTargetFlag = 1u << 3;

// The count is a plain integer, so two threads must not change it at the same time. The
// description is deleted when the last entry or instance lets go.
void Release(AudioEffectDescription* description)
{
    if (description != nullptr && --description->references == 0)
        QuarnDelete(description, kMemAudio);
}

AudioEffectDescription* MakeDescription(const AudioEffectDefinition& definition)
{
    auto* description = QUARN_NEW(AudioEffectDescription, kMemAudio)();
    description->definition = definition;
    description->definition.name[sizeof(definition.name) - 1] = 0;
    // Without a parameter array the kept count becomes 0, whatever the plug-in declared, so it
    // never promises entries behind a null pointer.
    if (definition.parameters != nullptr)
    {
        description->parameters.assign(definition.parameters, definition.parameters + definition.parameterCount);
        for (AudioEffectParameterDefinition& parameter : description->parameters)
            description->parameterTexts.emplace_back(parameter.description != nullptr ? parameter.description : "");
        // The pointers are taken only after all texts are stored: a growing vector moves its
        // strings, and c_str() of a short string can point into the string object itself.
        for (size_t i = 0; i < description->parameters.size(); ++i)
            description->parameters[i].description = description->parameterTexts[i].c_str();
        description->definition.parameters = description->parameters.data();
    }
    else
        description->definition.parameterCount = 0;
    // This first reference belongs to the caller; each instance adds its own.
    description->references = 1;
    return description;
}

/// Copies the host globals the plug-in sees into the state.
void RefreshState(AudioEffectState& state)
{
    const AudioHostGlobals& globals = GetAudioHostGlobals();
    state.currentDSPTick = globals.dspTick.load(std::memory_order_relaxed);
    // The host's own bits wait in the reserved word until the mixer thread's refresh hands them over.
    const uint32_t host = std::atomic_ref<uint32_t>(state.reserved0).load(std::memory_order_acquire);
    // Bits 0 to 2 are rebuilt and the higher ones survive, among them the side-chain bit set at
    // creation. With flags 9, global bits 2 and host bit 4 the result is (9 & ~7) | 2 | 4 = 14.
    state.flags = (state.flags & ~(3u | AudioEffectHost::kHostFlags)) | (globals.flags.load(std::memory_order_relaxed) & 3u) |
                  (host & AudioEffectHost::kHostFlags);
    state.sampleRate = uint32_t(globals.sampleRate.load(std::memory_order_relaxed));
    state.dspBufferSize = uint32_t(globals.dspBufferSize.load(std::memory_order_relaxed));
}

// Runs one block on the mixer thread. A plug-in result other than 0 becomes an error for the kit,
// and an effect without a process callback passes its input through.
AudioKit::RESULT ForwardRead(AudioKit::DSP_STATE* kitState, float* in, float* out, unsigned int length, int inChannels,
                             int outChannels)
{
    auto* state = static_cast<AudioEffectState*>(kitState->plugindata);
    if (state == nullptr || state->description == nullptr)
        return AudioKit::AUDIOKIT_ERR_INVALID_HANDLE;
    RefreshState(*state);
    const AudioEffectDefinition& definition = state->description->definition;
    // Needs both the buffer and the flag: a buffer given to an effect that is no side-chain target
    // is left alone.
    const bool sideChain = state->sideChainBuffer != nullptr && (state->flags & kSideChainTargetFlag) != 0;
    // A side-chain buffer not written for exactly this block holds nothing.
    const bool fresh = sideChain && state->currentDSPTick == state->previousDSPTick + length;
    // With 1024-sample blocks and a previous tick of 4096, a current tick of 5120 is fresh. At
    // 6144 a block was missed, so the old contents are cleared before the plug-in can read them.
    if (sideChain && !fresh)
        std::memset(state->sideChainBuffer, 0, size_t(length) * size_t(inChannels) * sizeof(float));
    int32_t result = 0;
    if (definition.process != nullptr)
        result = definition.process(state, in, out, length, inChannels, outChannels);
    else
        std::memcpy(out, in, size_t(length) * size_t(outChannels) * sizeof(float));
    state->previousDSPTick = state->currentDSPTick;
    // Consumed input is wiped so that it is not heard again in the next block.
    if (fresh)
        std::memset(state->sideChainBuffer, 0, size_t(length) * size_t(inChannels) * sizeof(float));
    return result == 0 ? AudioKit::AUDIOKIT_OK : AudioKit::AUDIOKIT_ERR_UNSUPPORTED;
}

AudioKit::RESULT ForwardSetParameter(AudioKit::DSP_STATE* kitState, int index, float value)
{
    auto* state = static_cast<AudioEffectState*>(kitState->plugindata);
    if (state == nullptr || state->description == nullptr)
        return AudioKit::AUDIOKIT_ERR_INVALID_HANDLE;
    const AudioEffectDefinition& definition = state->description->definition;
    // An effect without a setter accepts the change and ignores it, so the kit sees no error.
    if (definition.setFloatParameter == nullptr)
        return AudioKit::AUDIOKIT_OK;
    return definition.setFloatParameter(state, index, value) == 0 ? AudioKit::AUDIOKIT_OK
                                                                   : AudioKit::AUDIOKIT_ERR_INVALID_PARAM;
}

// Only the list head has no previous link, so that case moves the description's head pointer. The
// description must still be alive here.
void Unlink(AudioEffectState& state)
{
    if (state.previous != nullptr)
        state.previous->next = state.next;
    else if (state.description != nullptr && state.description->instances == &state)
        state.description->instances = state.next;
    if (state.next != nullptr)
        state.next->previous = state.previous;
    state.next = state.previous = nullptr;
}
} // namespace

AudioEffectHost::AudioEffectHost()
{
    // Entry addresses stay put while the list grows up to 1024 entries, which matters to holders
    // of the pointers that GetSpatializerEffects hands out.
    m_Entries.reserve(1024);
}

AudioEffectHost::~AudioEffectHost()
{
    DestroyEntries();
}

std::vector<AudioEffectEntry>& AudioEffectHost::RescanEffects()
{
    // Mark, then sweep: each entry starts as unseen, the plug-in lists mark those still offered,
    // and the last loop drops the rest.
    for (AudioEffectEntry& entry : m_Entries)
        entry.seen = entry.kitPluginHandle != 0;
    for (int32_t plugin = 0; plugin < GetNativePluginCount(); ++plugin)
    {
        NativePluginEffectLister lister = GetNativePluginEffectLister(plugin);
        AudioEffectDefinition** definitions = nullptr;
        const int32_t count = lister != nullptr ? lister(&definitions) : 0;
        for (int32_t i = 0; i < count && definitions != nullptr; ++i)
        {
            const AudioEffectDefinition* definition = definitions[i];
            if (definition == nullptr)
                continue;
            // The length is bounded by the field, so a name without a terminator does not run on
            // into the callback pointers behind it.
            const std::string name(definition->name, strnlen(definition->name, sizeof(definition->name)));
            bool found = false;
            // When a name matches, the entry keeps the definition copied first, even if the
            // plug-in now offers different parameters or a second plug-in uses the same name.
            for (AudioEffectEntry& entry : m_Entries)
                if (entry.description != nullptr && name == entry.description->definition.name)
                {
                    entry.seen = found = true;
                    break;
                }
            if (!found)
                m_Entries.push_back(AudioEffectEntry{MakeDescription(*definition), true, 0});
        }
    }
    // The index moves on only past a kept entry, because the last entry is moved into a freed slot
    // and must be checked too. With A kept, B dropped and C kept, C lands in slot 1 and is looked
    // at there.
    for (size_t i = 0; i < m_Entries.size();)
    {
        if (m_Entries[i].seen)
        {
            ++i;
            continue;
        }
        // Instances keep the description alive through their own references.
        Release(m_Entries[i].description);
        m_Entries[i] = m_Entries.back();
        m_Entries.pop_back();
    }
    return m_Entries;
}

// The pointers lead into m_Entries, so a later rescan that drops entries can leave them on a
// different effect or past the end.
void AudioEffectHost::GetSpatializerEffects(std::vector<AudioEffectEntry*>& out)
{
    for (AudioEffectEntry& entry : m_Entries)
        if (entry.description != nullptr && (entry.description->definition.flags & kAudioEffectFlagSpatializer) != 0)
            out.push_back(&entry);
}

AudioKit::DSP* AudioEffectHost::CreateInstance(AudioEffectEntry& entry, AudioKit::System& system, void* effectData,
                                               float* sideChain, AudioSpatializerData** spatializer)
{
    // Cleared first, so each early return leaves the caller with null.
    if (spatializer != nullptr)
        *spatializer = nullptr;
    AudioEffectDescription* description = entry.description;
    if (description == nullptr)
        return nullptr;
    auto* state = QUARN_NEW(AudioEffectState, kMemAudio)();
    std::memset(static_cast<void*>(state), 0, sizeof(AudioEffectState));
    // The size told to the plug-in ends inside reserved1; the links, the description and the unit,
    // from offset 112 on, lie beyond it.
    state->structSize = 80;
    state->effectData = effectData;
    state->sideChainBuffer = sideChain;
    state->hostGlobals = &GetAudioHostGlobals();
    state->hostAPIVersion = kHostAPIVersion;
    if ((description->definition.flags & kAudioEffectFlagSideChainTarget) != 0)
        state->flags |= kSideChainTargetFlag;

    AudioKit::DSP_DESCRIPTION kitDescription{};
    // The kit description starts zeroed and the copy leaves out the field's last byte, so the name
    // stays terminated.
    std::memcpy(kitDescription.name, description->definition.name, sizeof(kitDescription.name) - 1);
    kitDescription.read = &ForwardRead;
    kitDescription.setparameter = &ForwardSetParameter;
    kitDescription.userdata = state;
    AudioKit::DSP* dsp = nullptr;
    if (AUDIOKIT_CHECK(kAudioEffectHostFile, system.createDSP(&kitDescription, &dsp)) != AudioKit::AUDIOKIT_OK || dsp == nullptr)
    {
        QuarnDelete(state, kMemAudio);
        return nullptr;
    }
    // Counted and linked only once the unit exists, so the failure path above has just the state
    // to free. Until the description is set, ForwardRead and ForwardSetParameter return an
    // invalid-handle error.
    ++description->references;
    state->description = description;
    state->dsp = dsp;
    state->next = description->instances;
    if (description->instances != nullptr)
        description->instances->previous = state;
    description->instances = state;
    // StateOf reads this pointer back.
    dsp->setUserData(state);

    // The kit has no create callback of its own: the host makes the instance ready here.
    RefreshState(*state);
    if ((description->definition.flags & kAudioEffectFlagSpatializer) != 0)
    {
        auto* data = QUARN_NEW(AudioSpatializerData, kMemAudio)();
        std::memset(static_cast<void*>(data), 0, sizeof(AudioSpatializerData));
        // Steps of 5 hit elements 0, 5, 10 and 15, the diagonal of a 4x4 matrix, so both start as
        // identity.
        for (int i = 0; i < 16; i += 5)
            data->listenerMatrix[i] = data->sourceMatrix[i] = 1.0f;
        state->spatializerData = data;
    }
    // Comes after the refresh and the spatializer setup, so the plug-in can already read the
    // sample rate, the buffer size and its spatializer data.
    if (description->definition.create != nullptr)
        description->definition.create(state);
    if (spatializer != nullptr)
        *spatializer = state->spatializerData;
    return dsp;
}

AudioEffectDescription* AudioEffectHost::DescribeEffect(const AudioEffectDefinition& definition)
{
    return MakeDescription(definition);
}

void AudioEffectHost::ReleaseDescription(AudioEffectDescription* description)
{
    Release(description);
}

// The read callback serves as the type mark: user data is cast only for units that run
// ForwardRead. The unit of an AudioCustomFilter, whose user data is the filter, gives null.
AudioEffectState* AudioEffectHost::StateOf(AudioKit::DSP* dsp)
{
    if (dsp == nullptr || dsp->m_Description.read != &ForwardRead)
        return nullptr;
    void* userData = nullptr;
    dsp->getUserData(&userData);
    return static_cast<AudioEffectState*>(userData);
}

// Goes through the reserved word because RefreshState rewrites flags with plain stores. Bits
// outside kHostFlags are masked off, so passing 8 changes nothing.
void AudioEffectHost::SetHostFlag(AudioEffectState& state, uint32_t flag, bool on)
{
    std::atomic_ref<uint32_t> host(state.reserved0);
    if (on)
        host.fetch_or(flag & kHostFlags, std::memory_order_release);
    else
        host.fetch_and(~(flag & kHostFlags), std::memory_order_release);
}

void AudioEffectHost::ReleaseInstance(AudioKit::DSP* dsp)
{
    AudioEffectState* state = StateOf(dsp);
    if (state == nullptr)
        return;
    // The unit goes first: its release returns once no block of the mixer can run it, so the mixer thread never
    // sees the state half freed.
    AUDIOKIT_CHECK(kAudioEffectHostFile, dsp->release());
    // The instance's own reference keeps the description valid here, even if a rescan has dropped
    // its entry.
    AudioEffectDescription* description = state->description;
    if (description != nullptr && description->definition.release != nullptr)
        description->definition.release(state);
    if (state->spatializerData != nullptr)
        QuarnDelete(state->spatializerData, kMemAudio);
    // Must come before Release, which may delete the description whose list head Unlink writes.
    Unlink(*state);
    Release(description);
    QuarnDelete(state, kMemAudio);
}

// Needs the kit units still alive, since ReleaseInstance reads each one. Instances whose entry a
// rescan has dropped are not reached from here; their holders release them.
void AudioEffectHost::DestroyEntries()
{
    for (AudioEffectEntry& entry : m_Entries)
    {
        // Each release unlinks the head.
        while (entry.description != nullptr && entry.description->instances != nullptr)
            ReleaseInstance(entry.description->instances->dsp);
        Release(entry.description);
    }
    m_Entries.clear();
}
