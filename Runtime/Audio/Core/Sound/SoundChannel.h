// SoundChannelInstance: the engine's side of one voice. It wraps one kit channel; before the kit channel exists
// (the sound still loads) every setting waits in a parameter buffer and is applied in a fixed order when the
// channel is attached. Volume, pitch and pause are kept apart and pushed together. The kit's end callback
// deletes the instance; SoundChannel is the weak reference sources hold, empty once the voice is gone.
#pragma once

#include <cstdint>

#include "Platform/AudioKit/Channel.h"
#include "Runtime/Audio/Core/Sound/AudioList.h"
#include "Runtime/Audio/Core/Sound/SoundHandle.h"
#include "Runtime/Audio/Core/Sound/SoundUserData.h"

class SoundChannel;
class SoundChannelInstance;

/// Who plays on a voice, told when the voice ends.
class SoundChannelOwner
{
public:
    virtual void OnChannelStopped(SoundChannel& channel) = 0;

protected:
    ~SoundChannelOwner() = default;
};

class SoundChannelInstance
{
public:
    struct ParameterBuffer
    {
        AudioKit::VECTOR position{}, velocity{};
        float dopplerLevel = 0, minDistance = 0, maxDistance = 0, panLevel = 0, spread = 0;
        AudioKit::ChannelGroup* group = nullptr;
        uint32_t delayHi[AudioKit::AUDIOKIT_DELAYTYPE_MAX]{}, delayLo[AudioKit::AUDIOKIT_DELAYTYPE_MAX]{};
        bool delaySet[AudioKit::AUDIOKIT_DELAYTYPE_MAX]{};
        float pan = 0;
        uint32_t positionPCM = 0;
        int priority = 0;
        AudioKit::REVERB_CHANNELPROPERTIES reverb{};
        bool mute = false, loop = false;
        uint32_t pending = 0;
        /// Applies what is pending, in the fixed order, and clears it.
        void Apply(AudioKit::Channel* channel);
    };

    SoundChannelInstance(const SoundHandle& sound, bool paused);
    ~SoundChannelInstance();

    AudioKit::RESULT set3DAttributes(const AudioKit::VECTOR* pos, const AudioKit::VECTOR* vel);
    AudioKit::RESULT set3DDopplerLevel(float level);
    /// min' = max(min, 0), max' = max(max, min').
    AudioKit::RESULT set3DMinMaxDistance(float minDistance, float maxDistance);
    /// Clamped to 0 … 1 when sent at once; buffered as given.
    AudioKit::RESULT set3DPanLevel(float level);
    AudioKit::RESULT set3DSpread(float spread);
    AudioKit::RESULT setChannelGroup(AudioKit::ChannelGroup* group);
    AudioKit::RESULT setDelay(AudioKit::DELAYTYPE type, uint32_t hi, uint32_t lo);
    AudioKit::RESULT getDelay(AudioKit::DELAYTYPE type, uint32_t& hi, uint32_t& lo) const;
    AudioKit::RESULT setMute(bool mute);
    AudioKit::RESULT setPan(float pan);
    AudioKit::RESULT setPriority(int priority);
    AudioKit::RESULT setReverbProperties(const AudioKit::REVERB_CHANNELPROPERTIES* properties);
    AudioKit::RESULT getReverbProperties(AudioKit::REVERB_CHANNELPROPERTIES* properties);
    AudioKit::RESULT SetPositionPCM(uint32_t samples);
    AudioKit::RESULT SetLoop(bool loop);
    AudioKit::RESULT isPlaying(bool& playing);

    void SetKitChannel(AudioKit::Channel* channel);
    void ApplyBufferedParameters();
    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();
    /// Stops the voice; a live one is deleted before this returns.
    void Stop();
    /// Retries a deferred PCM position.
    void Update();
    static AudioKit::RESULT KitChannelCallback(AudioKit::Channel* channel, int type, void*, void*);

    AudioKit::Channel* GetKitChannel() const { return m_KitChannel; }
    const ParameterBuffer& GetBuffer() const { return m_Buffer; }
    bool IsWaiting() const { return m_WaitingLink.owner != nullptr; }
    bool IsStoppedWhileWaiting() const { return m_StoppedWhileWaiting; }
    WeakPtrSharedData<SoundChannelInstance>* GetSharedData() const { return m_Shared; }
    SoundHandle& GetSound() { return m_Sound; }

    float m_SourceVolume = 1.0f;
    float m_OneShotVolumeScale = 1.0f;
    float m_Pitch = 1.0f;
    float m_BaseFrequency = 1.0f;
    bool m_Paused = false;
    bool m_OneShot = false;
    SoundChannelOwner* m_Owner = nullptr;

    AudioListNode<SoundChannelInstance> m_SoundLink;
    AudioListNode<SoundChannelInstance> m_WaitingLink;
    AudioListNode<SoundChannelInstance> m_ManagerLink;

private:
    ParameterBuffer m_Buffer;
    SoundUserDataGeneric m_UserData;
    AudioKit::Channel* m_KitChannel = nullptr;
    SoundHandle m_Sound;
    bool m_StoppedWhileWaiting = false;
    WeakPtrSharedData<SoundChannelInstance>* m_Shared = nullptr;
};

/// A weak reference to a voice: empty once the voice has ended.
class SoundChannel
{
public:
    SoundChannel() = default;
    explicit SoundChannel(SoundChannelInstance* instance);
    SoundChannel(const SoundChannel& other);
    SoundChannel& operator=(const SoundChannel& other);
    ~SoundChannel();

    /// A new voice of the sound and its reference.
    static SoundChannel Create(const SoundHandle& sound, bool paused);
    SoundChannelInstance* operator->() const;
    SoundChannelInstance* Get() const;
    bool IsValid() const { return Get() != nullptr; }
    bool operator==(const SoundChannel& other) const { return m_Shared == other.m_Shared; }

private:
    WeakPtrSharedData<SoundChannelInstance>* m_Shared = nullptr;
};
