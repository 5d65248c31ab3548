/*
 * Decides whether a mixer constant can be followed, in an order where later checks lean on earlier
 * ones. Array pointers and counts come first, then the snapshots, which settle how many value
 * slots exist, then groups, effects and exposed parameters, whose indices are held against those
 * counts. The first fault ends the check. Group and plug-in names are split by the same helper, so
 * a name's index is its position in the packed block.
 */
#include "Runtime/Audio/Core/Mixer/AudioMixerConstant.h"

#include <cstring>

namespace
{
// The result is false in both cases, so a check can report and fail in one return statement; the
// text is dropped when the caller passed null.
bool Refuse(std::string* why, const std::string& text)
{
    if (why != nullptr)
        *why = text;
    return false;
}

// With 4 values, -1 and 0 to 3 pass, while -2 and 4 fail.
bool SlotOrNone(int32_t index, uint32_t valueCount)
{
    return index == -1 || (index >= 0 && uint32_t(index) < valueCount);
}
} // namespace

// "Master" and "Music", each with its zero, fill 13 bytes and give 0 and 7. An empty string still
// counts as an entry, and a null block gives an empty list.
std::vector<uint32_t> AudioMixerPackedNameOffsets(const char* names, uint32_t size)
{
    std::vector<uint32_t> offsets;
    if (names == nullptr)
        return offsets;
    for (uint32_t at = 0; at < size;)
    {
        // The search is bounded by the bytes left, so a block without a final zero is not read
        // past its end.
        const void* end = std::memchr(names + at, 0, size - at);
        if (end == nullptr)
            break;
        offsets.push_back(at);
        at = uint32_t(static_cast<const char*>(end) - names) + 1;
    }
    return offsets;
}

bool IsAudioMixerConstantValid(const AudioMixerConstant& c, std::string* why)
{
    // Counts and pointers are tested before the first element is read; the cap also bounds the
    // per-group vector allocated further down.
    if (c.groupCount == 0 || c.groupCount > kAudioMixerMaxGroups || c.groups.IsNull() || c.groupGUIDs.IsNull())
        return Refuse(why, "no master group, or too many groups");
    if (c.effectCount > kAudioMixerMaxEffects || (c.effectCount > 0 && c.effects.IsNull()))
        return Refuse(why, "bad effect count");
    if (c.sideChainBufferCount > kAudioMixerMaxSideChainBuffers)
        return Refuse(why, "too many side-chain buffers");
    if (c.snapshotCount == 0 || c.snapshots.IsNull())
        return Refuse(why, "no snapshot");
    // The first snapshot sets the slot count that the others must match, so one index is good in
    // each snapshot.
    const uint32_t values = c.snapshots[0].valueCount;
    if (values > kAudioMixerMaxValues)
        return Refuse(why, "too many values");
    for (uint32_t s = 0; s < c.snapshotCount; ++s)
    {
        const AudioMixerSnapshotConstant& snapshot = c.snapshots[s];
        if (snapshot.valueCount != values || (values > 0 && snapshot.values.IsNull()))
            return Refuse(why, "snapshot " + std::to_string(s) + " has another value count");
        if (snapshot.overrideCount > values || (snapshot.overrideCount > 0 &&
                                                (snapshot.overrideCurves.IsNull() || snapshot.overrideIndices.IsNull())))
            return Refuse(why, "snapshot " + std::to_string(s) + " has bad curve overrides");
        for (uint32_t o = 0; o < snapshot.overrideCount; ++o)
            if (snapshot.overrideIndices[o] < 0 || uint32_t(snapshot.overrideIndices[o]) >= values)
                return Refuse(why, "snapshot " + std::to_string(s) + " overrides a missing value");
    }
    for (uint32_t g = 0; g < c.groupCount; ++g)
    {
        const AudioMixerGroupConstant& group = c.groups[g];
        // Refuses both a master with a parent and another group without one, so -1 marks group 0
        // alone.
        if ((g == 0) != (group.parentIndex == -1))
            return Refuse(why, "group " + std::to_string(g) + ": only the master has no parent");
        if (g > 0 && (group.parentIndex < 0 || uint32_t(group.parentIndex) >= c.groupCount))
            return Refuse(why, "group " + std::to_string(g) + " has a missing parent");
        if (!SlotOrNone(group.volumeIndex, values) || !SlotOrNone(group.pitchIndex, values))
            return Refuse(why, "group " + std::to_string(g) + " names a missing value");
    }
    // Surplus names pass. A null name block gives no entries and fails here, as there is at least
    // one group.
    if (AudioMixerPackedNameOffsets(c.groupNames.Get(), c.groupNamesSize).size() < c.groupCount)
        return Refuse(why, "a group has no name");
    // Every group reaches the master: each walk up stops at a group known to, and marks its path.
    enum : uint8_t { kUnknown, kOnPath, kReaches };
    std::vector<uint8_t> state(c.groupCount, kUnknown);
    state[0] = kReaches;
    std::vector<uint32_t> path;
    for (uint32_t g = 1; g < c.groupCount; ++g)
    {
        path.clear();
        uint32_t at = g;
        // Terminates because each step marks a group that was unknown. Parent indices were checked
        // above, so the walk stays inside the array. With 2 under 1 under the master, the walk
        // from 1 marks it, and the walk from 2 stops at 1.
        while (state[at] == kUnknown)
        {
            state[at] = kOnPath;
            path.push_back(at);
            at = uint32_t(c.groups[at].parentIndex);
        }
        // Meeting a group of the current walk again means a loop: with 1 under 2 and 2 under 1,
        // the walk from 1 comes back to 1.
        if (state[at] == kOnPath)
            return Refuse(why, "group " + std::to_string(g) + " is on a cycle");
        // The path has to be settled before the next walk, which would otherwise take these groups
        // for a cycle of its own.
        for (uint32_t each : path)
            state[each] = kReaches;
    }
    const std::vector<uint32_t> plugins = AudioMixerPackedNameOffsets(c.pluginEffectNames.Get(), c.pluginEffectNamesSize);
    for (uint32_t e = 0; e < c.effectCount; ++e)
    {
        const AudioMixerEffectConstant& effect = c.effects[e];
        const std::string name = "effect " + std::to_string(e);
        if (effect.groupIndex < 0 || uint32_t(effect.groupIndex) >= c.groupCount)
            return Refuse(why, name + " is on a missing group");
        if (effect.type < kAudioMixerEffectDuckVolume)
            return Refuse(why, name + " has an unknown type");
        if (effect.sendTargetIndex < -1 || (effect.sendTargetIndex >= 0 && uint32_t(effect.sendTargetIndex) >= c.effectCount))
            return Refuse(why, name + " sends to a missing effect");
        if (effect.linkedEffectIndex < -1 ||
            (effect.linkedEffectIndex >= 0 && uint32_t(effect.linkedEffectIndex) >= c.effectCount))
            return Refuse(why, name + " links a missing effect");
        if (!SlotOrNone(effect.wetMixIndex, values))
            return Refuse(why, name + " names a missing wet-mix value");
        if (effect.parameterCount > 0 && effect.parameterIndices.IsNull())
            return Refuse(why, name + " has no parameter slots");
        if (effect.parameterCount > 1024)
            return Refuse(why, name + " has too many parameters");
        for (uint32_t p = 0; p < effect.parameterCount; ++p)
            if (!SlotOrNone(effect.parameterIndices[p], values))
                return Refuse(why, name + " names a missing parameter value");
        // Type 1002 uses entry 2 and so needs at least three packed names; type 0 needs one.
        if ((effect.type == kAudioMixerEffectPlugin || effect.type >= kAudioMixerEffectFirstNamedPlugin) &&
            AudioMixerPluginNameIndex(effect.type) >= plugins.size())
            return Refuse(why, name + " names a missing plug-in name");
    }
    if (c.exposedParameterCount > kAudioMixerMaxValues ||
        (c.exposedParameterCount > 0 && c.exposedParameterIndices.IsNull()))
        return Refuse(why, "bad exposed parameter count");
    // Unlike the optional slots above, -1 is refused here: an exposed parameter must have a slot
    // to write.
    for (uint32_t x = 0; x < c.exposedParameterCount; ++x)
        if (c.exposedParameterIndices[x] < 0 || uint32_t(c.exposedParameterIndices[x]) >= values)
            return Refuse(why, "exposed parameter " + std::to_string(x) + " writes a missing value");
    return true;
}
