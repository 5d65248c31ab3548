// The float mixer: each block it chooses the real voices (the first by priority, then by audibility), mixes
// them into a stereo buffer with linear resampling, volume and pan, advances the virtual ones without mixing,
// runs the groups' units and advances the DSP clock. A group below the master whose chain has a unit to run
// gets a mix of its own: the voices below it mix into it, its units run on it, deepest group first, and it
// is added to the mix of the next such group above it, or to the output; the master's units run last. The mixer thread runs it free for the null
// output and on request for the WAV writer; the device output runs it on the device's thread.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "Platform/AudioKit/Decoders/Decoder.h"
#include "Platform/AudioKit/Output/WavWriter.h"
#include "Platform/AudioKit/System.h"

namespace AudioKit
{
namespace
{
constexpr unsigned kWindowFrames = 1024;

const Sound* PlayedSamples(const Channel& channel)
{
    const Sound* sound = channel.m_Sound;
    return sound->m_SubSounds.empty() ? sound : sound->m_SubSounds.front();
}

/// One frame of a decoding voice: the window keeps the last frame when it moves on, so the interpolation
/// can look one frame back; a jump (a loop or a virtual stretch) seeks.
const float* DecodedFrame(Channel& channel, uint64_t index, int channels)
{
    if (index >= channel.m_WindowStart && index < channel.m_WindowStart + channel.m_WindowFrames)
        return &channel.m_Window[size_t(index - channel.m_WindowStart) * size_t(channels)];
    channel.m_Window.resize(size_t(kWindowFrames + 1) * size_t(channels));
    const uint64_t end = channel.m_WindowStart + channel.m_WindowFrames;
    if (channel.m_WindowFrames > 0 && index == end)
    {
        std::memcpy(channel.m_Window.data(), &channel.m_Window[size_t(channel.m_WindowFrames - 1) * size_t(channels)],
                    size_t(channels) * sizeof(float));
        const unsigned got = channel.m_Decoder->Read(channel.m_Window.data() + channels, kWindowFrames);
        channel.m_WindowStart = end - 1;
        channel.m_WindowFrames = 1 + got;
        if (got == 0)
            return nullptr;
    }
    else
    {
        if (index != end && !channel.m_Decoder->Seek(index))
            return nullptr;
        const unsigned got = channel.m_Decoder->Read(channel.m_Window.data(), kWindowFrames);
        channel.m_WindowStart = index;
        channel.m_WindowFrames = got;
        if (got == 0)
            return nullptr;
    }
    return &channel.m_Window[size_t(index - channel.m_WindowStart) * size_t(channels)];
}

struct VoiceGains
{
    float left;
    float right;
};

/// The decoded voice's loop: the branches that do not change within a stretch are taken out of it.
template <int Channels>
bool MixDecodedStretch(const float* pcm, float* o, unsigned count, double& position, double step, VoiceGains gains,
                       bool looping, uint64_t loopStart, uint64_t last, double wrap)
{
    for (unsigned i = 0; i < count; ++i, o += 2)
    {
        if (position >= double(last + 1))
        {
            if (!looping)
                return false;
            position = double(loopStart) + std::fmod(position - double(loopStart), wrap);
        }
        const uint64_t index = uint64_t(position);
        const float frac = float(position - double(index));
        const uint64_t nextIndex = index < last ? index + 1 : looping ? loopStart : index;
        const float* a = pcm + size_t(index) * Channels;
        const float* b = pcm + size_t(nextIndex) * Channels;
        const float l = a[0] + (b[0] - a[0]) * frac;
        constexpr int right = Channels > 1 ? 1 : 0;
        const float r = a[right] + (b[right] - a[right]) * frac;
        o[0] += l * gains.left;
        o[1] += r * gains.right;
        position += step;
    }
    return true;
}

bool MixDecodedVoice(Channel& channel, const float* pcm, int channels, float* o, unsigned count, double step, VoiceGains gains,
                     bool looping, uint64_t loopStart, uint64_t last, double wrap)
{
    double position = channel.m_Position;
    bool going;
    if (channels == 1)
        going = MixDecodedStretch<1>(pcm, o, count, position, step, gains, looping, loopStart, last, wrap);
    else if (channels == 2)
        going = MixDecodedStretch<2>(pcm, o, count, position, step, gains, looping, loopStart, last, wrap);
    else
    {
        // Wider samples play their first two channels.
        going = true;
        for (unsigned i = 0; i < count && going; ++i, o += 2)
        {
            if (position >= double(last + 1))
            {
                if (!looping)
                {
                    going = false;
                    break;
                }
                position = double(loopStart) + std::fmod(position - double(loopStart), wrap);
            }
            const uint64_t index = uint64_t(position);
            const float frac = float(position - double(index));
            const uint64_t nextIndex = index < last ? index + 1 : looping ? loopStart : index;
            const float* a = pcm + size_t(index) * size_t(channels);
            const float* b = pcm + size_t(nextIndex) * size_t(channels);
            o[0] += (a[0] + (b[0] - a[0]) * frac) * gains.left;
            o[1] += (a[1] + (b[1] - a[1]) * frac) * gains.right;
            position += step;
        }
    }
    channel.m_Position = position;
    return going;
}

/// Mixes `count` output frames of the voice from output frame `offset`; false when the voice came to its end.
bool MixVoice(Channel& channel, float* out, unsigned offset, unsigned count, double step, VoiceGains gains)
{
    const Sound* samples = PlayedSamples(channel);
    const Sound& sound = *channel.m_Sound;
    const int channels = samples->m_Channels;
    const uint64_t length = std::min(sound.m_LengthFrames, samples->m_LengthFrames);
    if (length == 0)
        return false;
    const bool looping = (channel.m_Mode & AUDIOKIT_LOOP_NORMAL) != 0;
    const uint64_t loopEnd = std::min<uint64_t>(sound.m_LoopEnd, length - 1);
    const uint64_t loopStart = std::min<uint64_t>(sound.m_LoopStart, loopEnd);
    const double wrap = double(loopEnd + 1 - loopStart);
    const uint64_t last = looping ? loopEnd : length - 1;
    const float* pcm = samples->m_Decoded ? samples->m_PCM.data() : nullptr;
    double position = channel.m_Position;
    float* o = out + size_t(offset) * 2;
    if (pcm != nullptr)
        return MixDecodedVoice(channel, pcm, channels, o, count, step, gains, looping, loopStart, last, wrap);
    for (unsigned i = 0; i < count; ++i, o += 2)
    {
        if (position >= double(last + 1))
        {
            if (!looping)
            {
                channel.m_Position = position;
                return false;
            }
            position = double(loopStart) + std::fmod(position - double(loopStart), wrap);
        }
        const uint64_t index = uint64_t(position);
        const float frac = float(position - double(index));
        const uint64_t nextIndex = index < last ? index + 1 : looping ? loopStart : index;
        float l0, r0, l1, r1;
        if (pcm != nullptr)
        {
            const float* a = pcm + size_t(index) * size_t(channels);
            const float* b = pcm + size_t(nextIndex) * size_t(channels);
            l0 = a[0];
            l1 = b[0];
            r0 = channels > 1 ? a[1] : l0;
            r1 = channels > 1 ? b[1] : l1;
        }
        else
        {
            const float* a = DecodedFrame(channel, index, channels);
            if (a == nullptr)
            {
                channel.m_Position = position;
                return false;
            }
            l0 = a[0];
            r0 = channels > 1 ? a[1] : l0;
            l1 = l0;
            r1 = r0;
            if (nextIndex == index + 1)
            {
                const float* b = DecodedFrame(channel, nextIndex, channels);
                if (b != nullptr)
                {
                    l1 = b[0];
                    r1 = channels > 1 ? b[1] : l1;
                }
            }
        }
        o[0] += (l0 + (l1 - l0) * frac) * gains.left;
        o[1] += (r0 + (r1 - r0) * frac) * gains.right;
        position += step;
    }
    channel.m_Position = position;
    return true;
}

/// Advances a voice the mixer does not hear; false when it came to its end.
bool AdvanceVirtualVoice(Channel& channel, unsigned count, double step)
{
    const Sound& sound = *channel.m_Sound;
    const uint64_t length = std::min(sound.m_LengthFrames, PlayedSamples(channel)->m_LengthFrames);
    if (length == 0)
        return false;
    const bool looping = (channel.m_Mode & AUDIOKIT_LOOP_NORMAL) != 0;
    const uint64_t loopEnd = std::min<uint64_t>(sound.m_LoopEnd, length - 1);
    const uint64_t loopStart = std::min<uint64_t>(sound.m_LoopStart, loopEnd);
    double position = channel.m_Position + step * double(count);
    if (looping)
    {
        if (position >= double(loopEnd + 1))
            position = double(loopStart) + std::fmod(position - double(loopStart), double(loopEnd + 1 - loopStart));
    }
    else if (position >= double(length))
    {
        channel.m_Position = position;
        return false;
    }
    channel.m_Position = position;
    // A decoding voice seeks when it is heard again.
    channel.m_WindowFrames = 0;
    channel.m_WindowStart = ~uint64_t(0) >> 1;
    return true;
}

/// The voice's volume through its groups (an inactive group head silences it), the groups' pitch, and whether
/// a group pauses it.
float GroupVolume(const Channel& channel, bool& paused, float& pitch)
{
    float volume = 1.0f;
    pitch = 1.0f;
    for (const ChannelGroup* group = channel.m_Group; group != nullptr; group = group->m_Parent)
    {
        volume *= group->m_Mute || !group->m_Head->m_Active ? 0.0f : group->m_Volume;
        pitch *= group->m_Pitch;
        paused = paused || group->m_Paused;
    }
    return volume;
}

uint64_t DelayClock(const Channel& channel, DELAYTYPE type)
{
    return uint64_t(channel.m_DelayHi[type]) << 32 | channel.m_DelayLo[type];
}

bool HasUnitToRun(const ChannelGroup& group)
{
    for (const DSP* dsp : group.m_Chain)
        if (!dsp->m_Bypass && dsp->m_Description.read != nullptr)
            return true;
    return false;
}

/// The nearest group from `group` up, below the master, whose units run; null when the mix goes to the output.
ChannelGroup* SubmixGroup(ChannelGroup* group, const ChannelGroup* master)
{
    for (; group != nullptr && group != master; group = group->m_Parent)
        if (HasUnitToRun(*group))
            return group;
    return nullptr;
}

int GroupDepth(const ChannelGroup* group)
{
    int depth = 0;
    for (; group != nullptr; group = group->m_Parent)
        ++depth;
    return depth;
}

/// Runs the chain's units on the stereo mix in place, head first: each stage gives what its unit makes at its
/// output connection's mix plus its input at its dry path's mix (a bypassed unit makes its input).
void RunUnits(const ChannelGroup& group, float* mix, std::vector<float>& scratch, unsigned frames)
{
    scratch.resize(size_t(frames) * 2);
    const size_t samples = size_t(frames) * 2;
    for (DSP* dsp : group.m_Chain)
    {
        const float wet = dsp->m_ChainOutput.m_Mix;
        const float dry = dsp->m_ChainDry != nullptr ? dsp->m_ChainDry->m_Mix : 0.0f;
        const bool made = !dsp->m_Bypass && dsp->m_Description.read != nullptr &&
                          dsp->m_Description.read(&dsp->m_State, mix, scratch.data(), frames, 2, 2) == AUDIOKIT_OK;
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

float* System::SubmixOf(ChannelGroup* group, unsigned frames)
{
    if (group == nullptr)
        return nullptr;
    for (size_t i = 0; i < m_SubmixCount; ++i)
        if (m_Submixes[i].group == group)
            return m_Submixes[i].mix.data();
    if (m_SubmixCount == m_Submixes.size())
        m_Submixes.emplace_back();
    Submix& submix = m_Submixes[m_SubmixCount];
    // Only the active ones are searched: the spare records past the count keep their buffers.
    ++m_SubmixCount;
    submix.group = group;
    submix.depth = GroupDepth(group);
    submix.mix.assign(size_t(frames) * 2, 0.0f);
    return submix.mix.data();
}

void System::MixBlock(float* out, unsigned frames)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    // Units see at most one DSP buffer per block: their side-chain buffers hold that much.
    if (m_DSPBufferLength > 0 && frames > m_DSPBufferLength)
    {
        for (unsigned done = 0; done < frames;)
        {
            const unsigned count = std::min(frames - done, m_DSPBufferLength);
            MixBlock(out + size_t(done) * 2, count);
            done += count;
        }
        return;
    }
    std::memset(out, 0, size_t(frames) * 2 * sizeof(float));
    if (!m_Initialized)
        return;
    const uint64_t clock = m_Clock;
    const uint64_t blockEnd = clock + frames;

    struct Candidate
    {
        Channel* channel;
        float audibility;
        float pitch;
        VoiceGains gains;
        unsigned offset;
        unsigned count;
    };
    static thread_local std::vector<Candidate> candidates;
    candidates.clear();
    for (const auto& slot : m_Channels)
    {
        Channel& channel = *slot;
        if (!channel.m_InUse || channel.m_Ended || channel.m_Paused)
            continue;
        bool groupPaused = false;
        float groupPitch = 1.0f;
        const float groupVolume = GroupVolume(channel, groupPaused, groupPitch);
        if (groupPaused)
            continue;
        const uint64_t start = DelayClock(channel, AUDIOKIT_DELAYTYPE_DSPCLOCK_START);
        if (start >= blockEnd)
            continue;
        const unsigned offset = start > clock ? unsigned(start - clock) : 0;
        unsigned count = frames - offset;
        const uint64_t end = DelayClock(channel, AUDIOKIT_DELAYTYPE_DSPCLOCK_END);
        if (end != 0 && end < blockEnd)
            count = end > clock + offset ? unsigned(end - clock - offset) : 0;
        const bool is3D = (channel.m_Mode & AUDIOKIT_3D) != 0;
        const float level = is3D ? channel.m_PanLevel3D : 0.0f;
        const float attenuation = 1.0f + (channel.m_Gain3D - 1.0f) * level;
        const float volume = channel.m_Mute ? 0.0f : channel.m_Volume * groupVolume * attenuation;
        const float pan = channel.m_Pan + (channel.m_Pan3D - channel.m_Pan) * level;
        VoiceGains gains{volume * std::min(1.0f, 1.0f - pan), volume * std::min(1.0f, 1.0f + pan)};
        candidates.push_back({&channel, volume, groupPitch, gains, offset, count});
        if (end != 0 && end <= blockEnd)
            channel.m_Ended = true;
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.channel->m_Priority != b.channel->m_Priority)
            return a.channel->m_Priority < b.channel->m_Priority;
        return a.audibility > b.audibility;
    });
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        Candidate& candidate = candidates[i];
        Channel& channel = *candidate.channel;
        const double step = double(channel.m_Frequency) * double(candidate.pitch) / double(m_SampleRate);
        channel.m_Virtual = i >= size_t(m_RealVoices);
        float* target = out;
        if (!channel.m_Virtual)
            if (float* submix = SubmixOf(SubmixGroup(channel.m_Group, m_Master), frames))
                target = submix;
        const bool going = channel.m_Virtual ? AdvanceVirtualVoice(channel, candidate.count, step)
                                             : MixVoice(channel, target, candidate.offset, candidate.count, step, candidate.gains);
        if (!going)
            channel.m_Ended = true;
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
        ChannelGroup* group = m_Submixes[last].group;
        RunUnits(*group, m_Submixes[last].mix.data(), m_MixScratch, frames);
        // The finished mix leaves the records before the next group up may take one.
        m_FinishedSubmix.swap(m_Submixes[last].mix);
        m_SubmixCount = last;
        float* target = SubmixOf(SubmixGroup(group->m_Parent, m_Master), frames);
        if (target == nullptr)
            target = out;
        for (size_t i = 0; i < size_t(frames) * 2; ++i)
            target[i] += m_FinishedSubmix[i];
    }
    if (!m_Master->m_Chain.empty())
        RunUnits(*m_Master, out, m_MixScratch, frames);
    m_Clock = blockEnd;
}

void System::StartThreads()
{
    {
        std::lock_guard<std::mutex> lock(m_MixerMutex);
        m_MixerQuit = false;
        m_PullRequested = 0;
    }
    if (m_ActiveOutput == AUDIOKIT_OUTPUTTYPE_NOSOUND || m_ActiveOutput == AUDIOKIT_OUTPUTTYPE_WAVWRITER)
        m_MixerThread = std::thread(&System::MixerThreadMain, this);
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
    std::vector<float> buffer(size_t(block) * 2);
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
