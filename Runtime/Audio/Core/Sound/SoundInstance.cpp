// Sound instances, handles and the sound manager.
#include "Runtime/Audio/Core/Sound/SoundInstance.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "Runtime/Audio/Core/Clip/AudioClip.h"
#include "Runtime/Audio/Core/Manager/AudioManager.h"
#include "Runtime/Audio/Core/Manager/KitCheck.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
// Opens kit sounds for streamed resources, shares them through counted handles, and puts voices on
// them. SoundManager::GetHandle opens an instance and files it as loading or loaded.
// SoundManager::Update then polls the loading ones, starts the voices that queued up in
// CreateChannel, and deletes what has been disposed. The manager's loading, loaded and dispose
// lists thread through the same link in the instance, so an instance belongs to one of them at a
// time. Disposal is queued and the delete happens later in Update, so that function has to keep
// running for memory and kit sounds to be given back.
const char* const kSoundManagerFile = "Runtime/Audio/Core/Sound/SoundManager";

// The steady clock does not jump when the system time is set, so the loop limits measured with it
// stay true.
double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// A loop running for more than 15 s ends the process.
void CheckStuckInLoop(double start, const char* file, int line)
{
    // The start time is taken once before a loop, so the limit covers the loop as a whole and not
    // a single pass.
    if (SteadySeconds() - start <= 15.0)
        return;
    const std::string message = FormatString("Stuck in loop at %s line %d", file, line);
    std::printf("%s\n", message.c_str());
    ErrorString(message);
    std::exit(1);
}

// Gives log messages an object to refer to; 0 stands for a sound made without a clip.
int32_t ClipInstanceID(const SampleClip* clip)
{
    return clip != nullptr ? clip->GetInstanceID() : 0;
}

// Null means either that the sound holds no sub-sounds or that the kit refused the index. Callers
// treat both alike and play the opened sound itself.
AudioKit::Sound* ChooseSubSound(AudioKit::Sound* sound, int32_t index)
{
    int numSubSounds = 0;
    AUDIOKIT_CHECK(kSoundManagerFile, sound->getNumSubSounds(&numSubSounds));
    if (numSubSounds < 1)
        return nullptr;
    AudioKit::Sound* subsound = nullptr;
    if (sound->getSubSound(index, &subsound) != AudioKit::AUDIOKIT_OK)
        return nullptr;
    return subsound;
}

/// Starts a voice on the loaded sound; false (with the messages) when the kit gives none.
AudioKit::RESULT StartKitChannel(SoundHandle::Instance& instance, SoundChannelInstance& channel)
{
    AudioKit::System* system = GetSoundManager()->GetKitSystem();
    AudioKit::Channel* kitChannel = nullptr;
    const AudioKit::RESULT result = system->playSound(AudioKit::AUDIOKIT_CHANNEL_FREE, instance.m_Sound, true, &kitChannel);
    if (result == AudioKit::AUDIOKIT_OK && kitChannel != nullptr)
    {
        channel.SetKitChannel(kitChannel);
        return AudioKit::AUDIOKIT_OK;
    }
    // A shortage of channels and a stream that is not ready are logged as warnings, other codes as
    // errors, with the clip as context.
    const int32_t context = ClipInstanceID(instance.m_Clip);
    if (result == AudioKit::AUDIOKIT_ERR_CHANNEL_ALLOC)
        WarningStringObject("Ran out of virtual channels. Sound will not be played.", context);
    else if (result == AudioKit::AUDIOKIT_ERR_NOTREADY)
        WarningStringObject(FormatString("Streaming system overload -- deferring playback. AudioKit Error: %s",
                                         AudioKit::ResultString(result)),
                            context);
    else
        ErrorStringObject(FormatString("Sound could not be played. AudioKit Error: %s", AudioKit::ResultString(result)), context);
    // The caller acts on this code: CreateChannel keeps the voice waiting after
    // AUDIOKIT_ERR_NOTREADY and deletes it after other errors.
    return result;
}
} // namespace

// The instance is allocated before the open because the kit is handed a pointer into it. On
// success the opened sound sits in m_FSB, m_Sound is still null and the instance is in no list
// until IntegrateSound files it. On a failed open the instance is deleted again and *out is null.
AudioKit::RESULT CreateSoundInstance(SoundHandle::Instance** out, const char* name, AudioKit::MODE mode, SampleClip* clip,
                                     uint32_t length, uint32_t offset, AudioKit::CREATESOUNDEXINFO* exinfo)
{
    if (out == nullptr)
        return AudioKit::AUDIOKIT_ERR_INVALID_PARAM;
    AudioKit::CREATESOUNDEXINFO local{};
    // A record passed in by the caller is used as it stands apart from its userdata; length and
    // offset then have no effect.
    const bool own = exinfo == nullptr;
    if (own)
    {
        local.cbsize = sizeof(local);
        local.length = length;
        local.fileoffset = offset;
        // A blocking open suggests the bank type up front; the suggestion is withdrawn below if
        // the kit reports a format error.
        if ((mode & AudioKit::AUDIOKIT_NONBLOCKING) == 0)
            local.suggestedsoundtype = AudioKit::AUDIOKIT_SOUND_TYPE_BANK;
        exinfo = &local;
    }
    SoundHandle::Instance* instance = QUARN_NEW(SoundHandle::Instance, kMemAudio)(mode, clip);
    // After a blocking open the bank is ready at once, so the state skips ahead. UpdateLoadState
    // would use m_Sound in that state, and it is still null on return, so the caller must choose
    // the sound and set a new state first, as GetHandle does.
    instance->m_LoadState = (mode & AudioKit::AUDIOKIT_NONBLOCKING) != 0 ? SoundHandle::kLoadStateLoading
                                                                          : SoundHandle::kLoadStateLoadingSubSound;
    // The record is a member of the instance, so the address stays good for as long as the
    // instance lives.
    exinfo->userdata = &instance->m_UserData;
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr)
    {
        QuarnDelete(instance, kMemAudio);
        *out = nullptr;
        return AudioKit::AUDIOKIT_ERR_INVALID_PARAM;
    }
    AudioKit::System* system = manager->GetKitSystem();
    AudioKit::Sound* sound = nullptr;
    AudioKit::RESULT result = system->createSound(name, mode, exinfo, &sound);
    // One more attempt after a format error. With the local record the type is now left for the
    // kit to find out; with a caller's record the same request is repeated unchanged.
    if (result == AudioKit::AUDIOKIT_ERR_FORMAT)
    {
        if (own)
            local.suggestedsoundtype = AudioKit::AUDIOKIT_SOUND_TYPE_UNKNOWN;
        result = system->createSound(name, mode, exinfo, &sound);
    }
    if (result != AudioKit::AUDIOKIT_OK)
    {
        ErrorString(FormatString("Error: Cannot create AudioKit::Sound instance for resource %s, (%s)", name,
                                 AudioKit::ResultString(result)));
        QuarnDelete(instance, kMemAudio);
        *out = nullptr;
        return result;
    }
    instance->m_FSB = sound;
    instance->m_Sound = nullptr;
    *out = instance;
    return AudioKit::AUDIOKIT_OK;
}

// The shared record starts with a count of 1, held by the instance itself, so a count of 1 later
// means that no handle is left.
SoundHandle::Instance::Instance(AudioKit::MODE mode, SampleClip* clip) : m_Mode(mode), m_Clip(clip)
{
    m_UserData.tag = SoundInstanceUserDataTag();
    m_UserData.object = this;
    m_UserData.description = SoundInstanceUserDataString();
    m_Shared = QUARN_NEW(WeakPtrSharedData<Instance>, kMemAudio)();
    m_Shared->object = this;
}

// Voices go first, then the handles are cut off, then the kit sound is released, so that no voice
// is left on a sound that is gone.
SoundHandle::Instance::~Instance()
{
    const double start = SteadySeconds();
    // The head of the list is fetched anew on each pass, because stopping or deleting a voice can
    // change the links. A voice with a live kit channel is stopped here and, if it is still
    // listed, deleted on a later pass.
    while (SoundChannelInstance* channel = m_Channels.First())
    {
        CheckStuckInLoop(start, kSoundManagerFile, __LINE__);
        if (channel->IsStoppedWhileWaiting() || channel->GetKitChannel() == nullptr)
        {
            if (!channel->IsStoppedWhileWaiting())
                channel->Stop();
            QuarnDelete(channel, kMemAudio);
        }
        else
        {
            channel->Stop();
        }
    }
    if (m_Shared != nullptr)
    {
        // Handles that outlive the instance now read null from Get, and the last of them frees the
        // record. With two handles the count goes from 3 to 2 here and reaches 0 when both are
        // released. After Dispose this block is skipped, as m_Shared is already null.
        m_Shared->object = nullptr;
        if (--m_Shared->count == 0)
            QuarnDelete(m_Shared, kMemAudio);
        m_Shared = nullptr;
    }
    // An instance that is alone in its ring points at itself, so these two writes then change
    // nothing.
    m_RingPrev->m_RingNext = m_RingNext;
    m_RingNext->m_RingPrev = m_RingPrev;
    // While m_FSB is set, m_Sound is at most one of its sub-sounds, so the bank alone is released.
    // m_Sound is released directly when it has taken over the opened sound.
    if (m_FSB != nullptr)
        AUDIOKIT_CHECK(kSoundManagerFile, m_FSB->release());
    else if (m_Sound != nullptr)
        AUDIOKIT_CHECK(kSoundManagerFile, m_Sound->release());
    // The instance may be in any of the manager's lists, so it is removed through the owner and
    // not through a named list.
    AudioList<Instance, &Instance::m_Link>::RemoveFromOwner(*this);
    m_Pending.Clear();
}

float SoundHandle::Instance::GetLengthMS() const
{
    if (m_LoadState != kLoadStateLoaded || m_Sound == nullptr)
        return 0.0f;
    unsigned int length = 0;
    AUDIOKIT_CHECK(kSoundManagerFile, m_Sound->getLength(&length, AudioKit::AUDIOKIT_TIMEUNIT_MS));
    return float(length);
}

// Moves the load on by at most one state per call. A bank with a usable sub-sound goes from
// kLoadStateLoading to kLoadStateLoadingSubSound and needs a further call to become loaded; a
// sound without one is loaded as soon as it is open. In the other states the call does nothing.
void SoundHandle::Instance::UpdateLoadState()
{
    AudioKit::OPENSTATE state = AudioKit::AUDIOKIT_OPENSTATE_LOADING;
    if (m_LoadState == kLoadStateLoading)
    {
        // A failed query is not taken as a failed load: the state stays and the next call asks
        // again.
        if (m_FSB->getOpenState(&state, nullptr, nullptr, nullptr) != AudioKit::AUDIOKIT_OK)
            return;
        if (state == AudioKit::AUDIOKIT_OPENSTATE_READY)
        {
            if (AudioKit::Sound* sub = ChooseSubSound(m_FSB, m_SubSoundIndex))
            {
                m_Sound = sub;
                m_LoadState = kLoadStateLoadingSubSound;
            }
            else
            {
                // The pointer is moved, not copied, so that the destructor releases this sound
                // once.
                m_Sound = m_FSB;
                m_FSB = nullptr;
                m_LoadState = kLoadStateLoaded;
            }
        }
        else if (state == AudioKit::AUDIOKIT_OPENSTATE_ERROR)
        {
            m_LoadState = kLoadStateFailed;
        }
    }
    else if (m_LoadState == kLoadStateLoadingSubSound)
    {
        if (m_Sound->getOpenState(&state, nullptr, nullptr, nullptr) != AudioKit::AUDIOKIT_OK)
            return;
        if (state == AudioKit::AUDIOKIT_OPENSTATE_READY)
        {
            // The open passed the record along with the bank; the sub-sound is a kit object of its
            // own and needs it set separately.
            AUDIOKIT_CHECK(kSoundManagerFile, m_Sound->setUserData(&m_UserData));
            m_LoadState = kLoadStateLoaded;
        }
        else if (state == AudioKit::AUDIOKIT_OPENSTATE_ERROR)
        {
            m_LoadState = kLoadStateFailed;
        }
    }
}

// Returns a playing voice, a waiting one, or an empty channel on failure. The handle is also an
// output: when a second instance has to be opened, it is pointed at that one.
SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    CheckMainThread("SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle &, bool)");
    if (m_LoadState == kLoadStateFailed)
        return SoundChannel();
    if (m_Disposed)
    {
        ErrorString("Error: Trying to play disposed sound!\n");
        return SoundChannel();
    }
    // With flag value 2 an instance that already has a voice takes no further one. The request
    // goes to another instance of the same resource, linked into this one's ring.
    if ((m_InstanceFlags & 2) != 0 && !m_Channels.Empty())
    {
        // forceNew is needed because a search could hand back this same busy instance.
        SoundHandle second = GetSoundManager()->GetHandle(m_Resource, m_SubSoundIndex, m_Mode, m_InstanceFlags, m_Clip, true);
        Instance* other = second.Get();
        if (other == nullptr)
            return SoundChannel();
        // Inserts the new instance right after this one. m_RingNext is overwritten last since the
        // lines before still read it: in a ring of A and B, adding C to A gives C the neighbours A
        // and B, then B points back to C and A forward to C.
        other->m_RingNext = m_RingNext;
        other->m_RingPrev = this;
        m_RingNext->m_RingPrev = other;
        m_RingNext = other;
        if (other->m_LoadState == kLoadStateFailed)
        {
            GetSoundManager()->DisposeSound(other);
            return SoundChannel();
        }
        // Drops the caller's reference to this instance. That can queue it for disposal but does
        // not delete it on the spot, so the code below may still run in it.
        handle = second;
        // The new instance has no voices yet, so the call does not branch again into opening a
        // further one.
        if (other->m_LoadState == kLoadStateLoaded)
            return other->CreateChannel(handle, paused);
        SoundChannel waiting = SoundChannel::Create(handle, paused);
        // The waiting list is what Update starts voices from; the channel list is what Dispose and
        // the destructor stop voices from.
        other->m_Pending.PushBack(*waiting.Get());
        other->m_Channels.PushBack(*waiting.Get());
        return waiting;
    }
    SoundChannel channel = SoundChannel::Create(handle, paused);
    if (m_LoadState == kLoadStateLoaded)
    {
        const AudioKit::RESULT result = StartKitChannel(*this, *channel.Get());
        if (result == AudioKit::AUDIOKIT_OK)
        {
            m_Channels.PushBack(*channel.Get());
            return channel;
        }
        // AUDIOKIT_ERR_NOTREADY is the one failure that keeps the voice: it falls through and is
        // queued like a voice whose sound is still loading.
        if (result != AudioKit::AUDIOKIT_ERR_NOTREADY)
        {
            QuarnDelete(channel.Get(), kMemAudio);
            return SoundChannel();
        }
    }
    m_Pending.PushBack(*channel.Get());
    m_Channels.PushBack(*channel.Get());
    return channel;
}

void SoundHandle::Instance::Dispose()
{
    const double start = SteadySeconds();
    for (SoundChannelInstance* channel = m_Channels.First(); channel != nullptr;)
    {
        CheckStuckInLoop(start, kSoundManagerFile, __LINE__);
        // Read before the stop, which may take the voice off the list.
        SoundChannelInstance* next = AudioList<SoundChannelInstance, &SoundChannelInstance::m_SoundLink>::Next(*channel);
        channel->Stop();
        channel = next;
    }
    if (m_Shared != nullptr)
    {
        m_Shared->object = nullptr;
        if (--m_Shared->count == 0)
            QuarnDelete(m_Shared, kMemAudio);
        m_Shared = nullptr;
    }
    m_RingPrev->m_RingNext = m_RingNext;
    m_RingNext->m_RingPrev = m_RingPrev;
    // Leaves the instance in a ring of its own, so the unlinking in the destructor no longer
    // touches its former neighbours.
    m_RingNext = m_RingPrev = this;
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(this);
}

// Called when a handle lets go. A count of 1 is the instance's own reference, so nobody else holds
// it. An instance that is still loading is left on its list.
void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    if (m_Shared != nullptr && m_Shared->count.load() == 1 &&
        (m_LoadState == kLoadStateLoaded || m_LoadState == kLoadStateFailed))
        if (SoundManager* manager = GetSoundManager())
            manager->DisposeSound(this);
}

SoundHandle::SoundHandle(Instance* instance) : m_Shared(instance != nullptr ? instance->m_Shared : nullptr)
{
    if (m_Shared != nullptr)
        ++m_Shared->count;
}

SoundHandle::SoundHandle(const SoundHandle& other) : m_Shared(other.m_Shared)
{
    if (m_Shared != nullptr)
        ++m_Shared->count;
}

namespace
{
// The instance is read before the count drops, because the record is deleted at 0. That happens
// after the instance has given up its own reference. With one handle on a live instance the count
// goes from 2 to 1 and the instance is asked to queue itself for disposal.
void ReleaseSoundShared(WeakPtrSharedData<SoundHandle::Instance>* old)
{
    if (old == nullptr)
        return;
    SoundHandle::Instance* instance = old->object;
    if (--old->count == 0)
        QuarnDelete(old, kMemAudio);
    else if (instance != nullptr)
        instance->ReleaseIfNotReferenced();
}
} // namespace

// The new reference is taken before the old one is dropped. Assigning a sole handle to itself thus
// goes from 2 to 3 and back to 2; the other order would pass through 1 and dispose the sound.
SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    if (other.m_Shared != nullptr)
        ++other.m_Shared->count;
    WeakPtrSharedData<Instance>* old = m_Shared;
    m_Shared = other.m_Shared;
    ReleaseSoundShared(old);
    return *this;
}

SoundHandle::~SoundHandle()
{
    Release();
}

void SoundHandle::Release()
{
    WeakPtrSharedData<Instance>* old = m_Shared;
    // Cleared before the count drops, so the handle is already empty while the instance reacts,
    // and a repeated Release does nothing.
    m_Shared = nullptr;
    ReleaseSoundShared(old);
}

SoundHandle::LoadState SoundHandle::GetLoadState() const
{
    const Instance* instance = Get();
    return instance != nullptr ? instance->GetLoadState() : kLoadStateNone;
}

SoundChannel SoundHandle::CreateChannel(bool paused)
{
    Instance* instance = Get();
    if (instance == nullptr || instance->GetLoadState() == kLoadStateFailed)
        return SoundChannel();
    // Passes itself along so that the instance can point this handle at a second instance.
    return instance->CreateChannel(*this, paused);
}

SoundManager::SoundManager(AudioKit::System* system) : m_System(system) {}

SoundManager::~SoundManager()
{
    const double start = SteadySeconds();
    AudioKit::System* system = m_System;
    // Loads still running are let finish first, because Update takes an instance off the loading
    // list once it has loaded or failed. The kit is updated as well, so that its side can advance.
    while (!m_Loading.Empty())
    {
        CheckStuckInLoop(start, kSoundManagerFile, __LINE__);
        Update();
        system->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    while (SoundHandle::Instance* instance = m_Loaded.First())
        instance->Dispose();
    FlushDisposedSounds();
    m_Channels.Clear();
}

// Shares by resource, sub-sound index and mode among the loaded instances; one that is still
// loading is not found, so a second request meanwhile opens its own. Bit 0 is tested on the
// existing instance, and the flags passed in are not compared.
SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int32_t subSoundIndex, AudioKit::MODE mode,
                                    uint32_t flags, SampleClip* clip, bool forceNew)
{
    CheckMainThread("SoundHandle SoundManager::GetHandle(const StreamedResource &, int, AudioKit::MODE, UInt32, SampleClip *, bool)");
    if (!forceNew)
        for (SoundHandle::Instance* instance = m_Loaded.First(); instance != nullptr;
             instance = AudioList<SoundHandle::Instance, &SoundHandle::Instance::m_Link>::Next(*instance))
            if (instance->m_Resource == resource && instance->m_SubSoundIndex == subSoundIndex && instance->m_Mode == mode &&
                (instance->m_InstanceFlags & 1) != 0)
                return SoundHandle(instance);
    SoundHandle::Instance* instance = nullptr;
    if (CreateSoundInstance(&instance, resource.m_Source.c_str(), mode, clip, uint32_t(resource.m_Size),
                            uint32_t(resource.m_Offset), nullptr) != AudioKit::AUDIOKIT_OK)
        return SoundHandle();
    SoundHandle::LoadState state = SoundHandle::kLoadStateLoading;
    // A blocking open is complete on return, so the sub-sound is chosen here. Otherwise this is
    // left to UpdateLoadState, driven by Update.
    if ((mode & AudioKit::AUDIOKIT_NONBLOCKING) == 0)
    {
        instance->m_SubSoundIndex = subSoundIndex;
        instance->m_Sound = ChooseSubSound(instance->m_FSB, subSoundIndex);
        if (instance->m_Sound == nullptr)
        {
            instance->m_Sound = instance->m_FSB;
            instance->m_FSB = nullptr;
        }
        state = SoundHandle::kLoadStateLoaded;
    }
    return IntegrateSound(instance, resource, flags, subSoundIndex, state);
}

// Files a freshly created instance and returns its first handle. A state other than loaded puts it
// on the loading list, to be polled by Update.
SoundHandle SoundManager::IntegrateSound(SoundHandle::Instance* instance, const StreamedResource& resource, uint32_t flags,
                                         int32_t subSoundIndex, SoundHandle::LoadState state)
{
    instance->m_InstanceFlags = flags;
    instance->m_SubSoundIndex = subSoundIndex;
    instance->m_LoadState = state;
    instance->m_Resource = resource;
    if (state == SoundHandle::kLoadStateLoaded)
        m_Loaded.PushBack(*instance);
    else
        m_Loading.PushBack(*instance);
    AudioKit::Sound* sound = instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound;
    if (sound != nullptr && instance->m_Clip != nullptr && instance->m_Clip->m_CompressionFormat == 7 &&
        state == SoundHandle::kLoadStateLoaded)
        sound->setLoopPoints(2112, AudioKit::AUDIOKIT_TIMEUNIT_PCM,
                             uint32_t(instance->m_Clip->m_Length * float(instance->m_Clip->m_Frequency) + 2112.0f),
                             AudioKit::AUDIOKIT_TIMEUNIT_PCM);
    return SoundHandle(instance);
}

// Queues and does not delete, so callers further up the stack may still use the instance. The flag
// turns a second request into a no-op.
void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    if (instance == nullptr || instance->m_Disposed)
        return;
    m_Dispose.PushBack(*instance);
    instance->m_Disposed = true;
}

void SoundManager::UpdateChannels()
{
    for (SoundChannelInstance* channel = m_Channels.First(); channel != nullptr;)
    {
        SoundChannelInstance* next = AudioList<SoundChannelInstance, &SoundChannelInstance::m_ManagerLink>::Next(*channel);
        channel->Update();
        channel = next;
    }
}

// Voices come first, then loads, then disposals. With the disposals last, a sound whose load fails
// in this call is also deleted in this call.
void SoundManager::Update()
{
    CheckMainThread("void SoundManager::Update()");
    UpdateChannels();
    int32_t loadingWalked = 0;
    const double start = SteadySeconds();
    for (SoundHandle::Instance* instance = m_Loading.First(); instance != nullptr;)
    {
        CheckStuckInLoop(start, kSoundManagerFile, __LINE__);
        // Read first, because the instance may move to another list through the same link below.
        SoundHandle::Instance* next = AudioList<SoundHandle::Instance, &SoundHandle::Instance::m_Link>::Next(*instance);
        ++loadingWalked;
        ++instance->m_UpdateCount;
        instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandle::kLoadStateLoaded)
        {
            const bool hadPending = !instance->m_Pending.Empty();
            bool tried = false;
            for (SoundChannelInstance* channel = instance->m_Pending.First(); channel != nullptr;)
            {
                SoundChannelInstance* nextChannel =
                    AudioList<SoundChannelInstance, &SoundChannelInstance::m_WaitingLink>::Next(*channel);
                if (channel->IsStoppedWhileWaiting())
                {
                    instance->m_Pending.Remove(*channel);
                }
                else
                {
                    tried = true;
                    if (StartKitChannel(*instance, *channel) == AudioKit::AUDIOKIT_OK)
                    {
                        // Settings made while the voice waited are applied to the new kit channel
                        // before its pause state is.
                        channel->ApplyBufferedParameters();
                        channel->UpdateVolume();
                        channel->UpdatePauseState();
                        instance->m_Pending.Remove(*channel);
                    }
                }
                channel = nextChannel;
            }
            // When voices were waiting but all of them were stopped meanwhile, the sound is no
            // longer wanted. With two waiting voices, one live voice is enough to keep it. A sound
            // loaded with nobody waiting is kept too.
            if (hadPending && !tried)
                DisposeSound(instance);
            else if (!instance->m_Disposed)
                m_Loaded.PushBack(*instance);
        }
        else if (instance->m_LoadState == SoundHandle::kLoadStateFailed)
        {
            DisposeSound(instance);
        }
        instance = next;
    }
    int32_t disposeWalked = 0, stillWaiting = 0;
    for (SoundHandle::Instance* instance = m_Dispose.First(); instance != nullptr;)
    {
        SoundHandle::Instance* next = AudioList<SoundHandle::Instance, &SoundHandle::Instance::m_Link>::Next(*instance);
        ++disposeWalked;
        // The instance is deleted once its load has ended, well or badly.
        if (instance->m_LoadState == SoundHandle::kLoadStateLoaded || instance->m_LoadState == SoundHandle::kLoadStateFailed)
            QuarnDelete(instance, kMemAudio);
        else
        {
            // Disposed while it loads: its load is still followed here until it ends.
            ++stillWaiting;
            instance->UpdateLoadState();
        }
        instance = next;
    }
    // Entry 2 counts the whole dispose list and entry 3 the part of it that is still loading:
    // three disposed sounds, one of them loading, give 3 and 1.
    m_Statistics[0] = loadingWalked;
    m_Statistics[1] = int32_t(m_Loaded.Size());
    m_Statistics[2] = disposeWalked;
    m_Statistics[3] = stillWaiting;
}

// Blocks until the dispose list is empty, including sounds whose load must end first. The second
// test of the list saves the sleep after the last one has gone.
void SoundManager::FlushDisposedSounds()
{
    const double start = SteadySeconds();
    AudioKit::System* system = m_System;
    while (!m_Dispose.Empty())
    {
        CheckStuckInLoop(start, kSoundManagerFile, __LINE__);
        Update();
        system->update();
        if (!m_Dispose.Empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

SoundManager* GetSoundManager()
{
    CheckMainThread("SoundManager *GetSoundManager()");
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetSoundManager() : nullptr;
}
