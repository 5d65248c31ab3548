// Sounds, voices and clips over a running kit: a clip's bank read through the file system, sub-sound choice,
// sharing, loads without blocking with the settings given meanwhile, disposed sounds, on-demand loading, and
// what a live voice sends the kit.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

#include "Runtime/Audio/Core/Clip/AudioClip.h"
#include "Runtime/Audio/Core/Manager/AudioManager.h"
#include "Runtime/Audio/Core/Sound/SoundInstance.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Tools/SoundBankWriter/SoundBankWriter.h"

namespace
{

// Each test gets a running manager and a bank file of two sub-sounds whose lengths differ, so a
// sound's length tells which one was opened. Clips made through Clip() belong to the fixture: a
// test must not destroy them itself, as TearDown does.
class SoundTest : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        CreateFileSystem();
        std::vector<SoundBankWriter::EncodedSample> samples;
        // At 44100 Hz the 4410 frames last 0.1 s; the second sub-sound, with 2205 frames, lasts
        // 0.05 s.
        samples.push_back(SoundBankWriter::EncodePcm16(std::vector<int16_t>(4410, 1000), 1, 44100));
        samples.push_back(SoundBankWriter::EncodePcm16(std::vector<int16_t>(2205, -1000), 1, 44100));
        m_Bank = SoundBankWriter::WriteBank(2, samples);
        // A file of this test's own: the tests of the program may run side by side in one folder.
        m_BankFile = std::string("AudioSoundTests-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                     std::to_string(getpid()) + ".resource";
        // The bank sits behind some bytes of another asset, as in a resource file.
        std::FILE* file = std::fopen(m_BankFile.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        const std::vector<uint8_t> before(100, 0xAB);
        std::fwrite(before.data(), 1, before.size(), file);
        std::fwrite(m_Bank.data(), 1, m_Bank.size(), file);
        std::fclose(file);
        m_Manager = static_cast<AudioManager*>(Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->Reset();
        // The manager goes into its slot before it wakes, so a lookup through the slot during
        // AwakeAfterLoad finds it.
        SetManagerInSlot(kAudioManagerSlot, m_Manager);
        m_Manager->AwakeAfterLoad(0);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use
        // GetSoundManager() without checking it again.
        ASSERT_NE(m_Manager->GetSoundManager(), nullptr);
    }

    void TearDown() override
    {
        // Clips go before the manager, because their m_Sound handles refer to instances kept by
        // the manager's SoundManager.
        for (AudioClip* clip : m_Clips)
            DestroyObjectWithChecks(clip, true);
        DestroyObjectWithChecks(m_Manager, true);
        SetManagerInSlot(kAudioManagerSlot, nullptr);
        std::remove(m_BankFile.c_str());
        ObjectFixture::TearDown();
    }

    // The clip is returned before AwakeAfterLoad, so a test can still change its fields or leave
    // it asleep. The reference stays good when more clips are made, since m_Clips holds pointers
    // and not the clips themselves.
    AudioClip& Clip(int32_t subSound, bool preload = true, bool background = false)
    {
        auto* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clip->m_Frequency = 44100;
        clip->m_Channels = 1;
        clip->m_Length = 0.1f;
        clip->m_SubsoundIndex = subSound;
        clip->m_PreloadAudioData = preload;
        clip->m_LoadInBackground = background;
        clip->m_Resource.m_Source = m_BankFile.c_str();
        // The offset skips the 100 filler bytes SetUp wrote, and the size covers the bank alone.
        // Both must change with the layout of the file.
        clip->m_Resource.m_Offset = 100;
        clip->m_Resource.m_Size = m_Bank.size();
        m_Clips.push_back(clip);
        return *clip;
    }

    // Asks the kit for the length in sample frames and not the clip, whose m_Length is 0.1 for
    // either sub-sound. The clip must be loaded, as m_Sound is dereferenced unchecked.
    unsigned LengthOf(const AudioClip& clip)
    {
        unsigned length = 0;
        clip.m_Sound->m_Sound->getLength(&length, AudioKit::AUDIOKIT_TIMEUNIT_PCM);
        return length;
    }

    // Steps the manager and then its sounds, the order AudioModule::Update uses.
    void Frame()
    {
        m_Manager->Update();
        m_Manager->GetSoundManager()->Update();
    }

    std::vector<uint8_t> m_Bank;
    std::string m_BankFile;
    AudioManager* m_Manager = nullptr;
    std::vector<AudioClip*> m_Clips;
};
} // namespace

TEST_F(SoundTest, ClipsPlayTheirSubSoundAndABadIndexPlaysTheBank)
{
    struct Case
    {
        int32_t index;
        unsigned length;
    };
    // The bank holds indices 0 and 1, so -2 and 2 fall outside on either side. The bank itself
    // also reports 4410 frames, the same as sub-sound 0, so only the m_FSB check below tells those
    // cases apart.
    for (const Case c : {Case{1, 2205u}, Case{0, 4410u}, Case{-2, 4410u}, Case{2, 4410u}})
    {
        AudioClip& clip = Clip(c.index);
        clip.AwakeAfterLoad(0);
        ASSERT_EQ(clip.GetLoadState(), SoundHandle::kLoadStateLoaded) << c.index;
        EXPECT_EQ(LengthOf(clip), c.length) << c.index;
        // Outside the bank no sub-sound is chosen: the bank itself is the sound.
        EXPECT_EQ(clip.m_Sound->m_FSB == nullptr, c.index < 0 || c.index >= 2) << c.index;
        SoundChannel channel = clip.CreateChannel(false, 0);
        ASSERT_TRUE(channel.IsValid());
        // Starts at the opposite of the expected answer, so a query that leaves it untouched
        // cannot pass.
        bool playing = false;
        channel->isPlaying(playing);
        EXPECT_TRUE(playing);
    }
}

// Bit 0 of the fourth GetHandle argument decides sharing; resource, sub-sound and mode are equal
// in all four requests.
TEST_F(SoundTest, SharedRequestsGetOneInstance)
{
    AudioClip& clip = Clip(0);
    SoundManager& sounds = *m_Manager->GetSoundManager();
    const AudioKit::MODE mode = clip.GetMode();
    SoundHandle c = sounds.GetHandle(clip.m_Resource, 0, mode, 0, &clip, false);
    SoundHandle d = sounds.GetHandle(clip.m_Resource, 0, mode, 0, &clip, false);
    ASSERT_NE(c.Get(), nullptr);
    EXPECT_NE(c.Get(), d.Get()) << "a sound opened without bit 0 is not shared";
    SoundHandle a = sounds.GetHandle(clip.m_Resource, 0, mode, 1, &clip, false);
    SoundHandle b = sounds.GetHandle(clip.m_Resource, 0, mode, 1, &clip, false);
    // The first sharing request must not pick up an instance opened earlier without bit 0,
    // although c and d match it in everything else.
    EXPECT_NE(a.Get(), c.Get());
    EXPECT_NE(a.Get(), d.Get());
    EXPECT_EQ(a.Get(), b.Get());
}

TEST_F(SoundTest, AVoiceAskedForDuringTheLoadStartsWithItsSettingsAfterIt)
{
    AudioClip& clip = Clip(0, true, true);
    clip.AwakeAfterLoad(0);
    // No Frame has run since the wake-up, so the clip still reports loading and the voice made
    // next has no kit channel.
    EXPECT_EQ(clip.GetLoadState(), SoundHandle::kLoadStateLoading);
    SoundChannel channel = clip.CreateChannel(true, 0);
    ASSERT_TRUE(channel.IsValid());
    EXPECT_EQ(channel->GetKitChannel(), nullptr);
    // With no kit channel to receive them, these values have to be kept by the voice and sent once
    // the channel exists.
    channel->set3DPanLevel(0.25f);
    channel->set3DMinMaxDistance(2.0f, 9.0f);
    channel->m_SourceVolume = 0.5f;
    // The voice was asked for paused; clearing the flag during the load must make it start
    // unpaused.
    channel->m_Paused = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Frame moves the load and the waiting voice forward, and the sleep leaves time to other
    // threads. The loop also ends when the voice dies or 10 s pass, and the assertions after it
    // tell these outcomes apart.
    while (channel.IsValid() && channel->GetKitChannel() == nullptr && std::chrono::steady_clock::now() < until)
    {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(channel.IsValid());
    AudioKit::Channel* kit = channel->GetKitChannel();
    ASSERT_NE(kit, nullptr);
    float level = 0, minimum = 0, maximum = 0, volume = 0;
    bool paused = true;
    kit->get3DPanLevel(&level);
    kit->get3DMinMaxDistance(&minimum, &maximum);
    kit->getVolume(&volume);
    kit->getPaused(&paused);
    EXPECT_FLOAT_EQ(level, 0.25f);
    EXPECT_FLOAT_EQ(minimum, 2.0f);
    EXPECT_FLOAT_EQ(maximum, 9.0f);
    EXPECT_FLOAT_EQ(volume, 0.5f);
    EXPECT_FALSE(paused);
}

TEST_F(SoundTest, ALiveVoiceSendsClampedValues)
{
    AudioClip& clip = Clip(0);
    clip.AwakeAfterLoad(0);
    SoundChannel channel = clip.CreateChannel(true, 0);
    ASSERT_NE(channel->GetKitChannel(), nullptr);
    AudioKit::Channel* kit = channel->GetKitChannel();
    // A pan level above 1 is cut to 1. A maximum distance below the minimum is raised to it, so
    // (3, 2) arrives as (3, 3).
    channel->set3DPanLevel(1.5f);
    channel->set3DMinMaxDistance(3.0f, 2.0f);
    float level = 0, minimum = 0, maximum = 0, volume = 0;
    kit->get3DPanLevel(&level);
    kit->get3DMinMaxDistance(&minimum, &maximum);
    EXPECT_FLOAT_EQ(level, 1.0f);
    EXPECT_FLOAT_EQ(minimum, 3.0f);
    EXPECT_FLOAT_EQ(maximum, 3.0f);
    // A negative minimum becomes 0, while the maximum of 5 is already above it and passes
    // unchanged.
    channel->set3DMinMaxDistance(-1.0f, 5.0f);
    kit->get3DMinMaxDistance(&minimum, &maximum);
    EXPECT_FLOAT_EQ(minimum, 0.0f);
    EXPECT_FLOAT_EQ(maximum, 5.0f);
    // A one-shot at source volume 0.5 and scale 0.8.
    channel->m_OneShot = true;
    channel->m_SourceVolume = 0.5f;
    channel->m_OneShotVolumeScale = 0.8f;
    // The fields were written directly, so the kit gets the new volume through this call: 0.5 *
    // 0.8 = 0.4.
    channel->UpdateVolume();
    kit->getVolume(&volume);
    EXPECT_FLOAT_EQ(volume, 0.4f);
    // Stopping a live voice deletes it at once.
    channel->Stop();
    EXPECT_FALSE(channel.IsValid());
}

TEST_F(SoundTest, ADisposedSoundIsNotPlayed)
{
    AudioClip& clip = Clip(0);
    clip.AwakeAfterLoad(0);
    SoundHandle handle = clip.m_Sound;
    handle->Dispose();
    EXPECT_EQ(handle.Get(), nullptr) << "handles see no instance once it is disposed";
    // The disposed instance waits in m_Dispose for the next update. It is fetched from there
    // because the handle no longer gives it out.
    SoundHandle::Instance* instance = m_Manager->GetSoundManager()->m_Dispose.First();
    ASSERT_NE(instance, nullptr);
    SoundHandle again(nullptr);
    EXPECT_FALSE(instance->CreateChannel(again, false).IsValid());
    EXPECT_EQ(ObjectTests::CountCaptured("Error: Trying to play disposed sound!\n"), 1);
    // One frame must empty the list, so `instance` is not to be used from here on.
    Frame();
    EXPECT_TRUE(m_Manager->GetSoundManager()->m_Dispose.Empty());
}

TEST_F(SoundTest, OnDemandLoadingAndUnloading)
{
    AudioClip& onDemand = Clip(0, false);
    onDemand.AwakeAfterLoad(0);
    EXPECT_EQ(onDemand.GetLoadState(), SoundHandle::kLoadStateNone);
    // The first call does the load and answers true; a repeated one finds it already asked for and
    // answers false. Unloading below follows the same pattern.
    EXPECT_TRUE(onDemand.LoadAudioData());
    EXPECT_FALSE(onDemand.LoadAudioData());
    EXPECT_EQ(onDemand.GetLoadState(), SoundHandle::kLoadStateLoaded);
    EXPECT_TRUE(onDemand.UnloadAudioData());
    EXPECT_FALSE(onDemand.UnloadAudioData()) << "not loaded on demand any more";

    // This clip never wakes: the refusal comes from its preload setting, not from its load state.
    AudioClip& preloaded = Clip(0);
    EXPECT_FALSE(preloaded.UnloadAudioData());
    EXPECT_EQ(ObjectTests::CountCaptured("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData()."), 1);
}

TEST_F(SoundTest, ClipModesFollowTheLoadTypeTable)
{
    struct Case
    {
        int32_t format, channels;
        float length;
        int32_t loadType;
        bool background, tracker;
        AudioKit::MODE mode;
    };
    // Several rows differ in one input only. Going from 2 to 6 channels (second and fourth rows)
    // turns 0x252 into 0xD2, as does going from 0.3 s to 0.5 s with load type 2. The tracker row
    // is the first row with 0x4000 added.
    const Case cases[] = {
        {0, 2, 3.0f, 0, false, false, 0x152}, {1, 2, 3.0f, 1, false, false, 0x252}, {1, 2, 0.3f, 2, false, false, 0x252},
        {1, 6, 3.0f, 1, false, false, 0xD2},  {4, 1, 3.0f, 2, true, false, 0x100B2}, {0, 2, 3.0f, 0, false, true, 0x4152},
        {1, 2, 0.5f, 2, false, false, 0xD2},  {0, 6, 3.0f, 1, false, false, 0x252},
    };
    for (const Case& c : cases)
    {
        // The clip is not woken, as GetMode works from the fields alone and no sound has to be
        // opened.
        AudioClip& clip = Clip(0);
        clip.m_CompressionFormat = c.format;
        clip.m_Channels = c.channels;
        clip.m_Length = c.length;
        clip.m_LoadType = c.loadType;
        clip.m_LoadInBackground = c.background;
        clip.m_IsTrackerFormat = c.tracker;
        EXPECT_EQ(clip.GetMode(), c.mode) << c.format << " " << c.channels << " " << c.length << " " << c.loadType;
    }
}

TEST_F(SoundTest, SoundCallsOffTheMainThreadAbort)
{
    // This style starts the test program anew for the child instead of going on from a fork, which
    // matters with kit threads already running. The child runs SetUp again, and the process ID in
    // the file name keeps its bank apart from the parent's.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::thread worker([] { GetSoundManager(); });
            worker.join();
        },
        "");
}
