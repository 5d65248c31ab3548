// SoundHandle::Instance and SoundManager. An instance holds one kit sound (the bank until its sub-sound is
// chosen, then the sound voices play), its load state, its voices and the voices waiting for the load. The
// manager drives sounds opened without blocking to completion, starts the waiting voices, lets requests share
// a loaded sound and disposes sounds nobody holds, once a frame.
#pragma once

#include <cstdint>

#include "Platform/AudioKit/Sound.h"
#include "Platform/AudioKit/System.h"
#include "Runtime/Audio/Core/Sound/AudioList.h"
#include "Runtime/Audio/Core/Sound/SoundChannel.h"
#include "Runtime/Audio/Core/Sound/SoundHandle.h"
#include "Runtime/Files/AsyncRead/StreamedResource.h"

class SampleClip;

class SoundHandle::Instance
{
public:
    Instance(AudioKit::MODE mode, SampleClip* clip);
    ~Instance();
    LoadState GetLoadState() const { return m_LoadState; }
    /// The length in ms; 0 unless loaded.
    float GetLengthMS() const;
    void UpdateLoadState();
    SoundChannel CreateChannel(SoundHandle& handle, bool paused);
    /// Explicit unload: stops the voices, detaches the handles and queues the instance for destruction.
    void Dispose();
    void ReleaseIfNotReferenced();

    AudioListNode<Instance> m_Link;
    SoundUserDataGeneric m_UserData;
    int32_t m_SubSoundIndex = -1;
    AudioList<SoundChannelInstance, &SoundChannelInstance::m_SoundLink> m_Channels;
    AudioKit::Sound* m_FSB = nullptr;
    AudioKit::Sound* m_Sound = nullptr;
    LoadState m_LoadState = kLoadStateNone;
    AudioKit::MODE m_Mode = 0;
    SampleClip* m_Clip = nullptr;
    uint32_t m_InstanceFlags = 0;
    StreamedResource m_Resource;
    AudioList<SoundChannelInstance, &SoundChannelInstance::m_WaitingLink> m_Pending;
    Instance* m_RingNext = this;
    Instance* m_RingPrev = this;
    int32_t m_UpdateCount = 0;
    bool m_Disposed = false;
    WeakPtrSharedData<Instance>* m_Shared = nullptr;
};
class SoundManager
{
public:
    explicit SoundManager(AudioKit::System* system);
    ~SoundManager();
    AudioKit::System* GetKitSystem() const { return m_System; }

    /// The sound of a resource: a loaded one shared when flags bit 0 allows it, else a new one.
    SoundHandle GetHandle(const StreamedResource& resource, int32_t subSoundIndex, AudioKit::MODE mode, uint32_t flags,
                          SampleClip* clip, bool forceNew);
    SoundHandle IntegrateSound(SoundHandle::Instance* instance, const StreamedResource& resource, uint32_t flags,
                               int32_t subSoundIndex, SoundHandle::LoadState state);
    void DisposeSound(SoundHandle::Instance* instance);
    void Update();
    void UpdateChannels();
    void FlushDisposedSounds();

    AudioList<SoundChannelInstance, &SoundChannelInstance::m_ManagerLink> m_Channels;
    AudioList<SoundHandle::Instance, &SoundHandle::Instance::m_Link> m_Loading;
    AudioList<SoundHandle::Instance, &SoundHandle::Instance::m_Link> m_Loaded;
    AudioList<SoundHandle::Instance, &SoundHandle::Instance::m_Link> m_Dispose;
    int32_t m_Statistics[4] = {};

private:
    AudioKit::System* m_System;
};

/// The sound manager while the kit runs (main thread only), else null.
SoundManager* GetSoundManager();

/// A new instance with its kit sound opened from `name` at `offset` for `length` bytes; 0 or the kit's code.
AudioKit::RESULT CreateSoundInstance(SoundHandle::Instance** out, const char* name, AudioKit::MODE mode, SampleClip* clip,
                                     uint32_t length, uint32_t offset, AudioKit::CREATESOUNDEXINFO* exinfo);
