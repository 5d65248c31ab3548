/*
 * Builds, drives and tears down the live audio graph of one mixer. Creation validates the
 * constant, allocates the arrays, then makes channel groups, side-chain buffers, units and wet/dry
 * connections in that order, since later steps use pointers left by earlier ones. Each update
 * works out a flat array of value slots, compares it with the last frame's copy and sends the
 * differing slots to the kit. Units hold raw pointers into the runtime's arrays, so teardown
 * releases units first and frees memory last. Most failed kit calls are logged and leave a null
 * pointer behind, which later steps test before use.
 */
#include "Runtime/Audio/Core/Mixer/AudioMixerRuntime.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "Platform/AudioKit/System.h"
#include "Runtime/Core/Blobs/BlobAllocator.h"
#include "Runtime/Audio/Core/Effects/AudioEffectHost.h"
#include "Runtime/Audio/Core/Mixer/AudioMixerEffects.h"
#include "Runtime/Audio/Core/Mixer/AudioMixerMath.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
// Marks an exposed parameter without an override and a previous value never sent. Negative
// infinity equals itself, so plain comparisons find it, and it differs from every finite slot
// value.
constexpr float kNotOverridden = -std::numeric_limits<float>::infinity();

/// A kit call that fails is printed with its line and the kit's text; the caller carries on.
AudioKit::RESULT MixerKitCheck(int line, AudioKit::RESULT result)
{
    if (result != AudioKit::AUDIOKIT_OK)
        ConsolePrintf("AudioKit error in %s line %d: code=%s (%d)\n", AudioMixerRuntime::kSourceFile, line,
                      AudioKit::ResultString(result), result);
    return result;
}
// A macro, so that __LINE__ is the line of the call and not of the helper. It yields the kit's
// result, so it can stand inside a condition.
#define MIXER_KIT_CHECK(call) MixerKitCheck(__LINE__, (call))

// Allocates and value-initialises an array, so numbers start at zero and pointers at null. The
// flag ok is shared by a run of calls: after one failure the later calls return null at once, and
// the caller tests it once at the end. A count of zero gives null without counting as a failure.
template <class T> T* AllocateMixerArray(gaitrix::memory::Allocator& allocator, uint64_t count, bool& ok)
{
    if (count == 0 || !ok)
        return nullptr;
    void* memory = allocator.Allocate(count * sizeof(T), alignof(T) > 8 ? alignof(T) : 8);
    if (memory == nullptr)
    {
        ok = false;
        return nullptr;
    }
    T* elements = static_cast<T*>(memory);
    for (uint64_t i = 0; i < count; ++i)
        new (elements + i) T();
    return elements;
}

// Works on a partly built runtime too, because arrays never allocated are still null. Blocks go
// back as raw memory with no element destructor run, so an array element must not own anything
// that needs one. Units and channel groups are not released here; that has to happen before.
void FreeMixerArrays(AudioMixerMemory& runtime, gaitrix::memory::Allocator& allocator)
{
    for (void* block : {static_cast<void*>(runtime.groupChannelGroups), static_cast<void*>(runtime.groupVUUnits),
                        static_cast<void*>(runtime.embeddedFaders), static_cast<void*>(runtime.vuRecords),
                        static_cast<void*>(runtime.effects), static_cast<void*>(runtime.startValues),
                        static_cast<void*>(runtime.currentValues), static_cast<void*>(runtime.previousValues),
                        static_cast<void*>(runtime.changed), static_cast<void*>(runtime.exposedOverrides),
                        static_cast<void*>(runtime.blendTargets), static_cast<void*>(runtime.mutedGroups),
                        static_cast<void*>(runtime.sideChainBuffers)})
        if (block != nullptr)
            allocator.Deallocate(block);
    // The record was built by placement new in allocator memory, so its destructor is called by
    // hand before the block is returned.
    runtime.~AudioMixerMemory();
    allocator.Deallocate(&runtime);
}

// Plug-ins have either the one general type number or a number from the first named plug-in
// upwards. Kit unit types lie between, so this test must come before a type is passed to the kit
// as its own.
bool IsPluginType(int32_t type)
{
    return type == kAudioMixerEffectPlugin || type >= kAudioMixerEffectFirstNamedPlugin;
}

/// The kit type number an effect's failure names: 1 for the mixer's own, the type for kit units, 0 for plug-ins.
int32_t KitTypeNumber(int32_t type)
{
    return type < 0 ? 1 : IsPluginType(type) ? 0 : type;
}

// The result points into the vector itself, so it holds only while the vector is neither resized
// nor rebuilt. With equal names the first entry wins.
AudioEffectEntry* FindPluginEntry(std::vector<AudioEffectEntry>& entries, const char* name)
{
    for (AudioEffectEntry& entry : entries)
        if (entry.description != nullptr && std::strcmp(entry.description->definition.name, name) == 0)
            return &entry;
    return nullptr;
}

// Makes one of the mixer's own units through the same host path as a plug-in, so it has host state
// and ReleaseUnit can recognise it. The description is made for this one call and released whether
// or not a unit came back. effectData is the record the unit works on and must outlive the unit.
AudioKit::DSP* CreateMixerEffect(AudioMixerEffectKind kind, AudioEffectHost& host, AudioKit::System& system,
                                 void* effectData, float* sideChain)
{
    AudioEffectEntry entry;
    entry.description = AudioEffectHost::DescribeEffect(MakeAudioMixerEffectDefinition(kind));
    AudioKit::DSP* unit = host.CreateInstance(entry, system, effectData, sideChain, nullptr);
    AudioEffectHost::ReleaseDescription(entry.description);
    return unit;
}

void ReleaseUnit(AudioKit::DSP* unit)
{
    if (unit == nullptr)
        return;
    // Host state tells the two kinds of unit apart: those made by the host must go back through
    // it, while plain kit units have no state and are released directly.
    if (AudioEffectHost::StateOf(unit) != nullptr)
        AudioEffectHost::ReleaseInstance(unit);
    else
        MIXER_KIT_CHECK(unit->release());
}

// Tells which effects get a side-chain buffer of their own. A send is not among them: it borrows
// the buffer of the effect it targets. A plug-in counts only if it was found and its definition
// carries the side-chain target flag.
bool SideChainOwner(int32_t type, const AudioEffectEntry* plugin)
{
    if (type == kAudioMixerEffectDuckVolume || type == kAudioMixerEffectReceive)
        return true;
    return IsPluginType(type) && plugin != nullptr && plugin->description != nullptr &&
           (plugin->description->definition.flags & kAudioEffectFlagSideChainTarget) != 0;
}

// Works out whether a unit should be bypassed. Kit units and plug-ins are bypassed at level zero,
// by their group's switch or by their own; a send only at level zero; the mixer's other built-in
// effects never.
void ApplyBypassRule(const AudioMixerConstant& constant, AudioMixerMemory& runtime, uint32_t index)
{
    const AudioMixerEffectConstant& effect = constant.effects[index];
    AudioMixerEffectMemory& memory = runtime.effects[index];
    if (memory.unit == nullptr)
        return;
    const float level = memory.level.load(std::memory_order_relaxed);
    bool bypass = false;
    if (effect.type >= 0)
        bypass = level == 0.0f || constant.groups[effect.groupIndex].bypassEffects != 0 || effect.bypass != 0;
    else if (effect.type == kAudioMixerEffectSend)
        bypass = level == 0.0f;
    bool current = false;
    // The kit is asked for the present state first, so setBypass is called only on a real change.
    // If the question fails, the unit stays as it is.
    if (MIXER_KIT_CHECK(memory.unit->getBypass(&current)) == AudioKit::AUDIOKIT_OK && current != bypass)
        MIXER_KIT_CHECK(memory.unit->setBypass(bypass));
}
} // namespace

namespace AudioMixerRuntime
{
// With a = -80, b = 0 and t = 0.25, curve 0 gives -60. Curve 1 eases at both ends: 3 * 0.0625 - 2
// * 0.015625 = 0.15625, so -67.5. Curve 2 starts slowly (0.0625, so -75) and curve 3 quickly (0.5,
// so -40). Curve 4 jumps to b as soon as t leaves zero, and curve 5 holds a until t reaches 1.
float EvaluateTransitionCurve(int32_t curve, float t, float a, float b)
{
    switch (curve)
    {
    case 0:
        return a + t * (b - a);
    case 1:
    {
        const float c = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
        return a + (3.0f * c * c - 2.0f * c * c * c) * (b - a);
    }
    case 2:
        return a + t * t * (b - a);
    case 3:
        return a + std::sqrt(t) * (b - a);
    case 4:
        return t > 1e-9f ? b : a;
    case 5:
        return t < 1.0f ? a : b;
    default:
        return 0.0f;
    }
}

AudioMixerMemory* CreateAudioMixerMemory(const AudioMixerConstant* constant, AudioKit::System* system,
                                         gaitrix::memory::Allocator* allocator, AudioEffectHost& host,
                                         int32_t startSnapshot, bool enableSuspend)
{
    if (constant == nullptr || system == nullptr || allocator == nullptr)
        return nullptr;
    std::string why;
    if (!IsAudioMixerConstantValid(*constant, &why))
    {
        ErrorString("AudioMixer: the mixer's data is damaged (" + why + "); no runtime is made.");
        return nullptr;
    }
    const AudioMixerConstant& c = *constant;
    const uint32_t groups = c.groupCount, effects = c.effectCount;

    // 1. The record and its arrays, all at once.
    void* place = allocator->Allocate(sizeof(AudioMixerMemory), alignof(AudioMixerMemory));
    if (place == nullptr)
        return nullptr;
    auto* runtime = new (place) AudioMixerMemory();
    // The constant is borrowed, not copied. Destruction falls back on this pointer when it is
    // given no constant, so the data must outlive the runtime.
    runtime->constant = constant;
    bool ok = true;
    runtime->groupChannelGroups = AllocateMixerArray<AudioKit::ChannelGroup*>(*allocator, groups, ok);
    runtime->groupVUUnits = AllocateMixerArray<AudioKit::DSP*>(*allocator, groups, ok);
    runtime->embeddedFaders = AllocateMixerArray<AudioMixerFaderMeter>(*allocator, groups, ok);
    runtime->vuRecords = AllocateMixerArray<AudioMixerFaderMeter>(*allocator, groups, ok);
    runtime->mutedGroups = AllocateMixerArray<uint8_t>(*allocator, groups, ok);
    runtime->effects = AllocateMixerArray<AudioMixerEffectMemory>(*allocator, effects, ok);
    // Snapshot 0 fixes the number of slots for all the value arrays; the update reads every other
    // snapshot's values with this same count.
    const uint32_t values = c.snapshots[0].valueCount;
    runtime->valueCount = values;
    runtime->startValues = AllocateMixerArray<float>(*allocator, values, ok);
    runtime->currentValues = AllocateMixerArray<float>(*allocator, values, ok);
    runtime->previousValues = AllocateMixerArray<float>(*allocator, values, ok);
    runtime->changed = AllocateMixerArray<uint8_t>(*allocator, values, ok);
    runtime->blendTargets = AllocateMixerArray<float>(*allocator, values, ok);
    runtime->exposedOverrides = AllocateMixerArray<float>(*allocator, c.exposedParameterCount, ok);

    // 3. The output format the side-chain buffers and meters are made for.
    int rate = 48000, channels = 8;
    // After a failure both numbers are set again, as the call may have written one of them before
    // failing.
    if (MIXER_KIT_CHECK(system->getSoftwareFormat(&rate, nullptr, &channels, nullptr, nullptr, nullptr)) !=
        AudioKit::AUDIOKIT_OK)
        rate = 48000, channels = 8;
    unsigned length = 1024;
    int buffers = 0;
    MIXER_KIT_CHECK(system->getDSPBufferSize(&length, &buffers));
    runtime->sampleRate = rate;
    runtime->outputChannels = channels;
    runtime->dspBufferLength = length;
    // The product is taken in 64 bits. 1024 samples of 8 channels make 8192 floats per buffer; a
    // channel count below zero counts as none.
    const uint64_t bufferFloats = uint64_t(length) * uint64_t(channels > 0 ? channels : 0);
    runtime->sideChainBuffers = AllocateMixerArray<float>(*allocator, c.sideChainBufferCount * bufferFloats, ok);
    // This test comes before the first kit object is made, so a failed allocation needs only the
    // memory freed.
    if (!ok)
    {
        ErrorString("AudioMixer: no memory for the mixer's runtime.");
        FreeMixerArrays(*runtime, *allocator);
        return nullptr;
    }

    // 2. The mute group, silent for good.
    if (MIXER_KIT_CHECK(system->createChannelGroup("MuteGroup", &runtime->muteGroup)) == AudioKit::AUDIOKIT_OK)
        MIXER_KIT_CHECK(runtime->muteGroup->setMute(true));

    // 4. A channel group per group; every group's fader applies its volume, the master's also meters.
    const std::vector<uint32_t> names = AudioMixerPackedNameOffsets(c.groupNames.Get(), c.groupNamesSize);
    for (uint32_t g = 0; g < groups; ++g)
    {
        // The master's record alone is set up for metering here. The gain flag set below goes to
        // every group for now and is taken away again in step 7 where an embedded fader does the
        // work.
        if (g == 0)
        {
            InitFaderMeter(runtime->vuRecords[0], rate);
            runtime->vuRecords[0].flags.fetch_or(AudioMixerFaderMeter::kMeters, std::memory_order_relaxed);
        }
        runtime->vuRecords[g].flags.fetch_or(AudioMixerFaderMeter::kApplyGain, std::memory_order_relaxed);
        MIXER_KIT_CHECK(system->createChannelGroup(c.groupNames.Get() + names[g], &runtime->groupChannelGroups[g]));
    }
    // 5. The master stays under the mute group until its output is connected.
    for (uint32_t g = 0; g < groups; ++g)
    {
        // Parents are linked in a second pass, when all channel groups exist, so a group may come
        // before its parent in the constant. If either side could not be made, the link is left
        // out.
        AudioKit::ChannelGroup* parent =
            g == 0 ? runtime->muteGroup : runtime->groupChannelGroups[c.groups[g].parentIndex];
        if (parent != nullptr && runtime->groupChannelGroups[g] != nullptr)
            MIXER_KIT_CHECK(parent->addGroup(runtime->groupChannelGroups[g]));
    }

    // 6. The side-chain buffers go to their owners in effect order (an owner past the count gets none).
    std::vector<AudioEffectEntry>& plugins = host.RescanEffects();
    const std::vector<uint32_t> pluginNames = AudioMixerPackedNameOffsets(c.pluginEffectNames.Get(), c.pluginEffectNamesSize);
    // One entry per effect, pointing into the host's list; null for effects that are not plug-ins
    // and for plug-ins not found. Steps 6 and 7 both read it, so the list must not be rescanned in
    // between.
    std::vector<AudioEffectEntry*> entries(effects, nullptr);
    uint32_t nextBuffer = 0;
    for (uint32_t e = 0; e < effects; ++e)
    {
        const int32_t type = c.effects[e].type;
        if (IsPluginType(type))
            entries[e] = FindPluginEntry(plugins, c.pluginEffectNames.Get() + pluginNames[AudioMixerPluginNameIndex(type)]);
        // Owners take consecutive slices of one block: with 8192 floats per buffer the second
        // owner starts at float 8192. All slices are dealt out before any unit is made, so a send
        // can target an effect that comes later.
        if (SideChainOwner(type, entries[e]) && nextBuffer < c.sideChainBufferCount)
            runtime->effects[e].sideChain = runtime->sideChainBuffers + uint64_t(nextBuffer++) * bufferFloats;
    }

    // 7. The effects' units, bypassed until the graph is complete.
    std::vector<uint8_t> embeddedUnit(groups, 0);
    for (uint32_t e = 0; e < effects; ++e)
    {
        const AudioMixerEffectConstant& effect = c.effects[e];
        AudioMixerEffectMemory& memory = runtime->effects[e];
        const uint32_t g = uint32_t(effect.groupIndex);
        if (effect.type < kAudioMixerEffectKitUnit)
        {
            // The embedded fader is the default for built-in types not named below. Send and
            // receive get the effect's own memory as data, duck volume gets none, and the fader
            // gets its group's record.
            AudioMixerEffectKind kind = AudioMixerEffectKind::kEmbeddedFader;
            void* data = &memory;
            if (effect.type == kAudioMixerEffectSend)
            {
                // Without a target, or with a target that has no buffer, the send would have
                // nowhere to write, so no unit is made and its pointer stays null.
                if (effect.sendTargetIndex < 0 || runtime->effects[effect.sendTargetIndex].sideChain == nullptr)
                    continue;
                memory.sideChain = runtime->effects[effect.sendTargetIndex].sideChain;
                kind = AudioMixerEffectKind::kSend;
            }
            else if (effect.type == kAudioMixerEffectDuckVolume)
                kind = AudioMixerEffectKind::kDuckVolume, data = nullptr;
            else if (effect.type == kAudioMixerEffectReceive)
                kind = AudioMixerEffectKind::kReceive;
            else
                data = &runtime->embeddedFaders[g];
            memory.unit = CreateMixerEffect(kind, host, *system, data, memory.sideChain);
            if (kind == AudioMixerEffectKind::kEmbeddedFader && memory.unit != nullptr)
            {
                // The fader at this place of the chain applies the volume, not the group's own fader.
                InitFaderMeter(runtime->embeddedFaders[g], rate);
                runtime->embeddedFaders[g].flags.fetch_or(AudioMixerFaderMeter::kApplyGain, std::memory_order_relaxed);
                // Taking the flag from the group's own record keeps the gain from being applied
                // twice. It happens only once the unit exists; if it could not be made, the
                // group's own fader keeps the job.
                runtime->vuRecords[g].flags.fetch_and(~AudioMixerFaderMeter::kApplyGain, std::memory_order_relaxed);
                embeddedUnit[g] = 1;
            }
            if (memory.unit != nullptr)
                MIXER_KIT_CHECK(memory.unit->setBypass(true));
        }
        else if (!IsPluginType(effect.type))
        {
            const int32_t type = effect.type == kAudioMixerEffectKitUnit ? AudioKit::AUDIOKIT_DSP_TYPE_MIXER : effect.type;
            // The pointer is cleared on failure because later steps take any non-null unit as
            // usable.
            if (MIXER_KIT_CHECK(system->createDSPByType(type, &memory.unit)) != AudioKit::AUDIOKIT_OK)
            {
                memory.unit = nullptr;
                ErrorString("Could not initialise internal audio effect");
            }
        }
        else
        {
            const char* name = c.pluginEffectNames.Get() + pluginNames[AudioMixerPluginNameIndex(effect.type)];
            if (entries[e] == nullptr)
            {
                ErrorString(std::string("Audio effect ") + name +
                            " could not be found. Check that the project contains the correct native audio plugin "
                            "libraries and that the importer settings are set up correctly.");
                continue;
            }
            memory.unit = host.CreateInstance(*entries[e], *system, nullptr, memory.sideChain, nullptr);
            if (memory.unit == nullptr)
                ErrorString(std::string("Audio effect ") + entries[e]->description->definition.name +
                            " could not be found. Check that the project contains the correct native audio plugin "
                            "libraries and that the importer settings are set up correctly.");
        }
        if (memory.unit == nullptr)
            ErrorString("AudioMixer: Instantiation of DSP effect of type " + std::to_string(KitTypeNumber(effect.type)) +
                        " failed. The target platform does not seem to support it.\n");
    }

    // 8. Each group's own fader unit, where its record applies the volume or meters.
    for (uint32_t g = 0; g < groups; ++g)
    {
        const int32_t flags = runtime->vuRecords[g].flags.load(std::memory_order_relaxed);
        // A group whose embedded fader took over the gain needs no second fader. The master still
        // gets one, since its record keeps the metering flag.
        if ((flags & (AudioMixerFaderMeter::kApplyGain | AudioMixerFaderMeter::kMeters)) == 0)
            continue;
        runtime->groupVUUnits[g] =
            CreateMixerEffect(AudioMixerEffectKind::kVUFader, host, *system, &runtime->vuRecords[g], nullptr);
        if (runtime->groupVUUnits[g] != nullptr)
            MIXER_KIT_CHECK(runtime->groupVUUnits[g]->setBypass(true));
    }
    // The kit runs a chain from the unit added last: each group takes its fader first and then its effects from
    // the last, so the sound goes through the effects in their order and the fader meters what they made.
    for (uint32_t g = 0; g < groups; ++g)
    {
        AudioKit::ChannelGroup* group = runtime->groupChannelGroups[g];
        if (group == nullptr)
            continue;
        if (runtime->groupVUUnits[g] != nullptr)
            MIXER_KIT_CHECK(group->addDSP(runtime->groupVUUnits[g], nullptr));
    }
    // The effects of all groups lie in one array, and walking it backwards reverses each group's
    // own effects. For effects 0, 1 and 2 of one group the calls are fader, 2, 1, 0, so the sound
    // meets 0 first and the fader last.
    for (uint32_t e = effects; e-- > 0;)
        if (AudioKit::ChannelGroup* group = runtime->groupChannelGroups[c.effects[e].groupIndex];
            group != nullptr && runtime->effects[e].unit != nullptr)
            MIXER_KIT_CHECK(group->addDSP(runtime->effects[e].unit, nullptr));

    // 9. Wet and dry paths of the effects with a wet mix.
    for (uint32_t e = 0; e < effects; ++e)
    {
        AudioMixerEffectMemory& memory = runtime->effects[e];
        // A unit starts at full level and a missing one at zero. Effects without a wet mix slot
        // keep this value, as the update changes the level only through that slot.
        memory.level.store(memory.unit != nullptr ? 1.0f : 0.0f, std::memory_order_relaxed);
        if (c.effects[e].type < kAudioMixerEffectEmbeddedFader || memory.unit == nullptr || c.effects[e].wetMixIndex < 0)
            continue;
        AudioKit::DSP* input = nullptr;
        AudioKit::DSP* output = nullptr;
        // The neighbours can be asked for only now that the units are in their chains. The
        // connection from the unit to its output becomes the wet path.
        if (MIXER_KIT_CHECK(memory.unit->getInput(0, &input, nullptr)) != AudioKit::AUDIOKIT_OK ||
            MIXER_KIT_CHECK(memory.unit->getOutput(0, &output, &memory.wetConnection)) != AudioKit::AUDIOKIT_OK)
            continue;
        // Joins the unit's input straight to its output, a dry path that runs beside the unit.
        // Both connections stay null where this step was skipped, and the update tests for that.
        MIXER_KIT_CHECK(output->addInput(input, &memory.dryConnection));
    }

    // 10. The values start at snapshot 0's; the first update applies every slot.
    const AudioMixerSnapshotConstant& first = c.snapshots[0];
    for (uint32_t i = 0; i < values; ++i)
    {
        runtime->startValues[i] = first.values[i];
        runtime->currentValues[i] = first.values[i];
        // No finite value equals this mark, so the first comparison finds every slot changed and
        // the whole graph gets its values.
        runtime->previousValues[i] = kNotOverridden;
    }
    for (uint32_t x = 0; x < c.exposedParameterCount; ++x)
        runtime->exposedOverrides[x] = kNotOverridden;
    // An index out of range is brought to the nearest snapshot: with 3 snapshots, -1 becomes 0 and
    // 7 becomes 2.
    runtime->currentSnapshot = startSnapshot < 0 ? 0
                               : uint32_t(startSnapshot) >= c.snapshotCount ? int32_t(c.snapshotCount - 1)
                                                                            : startSnapshot;

    // 11. The graph plays.
    for (uint32_t e = 0; e < effects; ++e)
        if (runtime->effects[e].unit != nullptr)
            MIXER_KIT_CHECK(runtime->effects[e].unit->setBypass(false));
    for (uint32_t g = 0; g < groups; ++g)
        if (runtime->groupVUUnits[g] != nullptr)
            MIXER_KIT_CHECK(runtime->groupVUUnits[g]->setBypass(false));
    // 12, 13.
    if (enableSuspend)
        runtime->vuRecords[0].flags.fetch_or(AudioMixerFaderMeter::kSuspendDetector, std::memory_order_relaxed);
    // The transition time is still zero, so progress is 1 and the start snapshot's values apply at
    // once, although the start values are snapshot 0's. The high threshold lets an idle mixer with
    // the suspend flag go to sleep here already.
    UpdateAudioMixerMemory(c, *runtime, system, 0.0f, 10000.0f);
    return runtime;
}

// The constant supplies the array lengths, so it must be the one the runtime was built from. Units
// go before the channel groups that hold them, and the records the units point to are freed only
// after the kit update.
void DestroyAudioMixerMemory(AudioMixerMemory* runtime, const AudioMixerConstant* constant, AudioKit::System* system,
                             gaitrix::memory::Allocator* allocator)
{
    if (runtime == nullptr || allocator == nullptr)
        return;
    const AudioMixerConstant* c = constant != nullptr ? constant : runtime->constant;
    if (c != nullptr)
    {
        for (uint32_t e = 0; e < c->effectCount; ++e)
            ReleaseUnit(runtime->effects[e].unit);
        for (uint32_t g = 0; g < c->groupCount; ++g)
        {
            ReleaseUnit(runtime->groupVUUnits[g]);
            if (runtime->groupChannelGroups[g] != nullptr)
                MIXER_KIT_CHECK(runtime->groupChannelGroups[g]->release());
        }
    }
    if (runtime->muteGroup != nullptr)
        MIXER_KIT_CHECK(runtime->muteGroup->release());
    if (system != nullptr)
        MIXER_KIT_CHECK(system->update());
    FreeMixerArrays(*runtime, *allocator);
}

// The steps build on each other: snapshot or blend values first, then per-slot curves, then
// exposed overrides, so the later source wins. The changed flags are worked out from the result,
// and only then does the kit hear of it. The previous values are overwritten last, since the flags
// depend on them.
void UpdateAudioMixerMemory(const AudioMixerConstant& c, AudioMixerMemory& runtime, AudioKit::System* system,
                            float deltaTime, float suspendThreshold)
{
    (void)system;
    // 1. Progress.
    if (!(runtime.transitionTime > 0.0f))
        runtime.transitionProgress = 1.0f;
    else
        runtime.transitionProgress += deltaTime / runtime.transitionTime;
    // Written as a negation so that a progress that is not a number also ends at 1, not only one
    // that overshoots.
    if (!(runtime.transitionProgress < 1.0f))
        runtime.transitionProgress = 1.0f;
    const float t = runtime.transitionProgress;

    // 2. Current values.
    const uint64_t values = runtime.valueCount;
    // A blend moves straight towards blendTargets; the snapshot's curves and per-slot overrides
    // play no part in it.
    if (runtime.blendMode)
    {
        for (uint64_t i = 0; i < values; ++i)
        {
            const float a = runtime.startValues[i], b = runtime.blendTargets[i];
            // Equal ends skip the arithmetic, so a slot that does not move keeps its exact value
            // and is not reported as changed through rounding.
            runtime.currentValues[i] = a == b ? a : a + t * (b - a);
        }
    }
    else
    {
        const AudioMixerSnapshotConstant& snapshot = c.snapshots[runtime.currentSnapshot];
        for (uint64_t i = 0; i < values; ++i)
        {
            const float a = runtime.startValues[i], b = snapshot.values[i];
            runtime.currentValues[i] = a != b ? EvaluateTransitionCurve(snapshot.transitionCurve, t, a, b) : a;
        }
        // These slots have a curve of their own. They are worked out again from the start value,
        // which replaces what the loop above wrote.
        for (uint32_t o = 0; o < snapshot.overrideCount; ++o)
        {
            const uint32_t i = uint32_t(snapshot.overrideIndices[o]);
            runtime.currentValues[i] =
                EvaluateTransitionCurve(snapshot.overrideCurves[o], t, runtime.startValues[i], snapshot.values[i]);
        }
    }
    // 3. Exposed parameters.
    for (uint32_t x = 0; x < c.exposedParameterCount; ++x)
        if (runtime.exposedOverrides[x] != kNotOverridden)
            runtime.currentValues[c.exposedParameterIndices[x]] = runtime.exposedOverrides[x];
    // 4. What changed since the last frame.
    for (uint64_t i = 0; i < values; ++i)
        runtime.changed[i] = runtime.currentValues[i] != runtime.previousValues[i] ? 1 : 0;
    // A negative slot means that the constant has no value for this purpose, and it never counts
    // as changed.
    auto changed = [&](int32_t slot) { return slot >= 0 && runtime.changed[slot] != 0; };

    // 5. Group volumes and pitches. The gain reaches the sound once: through the fader unit that applies it
    // (ramped within a block), or through the channel group when no such unit could be made.
    for (uint32_t g = 0; g < c.groupCount; ++g)
    {
        const AudioMixerGroupConstant& group = c.groups[g];
        AudioKit::ChannelGroup* channelGroup = runtime.groupChannelGroups[g];
        if (changed(group.volumeIndex))
        {
            // A volume of -20 dB becomes a gain of about 0.1, and -80 dB or less becomes exactly
            // 0.
            const float gain = DecibelsToGain(runtime.currentValues[group.volumeIndex]);
            bool unitApplies = false;
            for (AudioMixerFaderMeter* record : {&runtime.vuRecords[g], &runtime.embeddedFaders[g]})
                if ((record->flags.load(std::memory_order_relaxed) & AudioMixerFaderMeter::kApplyGain) != 0)
                {
                    record->targetGain.store(gain, std::memory_order_relaxed);
                    // The embedded record has the gain flag only if its unit was made, so the flag
                    // is proof enough. The group's own record had it before its unit was tried, so
                    // that unit must be checked as well.
                    unitApplies = unitApplies || record == &runtime.embeddedFaders[g] || runtime.groupVUUnits[g] != nullptr;
                }
            // When a unit applies the gain, the channel group is held at 1, or a gain of 0.5 would
            // reach the sound twice as 0.25.
            if (channelGroup != nullptr)
                MIXER_KIT_CHECK(channelGroup->setVolume(unitApplies ? 1.0f : gain));
        }
        if (changed(group.pitchIndex) && channelGroup != nullptr)
            MIXER_KIT_CHECK(channelGroup->setPitch(runtime.currentValues[group.pitchIndex]));
    }

    // 6, 7. Wet/dry mixes and the bypass rule.
    for (uint32_t e = 0; e < c.effectCount; ++e)
    {
        const AudioMixerEffectConstant& effect = c.effects[e];
        AudioMixerEffectMemory& memory = runtime.effects[e];
        if (!changed(effect.wetMixIndex) || memory.unit == nullptr)
            continue;
        const float level = DecibelsToGain(runtime.currentValues[effect.wetMixIndex]);
        memory.level.store(level, std::memory_order_relaxed);
        // The level weighs the processed path and the dry path takes the rest: at a level of 0.25,
        // wet is 0.25 and dry is 0.75 before the linked effect's factor.
        if (memory.wetConnection != nullptr)
            MIXER_KIT_CHECK(memory.wetConnection->setMix(level));
        float dryFactor = 1.0f;
        if (effect.linkedEffectIndex >= 0 && runtime.effects[effect.linkedEffectIndex].dryConnection != nullptr)
        {
            const float linked = runtime.effects[effect.linkedEffectIndex].level.load(std::memory_order_relaxed);
            dryFactor = linked <= -80.0f ? 0.0f : FastPowerOfTen(linked / 20.0f);
        }
        if (memory.dryConnection != nullptr)
            MIXER_KIT_CHECK(memory.dryConnection->setMix((1.0f - level) * dryFactor));
        // The level has just been stored and the rule reads it from there, so an effect faded to
        // zero is bypassed in the same frame.
        ApplyBypassRule(c, runtime, e);
    }
    // 8. Effect parameters.
    for (uint32_t e = 0; e < c.effectCount; ++e)
    {
        const AudioMixerEffectConstant& effect = c.effects[e];
        AudioKit::DSP* unit = runtime.effects[e].unit;
        if (unit == nullptr)
            continue;
        for (uint32_t j = 0; j < effect.parameterCount; ++j)
            if (changed(effect.parameterIndices[j]))
                MIXER_KIT_CHECK(unit->setParameter(int(j), runtime.currentValues[effect.parameterIndices[j]]));
    }
    // 9.
    for (uint64_t i = 0; i < values; ++i)
        runtime.previousValues[i] = runtime.currentValues[i];

    // 10. An idle mixer suspends.
    AudioMixerFaderMeter& master = runtime.vuRecords[0];
    // The cheap tests come first, and the walk over all channels runs only when the level is below
    // the threshold and the hold is exactly zero.
    if ((master.flags.load(std::memory_order_relaxed) & AudioMixerFaderMeter::kSuspendDetector) != 0 &&
        suspendThreshold > master.detectorLevel.load(std::memory_order_relaxed) &&
        master.suspendHold.load(std::memory_order_relaxed) == 0 && !IsAnyChannelPlaying(runtime.groupChannelGroups[0]))
    {
        // The test above asks for a hold of zero, so -1 keeps it from firing again while it
        // stands.
        master.suspendHold.store(-1, std::memory_order_relaxed);
        SetSuspended(runtime, true);
    }
}

int32_t FindGroupIndex(const AudioMixerConstant& c, const AudioMixerGUID& guid)
{
    for (uint32_t g = 0; g < c.groupCount; ++g)
        if (std::memcmp(c.groupGUIDs[g].words, guid.words, sizeof(guid.words)) == 0)
            return int32_t(g);
    return -1;
}

AudioKit::ChannelGroup* GetGroupChannelGroup(const AudioMixerConstant& c, const AudioMixerMemory& runtime,
                                             const AudioMixerGUID& guid)
{
    const int32_t index = FindGroupIndex(c, guid);
    if (index < 0)
        return nullptr;
    // Only what the caller is handed changes with muting: a sound started through this result
    // lands in the silent group, while channels already in the real group are not moved.
    return runtime.mutedGroups[index] != 0 ? runtime.muteGroup : runtime.groupChannelGroups[index];
}

void ConnectOutput(AudioMixerMemory& runtime, AudioKit::ChannelGroup* target)
{
    if (target != nullptr && runtime.groupChannelGroups[0] != nullptr)
        MIXER_KIT_CHECK(target->addGroup(runtime.groupChannelGroups[0]));
}

// The frame update applies the rule only to effects whose wet mix slot changed. A change to a
// bypass switch in the constant moves no slot and needs this call to reach the units.
void UpdateBypass(const AudioMixerConstant& c, AudioMixerMemory& runtime)
{
    for (uint32_t e = 0; e < c.effectCount; ++e)
        ApplyBypassRule(c, runtime, e);
}

// Records the state for GetGroupChannelGroup and sets a host flag on the group's plug-ins. It
// changes no volume and does not reach down to child groups.
void SetGroupMuted(const AudioMixerConstant& c, AudioMixerMemory& runtime, int32_t group, bool muted)
{
    if (group < 0 || uint32_t(group) >= c.groupCount)
        return;
    runtime.mutedGroups[group] = muted ? 1 : 0;
    constexpr uint32_t kMutedFlag = 1u << 2;
    for (uint32_t e = 0; e < c.effectCount; ++e)
    {
        AudioKit::DSP* unit = runtime.effects[e].unit;
        if (c.effects[e].groupIndex != group || c.effects[e].type < 0 || unit == nullptr)
            continue;
        // Plain kit units have no host state, so only units made by the host are told.
        if (AudioEffectState* state = AudioEffectHost::StateOf(unit))
            AudioEffectHost::SetHostFlag(*state, kMutedFlag, muted);
    }
}

void SetSuspended(AudioMixerMemory& runtime, bool suspend)
{
    AudioKit::ChannelGroup* master = runtime.groupChannelGroups[0];
    AudioKit::DSP* head = nullptr;
    if (master == nullptr || MIXER_KIT_CHECK(master->getDSPHead(&head)) != AudioKit::AUDIOKIT_OK || head == nullptr)
        return;
    bool active = false;
    MIXER_KIT_CHECK(head->getActive(&active));
    if (active && !suspend)
        runtime.vuRecords[0].suspendHold.store(runtime.sampleRate, std::memory_order_relaxed);
    MIXER_KIT_CHECK(head->setActive(!suspend));
}

// Walks the group tree with an explicit stack instead of recursion and stops at the first playing
// channel. The kit calls are left out of the error log on purpose of the result alone: a failed
// query just skips that channel or child.
bool IsAnyChannelPlaying(AudioKit::ChannelGroup* group)
{
    std::vector<AudioKit::ChannelGroup*> pending;
    if (group != nullptr)
        pending.push_back(group);
    while (!pending.empty())
    {
        AudioKit::ChannelGroup* each = pending.back();
        pending.pop_back();
        int count = 0;
        if (each->getNumChannels(&count) == AudioKit::AUDIOKIT_OK)
            for (int i = 0; i < count; ++i)
            {
                AudioKit::Channel* channel = nullptr;
                bool playing = false;
                if (each->getChannel(i, &channel) == AudioKit::AUDIOKIT_OK && channel != nullptr &&
                    channel->isPlaying(&playing) == AudioKit::AUDIOKIT_OK && playing)
                    return true;
            }
        int children = 0;
        if (each->getNumGroups(&children) == AudioKit::AUDIOKIT_OK)
            for (int i = 0; i < children; ++i)
            {
                AudioKit::ChannelGroup* child = nullptr;
                if (each->getGroup(i, &child) == AudioKit::AUDIOKIT_OK && child != nullptr)
                    pending.push_back(child);
            }
    }
    return false;
}
} // namespace AudioMixerRuntime
