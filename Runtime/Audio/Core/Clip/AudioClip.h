// SampleClip and AudioClip: the sound asset. The serialized facts of the sample (frequency, channels, bits,
// length), how it loads (decoded at load, kept compressed, streamed) and the bank it lives in (a region of a
// resource file); at run time one SoundHandle to the kit sound of that bank, voices for sources, and loading
// and unloading on demand.
#pragma once

#include <cstdint>

#include "Platform/AudioKit/Types.h"
#include "Runtime/Audio/Core/Sound/AudioList.h"
#include "Runtime/Audio/Core/Sound/SoundChannel.h"
#include "Runtime/Audio/Core/Sound/SoundHandle.h"
#include "Runtime/Files/AsyncRead/StreamedResource.h"
#include "Runtime/Objects/Registry/NamedObject.h"

class SampleClip : public NamedObject
{
    QUARN_DECLARE_CLASS(SampleClip, NamedObject)

public:
    SampleClip(MemoryLabel label, ObjectCreationMode mode);
    ~SampleClip() override;
    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    int32_t m_Frequency = 0;
    int32_t m_Channels = 0;
    int32_t m_BitsPerSample = 0;
    bool m_IsTrackerFormat = false;
    float m_Length = 0.0f;
    int32_t m_LoadType = 0;
    SoundHandle m_Sound;
    int32_t m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    StreamedResource m_Resource;
    int32_t m_CompressionFormat = 0;
    bool m_LoadedOnDemand = false;
};

class AudioClip : public SampleClip
{
    QUARN_DECLARE_CLASS(AudioClip, SampleClip)

public:
    AudioClip(MemoryLabel label, ObjectCreationMode mode);
    ~AudioClip() override;
    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void AwakeAfterLoad(int32_t mode) override;
    void ReleaseBeforeDestroy() override;

    /// The kit mode of the bank sound.
    AudioKit::MODE GetMode() const;
    /// 2 for a stream (one play at a time) or a tracker clip kept compressed; else 0.
    uint32_t GetInstanceFlags() const;
    void LoadSound();
    SoundHandle CreateSound();
    bool Reload();
    bool LoadAudioData();
    bool UnloadAudioData();
    SoundHandle::LoadState GetLoadState() const;
    /// A voice of this clip, started paused, with a DSP-clock start when `startTime` is not 0.
    SoundChannel CreateChannel(bool paused, uint64_t startTime);
    float GetLength() const;
    /// Lets go of the kit sound (before the kit closes).
    void ReleaseSound() { m_Sound.Release(); }
};
