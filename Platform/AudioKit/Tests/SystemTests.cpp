// The system: the pulled WAV output's clock, mixing levels and pan, sub-sounds, end callbacks, virtual
// voices, start delays, loads on the loader thread, the WAV file, the mixer thread racing the main thread's
// voice changes, a mixer that plays on while the main thread holds the lock, and frees that wait for the block
// in flight.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/AudioKit/Tests/KitTestSupport.h"

using namespace AudioKit;

namespace
{
std::vector<uint8_t> ConstantBank(int16_t value, size_t frames, uint32_t frequency)
{
    std::vector<SoundBankWriter::EncodedSample> samples;
    samples.push_back(SoundBankWriter::EncodePcm16(KitTest::Constant(frames, value), 1, frequency));
    samples.push_back(SoundBankWriter::EncodePcm16(KitTest::Constant(frames / 2, int16_t(-value)), 1, frequency));
    return SoundBankWriter::WriteBank(kBankCodecPCM16, samples);
}

/// A master-group unit that keeps the last block it saw.
struct Capture
{
    std::mutex lock;
    std::vector<float> last;
    uint64_t frames = 0;
};

RESULT CaptureRead(DSP_STATE* state, float* in, float* out, unsigned length, int, int outchannels)
{
    Capture* capture = static_cast<Capture*>(state->plugindata);
    std::lock_guard<std::mutex> guard(capture->lock);
    capture->last.assign(in, in + size_t(length) * size_t(outchannels));
    capture->frames += length;
    std::copy(in, in + size_t(length) * size_t(outchannels), out);
    return AUDIOKIT_OK;
}

DSP* AddCapture(System& system, Capture& capture)
{
    DSP_DESCRIPTION description{};
    std::snprintf(description.name, sizeof(description.name), "Capture");
    description.read = &CaptureRead;
    description.userdata = &capture;
    DSP* dsp = nullptr;
    system.createDSP(&description, &dsp);
    ChannelGroup* master = nullptr;
    system.getMasterChannelGroup(&master);
    master->addDSP(dsp, nullptr);
    return dsp;
}

int gEnded = 0;
RESULT CountEnd(Channel*, int type, void*, void*)
{
    if (type == AUDIOKIT_CHANNEL_CALLBACKTYPE_END)
        ++gEnded;
    return AUDIOKIT_OK;
}
} // namespace

TEST(AudioKitSystem, PulledOutputAdvancesRateOverFrameRatePerUpdate)
{
    struct Case
    {
        int rate, fps;
        uint64_t afterThree;
    };
    for (const Case c : {Case{48000, 60, 2400}, Case{44100, 60, 2205}, Case{44100, 7, 18900}})
    {
        System* system = KitTest::PulledSystem(c.rate, c.fps);
        EXPECT_EQ(KitTest::Clock(*system), 0u);
        system->update();
        system->update();
        system->update();
        EXPECT_EQ(KitTest::Clock(*system), c.afterThree) << c.rate << "/" << c.fps;
        system->release();
    }
}

TEST(AudioKitSystem, MixesAtUnitGainWithBalancePan)
{
    System* system = KitTest::PulledSystem();
    Capture capture;
    AddCapture(*system, capture);
    const std::vector<uint8_t> bank = ConstantBank(16384, 48000, 48000);
    Sound* sound = nullptr;
    ASSERT_EQ(KitTest::SoundFromMemory(*system, bank, AUDIOKIT_LOOP_NORMAL | AUDIOKIT_2D | AUDIOKIT_CREATESAMPLE, &sound), AUDIOKIT_OK);
    Sound* first = nullptr;
    ASSERT_EQ(sound->getSubSound(0, &first), AUDIOKIT_OK);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(AUDIOKIT_CHANNEL_FREE, first, true, &channel), AUDIOKIT_OK);
    channel->setPaused(false);
    system->update();
    {
        std::lock_guard<std::mutex> guard(capture.lock);
        ASSERT_FALSE(capture.last.empty());
        EXPECT_FLOAT_EQ(capture.last[0], 0.5f);
        EXPECT_FLOAT_EQ(capture.last[1], 0.5f);
    }
    channel->setPan(-1.0f);
    channel->setVolume(0.5f);
    system->update();
    {
        std::lock_guard<std::mutex> guard(capture.lock);
        EXPECT_FLOAT_EQ(capture.last[0], 0.25f);
        EXPECT_FLOAT_EQ(capture.last[1], 0.0f);
    }
    // A group's volume reaches the channels below it.
    ChannelGroup* group = nullptr;
    system->createChannelGroup("half", &group);
    group->setVolume(0.5f);
    channel->setChannelGroup(group);
    channel->setPan(0.0f);
    system->update();
    {
        std::lock_guard<std::mutex> guard(capture.lock);
        EXPECT_FLOAT_EQ(capture.last[1], 0.125f);
    }
    sound->release();
    system->release();
}

TEST(AudioKitSystem, SubSoundIndexOutsideTheBankIsRefused)
{
    System* system = KitTest::PulledSystem();
    const std::vector<uint8_t> bank = ConstantBank(100, 256, 48000);
    Sound* sound = nullptr;
    ASSERT_EQ(KitTest::SoundFromMemory(*system, bank, AUDIOKIT_CREATESAMPLE, &sound), AUDIOKIT_OK);
    int count = 0;
    sound->getNumSubSounds(&count);
    EXPECT_EQ(count, 2);
    Sound* sub = reinterpret_cast<Sound*>(1);
    EXPECT_EQ(sound->getSubSound(-2, &sub), AUDIOKIT_ERR_INVALID_PARAM);
    EXPECT_EQ(sub, nullptr);
    EXPECT_EQ(sound->getSubSound(count, &sub), AUDIOKIT_ERR_INVALID_PARAM);
    EXPECT_EQ(sound->getSubSound(1, &sub), AUDIOKIT_OK);
    unsigned length = 0;
    sub->getLength(&length, AUDIOKIT_TIMEUNIT_PCM);
    EXPECT_EQ(length, 128u);
    sound->release();
    system->release();
}

TEST(AudioKitSystem, EndCallbacksRunInsideStopAndInTheUpdateAfterTheEnd)
{
    System* system = KitTest::PulledSystem();
    const std::vector<uint8_t> bank = ConstantBank(100, 1000, 48000);
    Sound* sound = nullptr;
    ASSERT_EQ(KitTest::SoundFromMemory(*system, bank, AUDIOKIT_LOOP_OFF | AUDIOKIT_CREATESAMPLE, &sound), AUDIOKIT_OK);
    gEnded = 0;
    Channel* stopped = nullptr;
    system->playSound(AUDIOKIT_CHANNEL_FREE, sound, false, &stopped);
    stopped->setCallback(&CountEnd);
    EXPECT_EQ(stopped->stop(), AUDIOKIT_OK);
    EXPECT_EQ(gEnded, 1);
    bool playing = true;
    EXPECT_EQ(stopped->isPlaying(&playing), AUDIOKIT_ERR_INVALID_HANDLE);

    Channel* running = nullptr;
    system->playSound(AUDIOKIT_CHANNEL_FREE, sound, false, &running);
    running->setCallback(&CountEnd);
    system->update(); // 800 of 1000 frames
    EXPECT_EQ(gEnded, 1);
    system->update();
    EXPECT_EQ(gEnded, 2);
    sound->release();
    system->release();
}

TEST(AudioKitSystem, OnlyTheRealVoiceCountIsHeard)
{
    System* system = KitTest::PulledSystem(48000, 60, 4, 8);
    const std::vector<uint8_t> bank = ConstantBank(100, 48000, 48000);
    Sound* sound = nullptr;
    ASSERT_EQ(KitTest::SoundFromMemory(*system, bank, AUDIOKIT_LOOP_NORMAL | AUDIOKIT_CREATESAMPLE, &sound), AUDIOKIT_OK);
    std::vector<Channel*> channels;
    for (int i = 0; i < 8; ++i)
    {
        Channel* channel = nullptr;
        ASSERT_EQ(system->playSound(AUDIOKIT_CHANNEL_FREE, sound, false, &channel), AUDIOKIT_OK);
        channel->setPriority(i < 4 ? 200 : 10);
        channels.push_back(channel);
    }
    Channel* none = nullptr;
    EXPECT_EQ(system->playSound(AUDIOKIT_CHANNEL_FREE, sound, false, &none), AUDIOKIT_ERR_CHANNEL_ALLOC);
    system->update();
    for (int i = 0; i < 8; ++i)
    {
        bool isVirtual = false;
        channels[size_t(i)]->isVirtual(&isVirtual);
        EXPECT_EQ(isVirtual, i < 4) << i;
        unsigned position = 0;
        channels[size_t(i)]->getPosition(&position, AUDIOKIT_TIMEUNIT_PCM);
        EXPECT_EQ(position, 800u) << "virtual voices go on too";
    }
    sound->release();
    system->release();
}

TEST(AudioKitSystem, StartDelayHoldsTheVoiceUntilItsClock)
{
    System* system = KitTest::PulledSystem();
    Capture capture;
    AddCapture(*system, capture);
    const std::vector<uint8_t> bank = ConstantBank(16384, 48000, 48000);
    Sound* sound = nullptr;
    KitTest::SoundFromMemory(*system, bank, AUDIOKIT_LOOP_NORMAL | AUDIOKIT_CREATESAMPLE, &sound);
    Channel* channel = nullptr;
    system->playSound(AUDIOKIT_CHANNEL_FREE, sound, false, &channel);
    channel->setDelay(AUDIOKIT_DELAYTYPE_DSPCLOCK_START, 0, 400);
    system->update();
    {
        std::lock_guard<std::mutex> guard(capture.lock);
        ASSERT_EQ(capture.last.size(), 1600u);
        EXPECT_EQ(capture.last[2 * 399], 0.0f);
        EXPECT_FLOAT_EQ(capture.last[2 * 400], 0.5f);
    }
    unsigned position = 0;
    channel->getPosition(&position, AUDIOKIT_TIMEUNIT_PCM);
    EXPECT_EQ(position, 400u);
    sound->release();
    system->release();
}

TEST(AudioKitSystem, NonBlockingSoundsOpenOnTheLoaderThread)
{
    System* system = KitTest::PulledSystem();
    const std::vector<uint8_t> bank = ConstantBank(100, 4096, 48000);
    Sound* sound = nullptr;
    ASSERT_EQ(KitTest::SoundFromMemory(*system, bank, AUDIOKIT_NONBLOCKING | AUDIOKIT_CREATESAMPLE, &sound), AUDIOKIT_OK);
    OPENSTATE state = AUDIOKIT_OPENSTATE_LOADING;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (state == AUDIOKIT_OPENSTATE_LOADING && std::chrono::steady_clock::now() < until)
    {
        sound->getOpenState(&state, nullptr, nullptr, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(state, AUDIOKIT_OPENSTATE_READY);
    Channel* channel = nullptr;
    EXPECT_EQ(system->playSound(AUDIOKIT_CHANNEL_FREE, sound, false, &channel), AUDIOKIT_OK);

    // A bad bank ends in the error state; a sound released while it may still load goes away cleanly.
    std::vector<uint8_t> bad = bank;
    bad[0] = 'X';
    Sound* failing = nullptr;
    ASSERT_EQ(KitTest::SoundFromMemory(*system, bad, AUDIOKIT_NONBLOCKING, &failing), AUDIOKIT_OK);
    state = AUDIOKIT_OPENSTATE_LOADING;
    while (state == AUDIOKIT_OPENSTATE_LOADING && std::chrono::steady_clock::now() < until)
        failing->getOpenState(&state, nullptr, nullptr, nullptr);
    EXPECT_EQ(state, AUDIOKIT_OPENSTATE_ERROR);
    for (int i = 0; i < 20; ++i)
    {
        Sound* released = nullptr;
        KitTest::SoundFromMemory(*system, bank, AUDIOKIT_NONBLOCKING | AUDIOKIT_CREATESAMPLE, &released);
        released->release();
    }
    failing->release();
    sound->release();
    system->release();
}

namespace
{
/// A file whose reads the loader makes slowly, so that a release lands while it is still reading.
struct SlowFile
{
    const std::vector<uint8_t>* bytes = nullptr;
    size_t position = 0;
    std::atomic<bool> reading{false};
    std::atomic<bool> closed{false};
};

RESULT SlowOpen(const char*, int, unsigned int* filesize, void** handle, void** userdata)
{
    auto* file = static_cast<SlowFile*>(*userdata);
    *filesize = unsigned(file->bytes->size());
    *handle = file;
    return AUDIOKIT_OK;
}

RESULT SlowClose(void* handle, void*)
{
    static_cast<SlowFile*>(handle)->closed = true;
    return AUDIOKIT_OK;
}

RESULT SlowRead(void* handle, void* buffer, unsigned int size, unsigned int* read, void*)
{
    auto* file = static_cast<SlowFile*>(handle);
    file->reading = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const size_t count = std::min<size_t>(size, file->bytes->size() - file->position);
    std::memcpy(buffer, file->bytes->data() + file->position, count);
    file->position += count;
    *read = unsigned(count);
    return AUDIOKIT_OK;
}

RESULT SlowSeek(void* handle, unsigned int position, void*)
{
    static_cast<SlowFile*>(handle)->position = position;
    return AUDIOKIT_OK;
}

} // namespace

// What a sound reads belongs to its caller, who may free it once the release returns: a release during the load
// waits until the loader is done with the file.
TEST(AudioKitSystem, ReleasingASoundWhileTheLoaderReadsItWaitsForTheRead)
{
    System* system = KitTest::PulledSystem();
    const std::vector<uint8_t> bank = ConstantBank(100, 4096, 48000);
    SlowFile file;
    file.bytes = &bank;
    CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.useropen = &SlowOpen;
    info.userclose = &SlowClose;
    info.userread = &SlowRead;
    info.userseek = &SlowSeek;
    info.userdata = &file;
    Sound* sound = nullptr;
    ASSERT_EQ(system->createSound("slow", AUDIOKIT_NONBLOCKING | AUDIOKIT_CREATESAMPLE, &info, &sound), AUDIOKIT_OK);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!file.reading && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    ASSERT_TRUE(file.reading);
    sound->release();
    EXPECT_TRUE(file.closed);
    system->release();
}

// The WAV output renders frame by frame: a sound asked for without blocking is ready when the call returns, so a
// run never depends on how soon the loader thread gets to it.
TEST(AudioKitSystem, NonBlockingSoundsOfAWavRunAreReadyAtOnce)
{
    System* system = nullptr;
    System_Create(&system);
    system->setOutput(AUDIOKIT_OUTPUTTYPE_WAVWRITER);
    system->setOutputPath((::testing::TempDir() + "/ready.wav").c_str());
    ASSERT_EQ(system->init(32, 0, nullptr), AUDIOKIT_OK);
    const std::vector<uint8_t> bank = ConstantBank(100, 4096, 48000);
    Sound* sound = nullptr;
    ASSERT_EQ(KitTest::SoundFromMemory(*system, bank, AUDIOKIT_NONBLOCKING | AUDIOKIT_CREATESAMPLE, &sound), AUDIOKIT_OK);
    OPENSTATE state = AUDIOKIT_OPENSTATE_LOADING;
    sound->getOpenState(&state, nullptr, nullptr, nullptr);
    EXPECT_EQ(state, AUDIOKIT_OPENSTATE_READY);
    sound->release();
    system->release();
}

TEST(AudioKitSystem, WavRunsAreByteIdentical)
{
    const std::vector<uint8_t> bank = ConstantBank(12000, 30000, 22050);
    auto run = [&](const std::string& path) {
        System* system = nullptr;
        System_Create(&system);
        system->setOutput(AUDIOKIT_OUTPUTTYPE_WAVWRITER);
        system->setOutputPath(path.c_str());
        system->setSoftwareFormat(48000, AUDIOKIT_SOUND_FORMAT_PCMFLOAT, 0, 8, 1);
        EXPECT_EQ(system->init(32, 0, nullptr), AUDIOKIT_OK);
        Sound* sound = nullptr;
        KitTest::SoundFromMemory(*system, bank, AUDIOKIT_LOOP_OFF | AUDIOKIT_CREATESAMPLE, &sound);
        Channel* channel = nullptr;
        system->playSound(AUDIOKIT_CHANNEL_FREE, sound, false, &channel);
        for (int i = 0; i < 10; ++i)
            system->update();
        sound->release();
        system->release();
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    const std::string dir = ::testing::TempDir();
    const std::vector<char> a = run(dir + "/a.wav");
    const std::vector<char> b = run(dir + "/b.wav");
    ASSERT_EQ(a.size(), 44u + 8000u * 4u);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::string(a.begin(), a.begin() + 4), "RIFF");
    // The 22050 Hz sample resampled to 48000: 30000 frames last 65306 output frames, beyond the 8000 written.
    int16_t first;
    std::memcpy(&first, &a[44], 2);
    EXPECT_EQ(first, int16_t(std::lrint(12000.0 / 32768.0 * 32767.0)));
}

// With counted frames only a counted frame writes, each rate × seconds ÷ frames samples (the remainder
// carried), whatever other updates run between frames or after the last one (a teardown's).
TEST(AudioKitSystem, CountedFramesAloneWriteAFramesShareEach)
{
    struct Case
    {
        int frames, seconds, counted;
        size_t written;
    };
    const Case cases[] = {
        {30, 1, 10, 10u * 1600u}, // 48000 / 30
        {60, 7, 3, 3u * 5600u},   // a tick of seven refreshes: 48000 * 7 / 60
        {7, 1, 7, 48000u},        // 6857.14… a frame: seven frames make one second exactly
        {60, 1, 0, 0u},           // updates without a counted frame write nothing
    };
    for (const Case& c : cases)
    {
        const std::string path = ::testing::TempDir() + "/counted.wav";
        System* system = nullptr;
        System_Create(&system);
        system->setOutput(AUDIOKIT_OUTPUTTYPE_WAVWRITER);
        system->setOutputPath(path.c_str());
        system->setSoftwareFormat(48000, AUDIOKIT_SOUND_FORMAT_PCMFLOAT, 0, 8, 1);
        ASSERT_EQ(system->init(32, 0, nullptr), AUDIOKIT_OK);
        ASSERT_EQ(system->setOutputFramesCounted(true), AUDIOKIT_OK);
        ASSERT_EQ(system->setOutputFrameRate(c.frames, c.seconds), AUDIOKIT_OK);
        for (int frame = 0; frame < c.counted; ++frame)
        {
            system->advanceOutputFrame();
            system->update();
            system->update(); // an update of the same frame, as a released mixer's
        }
        system->update();
        system->release();
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> wav{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(wav.size(), 44u + c.written * 4u) << c.frames << " per " << c.seconds << " s, " << c.counted << " frames";
        std::remove(path.c_str());
    }
    System* system = nullptr;
    System_Create(&system);
    EXPECT_EQ(system->setOutputFrameRate(0, 1), AUDIOKIT_ERR_INVALID_PARAM);
    EXPECT_EQ(system->setOutputFrameRate(30, 0), AUDIOKIT_ERR_INVALID_PARAM);
    system->release();
}

TEST(AudioKitSystem, MixerThreadRacesMainThreadVoiceChanges)
{
    System* system = nullptr;
    System_Create(&system);
    system->setOutput(AUDIOKIT_OUTPUTTYPE_NOSOUND);
    system->setDSPBufferSize(64, 4);
    ASSERT_EQ(system->init(64, 0, nullptr), AUDIOKIT_OK);
    const std::vector<uint8_t> bank = ConstantBank(1000, 2000, 44100);
    Sound* sound = nullptr;
    ASSERT_EQ(KitTest::SoundFromMemory(*system, bank, AUDIOKIT_LOOP_NORMAL | AUDIOKIT_CREATESAMPLE, &sound), AUDIOKIT_OK);
    ChannelGroup* group = nullptr;
    system->createChannelGroup("group", &group);
    std::vector<Channel*> channels;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    uint64_t clockBefore = KitTest::Clock(*system);
    int round = 0;
    while (std::chrono::steady_clock::now() < until)
    {
        Channel* channel = nullptr;
        if (system->playSound(AUDIOKIT_CHANNEL_FREE, sound, false, &channel) == AUDIOKIT_OK)
        {
            channel->setVolume(float(round % 7) / 7.0f);
            channel->setFrequency(22050.0f + float(round % 5) * 1000.0f);
            channel->setChannelGroup(group);
            channels.push_back(channel);
        }
        group->setVolume(float(round % 3) / 3.0f);
        if (channels.size() > 40)
        {
            channels.front()->stop();
            channels.erase(channels.begin());
        }
        system->update();
        ++round;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_GT(KitTest::Clock(*system), clockBefore);
    sound->release();
    system->release();
}

namespace
{
/// A group unit that adds a constant or scales, by its user data's two floats {add, scale}.
RESULT AddThenScaleRead(DSP_STATE* state, float* in, float* out, unsigned length, int, int outchannels)
{
    const float* factors = static_cast<const float*>(state->plugindata);
    for (size_t i = 0; i < size_t(length) * size_t(outchannels); ++i)
        out[i] = (in[i] + factors[0]) * factors[1];
    return AUDIOKIT_OK;
}

DSP* AddGroupUnit(System& system, ChannelGroup& group, float* factors)
{
    DSP_DESCRIPTION description{};
    description.read = &AddThenScaleRead;
    description.userdata = factors;
    DSP* dsp = nullptr;
    system.createDSP(&description, &dsp);
    group.addDSP(dsp, nullptr);
    return dsp;
}
} // namespace

TEST(AudioKitSystem, GroupUnitsRunOnTheirOwnMixDeepestGroupFirst)
{
    System* system = KitTest::PulledSystem();
    Capture capture;
    AddCapture(*system, capture);
    ChannelGroup *master = nullptr, *outer = nullptr, *inner = nullptr, *leaf = nullptr;
    system->getMasterChannelGroup(&master);
    system->createChannelGroup("outer", &outer);
    system->createChannelGroup("inner", &inner);
    system->createChannelGroup("leaf", &leaf);
    outer->addGroup(inner);
    inner->addGroup(leaf);
    // The inner unit adds 0.1, the outer one halves: their order shows in the result.
    float innerFactors[2] = {0.1f, 1.0f}, outerFactors[2] = {0.0f, 0.5f};
    DSP* innerUnit = AddGroupUnit(*system, *inner, innerFactors);
    DSP* outerUnit = AddGroupUnit(*system, *outer, outerFactors);

    const std::vector<uint8_t> bank = ConstantBank(16384, 48000, 48000);
    Sound* sound = nullptr;
    ASSERT_EQ(KitTest::SoundFromMemory(*system, bank, AUDIOKIT_LOOP_NORMAL | AUDIOKIT_2D | AUDIOKIT_CREATESAMPLE, &sound), AUDIOKIT_OK);
    Sound* first = nullptr;
    ASSERT_EQ(sound->getSubSound(0, &first), AUDIOKIT_OK);
    Channel *voice = nullptr, *other = nullptr;
    ASSERT_EQ(system->playSound(AUDIOKIT_CHANNEL_FREE, first, false, &voice), AUDIOKIT_OK);
    ASSERT_EQ(system->playSound(AUDIOKIT_CHANNEL_FREE, first, true, &other), AUDIOKIT_OK);

    struct Case
    {
        const char* what;
        ChannelGroup* group;
        bool innerBypass, outerBypass;
        ChannelGroup* otherGroup; // null: the second voice is paused
        float expected;
    };
    const Case cases[] = {
        {"inner, then outer", inner, false, false, nullptr, (0.5f + 0.1f) * 0.5f},
        {"a group without units below them", leaf, false, false, nullptr, (0.5f + 0.1f) * 0.5f},
        {"outer only: the inner unit has no mix to run on", outer, false, false, nullptr, 0.25f},
        {"inner bypassed", inner, true, false, nullptr, 0.25f},
        {"both bypassed", inner, true, true, nullptr, 0.5f},
        {"a voice on the master beside one on inner", inner, false, false, master, 0.5f + 0.3f},
        {"two voices summed before the outer unit", inner, false, false, outer, (0.6f + 0.5f) * 0.5f},
    };
    for (const Case& c : cases)
    {
        voice->setChannelGroup(c.group);
        innerUnit->setBypass(c.innerBypass);
        outerUnit->setBypass(c.outerBypass);
        other->setPaused(c.otherGroup == nullptr);
        if (c.otherGroup != nullptr)
            other->setChannelGroup(c.otherGroup);
        system->update();
        std::lock_guard<std::mutex> guard(capture.lock);
        ASSERT_FALSE(capture.last.empty());
        EXPECT_NEAR(capture.last[0], c.expected, 1e-5f) << c.what;
        EXPECT_NEAR(capture.last.back(), c.expected, 1e-5f) << c.what;
    }
    sound->release();
    system->release();
}

namespace
{
unsigned gLongestUnitBlock = 0;
RESULT NoteBlockLength(DSP_STATE*, float* in, float* out, unsigned length, int, int outchannels)
{
    gLongestUnitBlock = std::max(gLongestUnitBlock, length);
    std::copy(in, in + size_t(length) * size_t(outchannels), out);
    return AUDIOKIT_OK;
}
} // namespace

// An output that asks for more than one DSP buffer gets it in blocks of at most that length, so that no unit
// (nor the side-chain buffers sized by it) sees a longer block.
TEST(AudioKitSystem, LongPullsReachTheUnitsInBlocksOfTheDSPBufferLength)
{
    System* system = KitTest::PulledSystem();
    DSP_DESCRIPTION description{};
    std::snprintf(description.name, sizeof(description.name), "Lengths");
    description.read = &NoteBlockLength;
    DSP* dsp = nullptr;
    ASSERT_EQ(system->createDSP(&description, &dsp), AUDIOKIT_OK);
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    master->addDSP(dsp, nullptr);
    unsigned length = 0;
    int buffers = 0;
    system->getDSPBufferSize(&length, &buffers);
    const uint64_t before = KitTest::Clock(*system);
    gLongestUnitBlock = 0;
    std::vector<float> out(size_t(length) * 5 / 2 * 2);
    system->MixBlock(out.data(), length * 5 / 2);
    EXPECT_EQ(gLongestUnitBlock, length);
    EXPECT_EQ(KitTest::Clock(*system) - before, uint64_t(length * 5 / 2)) << "every frame mixed once";
    system->release();
}

namespace
{
/// A system on the null output, whose mixer thread plays `blockLength`-frame blocks at their own pace.
System* FreeRunningSystem(unsigned blockLength, int voices)
{
    System* system = nullptr;
    System_Create(&system);
    system->setOutput(AUDIOKIT_OUTPUTTYPE_NOSOUND);
    system->setDSPBufferSize(blockLength, 4);
    EXPECT_EQ(system->init(voices, 0, nullptr), AUDIOKIT_OK);
    return system;
}

/// A unit of the test's own over `data`.
DSP* MakeUnit(System& system, const char* name, DSP_READCALLBACK read, void* data, DSP_SETPARAMCALLBACK setter = nullptr)
{
    DSP_DESCRIPTION description{};
    std::snprintf(description.name, sizeof(description.name), "%s", name);
    description.read = read;
    description.setparameter = setter;
    description.userdata = data;
    DSP* unit = nullptr;
    EXPECT_EQ(system.createDSP(&description, &unit), AUDIOKIT_OK);
    return unit;
}

/// A master unit that counts the blocks it runs and notes whether one of them heard anything.
struct BlockCounter
{
    std::atomic<uint64_t> blocks{0};
    std::atomic<uint64_t> audible{0};
};

RESULT CountBlocks(DSP_STATE* state, float* in, float* out, unsigned length, int, int outchannels)
{
    auto* counter = static_cast<BlockCounter*>(state->plugindata);
    counter->blocks.fetch_add(1);
    const size_t samples = size_t(length) * size_t(outchannels);
    if (std::any_of(in, in + samples, [](float v) { return v != 0.0f; }))
        counter->audible.fetch_add(1);
    std::copy(in, in + samples, out);
    return AUDIOKIT_OK;
}
/// A looping constant voice played through a block-counting unit on the master group, heard in two blocks.
void PlayCountedLoop(System& system, BlockCounter& counter, Sound*& sound, Channel*& channel)
{
    DSP* unit = MakeUnit(system, "Counter", &CountBlocks, &counter);
    ASSERT_NE(unit, nullptr);
    ChannelGroup* master = nullptr;
    system.getMasterChannelGroup(&master);
    master->addDSP(unit, nullptr);
    const std::vector<uint8_t> bank = ConstantBank(1000, 4800, 48000);
    ASSERT_EQ(KitTest::SoundFromMemory(system, bank, AUDIOKIT_LOOP_NORMAL | AUDIOKIT_CREATESAMPLE, &sound), AUDIOKIT_OK);
    ASSERT_EQ(system.playSound(AUDIOKIT_CHANNEL_FREE, sound, false, &channel), AUDIOKIT_OK);
    const auto heard = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (counter.audible.load() < 2 && std::chrono::steady_clock::now() < heard)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(counter.audible.load(), 2u);
}
} // namespace

// The mixer takes the system's lock only to copy what a block plays, and only when it is free: while the main
// thread holds it (a long call), blocks go on at their pace from the copies they have, and the voice is heard.
TEST(AudioKitSystem, TheMixerPlaysOnWhileTheMainThreadHoldsTheLock)
{
    System* system = FreeRunningSystem(256, 8);
    BlockCounter counter;
    Sound* sound = nullptr;
    Channel* channel = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlayCountedLoop(*system, counter, sound, channel));

    uint64_t blocks = 0, audible = 0, kept = 0;
    {
        std::lock_guard<std::recursive_mutex> held(system->m_Lock);
        const uint64_t blocksBefore = counter.blocks.load(), audibleBefore = counter.audible.load();
        const uint64_t keptBefore = system->m_BlocksOnKeptCopies.load();
        // 200 ms hold 37 blocks of 256 frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        blocks = counter.blocks.load() - blocksBefore;
        audible = counter.audible.load() - audibleBefore;
        kept = system->m_BlocksOnKeptCopies.load() - keptBefore;
    }
    // The counts are read one after the other while a block may be under way: they may differ by that block.
    EXPECT_GE(blocks, 10u) << "the mixer waited for the main thread's lock";
    EXPECT_LE(std::abs(int64_t(audible) - int64_t(blocks)), 1) << "the kept copies did not play the voice";
    EXPECT_LE(std::abs(int64_t(kept) - int64_t(blocks)), 1);
    // Once the lock is free again the blocks take fresh copies.
    const uint64_t handedBefore = system->m_BlocksHandedOver.load();
    const auto fresh = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (system->m_BlocksHandedOver.load() == handedBefore && std::chrono::steady_clock::now() < fresh)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GT(system->m_BlocksHandedOver.load(), handedBefore);
    sound->release();
    system->release();
}

TEST(AudioKitSystem, AStoppedVoiceIsNotHeardAgainWhileTheMainThreadHoldsTheLock)
{
    System* system = FreeRunningSystem(256, 8);
    BlockCounter counter;
    Sound* sound = nullptr;
    Channel* channel = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlayCountedLoop(*system, counter, sound, channel));

    // Stopped with the lock held on: the blocks that cannot take it must not play the mixer's copy of the voice.
    uint64_t audible = 0;
    {
        std::lock_guard<std::recursive_mutex> held(system->m_Lock);
        ASSERT_EQ(channel->stop(), AUDIOKIT_OK);
        const uint64_t audibleBefore = counter.audible.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        audible = counter.audible.load() - audibleBefore;
    }
    EXPECT_LE(audible, 1u) << "the kept copies played the stopped voice";
    sound->release();
    system->release();
}

namespace
{
/// What a unit reads and its setter writes, freed by its owner as soon as the unit is released.
struct UnitData
{
    float gain = 1.0f;
    uint64_t blocks = 0;
};

RESULT ScaleByData(DSP_STATE* state, float* in, float* out, unsigned length, int, int outchannels)
{
    auto* data = static_cast<UnitData*>(state->plugindata);
    ++data->blocks;
    // A slow unit keeps each block in flight long enough for the main thread's frees to meet it.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    for (size_t i = 0; i < size_t(length) * size_t(outchannels); ++i)
        out[i] = in[i] * data->gain;
    return AUDIOKIT_OK;
}

RESULT SetDataGain(DSP_STATE* state, int, float value)
{
    static_cast<UnitData*>(state->plugindata)->gain = value;
    return AUDIOKIT_OK;
}
} // namespace

// The main thread makes and frees sounds, groups and units (freeing each unit's data right after releasing it),
// sets the units' parameters, and moves, loops and stops a streamed voice while the mixer plays them: nothing
// a block reads is freed under it, and a unit's read and its setter never run at once (the sanitizers judge).
TEST(AudioKitSystem, WhatTheMainThreadFreesOutlivesTheBlockThatReadsIt)
{
    System* system = FreeRunningSystem(64, 32);
    const std::vector<uint8_t> streamBank = SoundBankWriter::WriteBank(
        kBankCodecIMAADPCM, {SoundBankWriter::EncodeImaAdpcm(KitTest::Sine(24000, 1, 440.0, 48000.0, 0.4), 1, 48000)});
    Sound* stream = nullptr;
    ASSERT_EQ(KitTest::SoundFromMemory(*system, streamBank, AUDIOKIT_LOOP_NORMAL | AUDIOKIT_2D | AUDIOKIT_CREATESTREAM, &stream),
              AUDIOKIT_OK);
    Channel* streamed = nullptr;
    ASSERT_EQ(system->playSound(AUDIOKIT_CHANNEL_FREE, stream, false, &streamed), AUDIOKIT_OK);
    const uint64_t clockBefore = KitTest::Clock(*system);
    uint64_t unitsRun = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    for (int round = 0; std::chrono::steady_clock::now() < until; ++round)
    {
        const std::vector<uint8_t> bank = ConstantBank(int16_t(500 + round % 100), 4000 + size_t(round % 7) * 300, 48000);
        Sound* sound = nullptr;
        ASSERT_EQ(KitTest::SoundFromMemory(*system, bank, AUDIOKIT_LOOP_NORMAL | AUDIOKIT_CREATESAMPLE, &sound), AUDIOKIT_OK);
        ChannelGroup* group = nullptr;
        ASSERT_EQ(system->createChannelGroup("scratch", &group), AUDIOKIT_OK);
        auto* data = new UnitData();
        DSP* unit = MakeUnit(*system, "Scale", &ScaleByData, data, &SetDataGain);
        ASSERT_NE(unit, nullptr);
        group->addDSP(unit, nullptr);
        Channel* channel = nullptr;
        ASSERT_EQ(system->playSound(AUDIOKIT_CHANNEL_FREE, sound, false, &channel), AUDIOKIT_OK);
        channel->setChannelGroup(group);
        for (int k = 0; k < 4; ++k)
        {
            unit->setParameter(0, 0.5f + 0.1f * float(k));
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        if (round % 3 == 0)
            stream->setLoopPoints(unsigned(round % 50) * 100, AUDIOKIT_TIMEUNIT_PCM, 20000, AUDIOKIT_TIMEUNIT_PCM);
        if (round % 4 == 1)
            streamed->setPosition(unsigned(round % 20) * 1000, AUDIOKIT_TIMEUNIT_PCM);
        if (round % 10 == 9)
        {
            streamed->stop();
            ASSERT_EQ(system->playSound(AUDIOKIT_CHANNEL_FREE, stream, false, &streamed), AUDIOKIT_OK);
        }
        system->update();
        unit->release();
        unitsRun += data->blocks;
        delete data;
        if (round % 2 == 0)
            group->release();
        sound->release();
        if (round % 2 == 1)
            group->release();
    }
    EXPECT_GT(KitTest::Clock(*system), clockBefore);
    EXPECT_GT(unitsRun, 0u) << "no block ran the units";
    stream->release();
    system->release();
}
