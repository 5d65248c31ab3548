// Channel calls. A channel of the pool that plays nothing answers every call with an invalid handle.
#include "Platform/AudioKit/Channel.h"

#include <cmath>

#include "Platform/AudioKit/Streams/StreamRing.h"
#include "Platform/AudioKit/System.h"

namespace AudioKit
{
namespace
{
// Null counts as finite because set3DAttributes takes it as "leave unchanged"; a caller that needs
// a vector must test for null itself.
bool Finite(const VECTOR* v)
{
    return v == nullptr || (std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z));
}
} // namespace

// Declares the guard in the calling method's own scope, so the system's lock is held until that
// method returns. It must be the first statement, before any member is read, and cannot stand
// under an unbraced `if`. The lock is recursive, so a thread that already holds it can still make
// channel calls.
#define AUDIOKIT_CHANNEL_CALL                                    \
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock); \
    if (!m_InUse)                                                \
    return AUDIOKIT_ERR_INVALID_HANDLE

RESULT Channel::stop()
{
    AUDIOKIT_CHANNEL_CALL;
    m_System->EndChannel(*this, true);
    return AUDIOKIT_OK;
}

RESULT Channel::setPaused(bool paused)
{
    AUDIOKIT_CHANNEL_CALL;
    m_Paused = paused;
    return AUDIOKIT_OK;
}

RESULT Channel::getPaused(bool* paused)
{
    AUDIOKIT_CHANNEL_CALL;
    if (paused == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *paused = m_Paused;
    return AUDIOKIT_OK;
}

// Negative volumes become 0, but there is no upper limit: 2.5 is stored as 2.5. NaN must be
// refused first, since it would pass through the comparison unchanged.
RESULT Channel::setVolume(float volume)
{
    AUDIOKIT_CHANNEL_CALL;
    if (!std::isfinite(volume))
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_Volume = volume < 0.0f ? 0.0f : volume;
    return AUDIOKIT_OK;
}

RESULT Channel::getVolume(float* volume)
{
    AUDIOKIT_CHANNEL_CALL;
    if (volume == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *volume = m_Volume;
    return AUDIOKIT_OK;
}

RESULT Channel::setFrequency(float frequency)
{
    AUDIOKIT_CHANNEL_CALL;
    // A negative rate is accepted only on a channel without a stream.
    if (!std::isfinite(frequency) || (frequency < 0.0f && m_Stream != nullptr))
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_Frequency = frequency;
    return AUDIOKIT_OK;
}

RESULT Channel::getFrequency(float* frequency)
{
    AUDIOKIT_CHANNEL_CALL;
    if (frequency == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *frequency = m_Frequency;
    return AUDIOKIT_OK;
}

RESULT Channel::setPan(float pan)
{
    AUDIOKIT_CHANNEL_CALL;
    if (!std::isfinite(pan))
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_Pan = pan < -1.0f ? -1.0f : pan > 1.0f ? 1.0f : pan;
    return AUDIOKIT_OK;
}

RESULT Channel::setMute(bool mute)
{
    AUDIOKIT_CHANNEL_CALL;
    m_Mute = mute;
    return AUDIOKIT_OK;
}

RESULT Channel::getMute(bool* mute)
{
    AUDIOKIT_CHANNEL_CALL;
    if (mute == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *mute = m_Mute;
    return AUDIOKIT_OK;
}

// Both ends are valid, so there are 257 priorities; values outside are refused, not clamped.
RESULT Channel::setPriority(int priority)
{
    AUDIOKIT_CHANNEL_CALL;
    if (priority < 0 || priority > 256)
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_Priority = priority;
    return AUDIOKIT_OK;
}

// Treats the loop, 2D/3D and software/hardware flags as three separate groups. A group is replaced
// only when `mode` names a flag from it, so passing just AUDIOKIT_LOOP_NORMAL keeps the 2D/3D
// choice; flags outside the three groups are ignored.
RESULT Channel::setMode(MODE mode)
{
    AUDIOKIT_CHANNEL_CALL;
    if (mode & (AUDIOKIT_LOOP_OFF | AUDIOKIT_LOOP_NORMAL))
        m_Mode = (m_Mode & ~MODE(AUDIOKIT_LOOP_OFF | AUDIOKIT_LOOP_NORMAL)) | (mode & (AUDIOKIT_LOOP_OFF | AUDIOKIT_LOOP_NORMAL));
    if (mode & (AUDIOKIT_2D | AUDIOKIT_3D))
        m_Mode = (m_Mode & ~MODE(AUDIOKIT_2D | AUDIOKIT_3D)) | (mode & (AUDIOKIT_2D | AUDIOKIT_3D));
    if (mode & (AUDIOKIT_SOFTWARE | AUDIOKIT_HARDWARE))
        m_Mode = (m_Mode & ~MODE(AUDIOKIT_SOFTWARE | AUDIOKIT_HARDWARE)) | (mode & (AUDIOKIT_SOFTWARE | AUDIOKIT_HARDWARE));
    if (m_Stream != nullptr)
        m_System->RefreshStreamSpans();
    return AUDIOKIT_OK;
}

RESULT Channel::getMode(MODE* mode)
{
    AUDIOKIT_CHANNEL_CALL;
    if (mode == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *mode = m_Mode;
    return AUDIOKIT_OK;
}

RESULT Channel::setPosition(unsigned int position, TIMEUNIT postype)
{
    AUDIOKIT_CHANNEL_CALL;
    uint64_t frame = position;
    // Worked out in double so that the product cannot overflow 32 bits; the fraction is dropped.
    // At 44100 Hz, 500 ms is frame 22050.
    if (postype == AUDIOKIT_TIMEUNIT_MS)
        frame = uint64_t(double(position) * double(m_Sound->m_Frequency) / 1000.0);
    else if (postype != AUDIOKIT_TIMEUNIT_PCM)
        return AUDIOKIT_ERR_INVALID_PARAM;
    // A position equal to the length is allowed, which puts the channel at the sound's end.
    if (frame > m_Sound->m_LengthFrames)
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_Position = double(frame);
    // Raised only after the checks, so a refused call changes neither the position nor this count.
    ++m_Generation;
    if (m_Stream != nullptr)
    {
        // The ring starts again there at once, so that the mixer's next block plays from the new frame; the
        // block in flight, which moves the ring's cursor, ends first.
        m_System->WaitForBlockInFlight();
        // Taken after the wait, so it is not held while waiting, and after the system's lock;
        // taking the two in the opposite order elsewhere could deadlock. Seek and fill share one
        // hold, so no other holder can fill in between.
        std::lock_guard<std::mutex> fill(m_System->m_StreamFillLock);
        m_Stream->RequestSeek(frame);
        m_Stream->Fill(m_Stream->Span(), StreamRing::kFirstFillFrames);
    }
    return AUDIOKIT_OK;
}

// Fractions are dropped, so milliseconds may not survive a round trip: at 44100 Hz, setting 1 ms
// stores frame 44, which reads back as 0 ms.
RESULT Channel::getPosition(unsigned int* position, TIMEUNIT postype)
{
    AUDIOKIT_CHANNEL_CALL;
    if (position == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    if (postype == AUDIOKIT_TIMEUNIT_MS)
        *position = unsigned(m_Position * 1000.0 / double(m_Sound->m_Frequency));
    else if (postype == AUDIOKIT_TIMEUNIT_PCM)
        *position = unsigned(m_Position);
    else
        return AUDIOKIT_ERR_INVALID_PARAM;
    return AUDIOKIT_OK;
}

// A paused channel still counts as playing, since only m_Ended is consulted. False is seen only
// while an ended channel is still in use; after that the answer is an invalid handle.
RESULT Channel::isPlaying(bool* isplaying)
{
    AUDIOKIT_CHANNEL_CALL;
    if (isplaying == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *isplaying = !m_Ended;
    return AUDIOKIT_OK;
}

RESULT Channel::isVirtual(bool* isvirtual)
{
    AUDIOKIT_CHANNEL_CALL;
    if (isvirtual == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *isvirtual = m_Virtual;
    return AUDIOKIT_OK;
}

RESULT Channel::set3DAttributes(const VECTOR* pos, const VECTOR* vel)
{
    AUDIOKIT_CHANNEL_CALL;
    // Both vectors are checked before either is stored, so a bad velocity does not leave a new
    // position behind.
    if (!Finite(pos) || !Finite(vel))
        return AUDIOKIT_ERR_INVALID_PARAM;
    if (pos != nullptr)
        m_Position3D = *pos;
    if (vel != nullptr)
        m_Velocity3D = *vel;
    return AUDIOKIT_OK;
}

RESULT Channel::get3DAttributes(VECTOR* pos, VECTOR* vel)
{
    AUDIOKIT_CHANNEL_CALL;
    if (pos != nullptr)
        *pos = m_Position3D;
    if (vel != nullptr)
        *vel = m_Velocity3D;
    return AUDIOKIT_OK;
}

RESULT Channel::set3DMinMaxDistance(float mindistance, float maxdistance)
{
    AUDIOKIT_CHANNEL_CALL;
    // Equal distances are accepted, so code that divides by their difference must allow for zero.
    if (!std::isfinite(mindistance) || !std::isfinite(maxdistance) || mindistance < 0.0f || maxdistance < mindistance)
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_MinDistance = mindistance;
    m_MaxDistance = maxdistance;
    return AUDIOKIT_OK;
}

RESULT Channel::get3DMinMaxDistance(float* mindistance, float* maxdistance)
{
    AUDIOKIT_CHANNEL_CALL;
    if (mindistance != nullptr)
        *mindistance = m_MinDistance;
    if (maxdistance != nullptr)
        *maxdistance = m_MaxDistance;
    return AUDIOKIT_OK;
}

RESULT Channel::set3DPanLevel(float level)
{
    AUDIOKIT_CHANNEL_CALL;
    if (!std::isfinite(level))
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_PanLevel3D = level < 0.0f ? 0.0f : level > 1.0f ? 1.0f : level;
    return AUDIOKIT_OK;
}

RESULT Channel::get3DPanLevel(float* level)
{
    AUDIOKIT_CHANNEL_CALL;
    if (level == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *level = m_PanLevel3D;
    return AUDIOKIT_OK;
}

// Out-of-range angles are clamped to 0 to 360 degrees; only non-finite ones are refused.
RESULT Channel::set3DSpread(float angle)
{
    AUDIOKIT_CHANNEL_CALL;
    if (!std::isfinite(angle))
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_Spread = angle < 0.0f ? 0.0f : angle > 360.0f ? 360.0f : angle;
    return AUDIOKIT_OK;
}

RESULT Channel::get3DSpread(float* angle)
{
    AUDIOKIT_CHANNEL_CALL;
    if (angle == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *angle = m_Spread;
    return AUDIOKIT_OK;
}

RESULT Channel::set3DDopplerLevel(float level)
{
    AUDIOKIT_CHANNEL_CALL;
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    // Unlike the pan level, a value out of range is not clamped.
    if (!(level >= 0.0f && level <= 5.0f))
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_DopplerLevel = level;
    return AUDIOKIT_OK;
}

// Bad arguments are told apart from good ones, but nothing is stored and no path returns success;
// set3DConeSettings works the same way.
RESULT Channel::set3DConeOrientation(VECTOR* orientation)
{
    AUDIOKIT_CHANNEL_CALL;
    if (orientation == nullptr || !Finite(orientation))
        return AUDIOKIT_ERR_INVALID_PARAM;
    return AUDIOKIT_ERR_UNSUPPORTED;
}

RESULT Channel::set3DConeSettings(float insideconeangle, float outsideconeangle, float outsidevolume)
{
    AUDIOKIT_CHANNEL_CALL;
    if (!std::isfinite(insideconeangle) || !std::isfinite(outsideconeangle) || !std::isfinite(outsidevolume))
        return AUDIOKIT_ERR_INVALID_PARAM;
    return AUDIOKIT_ERR_UNSUPPORTED;
}

RESULT Channel::setChannelGroup(ChannelGroup* group)
{
    AUDIOKIT_CHANNEL_CALL;
    // Null puts the channel back in the master group rather than in none.
    m_Group = group != nullptr ? group : m_System->m_Master;
    return AUDIOKIT_OK;
}

RESULT Channel::getChannelGroup(ChannelGroup** group)
{
    AUDIOKIT_CHANNEL_CALL;
    if (group == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *group = m_Group;
    return AUDIOKIT_OK;
}

RESULT Channel::setDelay(DELAYTYPE delaytype, unsigned int delayhi, unsigned int delaylo)
{
    AUDIOKIT_CHANNEL_CALL;
    // The type indexes the two delay arrays, so this check keeps the access in bounds.
    if (delaytype < 0 || delaytype >= AUDIOKIT_DELAYTYPE_MAX)
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_DelayHi[delaytype] = delayhi;
    m_DelayLo[delaytype] = delaylo;
    return AUDIOKIT_OK;
}

RESULT Channel::getDelay(DELAYTYPE delaytype, unsigned int* delayhi, unsigned int* delaylo)
{
    AUDIOKIT_CHANNEL_CALL;
    if (delaytype < 0 || delaytype >= AUDIOKIT_DELAYTYPE_MAX)
        return AUDIOKIT_ERR_INVALID_PARAM;
    if (delayhi != nullptr)
        *delayhi = m_DelayHi[delaytype];
    if (delaylo != nullptr)
        *delaylo = m_DelayLo[delaytype];
    return AUDIOKIT_OK;
}

RESULT Channel::setReverbProperties(const REVERB_CHANNELPROPERTIES* prop)
{
    AUDIOKIT_CHANNEL_CALL;
    if (prop == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_Reverb = *prop;
    return AUDIOKIT_OK;
}

RESULT Channel::getReverbProperties(REVERB_CHANNELPROPERTIES* prop)
{
    AUDIOKIT_CHANNEL_CALL;
    if (prop == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *prop = m_Reverb;
    return AUDIOKIT_OK;
}

RESULT Channel::setUserData(void* userdata)
{
    AUDIOKIT_CHANNEL_CALL;
    m_UserData = userdata;
    return AUDIOKIT_OK;
}

RESULT Channel::getUserData(void** userdata)
{
    AUDIOKIT_CHANNEL_CALL;
    if (userdata == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *userdata = m_UserData;
    return AUDIOKIT_OK;
}

// Null is accepted and replaces any earlier callback.
RESULT Channel::setCallback(CHANNEL_CALLBACK callback)
{
    AUDIOKIT_CHANNEL_CALL;
    m_Callback = callback;
    return AUDIOKIT_OK;
}

RESULT Channel::getCurrentSound(Sound** sound)
{
    AUDIOKIT_CHANNEL_CALL;
    if (sound == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *sound = m_Sound;
    return AUDIOKIT_OK;
}
#undef AUDIOKIT_CHANNEL_CALL
// Copies the channel's settings and play state into a value that can be read apart from the
// channel. It neither locks nor checks m_InUse, so the caller must hold the system's lock, under
// which the setters write these fields.
VoiceSnapshot Channel::Snapshot() const
{
    VoiceSnapshot voice;
    voice.sound = m_Sound;
    voice.group = m_Group;
    // A plain pointer that does not keep the ring alive; the channel still owns it, so the ring
    // must outlast the use of the snapshot.
    voice.stream = m_Stream.get();
    voice.mode = m_Mode;
    voice.priority = m_Priority;
    voice.mute = m_Mute;
    voice.volume = m_Volume;
    voice.frequency = m_Frequency;
    voice.pan = m_Pan;
    voice.panLevel3D = m_PanLevel3D;
    voice.gain3D = m_Gain3D;
    voice.pan3D = m_Pan3D;
    voice.doppler3D = m_Doppler3D;
    // Joins the two 32-bit halves given to setDelay; the cast before the shift keeps the high
    // half. A high part of 1 and a low part of 0 give 4294967296.
    voice.startClock = uint64_t(m_DelayHi[AUDIOKIT_DELAYTYPE_DSPCLOCK_START]) << 32 | m_DelayLo[AUDIOKIT_DELAYTYPE_DSPCLOCK_START];
    voice.endClock = uint64_t(m_DelayHi[AUDIOKIT_DELAYTYPE_DSPCLOCK_END]) << 32 | m_DelayLo[AUDIOKIT_DELAYTYPE_DSPCLOCK_END];
    voice.position = m_Position;
    voice.started = m_Started;
    voice.isVirtual = m_Virtual;
    voice.ended = m_Ended;
    return voice;
}

// The return path of Snapshot: only the four play-state fields come back, so volume, pan and other
// settings changed in the meantime are kept. The position is overwritten without a look at
// m_Generation, so a caller holding a state older than the last setPosition must not apply it, or
// that seek is lost.
void Channel::TakePlayState(const VoiceSnapshot& voice)
{
    m_Position = voice.position;
    m_Started = voice.started;
    m_Virtual = voice.isVirtual;
    m_Ended = voice.ended;
}
} // namespace AudioKit
