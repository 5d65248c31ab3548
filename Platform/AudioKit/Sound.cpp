// Sound calls. Until a sound opened without blocking is ready only its open state may be asked.
#include "Platform/AudioKit/Sound.h"

#include "Platform/AudioKit/System.h"

namespace AudioKit
{
// Answers queries about a sound and changes its loop points and user data, under the system's
// recursive lock. Calls that need the loaded data begin with this macro, which locks and then
// returns AUDIOKIT_ERR_NOTREADY unless the open state is ready. Its guard is a local of the
// calling method, so the lock lasts until that method returns. User data and mode take the lock
// without the state check, and getOpenState takes no lock at all.
#define AUDIOKIT_SOUND_CALL                                        \
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock); \
    if (m_OpenState.load(std::memory_order_acquire) != AUDIOKIT_OPENSTATE_READY) \
    return AUDIOKIT_ERR_NOTREADY

RESULT Sound::release()
{
    // The system takes the sound down; nothing of this object is touched after the call.
    m_System->DestroySound(this);
    return AUDIOKIT_OK;
}

RESULT Sound::getOpenState(OPENSTATE* openstate, unsigned int* percentbuffered, bool* starving, bool* diskbusy)
{
    // Loaded once, so the outputs below describe the same moment even if the state changes
    // meanwhile. Without the lock, a caller can poll here while another thread holds it.
    const int state = m_OpenState.load(std::memory_order_acquire);
    if (openstate != nullptr)
        *openstate = OPENSTATE(state);
    // There is no progress in between: the figure is 0 until the sound is ready, then 100.
    if (percentbuffered != nullptr)
        *percentbuffered = state == AUDIOKIT_OPENSTATE_READY ? 100 : 0;
    if (starving != nullptr)
        *starving = false;
    if (diskbusy != nullptr)
        *diskbusy = state == AUDIOKIT_OPENSTATE_LOADING;
    return AUDIOKIT_OK;
}

RESULT Sound::getNumSubSounds(int* numsubsounds)
{
    AUDIOKIT_SOUND_CALL;
    if (numsubsounds == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *numsubsounds = int(m_SubSounds.size());
    return AUDIOKIT_OK;
}

RESULT Sound::getSubSound(int index, Sound** subsound)
{
    AUDIOKIT_SOUND_CALL;
    if (subsound == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *subsound = nullptr;
    // The output is already null here, so a bad index leaves no stale pointer behind. The sign is
    // tested before the cast, which would turn -1 into a huge index.
    if (index < 0 || size_t(index) >= m_SubSounds.size())
        return AUDIOKIT_ERR_INVALID_PARAM;
    *subsound = m_SubSounds[size_t(index)];
    return AUDIOKIT_OK;
}

RESULT Sound::setUserData(void* userdata)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    m_UserData = userdata;
    return AUDIOKIT_OK;
}

RESULT Sound::getUserData(void** userdata)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (userdata == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *userdata = m_UserData;
    return AUDIOKIT_OK;
}

RESULT Sound::getLength(unsigned int* length, TIMEUNIT lengthtype)
{
    AUDIOKIT_SOUND_CALL;
    if (length == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    // For 88200 stereo frames at 44100 Hz, PCM gives 88200, MS gives 2000 and PCMBYTES gives
    // 352800, counting 2 bytes per sample. RAWBYTES gives the size of the sample's stored data
    // instead.
    if (lengthtype == AUDIOKIT_TIMEUNIT_PCM)
        *length = unsigned(m_LengthFrames);
    else if (lengthtype == AUDIOKIT_TIMEUNIT_MS)
        *length = unsigned(double(m_LengthFrames) * 1000.0 / double(m_Frequency));
    else if (lengthtype == AUDIOKIT_TIMEUNIT_PCMBYTES)
        *length = unsigned(m_LengthFrames * uint64_t(m_Channels) * 2);
    else if (lengthtype == AUDIOKIT_TIMEUNIT_RAWBYTES)
        *length = unsigned(m_Sample.dataSize);
    else
        return AUDIOKIT_ERR_INVALID_PARAM;
    return AUDIOKIT_OK;
}

RESULT Sound::setLoopPoints(unsigned int loopstart, TIMEUNIT loopstarttype, unsigned int loopend, TIMEUNIT loopendtype)
{
    AUDIOKIT_SOUND_CALL;
    // Both points must be in PCM frames; equal points are accepted, a start past the end is not. A
    // refusal leaves the old pair in place.
    if (loopstarttype != AUDIOKIT_TIMEUNIT_PCM || loopendtype != AUDIOKIT_TIMEUNIT_PCM || loopstart > loopend)
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_LoopStart = loopstart;
    m_LoopEnd = loopend;
    // Called once both points are stored and with the lock still held, so the refresh cannot meet
    // a half-changed pair.
    m_System->RefreshStreamSpans();
    return AUDIOKIT_OK;
}

RESULT Sound::getLoopPoints(unsigned int* loopstart, TIMEUNIT loopstarttype, unsigned int* loopend, TIMEUNIT loopendtype)
{
    AUDIOKIT_SOUND_CALL;
    // The units are checked even for a pointer that is null, so a caller wanting one point must
    // still pass PCM for both.
    if (loopstarttype != AUDIOKIT_TIMEUNIT_PCM || loopendtype != AUDIOKIT_TIMEUNIT_PCM)
        return AUDIOKIT_ERR_INVALID_PARAM;
    if (loopstart != nullptr)
        *loopstart = m_LoopStart;
    if (loopend != nullptr)
        *loopend = m_LoopEnd;
    return AUDIOKIT_OK;
}

RESULT Sound::getDefaults(float* frequency, int* channels)
{
    AUDIOKIT_SOUND_CALL;
    if (frequency != nullptr)
        *frequency = m_Frequency;
    if (channels != nullptr)
        *channels = m_Channels;
    return AUDIOKIT_OK;
}

RESULT Sound::getMode(MODE* mode)
{
    // Locked by hand instead of through the macro, so the mode can be read while the sound is
    // still opening.
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (mode == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *mode = m_Mode;
    return AUDIOKIT_OK;
}

RESULT Sound::getNumSyncPoints(int* numsyncpoints)
{
    AUDIOKIT_SOUND_CALL;
    if (numsyncpoints == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *numsyncpoints = int(m_Sample.syncPoints.size());
    return AUDIOKIT_OK;
}
#undef AUDIOKIT_SOUND_CALL
} // namespace AudioKit
