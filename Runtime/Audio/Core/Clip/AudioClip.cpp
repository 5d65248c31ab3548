// AudioClip: the bank clip's mode, its sound and voices, and on-demand loading.
#include "Runtime/Audio/Core/Clip/AudioClip.h"

#include "Runtime/Audio/Core/Manager/AudioManager.h"
#include "Runtime/Audio/Core/Manager/KitCheck.h"
#include "Runtime/Audio/Core/Sound/SoundInstance.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/NamedObjectTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"

namespace
{
const char* const kAudioClipFile = "Runtime/Audio/Core/AudioClip";

// A missing audio manager or sound manager counts as disabled too, so callers test this before
// they touch either.
bool AudioDisabled()
{
    const AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->IsAudioDisabled() || manager->GetSoundManager() == nullptr;
}

uint32_t Quarn_HiWord(uint64_t value)
{
    return uint32_t(value >> 32);
}

uint32_t Quarn_LoWord(uint64_t value)
{
    return uint32_t(value);
}
} // namespace

SampleClip::SampleClip(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
SampleClip::~SampleClip() = default;

template <class TransferFunction> void SampleClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

QUARN_DEFINE_OBJECT_TRANSFERS(SampleClip)

AudioClip::AudioClip(MemoryLabel label, ObjectCreationMode mode) : SampleClip(label, mode) {}
AudioClip::~AudioClip() = default;

template <class TransferFunction> void AudioClip::Transfer(TransferFunction& transfer)
{
    // Goes past SampleClip::Transfer, which adds no fields of its own. The order of the calls
    // below is the stored layout, so reading and writing both depend on it.
    NamedObject::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_LoadType, "m_LoadType");
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
    // Pads after the single flag so that the next field starts aligned; the three flags below
    // share one pad in the same way.
    transfer.Align();
    transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
    transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
    transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
    transfer.Transfer(m_Legacy3D, "m_Legacy3D");
    transfer.Align();
    transfer.Transfer(m_Resource, "m_Resource");
    transfer.Transfer(m_CompressionFormat, "m_CompressionFormat");
    transfer.Align();
}

QUARN_DEFINE_OBJECT_TRANSFERS(AudioClip)

AudioKit::MODE AudioClip::GetMode() const
{
    // The two base modes differ only in bits 0x20 and 0x40; this choice depends on the compression
    // format alone.
    const bool hardware = m_CompressionFormat == 4 || m_CompressionFormat == 5 || m_CompressionFormat == 8;
    AudioKit::MODE mode = hardware ? 0x32u : 0x52u;
    if (m_IsTrackerFormat)
    {
        mode |= AudioKit::AUDIOKIT_ACCURATETIME;
        if (m_LoadInBackground)
            ErrorStringObject("At present background loading of tracked music files is not supported and will therefore block "
                              "the system. Consider changing the load type of the AudioClip such that it is loaded when the "
                              "scene is initialized.",
                              GetInstanceID());
    }
    else if (m_LoadInBackground)
    {
        mode |= AudioKit::AUDIOKIT_NONBLOCKING;
    }
    // Adjusted in a local copy, so the stored load type stays as it was set.
    int32_t loadType = m_LoadType;
    // With three or more channels, a compressed clip of load type 1 is streamed instead. With
    // fewer, a stream shorter than half a second becomes a compressed sample: a stereo clip of 0.3
    // s with load type 2 ends as 1, while a six-channel one stays at 2.
    if (m_Channels >= 3)
    {
        if (m_CompressionFormat != 0 && loadType == 1)
            loadType = 2;
    }
    else if (m_Length < 0.5f && loadType == 2)
    {
        loadType = 1;
    }
    if (loadType == 2)
        mode |= AudioKit::AUDIOKIT_CREATESTREAM;
    else if (loadType == 1)
        mode |= AudioKit::AUDIOKIT_CREATECOMPRESSEDSAMPLE;
    else if (loadType == 0)
        mode |= AudioKit::AUDIOKIT_CREATESAMPLE;
    return mode;
}

uint32_t AudioClip::GetInstanceFlags() const
{
    // The stream test sees the adjusted load type through GetMode, while the tracker test reads
    // the stored one.
    return (GetMode() & AudioKit::AUDIOKIT_CREATESTREAM) != 0 || (m_IsTrackerFormat && m_LoadType == 1) ? 2u : 0u;
}

void AudioClip::LoadSound()
{
    // On an early return m_Sound is left untouched, so a caller that wants a fresh sound has to
    // release the old one first.
    if (AudioDisabled() || (!m_PreloadAudioData && !m_LoadedOnDemand) || m_Resource.m_Source.empty())
        return;
    m_Sound = GetSoundManager()->GetHandle(m_Resource, m_SubsoundIndex, GetMode(), GetInstanceFlags(), this, false);
}

SoundHandle AudioClip::CreateSound()
{
    LoadSound();
    return m_Sound;
}

bool AudioClip::Reload()
{
    // Released first so that, when LoadSound returns early, the handle is empty and the result is
    // false.
    m_Sound.Release();
    m_Sound = CreateSound();
    return m_Sound.Get() != nullptr;
}

// True means the request was taken or audio is disabled, not that the sound is ready. False means
// that the clip preloads its data or was already requested.
bool AudioClip::LoadAudioData()
{
    if (AudioDisabled())
        return true;
    if (m_PreloadAudioData || m_LoadedOnDemand)
        return false;
    // Set before the call, because LoadSound does nothing for a clip that is neither preloaded nor
    // marked here.
    m_LoadedOnDemand = true;
    LoadSound();
    return true;
}

bool AudioClip::UnloadAudioData()
{
    if (AudioDisabled())
        return true;
    if (m_PreloadAudioData)
    {
        ErrorStringObject("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData().", GetInstanceID());
        return false;
    }
    if (!m_LoadedOnDemand)
        return false;
    if (SoundHandle::Instance* instance = m_Sound.Get())
    {
        const SoundHandle::LoadState state = instance->GetLoadState();
        // A failed load counts as finished. An unfinished one only draws the warning, and the
        // unload still goes on.
        if (state != SoundHandle::kLoadStateLoaded && state != SoundHandle::kLoadStateFailed)
            WarningStringObject("Dynamically unloading a sound that hasn't finished loading yet. If you see this message a lot, "
                                "some scripts may be doing too many dynamic load/unload operations which will negatively "
                                "affect performance.",
                                GetInstanceID());
        // Every instance opened for this clip goes.
        SoundHandle::Instance* first = instance;
        // The instances form a ring. The next link is read before each Dispose, and the first
        // instance goes last because the loop compares against it to know when it has come round.
        SoundHandle::Instance* current = first->m_RingNext;
        while (current != first)
        {
            SoundHandle::Instance* next = current->m_RingNext;
            current->Dispose();
            current = next;
        }
        first->Dispose();
    }
    // With the flag cleared, CreateChannel can't load the sound again until LoadAudioData is
    // called.
    m_LoadedOnDemand = false;
    m_Sound.Release();
    return true;
}

SoundHandle::LoadState AudioClip::GetLoadState() const
{
    if (AudioDisabled())
        return SoundHandle::kLoadStateNone;
    return m_Sound.GetLoadState();
}

SoundChannel AudioClip::CreateChannel(bool paused, uint64_t startTime)
{
    if (AudioDisabled())
        return SoundChannel();
    // Gives a clip without a sound another try; for one that is neither preloaded nor requested
    // this changes nothing, and the channel is asked of an empty handle.
    if (m_Sound.Get() == nullptr)
        LoadSound();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    // A start time of 0 sets no delay. Otherwise the 64-bit clock value is passed as two halves:
    // 0x100000005 goes in as 1 and 5.
    if (channel.IsValid() && startTime != 0)
        CheckAudioKitCall(kAudioClipFile, __LINE__,
                          "channel->setDelay (AUDIOKIT_DELAYTYPE_DSPCLOCK_START, Quarn_HiWord(startTime), Quarn_LoWord(startTime))",
                          channel->setDelay(AudioKit::AUDIOKIT_DELAYTYPE_DSPCLOCK_START, Quarn_HiWord(startTime),
                                            Quarn_LoWord(startTime)));
    return channel;
}

float AudioClip::GetLength() const
{
    return m_Length;
}

void AudioClip::AwakeAfterLoad(int32_t mode)
{
    SampleClip::AwakeAfterLoad(mode);
    // Opens the sound from the fields as they now stand. A clip that isn't preloaded stays without
    // one unless it was loaded on demand.
    Reload();
}

void AudioClip::ReleaseBeforeDestroy()
{
    m_Sound.Release();
    SampleClip::ReleaseBeforeDestroy();
}

QUARN_REGISTER_CLASS(AudioClip, AudioClip, nullptr, nullptr, nullptr)
