// Voices: the buffered setters, attaching the kit channel, the derived volume, pitch and pause, and the end.
#include "Runtime/Audio/Core/Sound/SoundChannel.h"

#include <algorithm>

#include "Runtime/Audio/Core/Manager/KitCheck.h"
#include "Runtime/Audio/Core/Sound/SoundInstance.h"
#include "Runtime/Core/Allocator/Memory.h"

namespace
{
// Keeps a voice's settings in a buffer until a kit channel is attached, then passes them straight
// to that channel. A setter stores its value first; without a channel it also raises a pending
// bit, and SetKitChannel later replays those bits through Apply before pushing volume, pitch and
// pause. A playing voice ends in KitChannelCallback, which deletes the instance; its destructor
// tells the owner, leaves the lists and empties the shared block. SoundChannel objects count
// references to that block, not to the voice, so holding one does not keep the voice alive.
const char* const kSoundChannelFile = "Runtime/Audio/Core/Sound/SoundChannel";

// One bit for each buffered setting, so that only what was really set is sent and the kit's
// defaults stay for the rest.
enum ChannelPending : uint32_t
{
    kPendingPosition = 1u << 0,
    kPendingVelocity = 1u << 1,
    kPendingDoppler = 1u << 2,
    kPendingMinDistance = 1u << 3,
    kPendingMaxDistance = 1u << 4,
    kPendingPanLevel = 1u << 5,
    kPendingSpread = 1u << 6,
    kPendingGroup = 1u << 7,
    kPendingStartDelay = 1u << 8,
    kPendingEndDelay = 1u << 9,
    kPendingPauseDelay = 1u << 10,
    kPendingPan = 1u << 11,
    kPendingPositionPCM = 1u << 12,
    kPendingPriority = 1u << 13,
    kPendingReverb = 1u << 14,
    kPendingMute = 1u << 15,
    kPendingLoop = 1u << 16,
    // Raised along with any other bit; Apply tests this one first to see whether there is work at
    // all.
    kPendingAny = 1u << 31,
};

// Maps a kit delay type to its pending bit. Other types give 0, so they raise no bit of their own.
uint32_t DelayFlag(AudioKit::DELAYTYPE type)
{
    return type == AudioKit::AUDIOKIT_DELAYTYPE_DSPCLOCK_START ? kPendingStartDelay
           : type == AudioKit::AUDIOKIT_DELAYTYPE_DSPCLOCK_END ? kPendingEndDelay
           : type == AudioKit::AUDIOKIT_DELAYTYPE_DSPCLOCK_PAUSE ? kPendingPauseDelay
                                                                 : 0u;
}
} // namespace

// Sends the buffered values to a newly attached channel. The channel must not be null;
// ApplyBufferedParameters checks that.
void SoundChannelInstance::ParameterBuffer::Apply(AudioKit::Channel* channel)
{
    if ((pending & kPendingAny) == 0)
        return;
    pending &= ~uint32_t(kPendingAny);
    const char* const file = kSoundChannelFile;
    if (pending & kPendingMute)
        AUDIOKIT_CHECK(file, channel->setMute(mute));
    if (pending & kPendingLoop)
        channel->setMode(loop ? AudioKit::AUDIOKIT_LOOP_NORMAL : AudioKit::AUDIOKIT_LOOP_OFF);
    if (pending & kPendingPositionPCM)
        AUDIOKIT_CHECK(file, channel->setPosition(positionPCM, AudioKit::AUDIOKIT_TIMEUNIT_PCM));
    if (pending & kPendingGroup)
        AUDIOKIT_CHECK(file, channel->setChannelGroup(group));
    if (pending & kPendingPriority)
        AUDIOKIT_CHECK(file, channel->setPriority(priority));
    if (pending & kPendingReverb)
        AUDIOKIT_CHECK(file, channel->setReverbProperties(&reverb));
    const AudioKit::DELAYTYPE delays[] = {AudioKit::AUDIOKIT_DELAYTYPE_DSPCLOCK_START, AudioKit::AUDIOKIT_DELAYTYPE_DSPCLOCK_END,
                                          AudioKit::AUDIOKIT_DELAYTYPE_DSPCLOCK_PAUSE};
    // The delay arrays are indexed by the kit's own type value, so the loop walks the types and
    // not 0, 1, 2.
    for (AudioKit::DELAYTYPE type : delays)
        if (pending & DelayFlag(type))
        {
            AUDIOKIT_CHECK(file, channel->setDelay(type, delayHi[type], delayLo[type]));
            delaySet[type] = false;
        }
    if (pending & kPendingPan)
        AUDIOKIT_CHECK(file, channel->setPan(pan));
    if (pending & kPendingPosition)
        AUDIOKIT_CHECK(file, channel->set3DAttributes(&position, &velocity));
    if (pending & kPendingDoppler)
        AUDIOKIT_CHECK(file, channel->set3DDopplerLevel(dopplerLevel));
    // The setter raises the minimum and maximum bits together, so testing one of them covers both.
    if (pending & kPendingMinDistance)
        AUDIOKIT_CHECK(file, channel->set3DMinMaxDistance(minDistance, maxDistance));
    if (pending & kPendingPanLevel)
        AUDIOKIT_CHECK(file, channel->set3DPanLevel(panLevel));
    if (pending & kPendingSpread)
        AUDIOKIT_CHECK(file, channel->set3DSpread(spread));
    pending = 0;
}

SoundChannelInstance::SoundChannelInstance(const SoundHandle& sound, bool paused) : m_Paused(paused), m_Sound(sound)
{
    // The kit is later given the address of this member, so the instance must stay where it is in
    // memory while a channel is attached. The tag lets the callback recognise it.
    m_UserData.tag = SoundChannelUserDataTag();
    m_UserData.object = this;
    m_UserData.description = SoundChannelUserDataString();
    m_Shared = QUARN_NEW(WeakPtrSharedData<SoundChannelInstance>, kMemAudio)();
    m_Shared->object = this;
    // Without a sound manager the voice is simply in no manager list; the destructor copes with
    // that.
    if (SoundManager* manager = GetSoundManager())
        manager->m_Channels.PushBack(*this);
}

SoundChannelInstance::~SoundChannelInstance()
{
    // Skipped when Stop has already told the owner, because Stop clears m_Owner first.
    if (m_Owner != nullptr)
    {
        SoundChannelOwner* owner = m_Owner;
        // Cleared before the call, so the owner is told once even if its handler comes back to
        // this voice.
        m_Owner = nullptr;
        // Made while the shared block still points here, so the owner can compare this reference
        // with its own and still reach the voice.
        SoundChannel self(this);
        owner->OnChannelStopped(self);
    }
    // The links live inside this object, so it must leave each list before its memory goes, or
    // neighbours would point at freed memory. A link that is in no list is left alone.
    AudioList<SoundChannelInstance, &SoundChannelInstance::m_SoundLink>::RemoveFromOwner(*this);
    AudioList<SoundChannelInstance, &SoundChannelInstance::m_WaitingLink>::RemoveFromOwner(*this);
    AudioList<SoundChannelInstance, &SoundChannelInstance::m_ManagerLink>::RemoveFromOwner(*this);
    // From here on each remaining SoundChannel reads as empty. The block itself outlives the voice
    // until the last of them lets go.
    m_Shared->object = nullptr;
    if (--m_Shared->count == 0)
        QuarnDelete(m_Shared, kMemAudio);
    m_Shared = nullptr;
}

// Body shared by the setters; it returns from the function that uses it, so nothing may follow it.
// The store runs in both cases, which keeps the buffer current for getters such as getDelay. With
// a channel the pending bit is dropped, so an older buffered value cannot later overwrite the new
// one. A store with several assignments needs its own parentheses, or its commas would split the
// macro's arguments.
#define AUDIOKIT_BUFFERED_SET(flag, store, call)                           \
    CheckMainThread(__PRETTY_FUNCTION__);                                  \
    store;                                                                 \
    if (m_KitChannel == nullptr)                                           \
    {                                                                      \
        m_Buffer.pending |= (flag) | kPendingAny;                          \
        return AudioKit::AUDIOKIT_OK;                                      \
    }                                                                      \
    m_Buffer.pending &= ~uint32_t(flag);                                   \
    return AUDIOKIT_CHECK(kSoundChannelFile, call)

AudioKit::RESULT SoundChannelInstance::set3DAttributes(const AudioKit::VECTOR* pos, const AudioKit::VECTOR* vel)
{
    CheckMainThread(__PRETTY_FUNCTION__);
    // A null pointer means "leave this one alone", so the buffered value stays and its bit is not
    // raised.
    if (pos != nullptr)
        m_Buffer.position = *pos;
    if (vel != nullptr)
        m_Buffer.velocity = *vel;
    if (m_KitChannel == nullptr)
    {
        m_Buffer.pending |= (pos != nullptr ? kPendingPosition : 0u) | (vel != nullptr ? kPendingVelocity : 0u) | kPendingAny;
        return AudioKit::AUDIOKIT_OK;
    }
    m_Buffer.pending &= ~uint32_t(kPendingPosition | kPendingVelocity);
    // Passes the caller's pointers, nulls included, and not the buffered copies.
    return AUDIOKIT_CHECK(kSoundChannelFile, m_KitChannel->set3DAttributes(pos, vel));
}

AudioKit::RESULT SoundChannelInstance::set3DDopplerLevel(float dopplerlevel)
{
    AUDIOKIT_BUFFERED_SET(kPendingDoppler, m_Buffer.dopplerLevel = dopplerlevel, m_KitChannel->set3DDopplerLevel(dopplerlevel));
}

AudioKit::RESULT SoundChannelInstance::set3DMinMaxDistance(float minimum, float maximum)
{
    // A minimum of 10 with a maximum of 4 is sent as 10 and 10; -2 with 5 is sent as 0 and 5. A
    // NaN minimum fails the comparison and becomes 0.
    const float minDist = minimum > 0.0f ? minimum : 0.0f;
    const float maxDist = minDist < maximum ? maximum : minDist;
    AUDIOKIT_BUFFERED_SET(kPendingMinDistance | kPendingMaxDistance, (m_Buffer.minDistance = minimum, m_Buffer.maxDistance = maximum),
                          m_KitChannel->set3DMinMaxDistance(minDist, maxDist));
}

AudioKit::RESULT SoundChannelInstance::set3DPanLevel(float level)
{
    const float panlevel = std::clamp(level, 0.0f, 1.0f);
    AUDIOKIT_BUFFERED_SET(kPendingPanLevel, m_Buffer.panLevel = level, m_KitChannel->set3DPanLevel(panlevel));
}

AudioKit::RESULT SoundChannelInstance::set3DSpread(float degrees)
{
    // Degrees of a full circle: 400 is sent as 360 and -10 as 0.
    const float spread = std::clamp(degrees, 0.0f, 360.0f);
    AUDIOKIT_BUFFERED_SET(kPendingSpread, m_Buffer.spread = degrees, m_KitChannel->set3DSpread(spread));
}

AudioKit::RESULT SoundChannelInstance::setChannelGroup(AudioKit::ChannelGroup* group)
{
    AUDIOKIT_BUFFERED_SET(kPendingGroup, m_Buffer.group = group, m_KitChannel->setChannelGroup(group));
}

AudioKit::RESULT SoundChannelInstance::setDelay(AudioKit::DELAYTYPE delaytype, uint32_t delayhi, uint32_t delaylo)
{
    // The type is used as an array index below, so a value out of range has to be refused before
    // anything is stored.
    if (delaytype < 0 || delaytype >= AudioKit::AUDIOKIT_DELAYTYPE_MAX)
        return AudioKit::AUDIOKIT_ERR_INVALID_PARAM;
    AUDIOKIT_BUFFERED_SET(DelayFlag(delaytype),
                          (m_Buffer.delayHi[delaytype] = delayhi, m_Buffer.delayLo[delaytype] = delaylo,
                           m_Buffer.delaySet[delaytype] = true),
                          m_KitChannel->setDelay(delaytype, delayhi, delaylo));
}

// Answers from the buffer alone and never asks the kit, so it gives the last values set here, or
// zeros if none were.
AudioKit::RESULT SoundChannelInstance::getDelay(AudioKit::DELAYTYPE type, uint32_t& hi, uint32_t& lo) const
{
    if (type < 0 || type >= AudioKit::AUDIOKIT_DELAYTYPE_MAX)
        return AudioKit::AUDIOKIT_ERR_INVALID_PARAM;
    hi = m_Buffer.delayHi[type];
    lo = m_Buffer.delayLo[type];
    return AudioKit::AUDIOKIT_OK;
}

AudioKit::RESULT SoundChannelInstance::setMute(bool mute)
{
    AUDIOKIT_BUFFERED_SET(kPendingMute, m_Buffer.mute = mute, m_KitChannel->setMute(mute));
}

AudioKit::RESULT SoundChannelInstance::setPan(float pan)
{
    AUDIOKIT_BUFFERED_SET(kPendingPan, m_Buffer.pan = pan, m_KitChannel->setPan(pan));
}

AudioKit::RESULT SoundChannelInstance::setPriority(int priority)
{
    AUDIOKIT_BUFFERED_SET(kPendingPriority, m_Buffer.priority = priority, m_KitChannel->setPriority(priority));
}

AudioKit::RESULT SoundChannelInstance::setReverbProperties(const AudioKit::REVERB_CHANNELPROPERTIES* reverbproperties)
{
    // Null is accepted as "nothing to set"; the getter, which needs somewhere to write, refuses
    // it.
    if (reverbproperties == nullptr)
        return AudioKit::AUDIOKIT_OK;
    AUDIOKIT_BUFFERED_SET(kPendingReverb, m_Buffer.reverb = *reverbproperties,
                          m_KitChannel->setReverbProperties(reverbproperties));
}

AudioKit::RESULT SoundChannelInstance::getReverbProperties(AudioKit::REVERB_CHANNELPROPERTIES* reverbproperties)
{
    CheckMainThread(__PRETTY_FUNCTION__);
    if (reverbproperties == nullptr)
        return AudioKit::AUDIOKIT_ERR_INVALID_PARAM;
    *reverbproperties = m_Buffer.reverb;
    // A voice without a channel answers from the buffer; with one, the kit's own answer is written
    // over that copy.
    if (m_KitChannel == nullptr)
        return AudioKit::AUDIOKIT_OK;
    return AUDIOKIT_CHECK(kSoundChannelFile, m_KitChannel->getReverbProperties(reverbproperties));
}

// Not built on the shared macro, because a live channel may refuse a seek for the moment. The
// position then stays pending and Update tries again. The caller gets OK either way.
AudioKit::RESULT SoundChannelInstance::SetPositionPCM(uint32_t samples)
{
    CheckMainThread(__PRETTY_FUNCTION__);
    m_Buffer.positionPCM = samples;
    if (m_KitChannel == nullptr)
    {
        m_Buffer.pending |= kPendingPositionPCM | kPendingAny;
        return AudioKit::AUDIOKIT_OK;
    }
    const AudioKit::RESULT result = m_KitChannel->setPosition(samples, AudioKit::AUDIOKIT_TIMEUNIT_PCM);
    // Not ready is expected, so it is kept out of the error check. Other failures are passed to
    // the check and not retried.
    if (result == AudioKit::AUDIOKIT_ERR_NOTREADY)
        m_Buffer.pending |= kPendingPositionPCM | kPendingAny;
    else
    {
        m_Buffer.pending &= ~uint32_t(kPendingPositionPCM);
        AUDIOKIT_CHECK(kSoundChannelFile, result);
    }
    return AudioKit::AUDIOKIT_OK;
}

AudioKit::RESULT SoundChannelInstance::SetLoop(bool loop)
{
    AUDIOKIT_BUFFERED_SET(kPendingLoop, m_Buffer.loop = loop,
                          m_KitChannel->setMode(loop ? AudioKit::AUDIOKIT_LOOP_NORMAL : AudioKit::AUDIOKIT_LOOP_OFF));
}
#undef AUDIOKIT_BUFFERED_SET

// A voice still without a channel counts as not playing, and this is no error.
AudioKit::RESULT SoundChannelInstance::isPlaying(bool& playing)
{
    CheckMainThread(__PRETTY_FUNCTION__);
    playing = false;
    if (m_KitChannel == nullptr)
        return AudioKit::AUDIOKIT_OK;
    return m_KitChannel->isPlaying(&playing);
}

void SoundChannelInstance::SetKitChannel(AudioKit::Channel* kitChannel)
{
    CheckMainThread(__PRETTY_FUNCTION__);
    m_KitChannel = kitChannel;
    if (kitChannel == nullptr)
        return;
    // The user data goes in before the callback, since the callback finds the instance through it.
    AUDIOKIT_CHECK(kSoundChannelFile, kitChannel->setUserData(&m_UserData));
    AUDIOKIT_CHECK(kSoundChannelFile, kitChannel->setCallback(KitChannelCallback));
    // Must be read before the buffered settings are applied: UpdatePitch multiplies by this base,
    // and would otherwise use the default of 1.
    AUDIOKIT_CHECK(kSoundChannelFile, kitChannel->getFrequency(&m_BaseFrequency));
    ApplyBufferedParameters();
}

// The pause state goes last, so a channel attached in the paused state starts to sound only once
// its position, volume and pitch are in place.
void SoundChannelInstance::ApplyBufferedParameters()
{
    if (m_KitChannel == nullptr)
        return;
    m_Buffer.Apply(m_KitChannel);
    UpdateVolume();
    UpdatePitch();
    UpdatePauseState();
}

void SoundChannelInstance::UpdateVolume()
{
    if (m_KitChannel == nullptr)
        return;
    // The scale counts for one-shots only: a source at 0.8 playing a one-shot at 0.5 gives 0.4,
    // while its ordinary voice stays at 0.8.
    const float mixVolume = m_OneShot ? m_SourceVolume * m_OneShotVolumeScale : m_SourceVolume;
    AUDIOKIT_CHECK(kSoundChannelFile, m_KitChannel->setVolume(mixVolume));
}

void SoundChannelInstance::UpdatePitch()
{
    if (m_KitChannel == nullptr)
        return;
    // Pitch is a factor on the sound's own rate: at a base of 44100, a pitch of 0.5 sets 22050.
    // Starting from the stored base keeps repeated calls from compounding.
    AUDIOKIT_CHECK(kSoundChannelFile, m_KitChannel->setFrequency(m_Pitch * m_BaseFrequency));
}

void SoundChannelInstance::UpdatePauseState()
{
    if (m_KitChannel == nullptr)
        return;
    const bool paused = m_Paused;
    AUDIOKIT_CHECK(kSoundChannelFile, m_KitChannel->setPaused(paused));
}

// Has two cases. A waiting voice has no end callback to rely on, so the owner is told here and the
// voice is only marked as stopped. A voice with a kit channel is ended through the kit, and the
// destructor tells the owner. Callers must not use the instance after stopping a live voice.
void SoundChannelInstance::Stop()
{
    CheckMainThread(__PRETTY_FUNCTION__);
    if (IsWaiting())
    {
        if (m_Owner != nullptr)
        {
            SoundChannelOwner* owner = m_Owner;
            // Cleared first, so the destructor does not tell the owner a second time.
            m_Owner = nullptr;
            SoundChannel self(this);
            owner->OnChannelStopped(self);
        }
        // The instance is not deleted here; IsStoppedWhileWaiting lets the code that handles
        // waiting voices see the mark.
        m_StoppedWhileWaiting = true;
    }
    // The kit's end callback deletes this instance from inside stop().
    if (m_KitChannel != nullptr)
        AUDIOKIT_CHECK(kSoundChannelFile, m_KitChannel->stop());
}

// Does nothing unless a seek is pending on an attached channel. A failed try keeps the bit and is
// not reported, so the next update tries again; success clears it.
void SoundChannelInstance::Update()
{
    if (m_KitChannel == nullptr || (m_Buffer.pending & kPendingPositionPCM) == 0)
        return;
    if (m_KitChannel->setPosition(m_Buffer.positionPCM, AudioKit::AUDIOKIT_TIMEUNIT_PCM) == AudioKit::AUDIOKIT_OK)
        m_Buffer.pending &= ~uint32_t(kPendingPositionPCM);
}

// Called by the kit for channel events; only the end event of a channel that carries this class's
// tag is acted on. It gets the instance from the user data, because a static function has no
// `this`.
AudioKit::RESULT SoundChannelInstance::KitChannelCallback(AudioKit::Channel* kitChannel, int type, void*, void*)
{
    SoundUserDataGeneric* userData = nullptr;
    AUDIOKIT_CHECK(kSoundChannelFile, kitChannel->getUserData((void**)&userData));
    if (userData == nullptr || userData->tag != SoundChannelUserDataTag() || type != AudioKit::AUDIOKIT_CHANNEL_CALLBACKTYPE_END)
        return AudioKit::AUDIOKIT_OK;
    if (userData->object == nullptr)
        return AudioKit::AUDIOKIT_OK;
    // Detached before the delete, so the channel no longer points at user data inside freed memory
    // and a further callback stops at the null test.
    AUDIOKIT_CHECK(kSoundChannelFile, kitChannel->setUserData(NULL));
    SoundChannelInstance* instance = static_cast<SoundChannelInstance*>(userData->object);
    // Cleared before the delete, because the destructor calls the owner: a Stop or a setter from
    // there must not reach a channel that has ended.
    instance->m_KitChannel = nullptr;
    QuarnDelete(instance, kMemAudio);
    return AudioKit::AUDIOKIT_OK;
}

// A null instance gives an empty reference with no shared block.
SoundChannel::SoundChannel(SoundChannelInstance* instance) : m_Shared(instance != nullptr ? instance->GetSharedData() : nullptr)
{
    if (m_Shared != nullptr)
        ++m_Shared->count;
}

SoundChannel::SoundChannel(const SoundChannel& other) : m_Shared(other.m_Shared)
{
    if (m_Shared != nullptr)
        ++m_Shared->count;
}

SoundChannel& SoundChannel::operator=(const SoundChannel& other)
{
    // The new block is counted before the old one is released. On self-assignment with a count of
    // 1 this goes 1, 2, 1; the other order would reach 0 and free the block still in use.
    if (other.m_Shared != nullptr)
        ++other.m_Shared->count;
    WeakPtrSharedData<SoundChannelInstance>* old = m_Shared;
    m_Shared = other.m_Shared;
    if (old != nullptr && --old->count == 0)
        QuarnDelete(old, kMemAudio);
    return *this;
}

SoundChannel::~SoundChannel()
{
    // The last holder frees the shared block; the voice itself is not touched.
    if (m_Shared != nullptr && --m_Shared->count == 0)
        QuarnDelete(m_Shared, kMemAudio);
}

// The returned reference does not own the voice, so letting it go does not stop or delete it. The
// voice has no kit channel yet, and settings made now are buffered.
SoundChannel SoundChannel::Create(const SoundHandle& sound, bool paused)
{
    SoundChannelInstance* instance = QUARN_NEW(SoundChannelInstance, kMemAudio)(sound, paused);
    SoundChannel channel(instance);
    return channel;
}

// Gives null once the voice has ended, so check IsValid first, and again after any call that may
// stop the voice.
SoundChannelInstance* SoundChannel::operator->() const
{
    CheckMainThread("SoundChannelInstance *SoundChannel::operator->() const");
    return Get();
}

SoundChannelInstance* SoundChannel::Get() const
{
    // Empty in two ways: the reference never had a voice, or its voice is gone and the destructor
    // cleared the block's pointer.
    return m_Shared != nullptr ? m_Shared->object : nullptr;
}
