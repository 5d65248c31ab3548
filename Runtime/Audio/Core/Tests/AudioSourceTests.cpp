// The audio source over a running kit: playing, resuming, one-shots and stopping, the manager's start list
// and scheduled starts, the settings' clamps and pitch checks, the stored form and its older versions, and the
// distance attenuation and spatial settings of a voice; the listener's attributes and which listener counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Audio/Core/Listener/AudioListener.h"
#include "Runtime/Audio/Core/Manager/AudioManager.h"
#include "Runtime/Audio/Core/Source/AudioSource.h"
#include "Runtime/Audio/Core/Tests/ConstantClip.h"
#include "Runtime/Audio/Core/Tests/MixCapture.h"
#include "Runtime/Audio/Core/Sound/SoundInstance.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialize/Transfer/AnimationCurveTransfer.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/Transfer.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "Tools/SoundBankWriter/SoundBankWriter.h"

namespace
{
// The log hook is a plain function with no context of its own, so the lines it sees land in this
// static list. The list outlives a test, which is why it has to be emptied before lines are
// counted.
std::vector<std::string>& SourceLog()
{
    static std::vector<std::string> lines;
    return lines;
}

// Installed by SetUp as the log's preprocess hook. Lines containing this text are dropped so that
// they can't disturb the tests that compare the size of the whole log.
void RecordSourceLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    if (std::strstr(message, "Using memoryadresses") == nullptr)
        SourceLog().emplace_back(message);
}

// Counts lines that contain the text, at most once for each line, so a test may pass just the part
// of a message it cares about.
int CountLogged(const std::string& text)
{
    int count = 0;
    for (const std::string& line : SourceLog())
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

/// The fields of an older stored source that the tests vary.
struct StoredOldSource
{
    static const char* GetTypeString() { return "AudioSource"; }
    int32_t version = 2;
    float maxDistance = 100.0f;
    AnimationCurve rolloff;
    float minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 1.0f;
    float volume = 1.0f;

    // Both the binary writer and the type tree builder run through this one function in ReadOld,
    // so the bytes and their described layout agree as long as `version` stays the same between
    // the two passes.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(volume, "m_Volume");
        // A version 1 source has three rolloff numbers and neither a max distance nor a curve; the
        // other versions take the path below with a max distance and a curve.
        if (version == 1)
        {
            transfer.Transfer(minVolume, "m_MinVolume");
            transfer.Transfer(maxVolume, "m_MaxVolume");
            transfer.Transfer(rolloffFactor, "m_RolloffFactor");
            return;
        }
        transfer.Transfer(maxDistance, "MaxDistance");
        AnimationCurveTransfer curve{rolloff};
        transfer.Transfer(curve, "rolloffCustomCurve");
    }
};

// Fixture with a real manager and kit, a one-second clip backed by a bank file on disk, and one
// game object to carry the sources. The tests drive time by calling Frame and then look both at
// the source and at the kit's own channel.
class AudioSourceTest : public GameObjectTests::GameObjectFixture
{
protected:
    void SetUp() override
    {
        GameObjectFixture::SetUp();
        CreateFileSystem();
        std::vector<SoundBankWriter::EncodedSample> samples;
        // 44100 samples at 44100 Hz in one channel make exactly one second, which the clip's
        // frequency, channel count and length below repeat by hand. Change them together.
        samples.push_back(SoundBankWriter::EncodePcm16(std::vector<int16_t>(44100, 1000), 1, 44100));
        m_Bank = SoundBankWriter::WriteBank(2, samples);
        // The test name and the process id keep tests running at the same time in separate
        // processes from writing over each other's bank.
        m_BankFile = std::string("AudioSourceTests-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                     "-" + std::to_string(getpid()) + ".resource";
        std::FILE* file = std::fopen(m_BankFile.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(m_Bank.data(), 1, m_Bank.size(), file);
        std::fclose(file);
        m_Manager = static_cast<AudioManager*>(Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->Reset();
        // The manager goes into its slot before it awakes, and the clip is made only once the kit
        // system is known to exist.
        SetManagerInSlot(kAudioManagerSlot, m_Manager);
        m_Manager->AwakeAfterLoad(0);
        ASSERT_NE(m_Manager->GetKitSystem(), nullptr);

        m_Clip = static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Clip->m_Frequency = 44100;
        m_Clip->m_Channels = 1;
        m_Clip->m_Length = 1.0f;
        m_Clip->m_Resource.m_Source = m_BankFile.c_str();
        // The bank fills the whole file, so the clip's data starts at 0 and runs for the bank's
        // full size.
        m_Clip->m_Resource.m_Offset = 0;
        m_Clip->m_Resource.m_Size = m_Bank.size();
        m_Clip->AwakeAfterLoad(0);
        // The clip must already be loaded when AwakeAfterLoad returns; the tests play it without
        // waiting for a load.
        ASSERT_EQ(m_Clip->GetLoadState(), SoundHandle::kLoadStateLoaded);

        m_Object = GameObjectTests::CreateGameObject("Speaker");
        m_Transform = GameObjectTests::AddTransform(m_Object);
        // Cleared after the objects are set up and just before the hook goes in, so a test starts
        // with an empty log.
        SourceLog().clear();
        SetLogPreprocessHook(&RecordSourceLog);
    }

    // Takes things down in the order of their use: the hook first, so teardown messages are not
    // recorded, then the speaker with its sources, the clip they play, and the manager last. The
    // bank file is removed once the clip is gone.
    void TearDown() override
    {
        SetLogPreprocessHook(nullptr);
        DestroyObjectWithChecks(m_Object, true);
        DestroyObjectWithChecks(m_Clip, true);
        DestroyObjectWithChecks(m_Manager, true);
        SetManagerInSlot(kAudioManagerSlot, nullptr);
        std::remove(m_BankFile.c_str());
        GameObjectFixture::TearDown();
    }

    /// A source on the speaker, reset, with the clip and not playing on awake.
    AudioSource& Source(bool withClip = true)
    {
        auto* source = static_cast<AudioSource*>(Object::Produce(AudioSource::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        source->Reset();
        // Turned off before the component is added, so that joining the game object can't start a
        // voice the test didn't ask for.
        source->SetPlayOnAwake(false);
        if (withClip)
            source->SetClip(m_Clip);
        // Each call adds another source to the same speaker, so a test may hold several at once.
        // None is removed before TearDown destroys the speaker.
        m_Object->AddComponentInternal(source);
        return *source;
    }

    // One manager update stands for one frame. Voices that Play has queued are started here, so a
    // test calls this between playing and checking a running voice.
    void Frame() { m_Manager->Update(); }

    // Asks the kit for the volume it really uses. The start value of -1 is no volume a test
    // expects, so a query that writes nothing makes the comparison fail. The channel must be
    // valid.
    static float KitVolume(const SoundChannel& channel)
    {
        float volume = -1.0f;
        channel->GetKitChannel()->getVolume(&volume);
        return volume;
    }

    // Reads the pause state from the kit's channel and not from the instance's own `m_Paused`, so
    // it shows whether the voice is really held. The channel must be valid.
    static bool KitPaused(const SoundChannel& channel)
    {
        bool paused = false;
        channel->GetKitChannel()->getPaused(&paused);
        return paused;
    }

    /// Reads `stored` into a fresh source with the tolerant reader, against the stored data's own layout.
    AudioSource& ReadOld(StoredOldSource& stored)
    {
        // The round trip goes through memory: the stored struct is written to blocks, a type tree
        // is built from the same struct, and the tolerant reader then matches that layout against
        // the fields of today's source. This is how the upgrade of older data gets exercised
        // without stored files.
        AudioSource& source = Source(false);
        BlockMemoryCacheWriter sink(kMemTempAlloc);
        StreamBinaryWriter writer(0, kMemTempAlloc);
        writer.InitWrite(sink);
        writer.Transfer(stored, "Base");
        // Writing is finished before the size is taken, since that size bounds both the block
        // reader and the tolerant reader.
        EXPECT_TRUE(writer.FinishWriting());
        const uint64_t size = sink.GetSize();
        MemoryCacherReadBlocks blocks(sink.GetBlocks(), int32_t(size), BlockMemoryCacheWriter::kBlockSize);
        TypeTree tree;
        TypeTreeBuilder builder(tree, 0);
        // The tree is built from the same object that was written, so its version and fields are
        // those of the bytes in the sink.
        builder.Transfer(stored, "Base");
        TolerantBinaryReader reader(0, kMemTempAlloc);
        reader.Init(tree.Root(), 0, size, 0, kMemTempAlloc);
        reader.GetCachedReader().InitRead(blocks, 0, size);
        source.TransferTolerantRead(reader);
        reader.End();
        return source;
    }

    std::vector<uint8_t> m_Bank;
    std::string m_BankFile;
    // SetUp creates these four objects and TearDown destroys them; tests only borrow them.
    AudioManager* m_Manager = nullptr;
    AudioClip* m_Clip = nullptr;
    Quarn::GameObject* m_Object = nullptr;
    Quarn::Transform* m_Transform = nullptr;
};
} // namespace

TEST_F(AudioSourceTest, PlayWaitsForTheNextUpdateThenPlaysAndStopEndsIt)
{
    AudioSource& source = Source();
    source.Play(0.0);
    // The channel exists as soon as Play returns, before any update; only its start is put off.
    ASSERT_TRUE(source.GetMainChannel().IsValid());
    // Until the update the source is in the scheduled list; the update moves it to the active list
    // and unpauses the voice.
    EXPECT_TRUE(m_Manager->GetScheduledSources().Contains(source));
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(KitPaused(source.GetMainChannel())) << "a voice waits paused until the manager starts it";
    Frame();
    EXPECT_FALSE(m_Manager->GetScheduledSources().Contains(source));
    EXPECT_TRUE(m_Manager->GetSources().Contains(source));
    EXPECT_FALSE(KitPaused(source.GetMainChannel()));
    // The voice runs through the source's dry group, below the wet group, below a manager group.
    AudioKit::ChannelGroup* group = nullptr;
    source.GetMainChannel()->GetKitChannel()->getChannelGroup(&group);
    EXPECT_EQ(group, source.GetDryGroup());
    AudioKit::ChannelGroup* parent = nullptr;
    source.GetDryGroup()->getParentGroup(&parent);
    EXPECT_EQ(parent, source.GetWetGroup());
    source.GetWetGroup()->getParentGroup(&parent);
    EXPECT_EQ(parent, m_Manager->GetChannelGroup_FX_UseVolume());

    // Stopping takes effect at once, with no further update: the handle goes invalid and the
    // source leaves the active list.
    source.Stop(true);
    EXPECT_FALSE(source.GetMainChannel().IsValid());
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FALSE(m_Manager->GetSources().Contains(source));
}

TEST_F(AudioSourceTest, PlayOnAPausedVoiceResumesItAndOnAPlayingOneRestartsIt)
{
    AudioSource& source = Source();
    source.Play(0.0);
    Frame();
    SoundChannelInstance* first = source.GetMainChannel().Get();
    // Only the instance's flag is set, and the kit's channel runs on. It is this flag that makes
    // the next Play resume the voice instead of starting a new one.
    first->m_Paused = true;
    source.Play(0.0);
    EXPECT_EQ(source.GetMainChannel().Get(), first) << "resumed, not restarted";
    EXPECT_FALSE(KitPaused(source.GetMainChannel()));
    // A resumed voice doesn't go through the manager's scheduled list, so no update is needed to
    // hear it.
    EXPECT_FALSE(m_Manager->GetScheduledSources().Contains(source));

    // A copy of the handle, because the source's own handle moves on to the new voice; the copy
    // shows that the old one has ended.
    const SoundChannel before = source.GetMainChannel();
    source.Play(0.0);
    EXPECT_FALSE(before.IsValid()) << "the playing voice was stopped";
    EXPECT_TRUE(source.GetMainChannel().IsValid());
    EXPECT_TRUE(m_Manager->GetScheduledSources().Contains(source));
}

TEST_F(AudioSourceTest, OneShotsPlayScaledAndOutliveStopOfTheMainVoice)
{
    AudioSource& source = Source();
    source.SetVolume(0.5f);
    // Looping keeps the one-second main voice from running out by itself, so only Stop can end it
    // here.
    source.SetLoop(true);
    source.Play(0.0);
    source.PlayOneShot(*m_Clip, 0.8f);
    Frame();
    ASSERT_EQ(source.GetOneShotCount(), 1u);
    // The main voice keeps the source's 0.5; the one-shot's scale of 0.8 does not leak into it.
    EXPECT_NEAR(KitVolume(source.GetMainChannel()), 0.5f, 1e-6f);

    // With false only the main voice ends, while true ends the one-shots as well. The source
    // counts as playing and stays in the active list as long as either kind is left.
    source.Stop(false);
    EXPECT_FALSE(source.GetMainChannel().IsValid());
    ASSERT_EQ(source.GetOneShotCount(), 1u);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(m_Manager->GetSources().Contains(source)) << "a source with a one-shot stays active";
    source.Stop(true);
    EXPECT_EQ(source.GetOneShotCount(), 0u);
    EXPECT_FALSE(m_Manager->GetSources().Contains(source));
}

TEST_F(AudioSourceTest, PlayingWhatCannotPlayIsRefusedWithItsWarning)
{
    AudioSource& silent = Source(false);
    SourceLog().clear();
    silent.Play(0.0);
    EXPECT_EQ(CountLogged("Only custom filters can be played. Please add a custom filter or an audioclip to "
                                         "the audiosource (Speaker)."),
              1);
    EXPECT_FALSE(silent.GetMainChannel().IsValid());

    AudioSource& disabled = Source();
    disabled.SetEnabled(false);
    disabled.Play(0.0);
    disabled.PlayOneShot(*m_Clip, 1.0f);
    // Play and PlayOneShot each refuse a disabled source with their own line, hence two.
    EXPECT_EQ(CountLogged("Can not play a disabled audio source"), 2);
    EXPECT_FALSE(disabled.GetMainChannel().IsValid());
    EXPECT_EQ(disabled.GetOneShotCount(), 0u);
}

TEST_F(AudioSourceTest, ScheduledStartsBecomeDSPClockDelays)
{
    AudioSource& source = Source();
    // A negative delay counts in seconds from now, so -0.5 asks for a start half a second ahead.
    source.Play(-0.5);
    // The clock is read before the update that works out the start and again after it, which
    // brackets the result without knowing the exact tick. At 48000 Hz the start lies between `now`
    // + 24000 and the later reading + 24000.
    const uint64_t now = m_Manager->GetDSPClock();
    int rate = 0;
    m_Manager->GetKitSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    Frame();
    EXPECT_TRUE(source.HasStartDelay());
    uint32_t hi = 0, lo = 0;
    source.GetMainChannel()->getDelay(AudioKit::AUDIOKIT_DELAYTYPE_DSPCLOCK_START, hi, lo);
    // The kit hands out its 64-bit clock value as two 32-bit halves, which are joined here.
    const uint64_t start = (uint64_t(hi) << 32) | lo;
    EXPECT_GE(start, now + uint64_t(rate / 2));
    EXPECT_LE(start, m_Manager->GetDSPClock() + uint64_t(rate / 2));

    // A pause of the player moves the waiting start by the paused ticks.
    source.ShiftDelaysByPause(1000);
    source.GetMainChannel()->getDelay(AudioKit::AUDIOKIT_DELAYTYPE_DSPCLOCK_START, hi, lo);
    EXPECT_EQ((uint64_t(hi) << 32) | lo, start + 1000);
}

TEST_F(AudioSourceTest, SettingsClampAndBadPitchesAreRefused)
{
    AudioSource& source = Source();
    // A negative minimum is raised to 0.
    source.SetMinDistance(-1.0f);
    EXPECT_EQ(source.GetMinDistance(), 0.0f);
    source.SetMinDistance(5.0f);
    // The maximum can't go below the minimum: 2 becomes 5. The setter allows the two to be equal,
    // while CheckConsistency afterwards pushes the maximum slightly above the minimum.
    source.SetMaxDistance(2.0f);
    EXPECT_EQ(source.GetMaxDistance(), 5.0f);
    source.CheckConsistency();
    EXPECT_GE(source.GetMaxDistance(), 5.0f + 1e-6f);
    source.SetPriority(300);
    EXPECT_EQ(source.GetPriority(), 256);
    source.SetVolume(1.5f);
    EXPECT_EQ(source.GetVolume(), 1.0f);

    source.SetPitch(1.5f);
    SourceLog().clear();
    // A refused pitch leaves the earlier 1.5 in place, and NaN and infinity each get their own
    // message.
    source.SetPitch(std::numeric_limits<float>::quiet_NaN());
    source.SetPitch(std::numeric_limits<float>::infinity());
    EXPECT_EQ(source.GetPitch(), 1.5f);
    EXPECT_EQ(CountLogged("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"), 1);
    EXPECT_EQ(CountLogged("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"), 1);
    // Whether a negative pitch is taken depends on the clip. With these two settings -1 is refused
    // and 1.5 stays; changing the load type to 0 alone is enough to let it through.
    m_Clip->m_CompressionFormat = 2;
    m_Clip->m_LoadType = 1;
    source.SetPitch(-1.0f);
    EXPECT_EQ(source.GetPitch(), 1.5f);
    m_Clip->m_LoadType = 0;
    source.SetPitch(-1.0f);
    EXPECT_EQ(source.GetPitch(), -1.0f);
}

TEST_F(AudioSourceTest, ANegativePitchPlaysTheClipBackwardsToItsStart)
{
    // A ramp rising by 7 every frame: played backwards the mix falls from its last value to its first.
    std::vector<int16_t> ramp(2000);
    // The values run from 100 to 100 + 7 * 1999 = 14093, which fits 16 bits and never touches
    // zero. A zero in the mix can therefore only be silence around the clip.
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = int16_t(100 + 7 * i);
    const std::string rampFile = m_BankFile + ".ramp";
    AudioClip* clip = MakeClipOfSamples(ramp, rampFile);
    ASSERT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateLoaded);
    AudioSource& source = Source(false);
    source.SetClip(clip);
    source.SetPitch(-1.0f);
    ASSERT_EQ(source.GetPitch(), -1.0f);
    // Capturing begins before the play, so the first audible frame can't be missed.
    MixCapture capture(*m_Manager);
    capture.Restart();
    source.Play(0.0);
    Frame();
    int rate = 0;
    m_Manager->GetKitSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The clip's length in output frames. At an output rate of 48000 the 2000 samples become 2000
    // * 48000 / 44100, cut to 2176 frames.
    const size_t heard = size_t(double(ramp.size()) * double(rate) / 44100.0);
    // The extra 4096 frames leave room for silence before the voice starts and after it ends.
    ASSERT_TRUE(capture.WaitForFrames(heard + 4096));
    const std::vector<float> mix = capture.Samples();
    size_t first = 0;
    // The mix holds two samples per frame, so index 2 * n is the first channel of frame n. The two
    // loops find the first sounding frame and the first silent one after it.
    while (first < mix.size() / 2 && mix[2 * first] == 0.0f)
        ++first;
    size_t end = first;
    while (end < mix.size() / 2 && mix[2 * end] != 0.0f)
        ++end;
    // The ramp changes by 7 for each sample, so a tolerance of 8 allows about one sample of
    // resampling error at either end.
    EXPECT_NEAR(mix[2 * first] * 32768.0f, float(ramp.back()), 8.0f) << "starts at the clip's end";
    EXPECT_NEAR(mix[2 * (end - 1)] * 32768.0f, float(ramp.front()), 8.0f) << "ends at its start";
    EXPECT_NEAR(double(end - first), double(heard), 2.0);
    // Resampling makes the steps smaller but not flat: at 48000 Hz each frame falls by about 6.4.
    // A repeated or skipped-back frame would break the strict fall.
    for (size_t i = first + 1; i < end; ++i)
        ASSERT_LT(mix[2 * i], mix[2 * (i - 1)]) << "falls at every frame " << i;
    for (size_t i = end; i < mix.size() / 2; ++i)
        ASSERT_EQ(mix[2 * i], 0.0f) << "silent after the start, frame " << i;
    // This clip belongs to the test and not to the fixture, so the voice is stopped before the
    // clip and its file are removed.
    source.Stop(true);
    DestroyObjectWithChecks(clip, true);
    std::remove(rampFile.c_str());
}

TEST_F(AudioSourceTest, StoredFloatsThatAreNotFiniteTakeTheirDefaultsAndScriptedOnesAreIgnored)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    StoredOldSource stored;
    stored.volume = nan;
    stored.maxDistance = std::numeric_limits<float>::infinity();
    stored.rolloff.AddKey(Keyframe(0.0f, 1.0f));
    stored.rolloff.AddKey(Keyframe(0.5f, nan));
    AudioSource& source = ReadOld(stored);
    // Emptied after the read, so only the lines from CheckConsistency count: one for each of the
    // three bad values.
    SourceLog().clear();
    source.CheckConsistency();
    EXPECT_EQ(source.GetVolume(), 1.0f);
    EXPECT_EQ(source.GetMaxDistance(), 500.0f);
    EXPECT_EQ(CountLogged("AudioSource m_Volume was NaN: it takes its default 1."), 1);
    EXPECT_EQ(CountLogged("AudioSource MaxDistance was infinite: it takes its default 500."), 1);
    EXPECT_EQ(CountLogged("AudioSource rolloffCustomCurve had a key that is not a finite number"), 1);
    EXPECT_EQ(SourceLog().size(), 3u);
    // Mode 2 attenuates by the custom curve. One bad key replaces the whole curve: at 250 of the
    // default maximum 500 the time is 0.5, and the default line gives 0.5.
    source.SetRolloffMode(2);
    EXPECT_FLOAT_EQ(source.EvaluateRolloff(250.0f), 0.5f) << "the default curve, a line from 1 to 0";

    source.SetVolume(0.25f);
    source.SetMinDistance(2.0f);
    SourceLog().clear();
    // Five bad values go through five setters. Each keeps the value it had and logs one line,
    // unlike stored values, which fall back to their defaults.
    source.SetVolume(nan);
    source.SetMinDistance(nan);
    source.SetMaxDistance(-std::numeric_limits<float>::infinity());
    source.SetDopplerLevel(nan);
    source.SetPan2D(nan);
    EXPECT_EQ(source.GetVolume(), 0.25f);
    EXPECT_EQ(source.GetMinDistance(), 2.0f);
    EXPECT_EQ(source.GetMaxDistance(), 500.0f);
    EXPECT_EQ(SourceLog().size(), 5u) << "one line for each ignored value";
}

TEST_F(AudioSourceTest, SetClipStopsOnlyForAnotherClip)
{
    AudioSource& source = Source();
    source.Play(0.0);
    // Setting the clip it already has leaves the waiting voice alone, while null counts as another
    // clip and stops it.
    source.SetClip(m_Clip);
    EXPECT_TRUE(source.GetMainChannel().IsValid());
    source.SetClip(nullptr);
    EXPECT_FALSE(source.GetMainChannel().IsValid());
}

TEST_F(AudioSourceTest, ResetGivesTheDefaultCurves)
{
    AudioSource& source = Source();
    ASSERT_EQ(source.rolloffCustomCurve.GetKeyCount(), 2);
    // The curve ends at time 1 with value 0 because its times are shares of the max distance, not
    // distances.
    EXPECT_EQ(source.rolloffCustomCurve.GetKey(1).time, 1.0f);
    EXPECT_EQ(source.rolloffCustomCurve.GetKey(1).value, 0.0f);
    ASSERT_EQ(source.panLevelCustomCurve.GetKeyCount(), 1);
    EXPECT_EQ(source.panLevelCustomCurve.GetKey(0).value, 0.0f);
    ASSERT_EQ(source.reverbZoneMixCustomCurve.GetKeyCount(), 1);
    EXPECT_EQ(source.reverbZoneMixCustomCurve.GetKey(0).value, 1.0f);
    EXPECT_FALSE(source.IsUpgraded());
}

TEST_F(AudioSourceTest, VersionTwoCurvesAreScaledByTheMaxDistanceWhenItCanScaleThem)
{
    struct Case
    {
        float maxDistance;
        float keyTime;
    };
    // With a maximum of 100 the key at distance 50 moves to 50 / 100 = 0.5. A maximum of 0 or -4
    // can't serve as a divisor, so the key stays at 50 and a message is logged.
    for (const Case c : {Case{100.0f, 0.5f}, Case{0.0f, 50.0f}, Case{-4.0f, 50.0f}})
    {
        StoredOldSource stored;
        stored.maxDistance = c.maxDistance;
        stored.rolloff.AddKey(Keyframe(0.0f, 1.0f));
        stored.rolloff.AddKey(Keyframe(50.0f, 0.5f));
        AudioSource& source = ReadOld(stored);
        EXPECT_TRUE(source.IsUpgraded());
        ASSERT_EQ(source.rolloffCustomCurve.GetKeyCount(), 2) << c.maxDistance;
        EXPECT_FLOAT_EQ(source.rolloffCustomCurve.GetKey(1).time, c.keyTime) << c.maxDistance;
        EXPECT_TRUE(std::isfinite(source.rolloffCustomCurve.GetKey(1).time));
        EXPECT_EQ(CountLogged("AudioSource curves kept in distance units"), c.maxDistance > 0.0f ? 0 : 1) << c.maxDistance;
        // Each round expects its own count of messages, so the previous round's lines must not
        // carry over.
        SourceLog().clear();
    }
}

TEST_F(AudioSourceTest, VersionOneRolloffIsRebuiltAsACurve)
{
    StoredOldSource stored;
    stored.version = 1;
    AudioSource& source = ReadOld(stored);
    EXPECT_EQ(source.GetRolloffMode(), 2);
    const AnimationCurve& curve = source.rolloffCustomCurve;
    // One key at 0, thirteen at distances doubling from 0.1, and one at the end. The last doubled
    // one is 0.1 * 4096 = 409.6, and the end key sits at 500. Values follow 1 / distance, held at
    // the stored maximum volume of 1.
    ASSERT_EQ(curve.GetKeyCount(), 2 + 13);
    EXPECT_FLOAT_EQ(curve.GetKey(0).value, 1.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(1).time, 0.1f);
    EXPECT_FLOAT_EQ(curve.GetKey(1).value, 1.0f) << "clamped below distance 1";
    EXPECT_NEAR(curve.GetKey(13).time, 409.6f, 1e-3f);
    EXPECT_NEAR(curve.GetKey(13).value, 1.0f / 409.6f, 1e-6f);
    EXPECT_EQ(curve.GetKey(14).time, 500.0f);
}

TEST_F(AudioSourceTest, RolloffModesAttenuateByDistance)
{
    AudioSource& source = Source();
    struct Case
    {
        int32_t mode;
        float minDistance, maxDistance, distance, expected;
    };
    // Mode 0 gives minimum / distance, so 1 / 4 = 0.25, and 1 within the minimum. Mode 1 falls
    // linearly: (11 - 6) / (11 - 1) = 0.5, 0 past the maximum, and 1 when both distances are
    // equal. Mode 2 reads the curve at 5 / 10. An unknown mode such as 7 doesn't attenuate.
    const Case cases[] = {
        {0, 1.0f, 500.0f, 4.0f, 0.25f}, {0, 1.0f, 500.0f, 0.5f, 1.0f}, {0, 1.0f, 500.0f, 0.0f, 1.0f},
        {1, 1.0f, 11.0f, 6.0f, 0.5f},   {1, 1.0f, 11.0f, 20.0f, 0.0f}, {1, 3.0f, 3.0f, 10.0f, 1.0f},
        {2, 0.0f, 10.0f, 5.0f, 0.5f},   {7, 1.0f, 10.0f, 5.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        source.SetRolloffMode(c.mode);
        // The minimum goes first because setting the maximum clamps it against the minimum held at
        // that moment.
        source.SetMinDistance(c.minDistance);
        source.SetMaxDistance(c.maxDistance);
        EXPECT_NEAR(source.EvaluateRolloff(c.distance), c.expected, 1e-6f) << c.mode << " at " << c.distance;
    }
}

TEST_F(AudioSourceTest, ReverbSendLevelsBecomeRoomLevels)
{
    // Levels up to 1 turn into hundredths of a decibel: 0.1 is 20 dB down, so -2000, and 0 stops
    // at -10000 instead of minus infinity. Between 1 and 1.1 the level climbs to 1000; the
    // tolerance covers 1.1 not being exact in a float.
    EXPECT_NEAR(AudioSource::ReverbRoomLevel(1.1f), 1000, 1);
    EXPECT_EQ(AudioSource::ReverbRoomLevel(1.0f), 0);
    EXPECT_EQ(AudioSource::ReverbRoomLevel(0.1f), -2000);
    EXPECT_EQ(AudioSource::ReverbRoomLevel(0.0f), -10000);
}

TEST_F(AudioSourceTest, AVoiceGetsTheSpatialSettingsOfItsSource)
{
    AudioSource& source = Source();
    // The keys are changed in place before the voice starts. A spread of 1.5 would be 540 degrees,
    // so the expected 360 shows that it is held at a full circle.
    source.spreadCustomCurve.GetKeys()[0].value = 1.5f;
    source.panLevelCustomCurve.GetKeys()[0].value = 1.0f;
        source.Play(0.0);
    Frame();
    AudioKit::Channel* channel = source.GetMainChannel()->GetKitChannel();
    float spread = 0.0f, panLevel = 0.0f;
    channel->get3DSpread(&spread);
    channel->get3DPanLevel(&panLevel);
    EXPECT_EQ(spread, 360.0f);
    EXPECT_EQ(panLevel, 1.0f);
}

namespace
{
// Adds a time manager to the source fixture, because a listener's velocity needs the frame time as
// well as its movement.
class AudioListenerTest : public AudioSourceTest
{
protected:
    void SetUp() override
    {
        AudioSourceTest::SetUp();
        m_Time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Time->Reset();
        SetManagerInSlot(kTimeManagerSlot, m_Time);
    }

    // Listeners go while the audio and time managers still exist, and the time manager leaves its
    // slot before it is destroyed. The base fixture comes last.
    void TearDown() override
    {
        for (Quarn::GameObject* go : m_Ears)
            DestroyObjectWithChecks(go, true);
        SetManagerInSlot(kTimeManagerSlot, nullptr);
        DestroyObjectWithChecks(m_Time, true);
        AudioSourceTest::TearDown();
    }

    AudioListener& Listener(const Vector3f& position)
    {
        Quarn::GameObject* go = GameObjectTests::CreateGameObject("Ears");
        // The position is set before the listener is added, so the placing is not taken for a
        // movement.
        GameObjectTests::AddTransform(go)->SetPosition(position);
        m_Ears.push_back(go);
        auto* listener = static_cast<AudioListener*>(Object::Produce(AudioListener::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        listener->Reset();
        go->AddComponentInternal(listener);
        return *listener;
    }

    TimeManager* m_Time = nullptr;
    std::vector<Quarn::GameObject*> m_Ears;
};
} // namespace

TEST_F(AudioListenerTest, AMovingListenerReportsItsSpeedAndTheOneEnabledLastCounts)
{
    AudioListener& first = Listener({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(m_Manager->GetAudioListener(), &first);
    Frame();
    EXPECT_EQ(first.GetVelocity().x, 0.0f);
    EXPECT_EQ(first.GetVelocityUpdateMode(), 2);
    // Later checks rest on this frame rate: a frame lasts 0.02 s, so a move of 1 unit in one frame
    // is a speed of 1 * 50 = 50.
    ASSERT_NEAR(m_Time->GetActiveTime().invDeltaTime, 50.0f, 1e-3f);
    static_cast<Quarn::Transform*>(first.GetGameObjectPtr()->FindTransform())->SetPosition({1.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_NEAR(first.GetVelocity().x, 50.0f, 1e-3f);
    AudioKit::VECTOR position{}, velocity{};
    m_Manager->GetKitSystem()->get3DListenerAttributes(0, &position, &velocity, nullptr, nullptr);
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_NEAR(velocity.x, 50.0f, 1e-3f);

    AudioListener& second = Listener({4.0f, 0.0f, 0.0f});
    EXPECT_EQ(m_Manager->GetAudioListener(), &second);
    // Disabling the newest listener hands the role back to the one that is still enabled.
    second.SetEnabled(false);
    EXPECT_EQ(m_Manager->GetAudioListener(), &first);
}

TEST_F(AudioListenerTest, SourcesAttenuateByTheirDistanceToTheListener)
{
    AudioSource& source = Source();
    source.SetRolloffMode(0);
    source.SetMinDistance(1.0f);
    EXPECT_EQ(source.ComputeDistanceAttenuation(), 1.0f) << "no listener: distance 0";
    // The speaker stays at the origin, so this listener is 4 units away, and mode 0 with a minimum
    // of 1 gives 1 / 4.
    Listener({0.0f, 4.0f, 0.0f});
    EXPECT_NEAR(source.ComputeDistanceAttenuation(), 0.25f, 1e-6f);
    // The kit asks the same through its rolloff callback on the source's voice.
    source.Play(0.0);
    Frame();
    // A distance of 0 is passed on purpose: used as it is, it would give 1. The 0.25 shows that
    // the callback finds the source behind the channel and works from its real distance.
    EXPECT_NEAR(AudioSource::RolloffCallback(source.GetMainChannel()->GetKitChannel(), 0.0f), 0.25f, 1e-6f);
}

TEST_F(AudioSourceTest, AKitRestartStopsTheSourceWhichPlaysAgainAfterIt)
{
    AudioSource& source = Source();
    source.Play(0.0);
    source.PlayOneShot(*m_Clip, 1.0f);
    Frame();
    // The restart ends every voice of the source, main and one-shot, and the source must also let
    // go of its groups, since they belonged to the old kit system.
    m_Manager->ReInitAudioKit();
    EXPECT_FALSE(source.GetMainChannel().IsValid());
    EXPECT_EQ(source.GetOneShotCount(), 0u);
    EXPECT_EQ(source.GetDryGroup(), nullptr);
    EXPECT_FALSE(m_Manager->GetSources().Contains(source));
    // Neither the source nor the clip is set up again by the test, so this play shows that both
    // work with the new kit system.
    source.Play(0.0);
    Frame();
    ASSERT_TRUE(source.GetMainChannel().IsValid());
    EXPECT_FALSE(KitPaused(source.GetMainChannel()));
}
