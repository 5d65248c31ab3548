// AudioManager: the global manager of audio. It owns the audio kit's system, the master group and the four
// source groups below it and the counting unit at the head of the master group; it starts the kit from the
// project's audio settings when first awoken, runs the per-frame kit work, keeps the paused-time bookkeeping
// that scheduled starts are counted on, and tears the kit down before it is destroyed.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/AudioKit/System.h"
#include "Runtime/Audio/Core/Effects/AudioEffectHost.h"
#include "Runtime/Audio/Core/Filters/ScriptAudioBuffers.h"
#include "Runtime/Audio/Core/Listener/AudioListener.h"
#include "Runtime/Audio/Core/Source/AudioSource.h"
#include "Runtime/Audio/Core/Sound/AudioList.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"

/// The process-wide record the master unit and the effect host read: DSP tick, flags (bit 0 running, bit 1
/// player paused), output rate and DSP buffer length. The main thread writes it while the mixer thread reads
/// it, so each field is atomic.
struct AudioHostGlobals
{
    std::atomic<uint64_t> dspTick{0};
    std::atomic<uint32_t> flags{0};
    std::atomic<int32_t> sampleRate{0};
    std::atomic<int32_t> dspBufferSize{0};
};
AudioHostGlobals& GetAudioHostGlobals();

class AudioMixer;
class SoundManager;

class AudioManager : public GlobalGameManager
{
    QUARN_DECLARE_CLASS(AudioManager, GlobalGameManager)

public:
    using SourceList = AudioList<AudioSource, &AudioSource::m_ActiveLink>;
    using ScheduledSourceList = AudioList<AudioSource, &AudioSource::m_StartLink>;
    using ListenerList = AudioList<AudioListener, &AudioListener::m_ManagerLink>;

    AudioManager(MemoryLabel label, ObjectCreationMode mode);
    ~AudioManager() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void Reset() override;
    /// Clamps every setting to its range.
    void CheckConsistency() override;
    /// Starts the kit on the first awake; restarts it when a start setting changed; applies volume and 3D.
    void AwakeAfterLoad(int32_t mode) override;
    /// Tears the kit down.
    void ReleaseBeforeDestroy() override;

    /// Brings the kit up; true when it runs.
    bool InitAudioKit();
    /// The output part of the start: drivers, speaker mode, buffer, format, voices, init.
    bool InitAudioKitOutput();
    /// Releases what the engine made in the kit and closes the system (the system object stays).
    void CloseAudioKit();
    /// Closes and starts the kit again, makes every clip, source and listener filter anew, then notifies
    /// the scripts of the new configuration.
    void ReInitAudioKit();
    /// Calls the scripts' configuration-changed handlers when a notice is pending (two nested notices at
    /// most; a third is refused with an error).
    void RaiseConfigurationChanged();
    /// The device callback's notes: the device changed (a notice is pending), and the kit must restart at
    /// the end of the next update.
    void NoteDeviceChanged() { m_ConfigurationChanged = m_DeviceWasChanged = true; }
    void RequestReset() { m_ResetRequested = true; }
    /// The kit's device callback (the kit calls it from its update, on the main thread).
    static AudioKit::RESULT DeviceCallback(AudioKit::System* system, int type, void* data1, void* data2);

    /// The kit's DSP clock; 0 when the kit is not running.
    uint64_t GetDSPClock() const;
    void SetPause(bool paused);
    void SetPlayerPause(bool paused);
    bool IsAudioPaused(bool ignoreListenerPause) const;
    /// The listener volume of the two groups that use it (no clamp); only while the kit runs.
    void SetVolume(float volume);
    float GetVolume() const { return m_ActiveVolume; }
    /// The start clock of a scheduled start: t > 0 absolute seconds on the pause-corrected timeline, t < 0
    /// seconds from `now`.
    static uint64_t ScheduledStartClock(double time, int sampleRate, uint64_t now, uint64_t pausedTicks);
    uint64_t GetPausedDSPTicks() const { return m_PausedDSPTicks; }

    /// Links the source at the end of the active list (moving it when linked).
    void AddSource(AudioSource& source);
    /// Unlinks the source from the active list and the start list.
    void RemoveSource(AudioSource& source);
    /// Puts the source on the start list with its start time (see ScheduledStartClock).
    void ScheduleSource(AudioSource& source, double time);
    void UnScheduleSource(AudioSource& source);
    const SourceList& GetSources() const { return m_Sources; }
    const ScheduledSourceList& GetScheduledSources() const { return m_ScheduledSources; }
    void AddListener(AudioListener& listener) { m_Listeners.PushBack(listener); }
    void RemoveListener(AudioListener& listener) { m_Listeners.Remove(listener); }
    /// The listener enabled last; null when none is.
    AudioListener* GetAudioListener() const { return m_Listeners.Last(); }
    /// The position of the current listener; null when there is none.
    const Vector3f* GetListenerPosition() const;
    /// 1 (fixed step) when the object or an ancestor has a 3D rigidbody, else 2 (frame update).
    int32_t GetVelocityUpdateMode(const Quarn::GameObject* go) const;

    void UpdateListener(const AudioKit::VECTOR& position, const AudioKit::VECTOR& velocity, const AudioKit::VECTOR& forward,
                        const AudioKit::VECTOR& up);
    /// The frame's kit work (through the audio module); with a WAV file, one frame's mix is written.
    void Update();
    /// Hands the running kit the output settings' frame rate (AudioOutputSettings.h).
    void ApplyOutputFrameRate();
    /// The live mixers, updated every frame (a mixer adds itself while it exists).
    void AddMixer(AudioMixer& mixer);
    void RemoveMixer(AudioMixer& mixer);
    const std::vector<AudioMixer*>& GetMixers() const { return m_Mixers; }
    /// Routes every source's groups again, then reconnects every mixer's output.
    void RerouteAll();
    void FixedUpdate();

    AudioKit::System* GetKitSystem() const { return m_KitSystem; }
    SoundManager* GetSoundManager() const { return m_SoundManager; }
    /// The scripts' sample arrays, made for the running kit on first use.
    ScriptAudioBuffers& GetScriptAudioBuffers();
    /// The plug-in effects (made on first use).
    AudioEffectHost& GetEffectHost();
    /// The spatializer effect named by the settings: the first spatializer of the rescanned effects with
    /// exactly that name; null for an empty name, for none and while audio is disabled.
    AudioEffectEntry* FindSpatializerEffect();
    void SetSpatializerPlugin(const std::string& name) { m_SpatializerPlugin = name; }
    bool IsAudioDisabled() const { return m_DisableAudio; }
    AudioKit::ChannelGroup* GetChannelGroup_KitMaster() const { return m_ChannelGroup_KitMaster; }
    AudioKit::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVolume; }
    AudioKit::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVolume; }
    AudioKit::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const { return m_ChannelGroup_NoFX_IgnoreVolume; }
    AudioKit::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVolume; }
    float GetRolloffScale() const { return m_RolloffScale; }
    int32_t GetRealVoiceCount() const { return m_RealVoiceCount; }
    void SetRealVoiceCount(int32_t count) { m_RealVoiceCount = count; }
    void SetDisableAudio(bool disable) { m_DisableAudio = disable; }
    int32_t GetKitStarts() const { return m_KitStarts; }
    const std::string& GetLastErrorString() const { return m_LastErrorString; }
    int32_t GetLastErrorCode() const { return m_LastErrorCode; }

    /// The memory label of a kit memory type (low 16 bits): 1, 2 stream; 4 sample; 8 extra DSP; else the kit.
    static MemoryLabel KitMemoryLabel(uint32_t type);
    /// The kit's blocks alive under one of the four kit labels, through the hooks the manager installs.
    static int64_t KitBlocksInUse(MemoryLabel label);

private:
    bool CheckInitStep(const char* message, AudioKit::RESULT result);
    /// Turns every start request into a DSP-clock start and moves its source to the active list.
    void ProcessScheduledSources();
    void RefreshSourcesPauseState();
    void RunPauseBookkeeping();

    float m_Volume = 1.0f;
    float m_RolloffScale = 1.0f;
    float m_DopplerFactor = 1.0f;
    int32_t m_DefaultSpeakerMode = 2;
    int32_t m_SampleRate = 0;
    int32_t m_DSPBufferSize = 0;
    int32_t m_VirtualVoiceCount = 512;
    int32_t m_RealVoiceCount = 32;
    std::string m_SpatializerPlugin;
    bool m_DisableAudio = false;

    float m_ActiveVolume = 1.0f;
    bool m_IsPausedByListener = false;
    bool m_IsPausedByPlayer = false;
    AudioKit::System* m_KitSystem = nullptr;
    AudioKit::ChannelGroup* m_ChannelGroup_KitMaster = nullptr;
    AudioKit::ChannelGroup* m_ChannelGroup_FX_IgnoreVolume = nullptr;
    AudioKit::ChannelGroup* m_ChannelGroup_FX_UseVolume = nullptr;
    AudioKit::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVolume = nullptr;
    AudioKit::ChannelGroup* m_ChannelGroup_NoFX_UseVolume = nullptr;
    unsigned int m_DriverCaps = 0;
    int32_t m_DriverSpeakerMode = 2;
    int32_t m_ActiveSpeakerMode = 2;
    int32_t m_ActiveSampleRate = 0;
    int32_t m_ActiveDSPBufferSize = 0;
    int32_t m_ActiveVirtualVoiceCount = 512;
    int32_t m_ActiveRealVoiceCount = 32;
    std::string m_LastErrorString;
    int32_t m_LastErrorCode = 0;
    uint64_t m_PausedDSPTicks = 0;
    uint64_t m_PauseStartDSPClock = 0;
    AudioKit::DSP* m_MasterDSP = nullptr;
    bool m_ConfigurationChanged = false;
    bool m_DeviceWasChanged = false;
    bool m_ResetRequested = false;
    int32_t m_ConfigurationChangedDepth = 0;
    uint8_t m_OutputDeviceGUID[16] = {};
    int32_t m_KitStarts = 0;
    SoundManager* m_SoundManager = nullptr;
    std::unique_ptr<ScriptAudioBuffers> m_ScriptAudioBuffers;
    std::unique_ptr<AudioEffectHost> m_EffectHost;
    std::vector<AudioMixer*> m_Mixers;
    SourceList m_Sources;
    ScheduledSourceList m_ScheduledSources;
    ListenerList m_Listeners;
};

/// The manager of manager-context slot 3 (must exist), and the same or null.
AudioManager& GetAudioManager();
AudioManager* GetAudioManagerPtr();
