// The kit's system: set-up and teardown, the voice pool, sounds, groups and units, and the main thread's
// update. The mixing itself is in Mixer/Mixer.cpp, the opening of sounds in SoundOpen.cpp.
#include "Platform/AudioKit/System.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/AudioKit/Decoders/Decoder.h"
#include "Platform/AudioKit/Streams/StreamRing.h"
#include "Platform/AudioKit/Output/DeviceOutput.h"
#include "Platform/AudioKit/Output/WavWriter.h"

namespace AudioKit
{
namespace
{
unsigned gDebugLevel = 0;

// Makes a group with its head unit. The unit is listed in `m_DSPs`, whose entries the system's
// destructor deletes, but the group is neither listed nor linked: the caller does both.
ChannelGroup* NewGroup(System& system, const char* name)
{
    ChannelGroup* group = new ChannelGroup();
    group->m_System = &system;
    group->m_Name = name != nullptr ? name : "";
    group->m_Head = new DSP();
    group->m_Head->m_System = &system;
    group->m_Head->m_IsHead = true;
    std::strncpy(group->m_Head->m_Description.name, "ChannelGroup", sizeof(group->m_Head->m_Description.name) - 1);
    system.m_DSPs.push_back(group->m_Head);
    return group;
}

float SystemLength(const VECTOR& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

/// The speed of sound in metres a second; the distance factor gives units a metre.
constexpr float kSpeedOfSound = 340.0f;
} // namespace

// `d` points from the listener to the source and is not normalised, hence the divisions by
// distance. With c at 340, a listener approaching at 34 hears 374 / 340 = 1.1 times the rate, and
// a source receding at 34 is heard at 340 / 374, about 0.91.
float System::DopplerFactor(const Channel& channel, const VECTOR& d, float distance) const
{
    // The rate heard from a source moving away from, or a listener moving towards, the other along the line
    // between them: (c + listener speed) / (c + source speed), each speed scaled by the Doppler scale and level.
    const float scale = m_DopplerScale * channel.m_DopplerLevel;
    // Also keeps the divisions below away from a distance of zero, where there is no direction.
    if (scale <= 0.0f || distance <= 1e-6f)
        return 1.0f;
    const float c = kSpeedOfSound * m_DistanceFactor;
    const float listener = (m_ListenerVelocity.x * d.x + m_ListenerVelocity.y * d.y + m_ListenerVelocity.z * d.z) / distance;
    const float source = (channel.m_Velocity3D.x * d.x + channel.m_Velocity3D.y * d.y + channel.m_Velocity3D.z * d.z) / distance;
    // Speeds at or past the speed of sound are held just below it.
    const float limit = 0.9f * c;
    // Holding both speeds within 0.9 c keeps the divisor at 0.1 c or more, so the factor stays
    // between about 0.05 (0.1 / 1.9) and 19 (1.9 / 0.1).
    const float towards = std::clamp(listener * scale, -limit, limit);
    const float away = std::clamp(source * scale, -limit, limit);
    return (c + towards) / (c + away);
}

// Builds the smallest graph: the output unit with the master group's head as its input, linked
// from both ends. The master is not put in `m_Groups`, so code that counts or frees groups has to
// handle it separately.
System::System()
{
    m_Master = NewGroup(*this, "master");
    m_Root = new DSP();
    m_Root->m_System = this;
    m_Root->m_IsHead = true;
    std::strncpy(m_Root->m_Description.name, "Output", sizeof(m_Root->m_Description.name) - 1);
    m_DSPs.push_back(m_Root);
    m_Root->m_Inputs.push_back(m_Master->m_Head);
    m_Master->m_Head->m_Outputs.push_back(m_Root);
}

// close comes first, so that no mixing goes on while sounds and units are freed. Both loops take
// the last entry and rely on the call to remove it from its list. The units outlive the groups,
// and the master, which is in no list, goes last.
System::~System()
{
    close();
    while (!m_Sounds.empty())
        DestroySound(m_Sounds.back());
    while (!m_Groups.empty())
        m_Groups.back()->release();
    for (DSP* dsp : m_DSPs)
        delete dsp;
    delete m_Master;
}

// The system deletes itself, so the pointer must not be used after this call.
RESULT System::release()
{
    delete this;
    return AUDIOKIT_OK;
}

RESULT System::setOutput(OUTPUTTYPE output)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (m_Initialized)
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_Output = output;
    return AUDIOKIT_OK;
}

// Before init this is the type asked for, which may still be autodetect; afterwards it is the one
// init settled on.
RESULT System::getOutput(OUTPUTTYPE* output)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (output == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *output = m_Initialized ? m_ActiveOutput : m_Output;
    return AUDIOKIT_OK;
}

RESULT System::setOutputPath(const char* path)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    m_OutputPath = path != nullptr ? path : "";
    return AUDIOKIT_OK;
}

// The rate is a fraction, `frames` in every `seconds`: 30000 and 1001 make about 29.97 frames a
// second.
RESULT System::setOutputFrameRate(int frames, int seconds)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (frames < 1 || seconds < 1)
        return AUDIOKIT_ERR_INVALID_PARAM;
    // Setting the same rate again must not disturb the carried remainder, or repeated calls would
    // lose samples. A new rate drops it, because the remainder is counted in parts of `frames`.
    if (frames == m_OutputFrameRate && seconds == m_OutputFrameSeconds)
        return AUDIOKIT_OK;
    m_OutputFrameRate = frames;
    m_OutputFrameSeconds = seconds;
    m_PullRemainder = 0;
    return AUDIOKIT_OK;
}

// While frames are counted, an update renders to the WAV output only if advanceOutputFrame was
// called for it. Switching in either direction forgets the frames still pending.
RESULT System::setOutputFramesCounted(bool counted)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    m_OutputFramesCounted = counted;
    m_OutputFramesPending = 0;
    return AUDIOKIT_OK;
}

RESULT System::advanceOutputFrame()
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    ++m_OutputFramesPending;
    return AUDIOKIT_OK;
}

// Answers for the type asked for, not the one init settled on, so autodetect also counts the
// devices.
RESULT System::getNumDrivers(int* numdrivers)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (numdrivers == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    if (m_Output == AUDIOKIT_OUTPUTTYPE_WAVWRITER)
        *numdrivers = 1;
    else if (m_Output == AUDIOKIT_OUTPUTTYPE_NOSOUND)
        *numdrivers = 0;
    else
        *numdrivers = DeviceOutput::CountDevices();
    return AUDIOKIT_OK;
}

RESULT System::getDriver(int* driver)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (driver == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *driver = m_Driver;
    return AUDIOKIT_OK;
}

RESULT System::setDriver(int driver)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (driver < 0)
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_Driver = driver;
    return AUDIOKIT_OK;
}

// The name depends only on the output type, and the id is not compared with the number of drivers.
// The GUID is all zero but for its first field, id + 1, so driver 0 still differs from an empty
// GUID.
RESULT System::getDriverInfo(int id, char* name, int namelen, GUID* guid)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (id < 0)
        return AUDIOKIT_ERR_INVALID_PARAM;
    if (name != nullptr && namelen > 0)
    {
        // strncpy writes no terminator when the text fills the space, so the last byte is set by
        // hand. A `namelen` of 1 gives an empty string.
        std::strncpy(name, m_Output == AUDIOKIT_OUTPUTTYPE_WAVWRITER ? "WAV file" : "Audio device", size_t(namelen) - 1);
        name[namelen - 1] = 0;
    }
    if (guid != nullptr)
    {
        std::memset(guid, 0, sizeof(GUID));
        guid->Data1 = uint32_t(id + 1);
    }
    return AUDIOKIT_OK;
}

RESULT System::getDriverCaps(int id, unsigned int* caps, int* controlpaneloutputrate, int* controlpanelspeakermode)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (id < 0)
        return AUDIOKIT_ERR_INVALID_PARAM;
    if (caps != nullptr)
        *caps = 0;
    if (controlpaneloutputrate != nullptr)
        *controlpaneloutputrate = 48000;
    if (controlpanelspeakermode != nullptr)
        *controlpanelspeakermode = 2;
    return AUDIOKIT_OK;
}

RESULT System::setSpeakerMode(int speakermode)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (speakermode < 0 || speakermode > 7)
        return AUDIOKIT_ERR_INVALID_PARAM;
    // The mixer makes stereo only.
    if (speakermode != 2)
        return AUDIOKIT_ERR_UNSUPPORTED;
    m_SpeakerMode = speakermode;
    return AUDIOKIT_OK;
}

RESULT System::getSpeakerMode(int* speakermode)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (speakermode == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *speakermode = m_SpeakerMode;
    return AUDIOKIT_OK;
}

// Refused once initialised, because init sizes the mixer's scratch buffers from this length and
// the mixer must not allocate.
RESULT System::setDSPBufferSize(unsigned int bufferlength, int numbuffers)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (m_Initialized || bufferlength < 16 || bufferlength > 8192 || numbuffers < 2)
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_DSPBufferLength = bufferlength;
    m_DSPBufferCount = numbuffers;
    return AUDIOKIT_OK;
}

RESULT System::getDSPBufferSize(unsigned int* bufferlength, int* numbuffers)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (bufferlength != nullptr)
        *bufferlength = m_DSPBufferLength;
    if (numbuffers != nullptr)
        *numbuffers = m_DSPBufferCount;
    return AUDIOKIT_OK;
}

RESULT System::setSoftwareFormat(int samplerate, SOUND_FORMAT format, int numoutputchannels, int maxinputchannels,
                                 int resamplemethod)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (m_Initialized || samplerate < 8000 || samplerate > 192000)
        return AUDIOKIT_ERR_INVALID_PARAM;
    // The mixer resamples linearly only.
    if (resamplemethod != 1)
        return AUDIOKIT_ERR_UNSUPPORTED;
    m_SampleRate = samplerate;
    m_Format = format;
    m_Resampler = resamplemethod;
    return AUDIOKIT_OK;
}

// The channel counts and bits are fixed answers; rate, format and resampler are the values held.
// Each pointer may be null.
RESULT System::getSoftwareFormat(int* samplerate, SOUND_FORMAT* format, int* numoutputchannels, int* maxinputchannels,
                                 int* resamplemethod, int* bits)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (samplerate != nullptr)
        *samplerate = m_SampleRate;
    if (format != nullptr)
        *format = m_Format;
    if (numoutputchannels != nullptr)
        *numoutputchannels = 2;
    if (maxinputchannels != nullptr)
        *maxinputchannels = 8;
    if (resamplemethod != nullptr)
        *resamplemethod = m_Resampler;
    if (bits != nullptr)
        *bits = 32;
    return AUDIOKIT_OK;
}

RESULT System::setSoftwareChannels(int numsoftwarechannels)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (m_Initialized || numsoftwarechannels < 0 || numsoftwarechannels > 4095)
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_RealVoices = numsoftwarechannels;
    return AUDIOKIT_OK;
}

// Only checks the argument: the ring of a stream has the fixed capacity set in StreamRing.
RESULT System::setStreamBufferSize(unsigned int filebuffersize, TIMEUNIT filebuffersizetype)
{
    return filebuffersize == 0 ? AUDIOKIT_ERR_INVALID_PARAM : AUDIOKIT_OK;
}

// These hooks are used only while all four are set; with one of them null, files are opened
// through stdio. They are read when a sound is opened, so for a queued sound that is when the
// loader reaches it, not when createSound is called.
RESULT System::setFileSystem(FILE_OPENCALLBACK useropen, FILE_CLOSECALLBACK userclose, FILE_READCALLBACK userread,
                             FILE_SEEKCALLBACK userseek, void*, void*, int)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    m_FileOpen = useropen;
    m_FileClose = userclose;
    m_FileRead = userread;
    m_FileSeek = userseek;
    return AUDIOKIT_OK;
}

RESULT System::setCallback(SYSTEM_CALLBACK callback)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    m_Callback = callback;
    return AUDIOKIT_OK;
}

RESULT System::set3DRolloffCallback(CB_3D_ROLLOFFCALLBACK callback)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    m_Rolloff = callback;
    return AUDIOKIT_OK;
}

RESULT System::set3DSettings(float dopplerscale, float distancefactor, float rolloffscale)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    // The comparisons are written negated so that NaN, for which every comparison is false, is
    // refused too. The distance factor must be above zero because it scales the speed of sound,
    // which the Doppler ratio divides by.
    if (!(dopplerscale >= 0.0f) || !(distancefactor > 0.0f) || !(rolloffscale >= 0.0f) || !std::isfinite(dopplerscale) ||
        !std::isfinite(distancefactor) || !std::isfinite(rolloffscale))
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_DopplerScale = dopplerscale;
    m_DistanceFactor = distancefactor;
    m_RolloffScale = rolloffscale;
    return AUDIOKIT_OK;
}

RESULT System::set3DListenerAttributes(int listener, const VECTOR* pos, const VECTOR* vel, const VECTOR* forward, const VECTOR* up)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    // A null vector passes as valid and leaves the stored one as it was. All four are checked
    // before the first is stored, so a refused call changes nothing.
    auto finite = [](const VECTOR* v) { return v == nullptr || (std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z)); };
    if (listener != 0 || !finite(pos) || !finite(vel) || !finite(forward) || !finite(up))
        return AUDIOKIT_ERR_INVALID_PARAM;
    if (pos != nullptr)
        m_ListenerPosition = *pos;
    if (vel != nullptr)
        m_ListenerVelocity = *vel;
    if (forward != nullptr)
        m_ListenerForward = *forward;
    if (up != nullptr)
        m_ListenerUp = *up;
    return AUDIOKIT_OK;
}

RESULT System::get3DListenerAttributes(int listener, VECTOR* pos, VECTOR* vel, VECTOR* forward, VECTOR* up)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (listener != 0)
        return AUDIOKIT_ERR_INVALID_PARAM;
    if (pos != nullptr)
        *pos = m_ListenerPosition;
    if (vel != nullptr)
        *vel = m_ListenerVelocity;
    if (forward != nullptr)
        *forward = m_ListenerForward;
    if (up != nullptr)
        *up = m_ListenerUp;
    return AUDIOKIT_OK;
}

// Opens the output first, as the step that can fail: an error leaves the system uninitialised, and
// init may be called again. Voices and buffers are then made in advance, and the threads start
// last, when all they use is in place.
RESULT System::init(int maxchannels, unsigned int flags, void* extradriverdata)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (m_Initialized)
        return AUDIOKIT_ERR_INVALID_PARAM;
    if (maxchannels < 1 || maxchannels > 4095)
        return AUDIOKIT_ERR_INVALID_PARAM;
    OUTPUTTYPE output = m_Output;
    if (output == AUDIOKIT_OUTPUTTYPE_AUTODETECT)
        output = DeviceOutput::CountDevices() > 0 ? AUDIOKIT_OUTPUTTYPE_DEVICE : AUDIOKIT_OUTPUTTYPE_NOSOUND;
    // Without a path no file is opened, and the WAV output stays selected.
    if (output == AUDIOKIT_OUTPUTTYPE_WAVWRITER && !m_OutputPath.empty())
    {
        m_Wav = std::make_unique<WavWriter>();
        if (!m_Wav->Open(m_OutputPath, m_SampleRate, 2))
        {
            m_Wav.reset();
            return AUDIOKIT_ERR_OUTPUT_INIT;
        }
    }
    if (output == AUDIOKIT_OUTPUTTYPE_DEVICE)
    {
        m_Device = std::make_unique<DeviceOutput>();
        if (!m_Device->Open(*this, m_Driver, m_SampleRate, m_DSPBufferLength))
        {
            m_Device.reset();
            return AUDIOKIT_ERR_OUTPUT_INIT;
        }
    }
    m_ActiveOutput = output;
    m_Channels.clear();
    for (int i = 0; i < maxchannels; ++i)
    {
        // Each slot is allocated on its own, so a Channel pointer handed out by playSound keeps
        // its address until close clears the list.
        m_Channels.push_back(std::make_unique<Channel>());
        m_Channels.back()->m_System = this;
    }
    m_MixOrder.reserve(size_t(maxchannels));
    // What a block needs is made here, so that the mixer allocates nothing.
    m_Candidates.clear();
    m_Candidates.reserve(size_t(maxchannels));
    m_Snapshots.clear();
    m_Snapshots.reserve(size_t(maxchannels));
    m_MixScratch.reserve(size_t(m_DSPBufferLength) * 2);
    m_FinishedSubmix.reserve(size_t(m_DSPBufferLength) * 2);
    ReserveSubmixes();
    m_Clock.store(0);
    m_HaveCopies = false;
    m_PlayStatePending = false;
    m_PullRemainder = 0;
    m_Initialized = true;
    StartThreads();
    return AUDIOKIT_OK;
}

// May be called again or before init, and does nothing then. Sounds, groups and units survive it,
// so the system can be initialised again with them.
RESULT System::close()
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_Lock);
        if (!m_Initialized)
            return AUDIOKIT_OK;
    }
    // The lock has been let go by now, so stopping the device and the threads is not waited for
    // while holding it.
    if (m_Device != nullptr)
        m_Device->Close();
    StopThreads();
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    // Voices still playing end with their callbacks, while their slots still exist.
    for (const auto& channel : m_Channels)
        if (channel->m_InUse)
            EndChannel(*channel, true);
    m_Device.reset();
    m_Wav.reset();
    m_Channels.clear();
    m_Initialized = false;
    return AUDIOKIT_OK;
}

// True when this update should render a frame, using up one pending frame if frames are counted:
// two advances and then three updates render twice.
bool System::TakeOutputFrame()
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (!m_OutputFramesCounted)
        return true;
    if (m_OutputFramesPending == 0)
        return false;
    --m_OutputFramesPending;
    return true;
}

// Works in three steps: the 3D values of the voices under the lock, the WAV output's samples with
// the lock released, then the clean-up of voices that have ended.
RESULT System::update()
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_Lock);
        if (!m_Initialized)
            return AUDIOKIT_ERR_INVALID_PARAM;
        // The 3D attenuation and direction of every 3D voice, from the listener's last attributes.
        const VECTOR& f = m_ListenerForward;
        const VECTOR& u = m_ListenerUp;
        // Up × forward points to the listener's right: up (0, 1, 0) and forward (0, 0, 1) give (1,
        // 0, 0). Parallel vectors give zero length, and the voices are then centred.
        VECTOR right{u.y * f.z - u.z * f.y, u.z * f.x - u.x * f.z, u.x * f.y - u.y * f.x};
        const float rightLength = SystemLength(right);
        for (const auto& slot : m_Channels)
        {
            Channel& channel = *slot;
            if (!channel.m_InUse || channel.m_Ended || (channel.m_Mode & AUDIOKIT_3D) == 0)
                continue;
            const VECTOR d{channel.m_Position3D.x - m_ListenerPosition.x, channel.m_Position3D.y - m_ListenerPosition.y,
                           channel.m_Position3D.z - m_ListenerPosition.z};
            const float distance = SystemLength(d);
            float gain;
            if (m_Rolloff != nullptr)
            {
                gain = m_Rolloff(&channel, distance);
            }
            else
            {
                // Past the max distance the voice fades no further.
                const float minimum = channel.m_MinDistance;
                // Inverse distance: with a minimum of 1, a voice at 10 gets 0.1. The rolloff scale
                // stretches only the part beyond the minimum, so a scale of 2 makes that 1 + 2 × 9
                // = 19 and the gain about 0.05. Inside the minimum the ratio exceeds 1 and is cut
                // to 1 further down.
                float scaled = std::min(distance, channel.m_MaxDistance);
                if (m_RolloffScale != 1.0f && minimum < scaled)
                    scaled = minimum + m_RolloffScale * (scaled - minimum);
                gain = minimum / std::max(scaled, 1e-6f);
            }
            // The rolloff callback is the caller's code and may have ended this very voice.
            if (!channel.m_InUse)
                continue;
            channel.m_Gain3D = gain < 0.0f ? 0.0f : gain > 1.0f ? 1.0f : gain;
            // A spread of 360 degrees is heard all round, centred; less narrows it towards its direction.
            const float direction = distance > 1e-6f && rightLength > 1e-6f
                                        ? (d.x * right.x + d.y * right.y + d.z * right.z) / (distance * rightLength)
                                        : 0.0f;
            // A voice straight to the right with a spread of 90 is panned to 1 × (1 − 0.25) =
            // 0.75.
            channel.m_Pan3D = direction * (1.0f - channel.m_Spread / 360.0f);
            channel.m_Doppler3D = DopplerFactor(channel, d, distance);
        }
    }
    // The WAV writer's share of this update: rate ÷ frame rate samples, the remainder carried over. The
    // voices that decode as they play are decoded ahead first (there is no stream thread for this output).
    if (m_ActiveOutput == AUDIOKIT_OUTPUTTYPE_WAVWRITER && TakeOutputFrame())
    {
        // Done before the mixer mutex is taken, so that decoding does not hold up the mixer.
        FillStreams(StreamRing::kCapacityFrames);
        std::unique_lock<std::mutex> lock(m_MixerMutex);
        // At 48000 Hz and 30000 frames in 1001 seconds, a frame is 1601.6 samples: successive
        // updates ask for 1601, 1602, 1601, 1602 and 1602, which makes exactly 8008 over five,
        // with nothing lost to rounding.
        m_PullRemainder += uint64_t(m_SampleRate) * uint64_t(m_OutputFrameSeconds);
        m_PullRequested = m_PullRemainder / uint64_t(m_OutputFrameRate);
        m_PullRemainder %= uint64_t(m_OutputFrameRate);
        m_MixerWake.notify_all();
        // Blocks until the request is used up or the mixer quits, so the update's samples are
        // mixed before it goes on. `m_Lock` is not held meanwhile.
        m_MixerDone.wait(lock, [this] { return m_PullRequested == 0 || m_MixerQuit; });
    }
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    // A voice marked as ended keeps its slot until it is collected here, so its end callback runs
    // on the thread that calls update.
    for (const auto& slot : m_Channels)
        if (slot->m_InUse && slot->m_Ended)
            EndChannel(*slot, true);
    return AUDIOKIT_OK;
}

// Makes room for a mix and a copy of each group and a copy of each unit, so it has to run after a
// new one is listed. When the room already suffices it returns without waiting for the mixer.
void System::ReserveSubmixes()
{
    // One more for the master, which is not in `m_Groups`.
    const size_t groups = m_Groups.size() + 1;
    const size_t units = m_DSPs.size();
    if (m_Submixes.size() >= groups && m_GroupCopies.capacity() >= groups && m_UnitCopies.capacity() >= units)
        return;
    // The records move: a block in flight may be using them.
    if (m_Initialized)
        WaitForBlockInFlight();
    while (m_Submixes.size() < groups)
    {
        m_Submixes.emplace_back();
        m_Submixes.back().mix.reserve(size_t(m_DSPBufferLength) * 2);
    }
    if (m_GroupCopies.capacity() < groups)
        m_GroupCopies.reserve(groups * 2);
    // Reserving double spares later calls the move: growing for 10 units leaves room for 20.
    if (m_UnitCopies.capacity() < units)
        m_UnitCopies.reserve(units * 2);
}

// The voice's own mode decides whether it loops, not the sound's, as the two may differ.
PlaySpan System::PlaySpanOf(const Channel& channel) const
{
    return PlaySpanOf(*channel.m_Sound, channel.m_Mode);
}

// Turns a sound's length and loop into the span a stream decodes, clamped to frames that exist.
// With 1000 frames and a loop from 200 to 5000, a looping voice wraps inside 200 to 999, and one
// that does not loop ends after 999.
PlaySpan System::PlaySpanOf(const Sound& sound, MODE mode) const
{
    const Sound* samples = sound.m_SubSounds.empty() ? &sound : sound.m_SubSounds.front();
    const uint64_t length = std::min(sound.m_LengthFrames, samples->m_LengthFrames);
    PlaySpan span;
    // Without frames the default span is returned, which does not loop; length − 1 would wrap
    // round below zero.
    if (length == 0)
        return span;
    const uint64_t loopEnd = std::min<uint64_t>(sound.m_LoopEnd, length - 1);
    span.looping = (mode & AUDIOKIT_LOOP_NORMAL) != 0;
    span.loopStart = std::min<uint64_t>(sound.m_LoopStart, loopEnd);
    span.last = span.looping ? loopEnd : length - 1;
    return span;
}

// Takes the fill lock alone. Where both are needed, as in playSound and EndChannel, `m_Lock` comes
// first, and the order has to stay that way to avoid a deadlock.
void System::FillStreams(uint64_t frames)
{
    // A voice has a ring from its start to its end, both made under the fill lock: the rest of its state is
    // not read here.
    std::lock_guard<std::mutex> fill(m_StreamFillLock);
    for (const auto& slot : m_Channels)
        if (StreamRing* ring = slot->m_Stream.get())
            ring->Fill(ring->Span(), frames);
}

// A ring keeps its own copy of the span, so a change of loop mode or loop points reaches the fills
// only through this. Frames already decoded stay as they are.
void System::RefreshStreamSpans()
{
    std::lock_guard<std::mutex> fill(m_StreamFillLock);
    for (const auto& slot : m_Channels)
        if (slot->m_InUse && slot->m_Stream != nullptr)
            slot->m_Stream->SetSpan(PlaySpanOf(*slot));
}

RESULT System::createChannelGroup(const char* name, ChannelGroup** channelgroup)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (channelgroup == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    ChannelGroup* group = NewGroup(*this, name);
    m_Groups.push_back(group);
    // The new group hangs under the master in two structures, the tree of groups and the graph of
    // units, and each link is recorded at both ends.
    group->m_Parent = m_Master;
    m_Master->m_Children.push_back(group);
    m_Master->m_Head->m_Inputs.push_back(group->m_Head);
    group->m_Head->m_Outputs.push_back(m_Master->m_Head);
    ReserveSubmixes();
    *channelgroup = group;
    return AUDIOKIT_OK;
}

RESULT System::getMasterChannelGroup(ChannelGroup** channelgroup)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (channelgroup == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *channelgroup = m_Master;
    return AUDIOKIT_OK;
}

RESULT System::createDSP(const DSP_DESCRIPTION* description, DSP** dsp)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (description == nullptr || dsp == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    DSP* unit = new DSP();
    unit->m_System = this;
    // The description is copied, so the caller's may go after the call. The name is cut to its
    // array in case it came without a terminator.
    unit->m_Description = *description;
    unit->m_Description.name[sizeof(unit->m_Description.name) - 1] = 0;
    unit->m_State.instance = unit;
    unit->m_State.plugindata = description->userdata;
    m_DSPs.push_back(unit);
    ReserveSubmixes();
    *dsp = unit;
    return AUDIOKIT_OK;
}

RESULT System::createDSPByType(int type, DSP** dsp)
{
    if (dsp == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *dsp = nullptr;
    if (type != AUDIOKIT_DSP_TYPE_MIXER)
        return AUDIOKIT_ERR_UNSUPPORTED;
    DSP_DESCRIPTION description{};
    // Six bytes: the five letters and the terminator.
    std::memcpy(description.name, "Mixer", 6);
    return createDSP(&description, dsp);
}

// Takes the unit out of the chain it sits in, if any, without deleting it.
void System::DetachDSP(DSP& dsp)
{
    if (dsp.m_Chain == nullptr)
        return;
    auto& chain = dsp.m_Chain->m_Chain;
    chain.erase(std::remove(chain.begin(), chain.end(), &dsp), chain.end());
    dsp.m_Chain = nullptr;
}

// Everything that can be refused is checked before the slot is touched, so a failed call leaves
// the voices as they were.
RESULT System::playSound(int channelid, Sound* sound, bool paused, Channel** channel)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (channel != nullptr)
        *channel = nullptr;
    if (!m_Initialized || sound == nullptr || channel == nullptr || channelid != AUDIOKIT_CHANNEL_FREE)
        return AUDIOKIT_ERR_INVALID_PARAM;
    // Acquire pairs with the release store made when the open finished, so the fields written on
    // the loader thread can be read from here on.
    if (sound->m_OpenState.load(std::memory_order_acquire) != AUDIOKIT_OPENSTATE_READY)
        return AUDIOKIT_ERR_NOTREADY;
    Sound* source = sound->m_SubSounds.empty() ? sound : sound->m_SubSounds.front();
    Channel* free = nullptr;
    // Takes the first unused slot. No playing voice is ended to make room: when all are in use the
    // call fails.
    for (const auto& slot : m_Channels)
        if (!slot->m_InUse)
        {
            free = slot.get();
            break;
        }
    if (free == nullptr)
        return AUDIOKIT_ERR_CHANNEL_ALLOC;
    std::unique_ptr<Decoder> decoder;
    if (!source->m_Decoded)
    {
        // The compressed bytes belong to the bank, and the decoder is given a pointer into them.
        // This is why DestroySound ends the voices before it frees the bank.
        const Sound* bank = source->m_Parent != nullptr ? source->m_Parent : source;
        DecoderSource input;
        input.codec = source->m_Codec;
        input.data = bank->m_BankBytes.data() + source->m_Sample.dataOffset;
        input.size = size_t(source->m_Sample.dataSize);
        input.channels = source->m_Channels;
        input.frequency = uint32_t(source->m_Frequency);
        input.lengthFrames = source->m_LengthFrames;
        input.identification = source->m_VorbisIdentification.data();
        input.identificationSize = source->m_VorbisIdentification.size();
        input.setup = source->m_VorbisSetup.data();
        input.setupSize = source->m_VorbisSetup.size();
        decoder = CreateDecoder(input);
        if (decoder == nullptr)
            return AUDIOKIT_ERR_FORMAT;
    }
    Channel& c = *free;
    // FillStreams walks the slots without `m_Lock`, so the slot must not be reset, nor its ring
    // made, without the fill lock.
    std::lock_guard<std::mutex> fill(m_StreamFillLock);
    // The count survives the reset of the slot and is raised at both start and end, so an earlier
    // use can be told apart: a slot at 4 plays as 5, ends as 6 and next plays as 7.
    const uint32_t generation = c.m_Generation + 1;
    c = Channel();
    c.m_Generation = generation;
    c.m_System = this;
    c.m_InUse = true;
    c.m_Sound = sound;
    c.m_Group = m_Master;
    c.m_Frequency = source->m_Frequency;
    c.m_Mode = sound->m_Mode;
    c.m_Paused = paused;
    if (decoder != nullptr)
    {
        c.m_Stream = std::make_unique<StreamRing>(std::move(decoder), source->m_Channels);
        c.m_Stream->SetSpan(PlaySpanOf(c));
        // The first frames are decoded here, so the voice has something to play before the stream
        // thread wakes.
        c.m_Stream->Fill(c.m_Stream->Span(), StreamRing::kFirstFillFrames);
        m_StreamWake.notify_one();
    }
    *channel = &c;
    return AUDIOKIT_OK;
}

// Ends a voice and frees its slot; a slot not in use is left alone. The callback comes first,
// while the voice still has its sound and user data.
void System::EndChannel(Channel& channel, bool runCallback)
{
    if (!channel.m_InUse)
        return;
    channel.m_Ended = true;
    if (runCallback && channel.m_Callback != nullptr)
        channel.m_Callback(&channel, AUDIOKIT_CHANNEL_CALLBACKTYPE_END, nullptr, nullptr);
    channel.m_InUse = false;
    ++channel.m_Generation;
    // The mixer's copies still hold the voice: marked stale, no later block plays it (a block that cannot take
    // the lock plays silence rather than a stopped voice), and the block in flight, which may read its ring, ends
    // first.
    if (m_Initialized)
        WaitForBlockInFlight();
    if (channel.m_Stream != nullptr)
    {
        // A fill may be working on this ring, so it is freed only under the fill lock.
        std::lock_guard<std::mutex> fill(m_StreamFillLock);
        channel.m_Stream.reset();
    }
    channel.m_Sound = nullptr;
    channel.m_UserData = nullptr;
    channel.m_Callback = nullptr;
}

RESULT System::getDSPClock(unsigned int* hi, unsigned int* lo)
{
    // No lock: a unit's read on the mixer thread may ask for the clock while the main thread waits for its block.
    const uint64_t clock = m_Clock.load();
    if (hi != nullptr)
        *hi = unsigned(clock >> 32);
    if (lo != nullptr)
        *lo = unsigned(clock & 0xFFFFFFFFu);
    return AUDIOKIT_OK;
}

// Paused voices count as playing; those that have ended but are not yet collected by update do
// not.
RESULT System::getChannelsPlaying(int* channels)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (channels == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    int count = 0;
    for (const auto& slot : m_Channels)
        if (slot->m_InUse && !slot->m_Ended)
            ++count;
    *channels = count;
    return AUDIOKIT_OK;
}

// The caller owns the new system and ends it with release. It makes no sound until init, but the
// settings that init reads can be made before.
RESULT System_Create(System** system)
{
    if (system == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *system = new System();
    return AUDIOKIT_OK;
}

RESULT Debug_SetLevel(unsigned int level)
{
    gDebugLevel = level;
    return AUDIOKIT_OK;
}
} // namespace AudioKit
