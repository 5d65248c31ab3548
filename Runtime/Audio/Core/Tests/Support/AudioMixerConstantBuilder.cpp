/*
 * Packs a mixer description into one zeroed block in two passes: the constructor first sums an
 * upper bound of the bytes, then carves the pieces off the block in turn with Take. The block
 * never grows, because the constructor keeps raw pointers to earlier pieces while it fills later
 * ones. Indices are copied as given, and an empty array is stored as a count of 0 with a null
 * pointer.
 */
#include "Runtime/Audio/Core/Tests/Support/AudioMixerConstantBuilder.h"

#include <cstring>
#include <new>

namespace
{
// Counts each name with its terminator: "Master" and "FX" take 7 + 3 = 10 bytes. An empty name
// still takes 1.
size_t NamesBytes(const std::vector<std::string>& names)
{
    size_t bytes = 0;
    for (const std::string& name : names)
        bytes += name.size() + 1;
    return bytes;
}
} // namespace

// Rounds the address itself, not the offset, so the alignment holds wherever the block starts:
// with a base of 0x1008 and nothing used, a 16-byte alignment gives 0x1010 and m_Used becomes 8 +
// bytes. The constructor's sum must cover every call, so a new Take needs a new term there.
void* AudioMixerConstantBlob::Take(size_t bytes, size_t alignment)
{
    const uintptr_t base = reinterpret_cast<uintptr_t>(m_Memory.get());
    const uintptr_t at = (base + m_Used + alignment - 1) / alignment * alignment;
    m_Used = size_t(at - base) + bytes;
    return reinterpret_cast<void*>(at);
}

AudioMixerConstantBlob::AudioMixerConstantBlob(const AudioMixerDescription& d)
{
    // Room for everything with the worst padding, reserved at once so that nothing moves.
    std::vector<std::string> groupNames;
    for (const auto& group : d.groups)
        groupNames.push_back(group.name);
    size_t bytes = sizeof(AudioMixerConstant) + 64;
    bytes += d.groups.size() * (sizeof(AudioMixerGroupConstant) + sizeof(AudioMixerGUID)) + 32;
    bytes += d.effects.size() * (sizeof(AudioMixerEffectConstant) + 16) + 16;
    for (const auto& effect : d.effects)
        bytes += effect.parameterSlots.size() * 4 + 8;
    bytes += d.snapshots.size() * (sizeof(AudioMixerSnapshotConstant) + 32) + 16;
    for (const auto& snapshot : d.snapshots)
        bytes += snapshot.values.size() * 4 + snapshot.overrides.size() * 8 + 16;
    bytes += NamesBytes(groupNames) + NamesBytes(d.pluginNames) + d.exposedSlots.size() * 4 + 32;
    // Each piece may be padded up to its alignment.
    bytes += 16 * (16 + d.effects.size() + 3 * d.snapshots.size());
    // The padding term above counts one piece per effect (its slots), three per snapshot (values,
    // curves, slots) and 16 for the eight single pieces: 2 effects and 1 snapshot give 16 * (16 +
    // 2 + 3) = 336 bytes.
    m_Size = bytes;
    m_Memory.reset(new uint8_t[bytes]());

    // The memory is freed as plain bytes and no destructor runs, so what is placed in it must not
    // need one.
    auto* c = new (Take(sizeof(AudioMixerConstant), 16)) AudioMixerConstant();
    m_Constant = c;
    c->groupCount = uint32_t(d.groups.size());
    auto* groups = static_cast<AudioMixerGroupConstant*>(Take(d.groups.size() * sizeof(AudioMixerGroupConstant), 8));
    auto* guids = static_cast<AudioMixerGUID*>(Take(d.groups.size() * sizeof(AudioMixerGUID), 8));
    for (size_t i = 0; i < d.groups.size(); ++i)
    {
        const auto& g = d.groups[i];
        // The values go in by position and must follow the member order of
        // AudioMixerGroupConstant.
        groups[i] = AudioMixerGroupConstant{g.parent, g.volumeSlot, g.pitchSlot, g.mute, g.solo, g.bypassEffects, 0};
        guids[i] = g.guid;
    }
    // Take returns an address even for 0 bytes, so the empty case has to be set to null
    // explicitly.
    c->groups.Set(d.groups.empty() ? nullptr : groups);
    c->groupGUIDs.Set(d.groups.empty() ? nullptr : guids);

    c->effectCount = uint32_t(d.effects.size());
    auto* effects = static_cast<AudioMixerEffectConstant*>(Take(d.effects.size() * sizeof(AudioMixerEffectConstant), 8));
    for (size_t i = 0; i < d.effects.size(); ++i)
    {
        const auto& e = d.effects[i];
        // Built in its final place, since a self-relative pointer holds good only at the address
        // where it was set.
        auto* effect = new (effects + i) AudioMixerEffectConstant();
        effect->type = e.type;
        effect->groupIndex = e.group;
        effect->sendTargetIndex = e.sendTarget;
        effect->wetMixIndex = e.wetMixSlot;
        effect->linkedEffectIndex = e.linkedEffect;
        effect->bypass = e.bypass;
        effect->parameterCount = uint32_t(e.parameterSlots.size());
        auto* slots = static_cast<int32_t*>(Take(e.parameterSlots.size() * 4, 4));
        // The data() of an empty vector may be null, which memcpy does not allow even for 0 bytes.
        if (!e.parameterSlots.empty())
            std::memcpy(slots, e.parameterSlots.data(), e.parameterSlots.size() * 4);
        effect->parameterIndices.Set(e.parameterSlots.empty() ? nullptr : slots);
    }
    c->effects.Set(d.effects.empty() ? nullptr : effects);
    c->sideChainBufferCount = d.sideChainBuffers;

    c->snapshotCount = uint32_t(d.snapshots.size());
    auto* snapshots =
        static_cast<AudioMixerSnapshotConstant*>(Take(d.snapshots.size() * sizeof(AudioMixerSnapshotConstant), 8));
    for (size_t i = 0; i < d.snapshots.size(); ++i)
    {
        const auto& s = d.snapshots[i];
        auto* snapshot = new (snapshots + i) AudioMixerSnapshotConstant();
        snapshot->identifier = uint32_t(i);
        snapshot->valueCount = uint32_t(s.values.size());
        auto* values = static_cast<float*>(Take(s.values.size() * 4, 4));
        if (!s.values.empty())
            std::memcpy(values, s.values.data(), s.values.size() * 4);
        snapshot->values.Set(s.values.empty() ? nullptr : values);
        snapshot->transitionCurve = s.curve;
        snapshot->overrideCount = uint32_t(s.overrides.size());
        // The pairs are split into two parallel arrays joined by position: (1, 5) and (0, 7)
        // become curves 1, 0 and slots 5, 7.
        auto* curves = static_cast<int32_t*>(Take(s.overrides.size() * 4, 4));
        auto* slots = static_cast<int32_t*>(Take(s.overrides.size() * 4, 4));
        for (size_t o = 0; o < s.overrides.size(); ++o)
        {
            curves[o] = s.overrides[o].first;
            slots[o] = s.overrides[o].second;
        }
        snapshot->overrideCurves.Set(s.overrides.empty() ? nullptr : curves);
        snapshot->overrideIndices.Set(s.overrides.empty() ? nullptr : slots);
    }
    c->snapshots.Set(d.snapshots.empty() ? nullptr : snapshots);

    auto packNames = [&](const std::vector<std::string>& names, gaitrix::OffsetPtr<char>& field, uint32_t& size) {
        // The size is set first because Take below uses it. Names lie back to back with their
        // terminators: "A" and "BC" start at 0 and 2 and fill 5 bytes.
        size = uint32_t(NamesBytes(names));
        char* block = static_cast<char*>(Take(size, 1));
        size_t at = 0;
        for (const std::string& name : names)
        {
            std::memcpy(block + at, name.c_str(), name.size() + 1);
            at += name.size() + 1;
        }
        field.Set(size > 0 ? block : nullptr);
    };
    packNames(groupNames, c->groupNames, c->groupNamesSize);
    packNames(d.pluginNames, c->pluginEffectNames, c->pluginEffectNamesSize);

    c->exposedParameterCount = uint32_t(d.exposedSlots.size());
    auto* exposed = static_cast<int32_t*>(Take(d.exposedSlots.size() * 4, 4));
    if (!d.exposedSlots.empty())
        std::memcpy(exposed, d.exposedSlots.data(), d.exposedSlots.size() * 4);
    c->exposedParameterIndices.Set(d.exposedSlots.empty() ? nullptr : exposed);
}
