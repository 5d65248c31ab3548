/*
 * Runs one mixer on top of AudioMixerRuntime, building its constant data and runtime memory on
 * first need. Updating, routing and waking all pass through EnsureRuntime, so they need no earlier
 * start call, and they return before it while audio is disabled. Output routing and waking follow
 * the asset's output mixer, so a call on one mixer can build the runtime of the next.
 */
#include "Runtime/Audio/Core/Mixer/AudioMixer.h"

#include <vector>

#include "Runtime/Audio/Core/Manager/AudioManager.h"
#include "Runtime/Audio/Core/Mixer/AudioMixerMath.h"
#include "Runtime/Audio/Core/Mixer/AudioMixerRuntime.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
constexpr const char* kNotInitialized = "Mixer is not initialized";
}

AudioMixer::AudioMixer(AudioManager& manager, Asset asset) : m_Manager(manager), m_Asset(std::move(asset))
{
    m_Manager.AddMixer(*this);
}

AudioMixer::~AudioMixer()
{
    // The manager must outlive the mixer, since both steps here go through it.
    ReleaseRuntime();
    m_Manager.RemoveMixer(*this);
}

bool AudioMixer::EnsureRuntime()
{
    if (m_Runtime != nullptr)
        return true;
    if (m_Manager.IsAudioDisabled() || m_Manager.GetKitSystem() == nullptr)
        return false;
    // ReleaseRuntime leaves m_Constant set, so a later build of the runtime skips this step.
    if (m_Constant == nullptr && m_Asset.buildConstant)
        m_Constant = m_Asset.buildConstant();
    if (m_Constant == nullptr)
        return false;
    m_Runtime = AudioMixerRuntime::CreateAudioMixerMemory(m_Constant, m_Manager.GetKitSystem(), m_Asset.allocator,
                                                          m_Manager.GetEffectHost(), m_Asset.startSnapshot,
                                                          m_Asset.enableSuspend);
    if (m_Runtime == nullptr)
        return false;
    // m_Runtime is already set, so a callback that comes back into EnsureRuntime returns at its
    // first test.
    if (m_Asset.afterRuntimeCreated)
        m_Asset.afterRuntimeCreated(*this);
    ApplyMuteSolo();
    AudioMixerRuntime::UpdateBypass(*m_Constant, *m_Runtime);
    return true;
}

void AudioMixer::ReleaseRuntime()
{
    if (m_Runtime == nullptr)
        return;
    AudioMixerRuntime::DestroyAudioMixerMemory(m_Runtime, m_Constant, m_Manager.GetKitSystem(), m_Asset.allocator);
    m_Runtime = nullptr;
}

void AudioMixer::Update(float deltaTime)
{
    if (m_Manager.IsAudioDisabled())
        return;
    if (!EnsureRuntime())
    {
        ErrorString(kNotInitialized);
        return;
    }
    // Dividing decibels by 10 gives a power ratio: -80 dB becomes about 0.00000001. Without
    // suspending the threshold is 0.
    const float threshold = m_Asset.enableSuspend ? FastPowerOfTen(m_Asset.suspendThresholdDecibels / 10.0f) : 0.0f;
    AudioMixerRuntime::UpdateAudioMixerMemory(*m_Constant, *m_Runtime, m_Manager.GetKitSystem(), deltaTime, threshold);
}

AudioKit::ChannelGroup* AudioMixer::GetGroupChannelGroup(const AudioMixerGUID& group)
{
    if (m_Manager.IsAudioDisabled())
        return nullptr;
    if (!EnsureRuntime())
    {
        ErrorString(kNotInitialized);
        return nullptr;
    }
    return AudioMixerRuntime::GetGroupChannelGroup(*m_Constant, *m_Runtime, group);
}

void AudioMixer::ReconnectOutput()
{
    if (m_Manager.IsAudioDisabled())
        return;
    if (!EnsureRuntime())
    {
        ErrorString(kNotInitialized);
        return;
    }
    AudioKit::ChannelGroup* target = m_Manager.GetChannelGroup_FX_UseVolume();
    if (m_Asset.outputMixer != nullptr)
    {
        // A mixer that names itself as its output counts as having no valid group: it logs the
        // error and keeps the manager's group as target.
        AudioKit::ChannelGroup* group = m_Asset.outputMixer != this ? m_Asset.outputMixer->GetGroupChannelGroup(m_Asset.outputGroup)
                                                                    : nullptr;
        if (group != nullptr)
            target = group;
        else
            ErrorString("Invalid AudioMixerGroup output for mixer: " + m_Asset.name +
                        ", routing directly to device output.");
    }
    AudioMixerRuntime::ConnectOutput(*m_Runtime, target);
}

void AudioMixer::WakeUp()
{
    if (m_Manager.IsAudioDisabled())
        return;
    // The chain of outputs, each mixer once (a chain that comes back to a mixer ends there).
    std::vector<AudioMixer*> woken;
    // With A feeding B and B feeding A, the walk wakes A, then B, and stops on meeting A again. If
    // a runtime can't be built the walk ends there, with the mixers before it already woken.
    for (AudioMixer* mixer = this; mixer != nullptr; mixer = mixer->m_Asset.outputMixer)
    {
        for (AudioMixer* seen : woken)
            if (seen == mixer)
                return;
        woken.push_back(mixer);
        if (!mixer->EnsureRuntime())
        {
            ErrorString(kNotInitialized);
            return;
        }
        AudioMixerRuntime::SetSuspended(*mixer->m_Runtime, false);
    }
}

void AudioMixer::ApplyMuteSolo()
{
    if (m_Runtime == nullptr || m_Constant == nullptr)
        return;
    const AudioMixerConstant& c = *m_Constant;
    // One solo byte anywhere switches every group to the solo bytes, and the mute bytes then have
    // no effect.
    bool solo = false;
    for (uint32_t g = 0; g < c.groupCount; ++g)
        solo = solo || c.groups[g].solo != 0;
    // A group's own byte or one of its ancestors' decides; parents are resolved before their children.
    std::vector<int8_t> marked(c.groupCount, -1);
    // In marked, -1 means undecided, 1 means a set byte was found on the way up and 0 means none
    // was. The walk climbs to a decided group, a set byte or a root, then gives that answer to the
    // whole path. Parent links must end at a root, or the climb would not stop. With 0 the parent
    // of 1, 1 the parent of 2, and solo only on 1, the marks are 0, 1, 1, so only group 0 is
    // muted.
    auto resolve = [&](uint32_t group) {
        std::vector<uint32_t> path;
        uint32_t at = group;
        while (marked[at] < 0)
        {
            path.push_back(at);
            const uint8_t own = solo ? c.groups[at].solo : c.groups[at].mute;
            if (own != 0 || c.groups[at].parentIndex < 0)
            {
                marked[at] = own != 0 ? 1 : 0;
                // This group has just been decided, so only the groups below it remain to be
                // filled in.
                path.pop_back();
                break;
            }
            at = uint32_t(c.groups[at].parentIndex);
        }
        const int8_t value = marked[at];
        for (uint32_t each : path)
            marked[each] = value;
    };
    for (uint32_t g = 0; g < c.groupCount; ++g)
    {
        resolve(g);
        // With solo, a group is muted unless it or an ancestor has solo; without, when it or an ancestor has mute.
        const bool muted = solo ? marked[g] == 0 : marked[g] == 1;
        AudioMixerRuntime::SetGroupMuted(c, *m_Runtime, int32_t(g), muted);
    }
    // Rerouting also reconnects this mixer's output, so it must run with m_Runtime set:
    // EnsureRuntime then returns at once instead of starting a second build.
    m_Manager.RerouteAll();
}
