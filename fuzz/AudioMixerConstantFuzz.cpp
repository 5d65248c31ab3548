// Mixer constants from hostile bytes: groups with any parents and value slots, effects of every type with any
// groups, send targets, links, wet slots and parameters, snapshots of differing sizes with NaN and infinite
// values and any curves, side-chain and plug-in name counts, exposed slots. Each constant is checked; one that
// passes is built into a runtime over a kit system and driven through updates with hostile delta times,
// transition times, overrides and blends, mutes, suspends and wakes, then destroyed. Nothing may read past
// the constant or the runtime's arrays.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "Platform/AudioKit/System.h"
#include "Runtime/Core/Blobs/BlobAllocator.h"
#include "Runtime/Audio/Core/Effects/AudioEffectHost.h"
#include "Runtime/Audio/Core/Tests/Support/AudioMixerConstantBuilder.h"
#include "Runtime/Audio/Core/Mixer/AudioMixerRuntime.h"
#include "fuzz/FuzzRuntime.h"

namespace
{
// Decodes the input into a mixer description, has it built into a constant and checked, and drives
// a runtime made from a constant that passes. Counts are read ahead of the items they govern, so
// indexes can point forward, at the item itself or just outside the range. Input that runs out
// reads as zero bytes, which keeps each loop within its count. The kit, effect host and allocator
// persist across inputs, so each runtime is destroyed before the function returns.
class MixerFuzzInput
{
public:
    MixerFuzzInput(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    // Both ends are included, and high must not be below low. Small(-2, 6) has nine outcomes: byte
    // 200 gives 200 % 9 = 2, hence 0.
    int32_t Small(int32_t low, int32_t high) { return low + int32_t(Byte() % uint32_t(high - low + 1)); }
    float Value()
    {
        static const float kEdges[] = {0.0f, -80.0f, -6.0f, 1.0f, 0.5f, -1e30f, 1e30f,
                                       std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(), 20.0f, -0.0f};
        // Picks below 200 choose from the twelve edge values, so special values come up often: 199
        // % 12 = 7 is NaN. Higher picks take four more bytes as a raw float.
        const uint8_t pick = Byte();
        if (pick < 200)
            return kEdges[pick % (sizeof(kEdges) / sizeof(kEdges[0]))];
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits = bits << 8 | Byte();
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

// Made on first use and kept for later inputs.
AudioKit::System* FuzzKit()
{
    static AudioKit::System* system = [] {
        AudioKit::System* made = nullptr;
        AudioKit::System_Create(&made);
        made->setOutput(AudioKit::AUDIOKIT_OUTPUTTYPE_WAVWRITER);
        made->setOutputFrameRate(60);
        made->init(64, 0, nullptr);
        return made;
    }();
    return system;
}

AudioMixerDescription Describe(MixerFuzzInput& in)
{
    AudioMixerDescription d;
    const int groups = in.Small(0, 6);
    // Valid slots run from 0 to values - 1, so the Small(-2, values) calls below also produce
    // negative slots and one just past the end.
    const int values = in.Small(0, 10);
    for (int g = 0; g < groups; ++g)
    {
        AudioMixerDescription::Group group;
        group.name = in.Byte() < 16 ? std::string() : "G" + std::to_string(g);
        // The first group is a root for 240 of 256 byte values, which gives many descriptions a
        // usable tree. Otherwise the parent may be the group itself, a later group or an index out
        // of range, so cycles are possible.
        group.parent = g == 0 && in.Byte() < 240 ? -1 : in.Small(-2, groups);
        group.volumeSlot = in.Small(-2, values);
        group.pitchSlot = in.Small(-2, values);
        const uint8_t bits = in.Byte();
        group.mute = bits & 1, group.solo = (bits >> 1) & 1, group.bypassEffects = (bits >> 2) & 1;
        // The group's index in the first word keeps the GUIDs distinct within one description,
        // whatever the input byte is.
        group.guid = AudioMixerGUID{{uint32_t(g), 1, 2, in.Byte()}};
        d.groups.push_back(group);
    }
    const int snapshots = in.Small(0, 3);
    for (int s = 0; s < snapshots; ++s)
    {
        AudioMixerDescription::Snapshot snapshot;
        // Most snapshots get exactly one value per slot; the other 16 of 256 byte values draw a
        // count of their own, which may be too short or too long.
        const int count = in.Byte() < 240 ? values : in.Small(0, 10);
        for (int i = 0; i < count; ++i)
            snapshot.values.push_back(in.Value());
        snapshot.curve = in.Small(-1, 6);
        const int overrides = in.Small(0, 3);
        for (int o = 0; o < overrides; ++o)
            snapshot.overrides.emplace_back(in.Small(-1, 6), in.Small(-1, values));
        d.snapshots.push_back(snapshot);
    }
    static const int32_t kTypes[] = {-6, -5, -4, -3, -2, -1, 0, 1, 5, 1000, 1001, 1002, 999, 2000000000};
    const int effects = in.Small(0, 8);
    for (int e = 0; e < effects; ++e)
    {
        AudioMixerDescription::Effect effect;
        effect.type = kTypes[in.Byte() % (sizeof(kTypes) / sizeof(kTypes[0]))];
        effect.group = in.Small(-1, groups);
        // The effect count is already known here, so a send or link can name an effect that is
        // only described later, or the effect itself.
        effect.sendTarget = in.Small(-2, effects);
        effect.wetMixSlot = in.Small(-2, values);
        effect.linkedEffect = in.Small(-2, effects);
        effect.bypass = in.Byte() & 1;
        const int parameters = in.Small(0, 3);
        for (int p = 0; p < parameters; ++p)
            effect.parameterSlots.push_back(in.Small(-2, values));
        d.effects.push_back(effect);
    }
    d.sideChainBuffers = uint32_t(in.Small(0, 3));
    const int plugins = in.Small(0, 2);
    for (int p = 0; p < plugins; ++p)
        d.pluginNames.push_back(p == 0 ? "Nothing" : "");
    const int exposed = in.Small(0, 3);
    for (int x = 0; x < exposed; ++x)
        d.exposedSlots.push_back(in.Small(-1, values));
    return d;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzRuntime(true);
    // As function statics, the host and allocator are built on the first call, after the runtime
    // has been started.
    static AudioEffectHost host;
    static gaitrix::memory::GaitrixAllocator allocator(kMemAudio);
    MixerFuzzInput in(data, size);
    // The blob has to outlive the runtime, since the constant inside it is passed to every later
    // call, the destroy call included.
    const AudioMixerConstantBlob blob(Describe(in));
    // The rounds below rely on this check: they take remainders by snapshotCount and groupCount,
    // so neither may be zero in a constant that passes.
    if (!IsAudioMixerConstantValid(*blob.Get(), nullptr))
        return 0;
    AudioKit::System* kit = FuzzKit();
    AudioMixerMemory* runtime =
        AudioMixerRuntime::CreateAudioMixerMemory(blob.Get(), kit, &allocator, host, in.Small(-2, 4), in.Byte() & 1);
    if (runtime == nullptr)
        __builtin_trap(); // a valid constant always gets its runtime
    const AudioMixerConstant& c = *blob.Get();
    // At least one round runs even when no input is left. Zero bytes then select case 0 with a
    // transition time of 0 and snapshot 0.
    const int rounds = in.Small(1, 6);
    for (int r = 0; r < rounds; ++r)
    {
        switch (in.Byte() % 6)
        {
        case 0:
            // The transition is started by writing the runtime's fields directly. Progress goes
            // back to zero, and the time can be negative, NaN or infinite.
            runtime->transitionTime = in.Value();
            runtime->transitionProgress = 0.0f;
            runtime->currentSnapshot = int32_t(in.Byte() % c.snapshotCount);
            break;
        case 1:
            for (uint32_t x = 0; x < c.exposedParameterCount; ++x)
                runtime->exposedOverrides[x] = in.Value();
            break;
        case 2:
            // The targets are refilled on each toggle, also when blending is switched off, and
            // valueCount bounds the writes.
            runtime->blendMode = !runtime->blendMode;
            for (uint64_t i = 0; i < runtime->valueCount; ++i)
                runtime->blendTargets[i] = in.Value();
            break;
        case 3:
            // The index runs from -1 to groupCount, so one invalid value on either side of the
            // range is tried as well.
            AudioMixerRuntime::SetGroupMuted(c, *runtime, in.Small(-1, int32_t(c.groupCount)), in.Byte() & 1);
            AudioMixerRuntime::UpdateBypass(c, *runtime);
            break;
        case 4:
            AudioMixerRuntime::SetSuspended(*runtime, in.Byte() & 1);
            break;
        default:
            // The GUID comes from the constant itself, so the lookup is for a group that exists;
            // the returned channel group is not used.
            AudioMixerRuntime::GetGroupChannelGroup(c, *runtime, c.groupGUIDs[in.Byte() % c.groupCount]);
            break;
        }
        // Runs after the operation, so each change goes through a mixer update and a kit update
        // before the next one is applied.
        AudioMixerRuntime::UpdateAudioMixerMemory(c, *runtime, kit, in.Value(), in.Value());
        kit->update();
    }
    // Passes the same kit and allocator the runtime was created with; both are reused by the next
    // input.
    AudioMixerRuntime::DestroyAudioMixerMemory(runtime, &c, kit, &allocator);
    return 0;
}
