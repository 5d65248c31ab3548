// AudioSource: the scene component that plays sound. It holds one clip and the settings of one emitter, owns a
// dry and a wet kit channel group that all its sound passes through, and keeps a main voice (Play) and any
// number of fire-and-forget voices (PlayOneShot). Every voice is created paused, configured from the source,
// routed into its groups and started by the audio manager.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Audio/Core/Clip/AudioClip.h"
#include "Runtime/Audio/Core/Source/AudioBehaviour.h"
#include "Runtime/Audio/Core/Sound/AudioList.h"
#include "Runtime/Audio/Core/Sound/SoundChannel.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Registry/PPtr.h"

namespace AudioKit
{
class ChannelGroup;
class DSP;
}

/// The name the mixer-group reference is stored under; the mixer itself is not part of this engine yet, so
/// the reference never resolves.
struct AudioMixerGroupReferenceName
{
    static constexpr const char kClassName[] = "AudioMixerGroup";
};

class AudioSource;
struct AudioSpatializerData;
struct MessageArgument;

/// One voice started by PlayOneShot, freed when its voice ends.
struct AudioSourceOneShot
{
    AudioListNode<AudioSourceOneShot> link;
    AudioSource* owner = nullptr;
    SoundChannel channel;
};

class AudioSource : public AudioBehaviour, public SoundChannelOwner
{
    QUARN_DECLARE_CLASS(AudioSource, AudioBehaviour)

public:
    AudioSource(MemoryLabel label, ObjectCreationMode mode);
    ~AudioSource() override;

    static const char* GetTypeString() { return kClassName; }
    static void InitializeClass();
    /// The game object got a component: its script filters join the wet group.
    static void OnDidAddComponent(Object* receiver, int32_t messageID, MessageArgument* argument);
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void Reset() override;
    /// Clamps the settings and fills curves left without keys.
    void CheckConsistency() override;
    void AwakeAfterLoad(int32_t mode) override;
    void ReleaseBeforeDestroy() override;
    void Update() override;
    void FixedUpdate() override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;

    /// Starts or resumes the main voice. `delay` in seconds: 0 now, negative from now, positive absolute on
    /// the audio manager's pause-corrected timeline.
    void Play(double delay);
    /// Starts an extra voice of `clip` at once, its volume scaled by `volumeScale`.
    void PlayOneShot(AudioClip& clip, float volumeScale);
    /// Stops the main voice, and the one-shots when asked.
    void Stop(bool stopOneShots);
    bool IsPlaying() const;
    void OnChannelStopped(SoundChannel& channel) override;

    void SetClip(AudioClip* clip);
    AudioClip* GetClip() const;
    void SetVolume(float volume);
    void SetPitch(float pitch);
    void SetLoop(bool loop);
    void SetMute(bool mute);
    void SetPriority(int priority);
    void SetDopplerLevel(float level);
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    void SetSpatialize(bool spatialize);
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    void SetPan2D(float pan);
    void SetRolloffMode(int32_t mode) { rolloffMode = mode; }
    void SetBypassReverbZones(bool bypass) { BypassReverbZones = bypass; }

    float GetVolume() const { return m_Volume; }
    float GetPitch() const { return m_Pitch; }
    bool GetLoop() const { return Loop; }
    int GetPriority() const { return Priority; }
    float GetMinDistance() const { return MinDistance; }
    float GetMaxDistance() const { return MaxDistance; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    int32_t GetRolloffMode() const { return rolloffMode; }

    void PushSettingsToChannels();
    /// The filter units of the game object's script behaviours, in component order; `create` makes the units
    /// of behaviours that have none yet. False when there are none.
    bool CollectFilterDSPs(bool create, std::vector<AudioKit::DSP*>& units) const;
    /// Moves the game object's filter units to the head of the wet group's chain (when it exists).
    void AttachFilterDSPs();
    /// Takes the game object's existing filter units off the kit graph.
    void DetachFilterDSPs();
    void EnsureGroups();
    void RouteGroups();
    void RefreshPauseState();
    /// Moves both DSP-clock delays of the main voice by `shift` ticks.
    void ShiftDelaysByPause(uint64_t shift);
    /// Makes or releases the spatializer unit as `Spatialize` asks (groups must exist).
    void UpdateSpatializer();
    /// Stops everything and releases the spatializer, the dry and the wet groups.
    void ReleaseResources();
    /// Sets the main voice's start delay (the audio manager's scheduled start).
    void SetStartDelay(uint64_t clock);

    /// The per-frame channel work: one-shots first, then the main voice.
    void UpdateAllChannels();
    void UpdateChannel(SoundChannel& channel);
    /// The attenuation 0 … 1 at `distance` from the rolloff settings.
    float EvaluateRolloff(float distance);
    /// The attenuation at the current listener distance.
    float ComputeDistanceAttenuation();
    /// The kit's 3D rolloff callback: the owning source's attenuation, 1 for other voices.
    static float RolloffCallback(AudioKit::Channel* channel, float distance);

    /// The reverb room level (millibels) of a reverb send level 0 … 1.1.
    static int32_t ReverbRoomLevel(float level);

    /// Rebuilds the rolloff curve from the oldest stored form's rolloff factor and volume range.
    void ConvertLegacyRolloff(float rolloffFactor, float minVolume, float maxVolume);

    const SoundChannel& GetMainChannel() const { return m_Channel; }
    size_t GetOneShotCount() const { return m_OneShots.Size(); }
    AudioKit::ChannelGroup* GetDryGroup() const { return m_dryGroup; }
    AudioKit::ChannelGroup* GetWetGroup() const { return m_wetGroup; }
    AudioKit::DSP* GetSpatializerDSP() const { return m_SpatializerDSP; }
    const AudioSpatializerData* GetSpatializerData() const { return m_SpatializerData; }
    bool HasStartDelay() const { return m_HasStartDelay; }
    bool IsUpgraded() const { return m_Upgraded; }
    bool IsUserPaused() const { return m_UserPaused; }
    const Vector3f& GetLastPosition() const { return m_LastPosition; }

    AnimationCurve panLevelCustomCurve;
    AnimationCurve reverbZoneMixCustomCurve;
    AnimationCurve spreadCustomCurve;
    AnimationCurve rolloffCustomCurve;

    AudioListNode<AudioSource> m_ActiveLink;
    AudioListNode<AudioSource> m_StartLink;
    /// Seconds handed to the audio manager with the start request.
    double m_ScheduledTime = 0.0;

private:
    /// The curve's value at `distance`: its first key when it has exactly one or the max distance is not
    /// positive, else the curve at distance / MaxDistance.
    float EvaluateCurveAtDistance(AnimationCurve& curve, float distance);
    float ListenerDistance(const Vector3f& position) const;
    void ApplySpatialSettings(SoundChannelInstance& instance, float distance);
    void ApplyReverbZoneMix(SoundChannelInstance& instance, float distance);
    /// The spatializer data's source and listener matrices.
    void UpdateSpatializerMatrices();
    void UpdateChannelsIfMode(int32_t mode);
    Vector3f GetPosition() const;
    /// Every live voice: the main one, then the one-shots.
    template <class F> void ForEachLiveChannel(F&& action);
    void FreeOneShot(AudioSourceOneShot& oneShot);
    void UnlinkFromManager();

    int32_t Priority = 128;
    float DopplerLevel = 1.0f;
    float MinDistance = 1.0f;
    float MaxDistance = 500.0f;
    float Pan2D = 0.0f;
    float m_Pitch = 1.0f;
    float m_Volume = 1.0f;
    int32_t rolloffMode = 0;
    bool Loop = false;
    bool Mute = false;
    bool Spatialize = false;
    bool BypassEffects = false;
    bool BypassListenerEffects = false;
    bool BypassReverbZones = false;
    bool m_IgnoreListenerPause = false;
    AudioList<AudioSourceOneShot, &AudioSourceOneShot::link> m_OneShots;
    PPtr<AudioClip> m_audioClip;
    PPtr<AudioMixerGroupReferenceName> OutputAudioMixerGroup;
    SoundChannel m_Channel;
    AudioKit::ChannelGroup* m_dryGroup = nullptr;
    AudioKit::ChannelGroup* m_wetGroup = nullptr;
    /// The spatializer plug-in's unit on the dry group and the data the spatial update fills.
    AudioKit::DSP* m_SpatializerDSP = nullptr;
    AudioSpatializerData* m_SpatializerData = nullptr;
    bool m_IgnoreListenerVolume = false;
    bool m_PlayOnAwake = true;
    bool m_HasStartDelay = false;
    bool m_HasEndDelay = false;
    int32_t m_VelocityUpdateMode = 0;
    Vector3f m_LastPosition{0.0f, 0.0f, 0.0f};
    uint64_t m_PauseStart = 0;
    uint32_t m_StartSample = 0;
    bool m_UserPaused = true;
    bool m_Upgraded = false;
};
