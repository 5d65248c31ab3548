// Voices that decode as they play: decoded ahead on their rings so that the mixer's thread allocates nothing
// over a long run with a streamed loop, seeks and a voice going virtual and back; and the stream thread
// feeding a streamed voice while the main thread changes it, or holds the system's lock.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <thread>
#include <vector>

#include "Platform/AudioKit/Tests/KitTestSupport.h"

using namespace AudioKit;

namespace
{
/// Set on the mixer's thread by the counting unit; the allocations made there while it is set are counted.
thread_local bool tOnMixerThread = false;
std::atomic<long> gMixerThreadAllocations{0};
std::atomic<long> gMixerBlocks{0};

void NoteAllocation()
{
    if (tOnMixerThread)
        gMixerThreadAllocations.fetch_add(1, std::memory_order_relaxed);
}

void* CountingKitAlloc(unsigned int size, unsigned int, const char*)
{
    NoteAllocation();
    return std::aligned_alloc(16, (size_t(size) + 15) & ~size_t(15));
}
void CountingKitFree(void* block, unsigned int, const char*)
{
    std::free(block);
}

RESULT MarkMixerThread(DSP_STATE*, float* in, float* out, unsigned length, int, int outchannels)
{
    tOnMixerThread = true;
    gMixerBlocks.fetch_add(1, std::memory_order_relaxed);
    for (size_t i = 0; i < size_t(length) * size_t(outchannels); ++i)
        out[i] = in[i];
    return AUDIOKIT_OK;
}

float Peak(const std::vector<float>& block)
{
    float peak = 0.0f;
    for (float v : block)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

/// A kit on the null output (its mixer and stream threads running) with `voices` voices and a second of a
/// looping IMA ADPCM sine that decodes as it plays.
void StartWithStreamedLoop(int voices, System** system, Sound** sound)
{
    System_Create(system);
    (*system)->setOutput(AUDIOKIT_OUTPUTTYPE_NOSOUND);
    (*system)->setSoftwareFormat(48000, AUDIOKIT_SOUND_FORMAT_PCMFLOAT, 0, 8, 1);
    ASSERT_EQ((*system)->init(voices, 0, nullptr), AUDIOKIT_OK);
    const std::vector<uint8_t> bank = SoundBankWriter::WriteBank(
        kBankCodecIMAADPCM, {SoundBankWriter::EncodeImaAdpcm(KitTest::Sine(48000, 1, 440.0, 48000.0, 0.4), 1, 48000)});
    ASSERT_EQ(KitTest::SoundFromMemory(**system, bank, AUDIOKIT_LOOP_NORMAL | AUDIOKIT_2D | AUDIOKIT_CREATESTREAM, sound), AUDIOKIT_OK);
}
} // namespace

// The program's allocations pass through here: those on the mixer's thread are counted.
void* operator new(size_t size)
{
    NoteAllocation();
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}
void* operator new[](size_t size)
{
    return operator new(size);
}
void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete[](void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, size_t) noexcept
{
    std::free(block);
}

TEST(AudioKitStreams, TheMixerThreadAllocatesNothingOverTenSecondsOfAStreamedLoopSeeksAndAVirtualVoice)
{
    ASSERT_EQ(Memory_Initialize(nullptr, 0, &CountingKitAlloc, nullptr, &CountingKitFree, 0xFFFFFFFFu), AUDIOKIT_OK);
    // One real voice: the short sample, more important, sends the stream virtual while it plays.
    System* system = KitTest::PulledSystem(48000, 60, 1, 8);
    DSP_DESCRIPTION description{};
    std::snprintf(description.name, sizeof(description.name), "MixerThread");
    description.read = &MarkMixerThread;
    DSP* marker = nullptr;
    ASSERT_EQ(system->createDSP(&description, &marker), AUDIOKIT_OK);
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    master->addDSP(marker, nullptr);

    SoundBankWriter::EncodedSample loop;
    ASSERT_TRUE(SoundBankWriter::EncodeVorbis(KitTest::Sine(44100 * 2, 2, 330.0, 44100.0, 0.4), 2, 44100, 0.4f, loop));
    const std::vector<uint8_t> streamBank = SoundBankWriter::WriteBank(kBankCodecVorbis, {loop});
    const std::vector<uint8_t> shortBank = SoundBankWriter::WriteBank(
        kBankCodecPCM16, {SoundBankWriter::EncodePcm16(KitTest::Sine(48000, 1, 880.0, 48000.0, 0.2), 1, 48000)});
    Sound* stream = nullptr;
    Sound* other = nullptr;
    ASSERT_EQ(KitTest::SoundFromMemory(*system, streamBank, AUDIOKIT_LOOP_NORMAL | AUDIOKIT_2D | AUDIOKIT_CREATESTREAM, &stream),
              AUDIOKIT_OK);
    ASSERT_EQ(KitTest::SoundFromMemory(*system, shortBank, AUDIOKIT_LOOP_NORMAL | AUDIOKIT_2D | AUDIOKIT_CREATESAMPLE, &other),
              AUDIOKIT_OK);
    Channel* streamed = nullptr;
    ASSERT_EQ(system->playSound(AUDIOKIT_CHANNEL_FREE, stream, false, &streamed), AUDIOKIT_OK);
    streamed->setPriority(128);
    Channel* interrupting = nullptr;
    bool wasVirtual = false;
    // Ten seconds of 60 updates: the stream loops five times, seeks at 3 s and 6 s, and is virtual from 4 s to 5 s.
    for (int update = 0; update < 600; ++update)
    {
        if (update == 180)
        {
            ASSERT_EQ(streamed->setPosition(30000, AUDIOKIT_TIMEUNIT_PCM), AUDIOKIT_OK);
        }
        if (update == 360)
        {
            ASSERT_EQ(streamed->setPosition(1000, AUDIOKIT_TIMEUNIT_MS), AUDIOKIT_OK);
        }
        if (update == 240)
        {
            ASSERT_EQ(system->playSound(AUDIOKIT_CHANNEL_FREE, other, true, &interrupting), AUDIOKIT_OK);
            interrupting->setPriority(0);
            interrupting->setPaused(false);
        }
        if (update == 250)
            streamed->isVirtual(&wasVirtual);
        if (update == 300)
            interrupting->stop();
        ASSERT_EQ(system->update(), AUDIOKIT_OK);
    }
    bool virtualAtEnd = true, playing = false;
    streamed->isVirtual(&virtualAtEnd);
    streamed->isPlaying(&playing);
    EXPECT_TRUE(wasVirtual) << "the more important voice took the one real voice";
    EXPECT_FALSE(virtualAtEnd);
    EXPECT_TRUE(playing);
    // The stream is heard again after all that.
    std::vector<float> block(4800 * 2);
    system->MixBlock(block.data(), 4800);
    EXPECT_GT(Peak(block), 0.3f);
    EXPECT_GE(gMixerBlocks.load(), 600);
    EXPECT_EQ(gMixerThreadAllocations.load(), 0) << "allocations on the mixer's thread";
    stream->release();
    other->release();
    system->release();
    Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, 0xFFFFFFFFu);
}

TEST(AudioKitStreams, TheStreamThreadFeedsAStreamedVoiceWhileTheMainThreadSeeksAndChangesIt)
{
    System* system = nullptr;
    Sound* sound = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithStreamedLoop(16, &system, &sound));
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(AUDIOKIT_CHANNEL_FREE, sound, false, &channel), AUDIOKIT_OK);
    const uint64_t start = KitTest::Clock(*system);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    for (unsigned i = 0; std::chrono::steady_clock::now() < until; ++i)
    {
        channel->setVolume(0.5f + 0.5f * float(i % 2));
        if (i % 10 == 0)
            channel->setPosition((i * 977) % 48000, AUDIOKIT_TIMEUNIT_PCM);
        system->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool playing = false;
    EXPECT_EQ(channel->isPlaying(&playing), AUDIOKIT_OK);
    EXPECT_TRUE(playing);
    EXPECT_GT(KitTest::Clock(*system), start) << "the mixer ran meanwhile";
    unsigned position = 0;
    channel->getPosition(&position, AUDIOKIT_TIMEUNIT_PCM);
    EXPECT_LT(position, 48000u);
    sound->release();
    system->release();
}

TEST(AudioKitStreams, TheStreamThreadFillsARingWhileTheMainThreadHoldsTheSystemLock)
{
    System* system = nullptr;
    Sound* sound = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithStreamedLoop(4, &system, &sound));
    {
        // The voice starts with the lock held; paused, its ring is not read: only the stream thread moves it,
        // from its first fill to full.
        std::lock_guard<std::recursive_mutex> held(system->m_Lock);
        Channel* channel = nullptr;
        ASSERT_EQ(system->playSound(AUDIOKIT_CHANNEL_FREE, sound, true, &channel), AUDIOKIT_OK);
        const StreamRing& ring = *channel->GetStream();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (ring.Written() < StreamRing::kCapacityFrames && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(ring.Written(), StreamRing::kCapacityFrames) << "the stream thread waited for the main thread's lock";
    }
    sound->release();
    system->release();
}
