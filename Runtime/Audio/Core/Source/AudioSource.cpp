// AudioSource: its groups and their routing, the main voice and the one-shots, pause and the lifecycle.
#include "Runtime/Audio/Core/Source/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/AudioKit/ChannelGroup.h"
#include "Platform/AudioKit/System.h"
#include "Runtime/Audio/Core/Effects/AudioEffectHost.h"
#include "Runtime/Audio/Core/Manager/AudioManager.h"
#include "Runtime/Audio/Core/Manager/FiniteSetting.h"
#include "Runtime/Audio/Core/Manager/KitCheck.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"

namespace
{
// Plays a clip as one main voice, with any number of one-shot voices beside it. The voices run in
// m_dryGroup, which feeds a manager group either directly or through m_wetGroup, where the script
// filters sit. Settings are kept in fields and pushed to the live voices, so a new voice gets them
// through the same setters as a change made later. Play and PlayOneShot make sure the groups
// exist, create the voice paused, set it up and only then let it go. Stop and OnChannelStopped
// drop the voices again, and ReleaseResources stops them before it releases the groups.
constexpr const char* kAudioSourceFile = "Runtime/Audio/Core/AudioSource";

uint64_t AudioSourceDSPClock(AudioKit::System* system)
{
    unsigned hi = 0, lo = 0;
    if (system == nullptr || system->getDSPClock(&hi, &lo) != AudioKit::AUDIOKIT_OK)
        return 0;
    // The kit gives the clock in two 32-bit halves; the cast comes before the shift because
    // shifting a 32-bit value by 32 is undefined. Halves 1 and 5 give 4294967301.
    return (uint64_t(hi) << 32) | lo;
}
} // namespace

AudioBehaviour::AudioBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
AudioBehaviour::~AudioBehaviour() = default;

AudioSource::AudioSource(MemoryLabel label, ObjectCreationMode mode) : AudioBehaviour(label, mode)
{
    // Gives each custom curve one key, so that a new source does not start with an empty curve.
    panLevelCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
    spreadCustomCurve.AddKey(Keyframe(0.0f, 0.0f));
    reverbZoneMixCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
}

AudioSource::~AudioSource()
{
    UnlinkFromManager();
    m_Channel = SoundChannel();
    // The source owns these records. The head is read again each time because FreeOneShot removes
    // it.
    while (AudioSourceOneShot* oneShot = m_OneShots.First())
        FreeOneShot(*oneShot);
}

void AudioSource::InitializeClass()
{
    if (!IsMessageHandlerRegistrationOpen())
        return;
    // A script filter added later joins the wet group.
    AddComponentMessageHandler(kClassID, kOnDidAddComponent, &AudioSource::OnDidAddComponent, 0);
}

void AudioSource::OnDidAddComponent(Object* receiver, int32_t, MessageArgument*)
{
    // The new component need not be known: the filters are all collected again, and a unit is
    // taken out before it is added.
    static_cast<AudioSource*>(receiver)->AttachFilterDSPs();
}

AudioClip* AudioSource::GetClip() const
{
    return static_cast<AudioClip*>(m_audioClip);
}

// Visits the main voice and the one-shots that still have a voice. The next record is read before
// the action runs, so an action may cause the current record to be freed.
template <class F> void AudioSource::ForEachLiveChannel(F&& action)
{
    if (SoundChannelInstance* instance = m_Channel.Get())
        action(*instance);
    for (AudioSourceOneShot* oneShot = m_OneShots.First(); oneShot != nullptr;)
    {
        AudioSourceOneShot* next = decltype(m_OneShots)::Next(*oneShot);
        if (SoundChannelInstance* instance = oneShot->channel.Get())
            action(*instance);
        oneShot = next;
    }
}

// Unlinks before deleting, so the list does not keep a dead record. A caller walking the list must
// have read the next record beforehand.
void AudioSource::FreeOneShot(AudioSourceOneShot& oneShot)
{
    m_OneShots.Remove(oneShot);
    AudioSourceOneShot* record = &oneShot;
    QuarnDelete(record, kMemAudio);
}

void AudioSource::UnlinkFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveSource(*this);
    else
    {
        // Without a manager the source may still be linked in its lists, so it is removed through
        // the owner of the link.
        AudioManager::SourceList::RemoveFromOwner(*this);
        AudioManager::ScheduledSourceList::RemoveFromOwner(*this);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Settings

void AudioSource::SetClip(AudioClip* clip)
{
    // Setting the same clip again returns without interrupting playback, and null on a source
    // without a clip counts as the same, 0 against 0. A real change ends the main voice and the
    // one-shots before the clip is replaced.
    const InstanceID id = clip != nullptr ? clip->GetInstanceID() : 0;
    if (id == m_audioClip.GetInstanceID())
        return;
    Stop(true);
    m_audioClip = PPtr<AudioClip>(clip);
}

void AudioSource::SetVolume(float volume)
{
    if (!IsFiniteSetting(volume, "volume in AudioSource::SetVolume", GetInstanceID()))
        return;
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    // A spatializer leaves the distance to the engine: the voice's volume carries the blended attenuation.
    float channelVolume = m_Volume;
    // Blends between full volume and the attenuated one. With attenuation 0.25 and spatialBlend
    // 0.5 the factor is (0.25 - 1) * 0.5 + 1 = 0.625, so volume 0.8 reaches the voice as 0.5.
    // m_Volume itself stays unattenuated, since PushSettingsToChannels feeds it back in here.
    if (m_SpatializerData != nullptr)
        channelVolume *= (ComputeDistanceAttenuation() - 1.0f) * m_SpatializerData->spatialBlend + 1.0f;
    ForEachLiveChannel([&](SoundChannelInstance& instance) {
        instance.m_SourceVolume = channelVolume;
        instance.UpdateVolume();
    });
}

void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        WarningStringObject("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        WarningStringObject("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    if (AudioClip* clip = GetClip())
    {
        // Refused when both fields are nonzero; a zero in either one allows negative pitch.
        // Without a clip there is nothing to test. A refused value leaves m_Pitch as it was.
        if (pitch < 0.0f && clip->m_CompressionFormat != 0 && clip->m_LoadType != 0)
        {
            WarningStringObject("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only "
                                "supported for AudioClips which are stored in an uncompressed format or will be "
                                "decompressed at load time.",
                                GetInstanceID());
            return;
        }
    }
    m_Pitch = pitch;
    ForEachLiveChannel([&](SoundChannelInstance& instance) {
        instance.m_Pitch = m_Pitch;
        instance.UpdatePitch();
    });
}

void AudioSource::SetLoop(bool loop)
{
    Loop = loop;
    if (SoundChannelInstance* instance = m_Channel.Get())
        instance->SetLoop(loop);
    // One-shots are kept from looping whatever the setting, as a looping one would not end by
    // itself.
    for (AudioSourceOneShot* oneShot = m_OneShots.First(); oneShot != nullptr; oneShot = decltype(m_OneShots)::Next(*oneShot))
        if (SoundChannelInstance* instance = oneShot->channel.Get())
            instance->SetLoop(false);
}

void AudioSource::SetPan2D(float pan)
{
    // Stored without a limit here; PushSettingsToChannels brings it into -1 to 1.
    if (IsFiniteSetting(pan, "stereo pan in AudioSource::SetPan2D", GetInstanceID()))
        Pan2D = pan;
}

void AudioSource::SetMute(bool mute)
{
    Mute = mute;
    ForEachLiveChannel([&](SoundChannelInstance& instance) { instance.setMute(mute); });
}

void AudioSource::SetPriority(int priority)
{
    Priority = std::clamp(priority, 0, 256);
    ForEachLiveChannel([&](SoundChannelInstance& instance) { instance.setPriority(Priority); });
}

void AudioSource::SetDopplerLevel(float level)
{
    if (!IsFiniteSetting(level, "doppler level in AudioSource::SetDopplerLevel", GetInstanceID()))
        return;
    DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    ForEachLiveChannel([&](SoundChannelInstance& instance) { instance.set3DDopplerLevel(DopplerLevel); });
}

void AudioSource::SetMinDistance(float distance)
{
    if (!IsFiniteSetting(distance, "min distance in AudioSource::SetMinDistance", GetInstanceID()))
        return;
    MinDistance = std::max(distance, 0.0f);
    ForEachLiveChannel([&](SoundChannelInstance& instance) { instance.set3DMinMaxDistance(MinDistance, MaxDistance); });
}

void AudioSource::SetMaxDistance(float distance)
{
    if (!IsFiniteSetting(distance, "max distance in AudioSource::SetMaxDistance", GetInstanceID()))
        return;
    MaxDistance = std::max(distance, MinDistance);
    ForEachLiveChannel([&](SoundChannelInstance& instance) { instance.set3DMinMaxDistance(MinDistance, MaxDistance); });
}

void AudioSource::SetSpatialize(bool spatialize)
{
    Spatialize = spatialize;
    // Acts when the wish and the present unit disagree; EnsureGroups then creates or releases the
    // unit through UpdateSpatializer.
    if (spatialize != (m_SpatializerDSP != nullptr))
        EnsureGroups();
}

void AudioSource::UpdateSpatializer()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (!Spatialize)
    {
        // The data pointer came from the unit's creation and SetVolume reads it, so it is cleared
        // along with the unit.
        m_SpatializerData = nullptr;
        if (m_SpatializerDSP != nullptr)
            AudioEffectHost::ReleaseInstance(m_SpatializerDSP);
        m_SpatializerDSP = nullptr;
        return;
    }
    // Nothing to do when the unit exists, and nothing possible without the dry group it is
    // attached to. A later EnsureGroups tries again.
    if (m_SpatializerDSP != nullptr || manager == nullptr || manager->GetKitSystem() == nullptr || m_dryGroup == nullptr)
        return;
    AudioEffectEntry* effect = manager->FindSpatializerEffect();
    if (effect == nullptr)
    {
        WarningStringObject("Failed to initialize spatializer. No plugin has been selected. Please check that the project "
                            "audio settings and the plugin importer settings have been set up correctly.",
                            GetInstanceID());
        return;
    }
    m_SpatializerDSP = manager->GetEffectHost().CreateInstance(*effect, *manager->GetKitSystem(), nullptr, nullptr,
                                                               &m_SpatializerData);
    // Placed on the dry group, the unit works on the main voice and the one-shots alike.
    if (m_SpatializerDSP != nullptr)
        AUDIOKIT_CHECK(kAudioSourceFile, m_dryGroup->addDSP(m_SpatializerDSP, nullptr));
}

// Runs the stored fields through their own setters, so the limits also apply to values that did
// not come in through a setter.
void AudioSource::PushSettingsToChannels()
{
    RouteGroups();
    SetDopplerLevel(DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(Priority);
    // Minimum before maximum: SetMaxDistance raises its value to at least MinDistance, so a stored
    // pair of 10 and 5 ends as 10 and 10.
    SetMinDistance(MinDistance);
    SetMaxDistance(MaxDistance);
    Pan2D = std::clamp(Pan2D, -1.0f, 1.0f);
    UpdateAllChannels();
    SetVolume(m_Volume);
    SetLoop(Loop);
    SetMute(Mute);
    SetSpatialize(Spatialize);
}

// ---------------------------------------------------------------------------------------------------------
// Groups

void AudioSource::EnsureGroups()
{
    // May be called repeatedly: it creates what is missing. A group that could not be created is
    // set back to null, so the next call tries again.
    AudioManager* manager = GetAudioManagerPtr();
    AudioKit::System* system = manager != nullptr ? manager->GetKitSystem() : nullptr;
    if (system == nullptr || manager->GetChannelGroup_KitMaster() == nullptr)
        return;
    if (m_dryGroup == nullptr &&
        AUDIOKIT_CHECK(kAudioSourceFile, system->createChannelGroup("ASrcDryGroup", &m_dryGroup)) != AudioKit::AUDIOKIT_OK)
        m_dryGroup = nullptr;
    if (m_wetGroup == nullptr &&
        AUDIOKIT_CHECK(kAudioSourceFile, system->createChannelGroup("ASrcWetGroup", &m_wetGroup)) != AudioKit::AUDIOKIT_OK)
        m_wetGroup = nullptr;
    // The spatializer needs the dry group, so it comes after the creation of the groups.
    UpdateSpatializer();
    RouteGroups();
    UpdateAllChannels();
}

// Builds one of two chains: dry group into the target when BypassEffects is set, or dry into wet
// into the target. A group is moved only when its present parent differs.
void AudioSource::RouteGroups()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (m_dryGroup == nullptr || m_wetGroup == nullptr || manager == nullptr)
        return;
    // Two flags choose among four manager groups: BypassListenerEffects without
    // m_IgnoreListenerVolume, for example, gives the NoFX_UseVolume group.
    AudioKit::ChannelGroup* target = BypassListenerEffects
                                         ? (m_IgnoreListenerVolume ? manager->GetChannelGroup_NoFX_IgnoreVolume()
                                                                   : manager->GetChannelGroup_NoFX_UseVolume())
                                         : (m_IgnoreListenerVolume ? manager->GetChannelGroup_FX_IgnoreVolume()
                                                                   : manager->GetChannelGroup_FX_UseVolume());
    if (target == nullptr)
        return;
    AudioKit::ChannelGroup* parent = nullptr;
    if (BypassEffects)
    {
        AUDIOKIT_CHECK(kAudioSourceFile, m_dryGroup->getParentGroup(&parent));
        if (parent != target)
            AUDIOKIT_CHECK(kAudioSourceFile, target->addGroup(m_dryGroup));
        // The wet group stays where it is; with the dry group no longer feeding it, its filters do
        // not touch the voices.
        return;
    }
    AUDIOKIT_CHECK(kAudioSourceFile, m_dryGroup->getParentGroup(&parent));
    if (parent != m_wetGroup)
        AUDIOKIT_CHECK(kAudioSourceFile, m_wetGroup->addGroup(m_dryGroup));
    // Reset so that the comparison below cannot use the parent found for the dry group.
    parent = nullptr;
    AUDIOKIT_CHECK(kAudioSourceFile, m_wetGroup->getParentGroup(&parent));
    if (parent != target)
        AUDIOKIT_CHECK(kAudioSourceFile, target->addGroup(m_wetGroup));
}

// ---------------------------------------------------------------------------------------------------------
// Playing

void AudioSource::Play(double delay)
{
    // Resumes a paused main voice, or replaces the main voice with a new one. One-shots keep
    // running in both cases.
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return;
    if (!GetIsActiveAndEnabled())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    EnsureGroups();
    AudioClip* clip = GetClip();
    // Starts the load on demand; a voice created before the load has ended waits in the sound
    // instance.
    if (clip != nullptr && clip->GetLoadState() == SoundHandle::kLoadStateNone)
        clip->LoadAudioData();
    if (SoundChannelInstance* instance = m_Channel.Get())
    {
        instance->setChannelGroup(m_dryGroup);
        if (instance->m_Paused)
        {
            // Play resumes a paused voice where it is.
            PushSettingsToChannels();
            m_UserPaused = false;
            RefreshPauseState();
            return;
        }
        // Also empties m_Channel, so the creation below runs.
        Stop(false);
    }
    if (!m_Channel.IsValid())
    {
        if (clip != nullptr)
        {
            // Created paused, so that group, settings and start position are in place before
            // anything is heard.
            m_Channel = clip->CreateChannel(true, 0);
            if (SoundChannelInstance* instance = m_Channel.Get())
                instance->m_Owner = this;
        }
        else
        {
            // The kit cannot play a script filter as a voice of its own.
            const Quarn::GameObject* go = GetGameObjectPtr();
            WarningStringObject(FormatString("Only custom filters can be played. Please add a custom filter or an audioclip "
                                             "to the audiosource (%s).",
                                             go != nullptr ? go->GetName() : ""),
                                GetInstanceID());
            return;
        }
    }
    SoundChannelInstance* instance = m_Channel.Get();
    // The clip can return an empty channel, for example when its sound failed to load.
    if (instance == nullptr)
        return;
    instance->setChannelGroup(m_dryGroup);
    AttachFilterDSPs();
    PushSettingsToChannels();
    m_UserPaused = false;
    instance->SetPositionPCM(m_StartSample);
    m_ScheduledTime = delay;
    // The voice is still the paused one from above; starting it is left to the manager, which gets
    // the source together with its delay.
    manager->ScheduleSource(*this, delay);
}

// Adds an overlapping voice and leaves m_Channel alone. The record that tracks the voice belongs
// to this source until FreeOneShot.
void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() ||
        !IsFiniteSetting(volumeScale, "the volume scale in AudioSource::PlayOneShot", GetInstanceID()))
        return;
    if (!GetIsActiveAndEnabled())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    EnsureGroups();
    if (clip.GetLoadState() == SoundHandle::kLoadStateNone)
        clip.LoadAudioData();
    auto* oneShot = QUARN_NEW(AudioSourceOneShot, kMemAudio)();
    oneShot->owner = this;
    oneShot->channel = clip.CreateChannel(true, 0);
    SoundChannelInstance* instance = oneShot->channel.Get();
    if (instance == nullptr)
    {
        QuarnDelete(oneShot, kMemAudio);
        return;
    }
    // The flag and the scale are set before UpdateVolume, so the first volume already takes them
    // into account.
    instance->m_OneShot = true;
    instance->m_OneShotVolumeScale = volumeScale;
    instance->UpdateVolume();
    instance->SetLoop(false);
    instance->m_Owner = this;
    AttachFilterDSPs();
    if (m_dryGroup != nullptr)
        instance->setChannelGroup(m_dryGroup);
    // The voice gets its position while still paused, so it does not start from somewhere else.
    const Vector3f position = GetPosition();
    const AudioKit::VECTOR kitPosition{position.x, position.y, position.z};
    instance->set3DAttributes(&kitPosition, nullptr);
    // Must precede PushSettingsToChannels, whose setters find one-shots through this list.
    m_OneShots.PushFront(*oneShot);
    PushSettingsToChannels();
    UpdateChannel(oneShot->channel);
    manager->AddSource(*this);
    // This covers the whole source: a main voice held by a user pause resumes as well.
    m_UserPaused = false;
    RefreshPauseState();
}

void AudioSource::Stop(bool stopOneShots)
{
    m_HasStartDelay = false;
    m_HasEndDelay = false;
    if (m_Channel.IsValid())
    {
        // m_Channel is emptied before the voice stops, so a call to OnChannelStopped from within
        // the stop no longer matches it.
        SoundChannel channel = m_Channel;
        m_Channel = SoundChannel();
        if (SoundChannelInstance* instance = channel.Get())
            instance->Stop();
    }
    if (stopOneShots)
    {
        // A voice listed twice is stopped once; each stop frees its record through OnChannelStopped.
        std::vector<SoundChannel> channels;
        for (AudioSourceOneShot* oneShot = m_OneShots.First(); oneShot != nullptr; oneShot = decltype(m_OneShots)::Next(*oneShot))
            if (std::find(channels.begin(), channels.end(), oneShot->channel) == channels.end())
                channels.push_back(oneShot->channel);
        for (SoundChannel& channel : channels)
            if (SoundChannelInstance* instance = channel.Get())
                instance->Stop();
        // Records whose voice already ended without telling.
        for (AudioSourceOneShot* oneShot = m_OneShots.First(); oneShot != nullptr;)
        {
            AudioSourceOneShot* next = decltype(m_OneShots)::Next(*oneShot);
            if (!oneShot->channel.IsValid())
                FreeOneShot(*oneShot);
            oneShot = next;
        }
    }
    // While one-shots go on, the filters and the manager links are kept for them.
    if (m_OneShots.Empty())
    {
        DetachFilterDSPs();
        UnlinkFromManager();
    }
}

// Fills units in component order and returns whether there are any. With create set, script
// filters are made on demand; without it the existing ones are listed, so detaching does not bring
// new ones into being.
bool AudioSource::CollectFilterDSPs(bool create, std::vector<AudioKit::DSP*>& units) const
{
    units.clear();
    const Quarn::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return false;
    for (int32_t i = 0; i < go->GetComponentCount(); ++i)
    {
        Quarn::Component& component = go->GetComponentAtIndex(i);
        if (!IsDerivedFromClassID(component.GetClassID(), MonoBehaviour::kClassID))
            continue;
        auto& behaviour = static_cast<MonoBehaviour&>(component);
        void* unit = create ? behaviour.GetAudioCustomFilter() : behaviour.GetAudioCustomFilterIfPresent();
        if (unit != nullptr)
            units.push_back(static_cast<AudioKit::DSP*>(unit));
    }
    return !units.empty();
}

void AudioSource::AttachFilterDSPs()
{
    if (m_wetGroup == nullptr)
        return;
    std::vector<AudioKit::DSP*> units;
    CollectFilterDSPs(true, units);
    for (AudioKit::DSP* dsp : units)
    {
        // The unit may still be attached from an earlier call, so it is taken out before it is
        // added.
        AUDIOKIT_CHECK(kAudioSourceFile, dsp->remove());
        AUDIOKIT_CHECK(kAudioSourceFile, m_wetGroup->addDSP(dsp, nullptr));
    }
}

void AudioSource::DetachFilterDSPs()
{
    std::vector<AudioKit::DSP*> units;
    CollectFilterDSPs(false, units);
    for (AudioKit::DSP* dsp : units)
        AUDIOKIT_CHECK(kAudioSourceFile, dsp->remove());
}

void AudioSource::OnChannelStopped(SoundChannel& channel)
{
    // The end of the main voice also cancels a scheduled start, but leaves the one-shots and their
    // records alone.
    if (channel == m_Channel)
    {
        m_Channel = SoundChannel();
        m_HasStartDelay = false;
        AudioManager::ScheduledSourceList::RemoveFromOwner(*this);
        return;
    }
    // The walk goes on after a match, since the same voice may be listed more than once.
    for (AudioSourceOneShot* oneShot = m_OneShots.First(); oneShot != nullptr;)
    {
        AudioSourceOneShot* next = decltype(m_OneShots)::Next(*oneShot);
        if (oneShot->channel == channel)
            FreeOneShot(*oneShot);
        oneShot = next;
    }
}

// A scheduled start or a one-shot counts as playing unless the user paused the source; after that
// the main voice decides.
bool AudioSource::IsPlaying() const
{
    if (m_StartLink.owner != nullptr && !m_UserPaused)
        return true;
    if (!m_OneShots.Empty() && !m_UserPaused)
        return true;
    SoundChannelInstance* instance = m_Channel.Get();
    if (instance == nullptr)
        return false;
    bool playing = false;
    if (instance->isPlaying(playing) != AudioKit::AUDIOKIT_OK)
        return false;
    // Without a user pause it is enough that the voice exists and answers, so a source silenced by
    // the global pause still counts as playing.
    if (!m_UserPaused)
        return true;
    return playing && !instance->m_Paused;
}

void AudioSource::SetStartDelay(uint64_t clock)
{
    if (SoundChannelInstance* instance = m_Channel.Get())
    {
        // Splits the clock into the kit's two halves: 4294967301 becomes 1 and 5. The flag set
        // below lets RefreshPauseState move this time after a pause.
        instance->setDelay(AudioKit::AUDIOKIT_DELAYTYPE_DSPCLOCK_START, uint32_t(clock >> 32), uint32_t(clock));
        m_HasStartDelay = true;
    }
}

// A voice is paused when either the manager's pause or the user's holds it, but the delays are
// shifted for the manager's pause alone.
void AudioSource::RefreshPauseState()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    const bool paused = manager->IsAudioPaused(m_IgnoreListenerPause);
    const uint64_t now = AudioSourceDSPClock(manager->GetKitSystem());
    // m_PauseStart doubles as the mark of a running pause, with 0 for none, so repeated calls
    // during a pause keep the first time.
    if (paused && m_PauseStart == 0)
        m_PauseStart = now;
    else if (!paused && m_PauseStart != 0)
    {
        // Delays are absolute clock times, so they move by the length of the pause. Paused at 1000
        // and resumed at 49000, a start set for 60000 becomes 108000.
        if (m_HasStartDelay || m_HasEndDelay)
            ShiftDelaysByPause(now - m_PauseStart);
        m_PauseStart = 0;
    }
    ForEachLiveChannel([&](SoundChannelInstance& instance) {
        instance.m_Paused = paused || m_UserPaused;
        instance.UpdatePauseState();
    });
}

void AudioSource::ShiftDelaysByPause(uint64_t shift)
{
    SoundChannelInstance* instance = m_Channel.Get();
    if (instance == nullptr)
        return;
    auto shiftOne = [&](AudioKit::DELAYTYPE type) {
        uint32_t hi = 0, lo = 0;
        instance->getDelay(type, hi, lo);
        // The halves are joined before adding so that a carry reaches the upper one: 0 and
        // 4294967290 plus 10 gives 1 and 4.
        const uint64_t value = ((uint64_t(hi) << 32) | lo) + shift;
        instance->setDelay(type, uint32_t(value >> 32), uint32_t(value));
    };
    if (m_HasStartDelay)
        shiftOne(AudioKit::AUDIOKIT_DELAYTYPE_DSPCLOCK_START);
    if (m_HasEndDelay)
        shiftOne(AudioKit::AUDIOKIT_DELAYTYPE_DSPCLOCK_END);
}

// ---------------------------------------------------------------------------------------------------------
// Lifecycle

Vector3f AudioSource::GetPosition() const
{
    const Quarn::GameObject* go = GetGameObjectPtr();
    const auto* transform = go != nullptr ? static_cast<const Quarn::Transform*>(go->FindTransform()) : nullptr;
    // Without a game object or a transform the source is placed at the origin.
    return transform != nullptr ? transform->GetPosition() : Vector3f{0.0f, 0.0f, 0.0f};
}

void AudioSource::AwakeAfterLoad(int32_t mode)
{
    if (GetIsActiveAndEnabled())
        PushSettingsToChannels();
    // One of the bits 1, 4 and 8 is enough to take the present position as the last one; mode 2
    // leaves it unchanged.
    if ((mode & (0x1 | 0x4 | 0x8)) != 0)
        m_LastPosition = GetPosition();
    AudioBehaviour::AwakeAfterLoad(mode);
}

void AudioSource::RegisterWithManager()
{
    if (m_PlayOnAwake && IsInPlayMode())
        Play(0.0);
}

void AudioSource::UnregisterFromManager()
{
    Stop(true);
    ReleaseResources();
}

void AudioSource::ReleaseResources()
{
    // The voices go before the groups they run in.
    Stop(true);
    // The spatializer unit is attached to the dry group, so it goes before that group does. The
    // pointers end up null, which lets UnregisterFromManager and ReleaseBeforeDestroy both run
    // this.
    m_SpatializerData = nullptr;
    if (m_SpatializerDSP != nullptr)
        AudioEffectHost::ReleaseInstance(m_SpatializerDSP);
    m_SpatializerDSP = nullptr;
    if (m_dryGroup != nullptr)
        AUDIOKIT_CHECK(kAudioSourceFile, m_dryGroup->release());
    if (m_wetGroup != nullptr)
        AUDIOKIT_CHECK(kAudioSourceFile, m_wetGroup->release());
    m_dryGroup = nullptr;
    m_wetGroup = nullptr;
}

void AudioSource::ReleaseBeforeDestroy()
{
    ReleaseResources();
    AudioBehaviour::ReleaseBeforeDestroy();
}

void AudioSource::UpdateChannelsIfMode(int32_t mode)
{
    if (!GetIsActiveAndEnabled())
        return;
    // 0 means not decided yet. The manager chooses once by game object, 2 is used without a
    // manager, and the result is kept. Update passes 2 and FixedUpdate passes 1, so a source is
    // moved by one of them and not by both.
    if (m_VelocityUpdateMode == 0)
    {
        AudioManager* manager = GetAudioManagerPtr();
        m_VelocityUpdateMode = manager != nullptr ? manager->GetVelocityUpdateMode(GetGameObjectPtr()) : 2;
    }
    if (m_VelocityUpdateMode == mode)
        UpdateAllChannels();
}

void AudioSource::Update()
{
    UpdateChannelsIfMode(2);
}

void AudioSource::FixedUpdate()
{
    UpdateChannelsIfMode(1);
}

QUARN_REGISTER_CLASS(AudioBehaviour, AudioBehaviour, nullptr, nullptr, nullptr)
QUARN_REGISTER_CLASS(AudioSource, AudioSource, &AudioSource::InitializeClass, nullptr, nullptr)
