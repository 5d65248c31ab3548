// The float mixer: each block it chooses the real voices (the first by priority, then by audibility), mixes
// them into a stereo buffer with linear resampling, volume and pan, advances the virtual ones without mixing,
// runs the groups' units and advances the DSP clock. A group below the master whose chain has a unit to run
// gets a mix of its own: the voices below it mix into it, its units run on it, deepest group first, and it
// is added to the mix of the next such group above it, or to the output; the master's units run last. A block
// reads only the copies its hand-over took under the system's lock (or, when the main thread holds the lock,
// the copies of the block before, unless something they point at was freed since). The mixer thread runs it
// free for the null output and on request for the WAV writer; the device output runs it on the device's thread.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "Platform/AudioKit/Decoders/Decoder.h"
#include "Platform/AudioKit/Output/WavWriter.h"
#include "Platform/AudioKit/System.h"

namespace AudioKit
{
namespace
{
const Sound* PlayedSamples(const Sound& sound)
{
    return sound.m_SubSounds.empty() ? &sound : sound.m_SubSounds.front();
}

struct VoiceGains
{
    float left;
    float right;
};

/// The frames a voice may read: a looping one wraps inside [loopStart, last], any other ends past 0 … last.
struct VoiceSpan
{
    bool looping;
    uint64_t loopStart;
    uint64_t last;
    double wrap;
};

VoiceSpan SpanOf(const VoiceSnapshot& voice)
{
    const PlaySpan& play = voice.play;
    const uint64_t loopEnd = play.looping ? play.last : std::min<uint64_t>(voice.loopEnd, play.last);
    const uint64_t loopStart = std::min(play.loopStart, loopEnd);
    return {play.looping, loopStart, play.last, double(loopEnd + 1 - loopStart)};
}

/// Brings a position that left the voice's frames back in: a loop wraps either way (going backwards below
/// its start to its end), anything else ends; false when the voice came to its end. Afterwards
/// 0 <= position < last + 1.
bool ConfinePosition(double& position, double step, const VoiceSpan& span)
{
    const double end = double(span.last + 1);
    if (!std::isfinite(position))
        return false;
    if (position >= end)
    {
        if (!span.looping)
            return false;
        position = double(span.loopStart) + std::fmod(position - double(span.loopStart), span.wrap);
    }
    else if (span.looping && step < 0.0 && position < double(span.loopStart))
    {
        position = end - std::fmod(double(span.loopStart) - position, span.wrap);
    }
    if (position >= end)
        position = double(span.loopStart);
    return position >= 0.0;
}

/// A voice decoded at load: its frames are all in memory.
struct DecodedFrames
{
    const float* pcm;
    size_t stride;
    const float* Frame(uint64_t index) const { return pcm + size_t(index) * stride; }
};

/// A voice that decodes as it plays: the frames its ring holds, by play index.
struct RingFrames
{
    const StreamRing& ring;
    const float* Frame(uint64_t index) const { return ring.Frame(index); }
};

/// The resample-and-add kernel of every voice: linear interpolation between the frame under the position and
/// the next one (the loop start after a loop's last frame), the first two channels of wider frames (a mono
/// frame feeds both sides); false when the voice came to its end. `Stride` is the frame's width when it is
/// known when compiling, 0 otherwise.
template <int Stride, class Frames>
bool MixFrames(const Frames& frames, int channels, float* o, unsigned count, double& position, double step,
               VoiceGains gains, const VoiceSpan& span)
{
    const int right = (Stride > 0 ? Stride : channels) > 1 ? 1 : 0;
    for (unsigned i = 0; i < count; ++i, o += 2)
    {
        if (!ConfinePosition(position, step, span))
            return false;
        const uint64_t index = std::min<uint64_t>(uint64_t(position), span.last);
        const float frac = float(position - double(index));
        const uint64_t nextIndex = index < span.last ? index + 1 : span.looping ? span.loopStart : index;
        // The window under a decoding voice may move on when the next frame is fetched: read this one first.
        const float* a = frames.Frame(index);
        if (a == nullptr)
            return false;
        const float l0 = a[0], r0 = a[right];
        float l1 = l0, r1 = r0;
        if (nextIndex != index)
            if (const float* b = frames.Frame(nextIndex))
            {
                l1 = b[0];
                r1 = b[right];
            }
        o[0] += (l0 + (l1 - l0) * frac) * gains.left;
        o[1] += (r0 + (r1 - r0) * frac) * gains.right;
        position += step;
    }
    return true;
}

/// A voice at a negative rate that has not played yet starts at its last frame.
void StartBackwards(VoiceSnapshot& voice, double step, const VoiceSpan& span)
{
    if (!voice.started && step < 0.0 && voice.position == 0.0)
        voice.position = double(span.last);
    voice.started = true;
}

/// The sound's frame at the ring's play position.
double StreamPosition(const StreamRing& ring, const VoiceSpan& span)
{
    double position = double(ring.StartFrame()) + ring.m_Cursor;
    ConfinePosition(position, 1.0, span);
    return position;
}

/// A voice that decodes as it plays, from its ring in play order (which has the loop's wraps in it); a ring
/// not decoded far enough leaves the rest of the block silent, and one waiting for a seek plays nothing.
bool MixStreamVoice(VoiceSnapshot& voice, int channels, float* o, unsigned count, double step, VoiceGains gains, const VoiceSpan& span)
{
    StreamRing& ring = *voice.stream;
    // A decoder reads forwards only.
    if (step < 0.0)
        return false;
    if (ring.SeekPending())
        return true;
    // Play order never wraps: only the ring's end stops the kernel.
    const VoiceSpan order{false, 0, ~uint64_t(0) >> 12, 0.0};
    double cursor = ring.m_Cursor;
    MixFrames<0>(RingFrames{ring}, channels, o, count, cursor, step, gains, order);
    ring.m_Cursor = cursor;
    // A rate that leaps past any ring ends the voice.
    if (!(cursor < double(order.last)))
        return false;
    const uint64_t at = uint64_t(cursor);
    ring.Consume(at);
    voice.position = StreamPosition(ring, span);
    return !ring.EndedAt(at);
}

/// Mixes `count` output frames of the voice from output frame `offset`; false when the voice came to its end.
bool MixVoice(VoiceSnapshot& voice, float* out, unsigned offset, unsigned count, double step, VoiceGains gains)
{
    const int channels = voice.channels;
    if (voice.length == 0 || channels < 1)
        return false;
    const VoiceSpan span = SpanOf(voice);
    float* o = out + size_t(offset) * 2;
    if (voice.stream != nullptr)
        return MixStreamVoice(voice, channels, o, count, step, gains, span);
    if (voice.pcm == nullptr)
        return false;
    StartBackwards(voice, step, span);
    const DecodedFrames frames{voice.pcm, size_t(channels)};
    if (channels == 1)
        return MixFrames<1>(frames, channels, o, count, voice.position, step, gains, span);
    if (channels == 2)
        return MixFrames<2>(frames, channels, o, count, voice.position, step, gains, span);
    return MixFrames<0>(frames, channels, o, count, voice.position, step, gains, span);
}

/// Advances a voice the mixer does not hear; false when it came to its end. A voice that decodes as it plays
/// moves through its ring, and asks its decoder to seek when it passes what the ring holds.
bool AdvanceVirtualVoice(VoiceSnapshot& voice, unsigned count, double step)
{
    if (voice.length == 0)
        return false;
    const VoiceSpan span = SpanOf(voice);
    if (voice.stream != nullptr)
    {
        StreamRing& ring = *voice.stream;
        if (step < 0.0)
            return false;
        if (ring.SeekPending())
            return true;
        ring.m_Cursor += step * double(count);
        if (!(ring.m_Cursor < double(~uint64_t(0) >> 12)))
            return false;
        const uint64_t at = uint64_t(ring.m_Cursor);
        if (ring.EndedAt(at))
            return false;
        double position = double(ring.StartFrame()) + ring.m_Cursor;
        if (!ConfinePosition(position, step, span))
            return false;
        voice.position = position;
        if (at + 1 < ring.Written())
            ring.Consume(at);
        else
            ring.RequestSeek(uint64_t(position));
        return true;
    }
    if (voice.pcm == nullptr)
        return false;
    StartBackwards(voice, step, span);
    voice.position += step * double(count);
    return ConfinePosition(voice.position, step, span);
}

/// The voice's volume through its groups (an inactive group head silences it), the groups' pitch, and whether
/// a group pauses it.
float GroupVolume(const ChannelGroup* group, bool& paused, float& pitch)
{
    float volume = 1.0f;
    pitch = 1.0f;
    for (; group != nullptr; group = group->m_Parent)
    {
        volume *= group->m_Mute || !group->m_Head->m_Active ? 0.0f : group->m_Volume;
        pitch *= group->m_Pitch;
        paused = paused || group->m_Paused;
    }
    return volume;
}

bool HasUnitToRun(const ChannelGroup& group)
{
    for (const DSP* dsp : group.m_Chain)
        if (!dsp->m_Bypass && dsp->m_Description.read != nullptr)
            return true;
    return false;
}

/// The nearest group from `group` up, below the master, whose units run (its index of the block's groups); -1
/// when the mix goes to the output.
int SubmixGroup(const ChannelGroup* group, const ChannelGroup* master)
{
    for (; group != nullptr && group != master; group = group->m_Parent)
        if (HasUnitToRun(*group))
            return group->m_MixIndex;
    return -1;
}

int GroupDepth(const ChannelGroup* group)
{
    int depth = 0;
    for (; group != nullptr; group = group->m_Parent)
        ++depth;
    return depth;
}

/// Runs the units' copies on the stereo mix in place, head first: each stage gives what its unit makes at its
/// output connection's mix plus its input at its dry path's mix (a bypassed unit makes its input).
void RunUnits(const System::UnitCopy* units, unsigned count, float* mix, MixBuffer<float>& scratch, unsigned frames)
{
    scratch.resize(size_t(frames) * 2);
    const size_t samples = size_t(frames) * 2;
    for (unsigned u = 0; u < count; ++u)
    {
        const System::UnitCopy& unit = units[u];
        const float wet = unit.wet;
        const float dry = unit.dry;
        const bool made = !unit.bypass && unit.read != nullptr &&
                          unit.read(unit.state, mix, scratch.data(), frames, 2, 2) == AUDIOKIT_OK;
        if (made && wet == 1.0f && dry == 0.0f)
            std::memcpy(mix, scratch.data(), samples * sizeof(float));
        else if (made)
            for (size_t i = 0; i < samples; ++i)
                mix[i] = scratch[i] * wet + mix[i] * dry;
        else if (wet + dry != 1.0f)
            for (size_t i = 0; i < samples; ++i)
                mix[i] *= wet + dry;
    }
}
} // namespace

float* System::SubmixOf(int group, unsigned frames)
{
    if (group < 0)
        return nullptr;
    for (size_t i = 0; i < m_SubmixCount; ++i)
        if (m_Submixes[i].group == group)
            return m_Submixes[i].mix.data();
    // The records are made with the groups (one for each and the master), their mixes one DSP buffer long.
    if (m_SubmixCount == m_Submixes.size())
        return nullptr;
    Submix& submix = m_Submixes[m_SubmixCount];
    // Only the active ones are searched: the spare records past the count keep their buffers.
    ++m_SubmixCount;
    submix.group = group;
    submix.depth = m_GroupCopies[size_t(group)].depth;
    submix.mix.assign(size_t(frames) * 2, 0.0f);
    return submix.mix.data();
}

void System::MixBlock(float* out, unsigned frames)
{
    // Units see at most one DSP buffer per block: their side-chain buffers hold that much.
    for (unsigned done = 0; done < frames;)
    {
        const unsigned count = m_DSPBufferLength > 0 ? std::min(frames - done, m_DSPBufferLength) : frames - done;
        MixChunk(out + size_t(done) * 2, count);
        done += count;
    }
}

void System::WaitForBlockInFlight()
{
    m_Removals.fetch_add(1, std::memory_order_seq_cst);
    const uint64_t serial = m_BlockSerial.load(std::memory_order_seq_cst);
    if ((serial & 1) == 0)
        return;
    while (m_BlockSerial.load(std::memory_order_seq_cst) == serial)
        std::this_thread::yield();
}

void System::MixChunk(float* out, unsigned frames)
{
    // Blocks are played one at a time, whoever pulls them; no call of the main thread takes this lock.
    std::lock_guard<std::mutex> mixing(m_MixMutex);
    std::memset(out, 0, size_t(frames) * 2 * sizeof(float));
    // The pulled output's update waits for the block without the lock: that block may wait for it too. Any
    // other block takes the lock only when it is free.
    const bool pulled = m_ActiveOutput == AUDIOKIT_OUTPUTTYPE_WAVWRITER;
    bool handedOver = true;
    if (pulled)
        m_Lock.lock();
    else
        handedOver = m_Lock.try_lock();
    // From here the main thread waits for this block before it frees what the copies point at.
    m_BlockSerial.fetch_add(1, std::memory_order_seq_cst);
    if (handedOver)
    {
        if (!m_Initialized)
        {
            m_BlockSerial.fetch_add(1, std::memory_order_seq_cst);
            m_Lock.unlock();
            return;
        }
        HandBackPlayState();
        TakeBlockCopies();
        m_CopiesRemovals = m_Removals.load(std::memory_order_seq_cst);
        m_HaveCopies = true;
        m_Lock.unlock();
    }
    const uint64_t clock = m_Clock.load(std::memory_order_relaxed);
    if (m_HaveCopies && m_Removals.load(std::memory_order_seq_cst) == m_CopiesRemovals)
    {
        MixCopies(out, frames, clock);
        m_PlayStatePending = true;
        (handedOver ? m_BlocksHandedOver : m_BlocksOnKeptCopies).fetch_add(1, std::memory_order_relaxed);
    }
    m_Clock.store(clock + frames, std::memory_order_relaxed);
    m_BlockSerial.fetch_add(1, std::memory_order_seq_cst);
    if (!m_PlayStatePending)
        return;
    if (pulled)
        m_Lock.lock();
    else if (!m_Lock.try_lock())
        return;
    HandBackPlayState();
    m_Lock.unlock();
}

void System::HandBackPlayState()
{
    if (!m_PlayStatePending)
        return;
    m_PlayStatePending = false;
    for (const VoiceSnapshot& voice : m_Snapshots)
    {
        Channel& channel = *m_Channels[voice.slot];
        // A voice stopped, started again or moved since the copy keeps what the main thread gave it.
        if (channel.m_InUse && channel.m_Generation == voice.generation)
            channel.TakePlayState(voice);
    }
}

void System::TakeBlockCopies()
{
    // The units' parameters set since the last hand-over reach them here, on this thread, between two blocks.
    for (DSP* dsp : m_DSPs)
    {
        for (int index : dsp->m_PendingParameters)
            if (dsp->m_Description.setparameter != nullptr)
                dsp->m_Description.setparameter(&dsp->m_State, index, dsp->m_Parameters[size_t(index)]);
        dsp->m_PendingParameters.clear();
    }

    // The groups: the master first, then the others in order; the records were made with the groups.
    m_GroupCopies.clear();
    m_UnitCopies.clear();
    const size_t groups = std::min(m_Groups.size() + 1, m_GroupCopies.capacity());
    for (size_t g = 0; g < groups; ++g)
        (g == 0 ? m_Master : m_Groups[g - 1])->m_MixIndex = int(g);
    for (size_t g = groups; g < m_Groups.size() + 1; ++g)
        m_Groups[g - 1]->m_MixIndex = -1;
    for (size_t g = 0; g < groups; ++g)
    {
        const ChannelGroup* group = g == 0 ? m_Master : m_Groups[g - 1];
        GroupCopy copy;
        copy.submixParent = g == 0 ? -1 : SubmixGroup(group->m_Parent, m_Master);
        copy.depth = GroupDepth(group);
        copy.firstUnit = unsigned(m_UnitCopies.size());
        for (DSP* dsp : group->m_Chain)
        {
            if (m_UnitCopies.size() == m_UnitCopies.capacity())
                break;
            UnitCopy unit;
            unit.read = dsp->m_Description.read;
            unit.state = &dsp->m_State;
            unit.wet = dsp->m_ChainOutput.m_Mix;
            unit.dry = dsp->m_ChainDry != nullptr ? dsp->m_ChainDry->m_Mix : 0.0f;
            unit.bypass = dsp->m_Bypass;
            m_UnitCopies.push_back(unit);
        }
        copy.unitCount = unsigned(m_UnitCopies.size()) - copy.firstUnit;
        m_GroupCopies.push_back(copy);
    }

    // The voices the block may play, with what they read of their sounds and the sums of their groups.
    m_Snapshots.clear();
    for (size_t slotIndex = 0; slotIndex < m_Channels.size() && m_Snapshots.size() < m_Snapshots.capacity(); ++slotIndex)
    {
        const Channel& channel = *m_Channels[slotIndex];
        if (!channel.m_InUse || channel.m_Ended || channel.m_Paused || channel.m_Sound == nullptr)
            continue;
        bool groupPaused = false;
        float groupPitch = 1.0f;
        const float groupVolume = GroupVolume(channel.m_Group, groupPaused, groupPitch);
        if (groupPaused)
            continue;
        m_Snapshots.push_back(channel.Snapshot());
        VoiceSnapshot& voice = m_Snapshots.back();
        const Sound& sound = *channel.m_Sound;
        const Sound& samples = *PlayedSamples(sound);
        voice.slot = unsigned(slotIndex);
        voice.generation = channel.m_Generation;
        voice.channels = samples.m_Channels;
        voice.length = std::min(sound.m_LengthFrames, samples.m_LengthFrames);
        voice.pcm = samples.m_Decoded ? samples.m_PCM.data() : nullptr;
        voice.play = PlaySpanOf(sound, voice.mode);
        voice.loopEnd = sound.m_LoopEnd;
        voice.groupVolume = groupVolume;
        voice.groupPitch = groupPitch;
        voice.submix = SubmixGroup(channel.m_Group, m_Master);
    }
}

void System::MixCopies(float* out, unsigned frames, uint64_t clock)
{
    const uint64_t blockEnd = clock + frames;
    MixBuffer<Candidate>& candidates = m_Candidates;
    candidates.clear();
    for (VoiceSnapshot& voice : m_Snapshots)
    {
        if (voice.ended || voice.startClock >= blockEnd || candidates.size() == candidates.capacity())
            continue;
        const unsigned offset = voice.startClock > clock ? unsigned(voice.startClock - clock) : 0;
        unsigned count = frames - offset;
        const uint64_t end = voice.endClock;
        if (end != 0 && end < blockEnd)
            count = end > clock + offset ? unsigned(end - clock - offset) : 0;
        const bool is3D = (voice.mode & AUDIOKIT_3D) != 0;
        const float level = is3D ? voice.panLevel3D : 0.0f;
        const float attenuation = 1.0f + (voice.gain3D - 1.0f) * level;
        const float volume = voice.mute ? 0.0f : voice.volume * voice.groupVolume * attenuation;
        const float pan = voice.pan + (voice.pan3D - voice.pan) * level;
        candidates.push_back({&voice, volume, voice.groupPitch, volume * std::min(1.0f, 1.0f - pan),
                              volume * std::min(1.0f, 1.0f + pan), offset, count, voice.slot});
        if (end != 0 && end <= blockEnd)
            voice.ended = true;
    }
    // Ties keep the voices' order (a sort that allocates nothing, unlike a stable one).
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.voice->priority != b.voice->priority)
            return a.voice->priority < b.voice->priority;
        if (a.audibility != b.audibility)
            return a.audibility > b.audibility;
        return a.slot < b.slot;
    });
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        Candidate& candidate = candidates[i];
        VoiceSnapshot& voice = *candidate.voice;
        const bool is3D = (voice.mode & AUDIOKIT_3D) != 0;
        const double doppler = is3D ? 1.0 + (double(voice.doppler3D) - 1.0) * double(voice.panLevel3D) : 1.0;
        const double step = double(voice.frequency) * double(candidate.pitch) * doppler / double(m_SampleRate);
        voice.isVirtual = i >= size_t(m_RealVoices);
        float* target = out;
        if (!voice.isVirtual)
            if (float* submix = SubmixOf(voice.submix, frames))
                target = submix;
        const bool going = voice.isVirtual ? AdvanceVirtualVoice(voice, candidate.count, step)
                                           : MixVoice(voice, target, candidate.offset, candidate.count, step,
                                                      VoiceGains{candidate.left, candidate.right});
        if (!going)
            voice.ended = true;
    }

    // The groups' own mixes, deepest first, each into the next one up (which may only now become active).
    while (m_SubmixCount > 0)
    {
        size_t deepest = 0;
        for (size_t i = 1; i < m_SubmixCount; ++i)
            if (m_Submixes[i].depth > m_Submixes[deepest].depth)
                deepest = i;
        const size_t last = m_SubmixCount - 1;
        std::swap(m_Submixes[deepest], m_Submixes[last]);
        const GroupCopy& group = m_GroupCopies[size_t(m_Submixes[last].group)];
        RunUnits(m_UnitCopies.data() + group.firstUnit, group.unitCount, m_Submixes[last].mix.data(), m_MixScratch, frames);
        // The finished mix leaves the records before the next group up may take one.
        m_FinishedSubmix.swap(m_Submixes[last].mix);
        m_SubmixCount = last;
        float* target = SubmixOf(group.submixParent, frames);
        if (target == nullptr)
            target = out;
        for (size_t i = 0; i < size_t(frames) * 2; ++i)
            target[i] += m_FinishedSubmix[i];
    }
    if (!m_GroupCopies.empty() && m_GroupCopies[0].unitCount > 0)
        RunUnits(m_UnitCopies.data() + m_GroupCopies[0].firstUnit, m_GroupCopies[0].unitCount, out, m_MixScratch, frames);
}

void System::StartThreads()
{
    {
        std::lock_guard<std::mutex> lock(m_MixerMutex);
        m_MixerQuit = false;
        m_PullRequested = 0;
    }
    m_MixerBlock.assign(size_t(m_DSPBufferLength) * 2, 0.0f);
    if (m_ActiveOutput == AUDIOKIT_OUTPUTTYPE_NOSOUND || m_ActiveOutput == AUDIOKIT_OUTPUTTYPE_WAVWRITER)
        m_MixerThread = std::thread(&System::MixerThreadMain, this);
    if (m_ActiveOutput != AUDIOKIT_OUTPUTTYPE_WAVWRITER)
    {
        {
            std::lock_guard<std::mutex> lock(m_StreamMutex);
            m_StreamQuit = false;
        }
        m_StreamThread = std::thread(&System::StreamThreadMain, this);
    }
}

void System::StreamThreadMain()
{
    // Every few milliseconds (or when a voice starts or seeks) the rings are topped up: a block of the mixer
    // reads a few thousand frames at most, the rings hold four times that.
    for (;;)
    {
        {
            std::unique_lock<std::mutex> lock(m_StreamMutex);
            if (m_StreamWake.wait_for(lock, std::chrono::milliseconds(2), [this] { return m_StreamQuit; }))
                return;
        }
        FillStreams(StreamRing::kCapacityFrames);
    }
}

void System::StopThreads()
{
    {
        std::lock_guard<std::mutex> lock(m_MixerMutex);
        m_MixerQuit = true;
    }
    m_MixerWake.notify_all();
    m_MixerDone.notify_all();
    if (m_MixerThread.joinable())
        m_MixerThread.join();
    {
        std::lock_guard<std::mutex> lock(m_StreamMutex);
        m_StreamQuit = true;
    }
    m_StreamWake.notify_all();
    if (m_StreamThread.joinable())
        m_StreamThread.join();
    {
        std::lock_guard<std::mutex> queue(m_LoaderMutex);
        m_LoaderQuit = true;
    }
    m_LoaderWake.notify_all();
    if (m_LoaderThread.joinable())
        m_LoaderThread.join();
    std::lock_guard<std::mutex> queue(m_LoaderMutex);
    m_LoaderQuit = false;
    // Sounds still queued are opened here, so that no sound stays loading once the threads are gone.
    while (!m_LoaderQueue.empty())
    {
        Sound* sound = m_LoaderQueue.front();
        m_LoaderQueue.pop_front();
        const RESULT result = OpenSound(*sound);
        sound->m_OpenState.store(result == AUDIOKIT_OK ? AUDIOKIT_OPENSTATE_READY : AUDIOKIT_OPENSTATE_ERROR,
                                 std::memory_order_release);
    }
}

void System::MixerThreadMain()
{
    const unsigned block = m_DSPBufferLength;
    MixBuffer<float>& buffer = m_MixerBlock;
    const auto blockTime = std::chrono::duration<double>(double(block) / double(m_SampleRate));
    auto next = std::chrono::steady_clock::now();
    for (;;)
    {
        std::unique_lock<std::mutex> lock(m_MixerMutex);
        if (m_ActiveOutput == AUDIOKIT_OUTPUTTYPE_NOSOUND)
        {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(blockTime);
            if (m_MixerWake.wait_until(lock, next, [this] { return m_MixerQuit; }))
                return;
            lock.unlock();
            MixBlock(buffer.data(), block);
            continue;
        }
        m_MixerWake.wait(lock, [this] { return m_MixerQuit || m_PullRequested > 0; });
        if (m_MixerQuit)
            return;
        uint64_t left = m_PullRequested;
        lock.unlock();
        while (left > 0)
        {
            const unsigned frames = unsigned(std::min<uint64_t>(left, block));
            MixBlock(buffer.data(), frames);
            if (m_Wav != nullptr)
                m_Wav->Write(buffer.data(), frames);
            left -= frames;
        }
        lock.lock();
        m_PullRequested = 0;
        m_MixerDone.notify_all();
    }
}
} // namespace AudioKit
