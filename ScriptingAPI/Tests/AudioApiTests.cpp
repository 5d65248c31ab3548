// The managed audio classes over a running kit (whose mixer runs on its own thread): the short forms of Play
// and PlayOneShot, a one-shot that ends, the volumes with their NaN refusals, and the callbacks the engine
// invokes by name, with and without handlers; what reaches the mix is read off a tap on the master group.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Runtime/Audio/Core/Manager/AudioManager.h"
#include "Runtime/Audio/Core/Source/AudioSource.h"
#include "Runtime/Audio/Core/Tests/ConstantClip.h"
#include "Runtime/Audio/Core/Tests/MixCapture.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"
#include "Platform/AudioKit/Tests/KitTestSupport.h"
#include "Tools/SoundBankWriter/SoundBankWriter.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
// Names of handler calls in the order they came. Tests compare the whole vector, so a missing,
// repeated or reordered call fails; SetUp empties it, and a test that checks several steps empties
// it between them.
std::vector<std::string> gHeard;

// Writes 0.5 into element 0 without looking at the length, so the array passed in must hold at
// least one float. The write lets a test see that the handler worked on the caller's array.
void HeardSamples(tollan::Array* data)
{
    gHeard.push_back("samples " + std::to_string(tollan::GetArrayLength(data)));
    *static_cast<float*>(tollan::GetArrayElementAddress(data, 0)) = 0.5f;
}
void HeardPosition(int32_t position)
{
    gHeard.push_back("position " + std::to_string(position));
}
void HeardConfiguration(bool deviceWasChanged)
{
    gHeard.push_back(deviceWasChanged ? "device changed" : "configuration changed");
}

/// A handler that restarts the kit each time it is called, as a handler that sets the configuration would.
void RestartOnConfiguration(bool)
{
    // Recorded before the restart, because the restart can call this handler again before it
    // returns.
    gHeard.push_back("restart");
    GetAudioManager().ReInitAudioKit();
}

// Messages kept by RecordAudioApiLog while it is installed as the log hook.
std::vector<std::string> gAudioApiLog;
void RecordAudioApiLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    // The recursion test counts new messages exactly, so lines with this text are left out of the
    // count.
    if (std::strstr(message, "Using memoryadresses") == nullptr)
        gAudioApiLog.emplace_back(message);
}

// Wraps one of the four handlers below in a delegate of the given class. The name must be one
// registered here, and its parameter must suit the delegate class. The target is null because the
// handlers are free functions.
tollan::Delegate* HandlerOf(tollan::Class* delegateClass, const char* name)
{
    // A static local, so the image is registered and its class built on the first call and reused
    // by later ones, whichever test asks first.
    static tollan::Class* klass = [] {
        tollan::Image* image = tollan::RegisterImage("AudioApiTestHandlers.dll");
        tollan::Class* handlers = tollan::ClassBuilder(image, "", "Handlers");
        const tollan::CoreClasses& core = tollan::GetCoreClasses();
        tollan::MethodBuilder(handlers, "Samples").Invoker(&HeardSamples).Params({tollan::GetArrayClass(core.single)});
        tollan::MethodBuilder(handlers, "Position").Invoker(&HeardPosition).Params({core.int32});
        tollan::MethodBuilder(handlers, "Configuration").Invoker(&HeardConfiguration).Params({core.boolean});
        tollan::MethodBuilder(handlers, "Restart").Invoker(&RestartOnConfiguration).Params({core.boolean});
        // Sealed after the last method is added; a new handler has to be registered above this
        // line.
        tollan::SealImage(image);
        return handlers;
    }();
    return tollan::NewDelegate(delegateClass, nullptr, tollan::FindMethod(klass, name), nullptr);
}

// Builds a running audio manager, a clip backed by a bank file and a game object with an audio
// source. Tests act through the managed classes and check the native objects behind them, so both
// sides of a call are covered.
class AudioApi : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        CreateFileSystem();
        m_Manager = static_cast<AudioManager*>(
            ::Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->Reset();
        SetManagerInSlot(kAudioManagerSlot, m_Manager);
        m_Manager->AwakeAfterLoad(0);
        ASSERT_NE(m_Manager->GetKitSystem(), nullptr);
        // The process id keeps test processes that share a working directory from writing or
        // deleting each other's bank file.
        m_BankFile = "AudioApiTests-" + std::to_string(getpid()) + ".resource";
        m_Clip = MakeConstantClip(1000, m_BankFile);
        m_Speaker = static_cast<Quarn::GameObject*>(
            ::Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Speaker->Reset();
        m_Speaker->Activate();
        std::string error;
        ASSERT_NE(AddComponent(m_Speaker, Quarn::Transform::kClassID, nullptr, &error), nullptr) << error;
        m_Source = static_cast<AudioSource*>(AddComponent(m_Speaker, AudioSource::kClassID, nullptr, &error));
        ASSERT_NE(m_Source, nullptr) << error;
        // With play on awake off, what sounds is what the test itself started.
        m_Source->SetPlayOnAwake(false);
        // Cleared last, so nothing heard during set-up counts towards a test.
        gHeard.clear();
    }

    void TearDown() override
    {
        // Users go before what they use: the object with the source, then the clip, then the
        // manager, and last the manager's slot. The bank file is removed once the clip that reads
        // it is gone.
        DestroyGameObjectImmediate(m_Speaker);
        DestroyObjectWithChecks(m_Clip, true);
        DestroyObjectWithChecks(m_Manager, true);
        SetManagerInSlot(kAudioManagerSlot, nullptr);
        std::remove(m_BankFile.c_str());
        DestroyFileSystem();
        ObjectApiFixture::TearDown();
    }

    // Managed view of the same source that m_Source points to, so a change made through one can be
    // read through the other.
    QE::AudioSource* Source() { return Handle<QE::AudioSource>(m_Source); }
    QE::AudioClip* Clip() { return Handle<QE::AudioClip>(m_Clip); }

    AudioManager* m_Manager = nullptr;
    std::string m_BankFile;
    AudioClip* m_Clip = nullptr;
    Quarn::GameObject* m_Speaker = nullptr;
    AudioSource* m_Source = nullptr;
};
} // namespace

TEST_F(AudioApi, PlayWithoutADelayIsPlayOfDelayZero)
{
    QE::AudioSource* source = Source();
    source->set_clip(Clip());
    struct Outcome
    {
        bool playing, delayed;
        int warnings;
    };
    // Runs one form of play from a clean console and notes the outcome after a single update. The
    // stop and second update come after the outcome is taken, so the next run starts from a
    // stopped source.
    auto run = [&](void (*play)(QE::AudioSource*)) {
        ObjectTests::CapturedConsole().clear();
        play(source);
        m_Manager->Update();
        const Outcome outcome{source->get_isPlaying(), m_Source->HasStartDelay(),
                              int(ObjectTests::CapturedConsole().size())};
        source->Stop();
        m_Manager->Update();
        return outcome;
    };
    const Outcome bare = run([](QE::AudioSource* s) { s->PlayNow(); });
    const Outcome zero = run([](QE::AudioSource* s) { s->Play(0); });
    // Checked on its own because the comparisons below would also hold if neither form played.
    EXPECT_TRUE(bare.playing);
    EXPECT_EQ(bare.playing, zero.playing);
    EXPECT_EQ(bare.delayed, zero.delayed);
    EXPECT_EQ(bare.warnings, zero.warnings);
    EXPECT_FALSE(bare.delayed);
}

TEST_F(AudioApi, AOneShotOfAClipAloneLeavesTheSourcesClipAlone)
{
    QE::AudioSource* source = Source();
    EXPECT_EQ(source->get_clip(), nullptr);
    source->PlayOneShotAtFullVolume(Clip());
    EXPECT_EQ(m_Source->GetOneShotCount(), 1u);
    EXPECT_EQ(source->get_clip(), nullptr);
    // A one-shot of no clip does nothing.
    source->PlayOneShotAtFullVolume(nullptr);
    EXPECT_EQ(m_Source->GetOneShotCount(), 1u);
    // Stop also ends one-shots; the count is read after an update.
    source->Stop();
    m_Manager->Update();
    EXPECT_EQ(m_Source->GetOneShotCount(), 0u);
}

TEST_F(AudioApi, AOneShotStopsPlayingWhenItsClipEnds)
{
    // A twentieth of a second of sound, in a bank of its own.
    const std::vector<uint8_t> bank =
        SoundBankWriter::WriteBank(2, {SoundBankWriter::EncodePcm16(std::vector<int16_t>(2205, 1000), 1, 44100)});
    // A second name beside m_BankFile, so the fixture's clip keeps its own file. This test removes
    // the extra one itself.
    const std::string bankFile = m_BankFile + ".short";
    std::FILE* file = std::fopen(bankFile.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bank.data(), 1, bank.size(), file);
    std::fclose(file);
    auto* shortClip = static_cast<AudioClip*>(::Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The fields are filled by hand and must agree with the bank: 2205 mono samples at 44100 Hz
    // last 2205 / 44100 = 0.05 seconds. They are set before AwakeAfterLoad.
    shortClip->m_Frequency = 44100;
    shortClip->m_Channels = 1;
    shortClip->m_Length = 0.05f;
    shortClip->m_Resource.m_Source = bankFile.c_str();
    shortClip->m_Resource.m_Size = bank.size();
    shortClip->AwakeAfterLoad(0);

    QE::AudioSource* source = Source();
    source->PlayOneShotAtFullVolume(Handle<QE::AudioClip>(shortClip));
    m_Manager->Update();
    EXPECT_TRUE(source->get_isPlaying());
    // The kit mixes on its own clock: the clip ends within a few of its lengths.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Each turn updates the manager as well as sleeping. The deadline keeps a one-shot that never
    // ends from hanging the run; the expectation after the loop then fails.
    while (source->get_isPlaying() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        m_Manager->Update();
    }
    EXPECT_FALSE(source->get_isPlaying());
    // Nobody called Stop, so the count fell to zero because the clip ended.
    EXPECT_EQ(m_Source->GetOneShotCount(), 0u);
    DestroyObjectWithChecks(shortClip, true);
    std::remove(bankFile.c_str());
}

TEST_F(AudioApi, VolumesKeepTheirRangesAndRefuseNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QE::AudioListener::set_volume(0.0f);
    // Read from the native manager, which shows that the managed setter reached it.
    EXPECT_EQ(m_Manager->GetVolume(), 0.0f);
    // The listener volume is not clamped.
    QE::AudioListener::set_volume(1.75f);
    EXPECT_EQ(QE::AudioListener::get_volume(), 1.75f);
    // Emptied here so that both NaN counts below cover just this test's refusals.
    ObjectTests::CapturedConsole().clear();
    QE::AudioListener::set_volume(nan);
    EXPECT_EQ(QE::AudioListener::get_volume(), 1.75f);
    EXPECT_EQ(ObjectTests::CountCaptured("listener volume to NaN"), 1);

    QE::AudioSource* source = Source();
    source->set_volume(1.5f);
    // Unlike the listener's, a source's volume is clamped: 1.5 becomes 1.
    EXPECT_EQ(source->get_volume(), 1.0f);
    // A value other than 0 or 1, so that keeping the old volume can be told from a clamp or a
    // reset.
    source->set_volume(0.25f);
    source->set_volume(nan);
    EXPECT_EQ(source->get_volume(), 0.25f);
    EXPECT_EQ(ObjectTests::CountCaptured("Attempt to set volume to NaN"), 1);
}

TEST_F(AudioApi, AKitRestartOrADeviceChangeNotifiesTheHandlersOnce)
{
    QE::AudioSettings::Statics()->OnAudioConfigurationChanged = static_cast<QE::AudioConfigurationChangedCallback*>(
        HandlerOf(QE::AudioConfigurationChangedCallback::ManagedClass(), "Configuration"));
    m_Manager->ReInitAudioKit();
    ASSERT_NE(m_Manager->GetKitSystem(), nullptr);
    // An update after the restart would bring out a second notice if the restart had also left one
    // pending.
    m_Manager->Update();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"configuration changed"})) << "once, at the restart";

    // The kit's device callback: a list with drivers left is a device change, noticed at the end of the update.
    gHeard.clear();
    // A system apart from the manager's own; the callback is called directly with it in place of a
    // real device change.
    AudioKit::System* withDriver = KitTest::PulledSystem();
    EXPECT_EQ(AudioManager::DeviceCallback(withDriver, AudioKit::AUDIOKIT_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr),
              AudioKit::AUDIOKIT_OK);
    // The callback itself runs no handler; the notice waits for the manager's update.
    EXPECT_TRUE(gHeard.empty());
    m_Manager->Update();
    // The second update shows that the first one used up the notice.
    m_Manager->Update();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"device changed"}));
    withDriver->release();

    // No driver left: nothing to follow, nothing to notice.
    gHeard.clear();
    AudioKit::System* without = nullptr;
    AudioKit::System_Create(&without);
    // The no-sound output gives this system an empty driver list.
    without->setOutput(AudioKit::AUDIOKIT_OUTPUTTYPE_NOSOUND);
    AudioManager::DeviceCallback(without, AudioKit::AUDIOKIT_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr);
    m_Manager->Update();
    EXPECT_TRUE(gHeard.empty());
    without->release();
    // The field is static and outlives the fixture, so a handler left here would be called by
    // restarts in later tests.
    QE::AudioSettings::Statics()->OnAudioConfigurationChanged = nullptr;
}

// The test's restart calls the handler, whose restart calls it again, whose restart logs a message
// in place of a third call. That makes two entries and one message for each outer restart.
TEST_F(AudioApi, HandlersThatRestartTheKitAreHeardTwoLevelsDeep)
{
    QE::AudioSettings::Statics()->OnAudioConfigurationChanged = static_cast<QE::AudioConfigurationChangedCallback*>(
        HandlerOf(QE::AudioConfigurationChangedCallback::ManagedClass(), "Restart"));
    gAudioApiLog.clear();
    SetLogPreprocessHook(&RecordAudioApiLog);
    // The second round shows that the nesting depth is back to zero once the outer restart
    // returns.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        gHeard.clear();
        // The log is not emptied between rounds, so each round checks its growth by one.
        const size_t logged = gAudioApiLog.size();
        m_Manager->ReInitAudioKit();
        EXPECT_EQ(gHeard, (std::vector<std::string>{"restart", "restart"}));
        ASSERT_EQ(gAudioApiLog.size(), logged + 1);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // check.
        EXPECT_EQ(gAudioApiLog.back().rfind("It appears that OnAudioConfigurationChanged is being called recursively", 0), 0u)
            << gAudioApiLog.back();
    }
    SetLogPreprocessHook(nullptr);
    QE::AudioSettings::Statics()->OnAudioConfigurationChanged = nullptr;
    EXPECT_NE(m_Manager->GetKitSystem(), nullptr);
}

TEST_F(AudioApi, TheEngineCallbacksReachTheirHandlersOrNothing)
{
    QE::AudioClip* clip = Clip();
    // A new managed array is zeroed, which the 0.0 check below relies on.
    tollan::Array* samples = tollan::NewArray(tollan::GetCoreClasses().single, 4);
    // Without handlers nothing runs and the samples stay as they were.
    clip->InvokePCMReaderCallback_Internal(tollan::ArrayRef<float>(samples));
    clip->InvokePCMSetPositionCallback_Internal(3);
    QE::AudioSettings::InvokeOnAudioConfigurationChanged(true);
    EXPECT_TRUE(gHeard.empty());
    EXPECT_EQ(*static_cast<float*>(tollan::GetArrayElementAddress(samples, 0)), 0.0f);

    clip->m_PCMReaderCallback = static_cast<QE::PCMReaderCallback*>(
        HandlerOf(QE::PCMReaderCallback::ManagedClass(), "Samples"));
    clip->m_PCMSetPositionCallback = static_cast<QE::PCMSetPositionCallback*>(
        HandlerOf(QE::PCMSetPositionCallback::ManagedClass(), "Position"));
    QE::AudioSettings::Statics()->OnAudioConfigurationChanged = static_cast<QE::AudioConfigurationChangedCallback*>(
        HandlerOf(QE::AudioConfigurationChangedCallback::ManagedClass(), "Configuration"));
    // The same array as before, now with a handler that writes into it in place.
    clip->InvokePCMReaderCallback_Internal(tollan::ArrayRef<float>(samples));
    clip->InvokePCMSetPositionCallback_Internal(3);
    QE::AudioSettings::InvokeOnAudioConfigurationChanged(true);
    QE::AudioSettings::Statics()->OnAudioConfigurationChanged = nullptr;
    EXPECT_EQ(gHeard, (std::vector<std::string>{"samples 4", "position 3", "device changed"}));
    // The handler's samples are what the engine reads back.
    EXPECT_EQ(*static_cast<float*>(tollan::GetArrayElementAddress(samples, 0)), 0.5f);
}

namespace
{
/// A second of a ramp that never passes zero, so that any shift, scale or resampling shows in the mix.
std::vector<int16_t> RampSamples(size_t count)
{
    std::vector<int16_t> samples(count);
    // Values run from 1000 to at most 5999, well inside 16 bits. Sample 135 is 1000 + 4995 = 5995,
    // and sample 136 wraps to 1000 + 32 = 1032.
    for (size_t i = 0; i < count; ++i)
        samples[i] = int16_t(1000 + int(i * 37 % 5000));
    return samples;
}

// The mix is interleaved stereo, so index 3 belongs to frame 1. An entirely silent mix gives its
// frame count, one past the last frame.
size_t FirstSoundingFrame(const std::vector<float>& mix)
{
    for (size_t i = 0; i < mix.size(); ++i)
        if (mix[i] != 0.0f)
            return i / 2;
    return mix.size() / 2;
}

/// Polls the tap (updating the manager) until `frames` frames after the first sounding one were captured;
/// those frames, or what there was at the deadline.
std::vector<float> MixFromOnset(MixCapture& capture, AudioManager& manager, size_t frames)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<float> mix = capture.Samples();
    // While the mix is silent the onset equals the captured length, so the wait goes on. With 100
    // silent frames in front and 1024 wanted, it ends at 1124 captured frames.
    while (mix.size() / 2 < FirstSoundingFrame(mix) + frames && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        manager.Update();
        mix = capture.Samples();
    }
    // Found again because the mix was replaced in the loop. At the deadline the end is cut to what
    // was captured, so callers check the size; a silent mix yields an empty vector.
    const size_t onset = FirstSoundingFrame(mix);
    const size_t end = std::min(mix.size(), (onset + frames) * 2);
    return std::vector<float>(mix.begin() + std::ptrdiff_t(std::min(onset * 2, end)), mix.begin() + std::ptrdiff_t(end));
}

// Counts frames where either channel is non-zero, wherever they lie, so gaps lower the count.
size_t SoundingFrames(const std::vector<float>& mix)
{
    size_t count = 0;
    for (size_t i = 0; i + 1 < mix.size(); i += 2)
        count += (mix[i] != 0.0f || mix[i + 1] != 0.0f) ? 1 : 0;
    return count;
}

class AudioApiMix : public AudioApi
{
protected:
    void SetUp() override
    {
        // The base set-up comes first: the ramp's file name and the capture need its bank name and
        // manager.
        AudioApi::SetUp();
        m_RampFile = m_BankFile + ".ramp";
        m_Ramp = MakeClipOfSamples(RampSamples(44100), m_RampFile);
        m_Capture = std::make_unique<MixCapture>(*m_Manager);
        // The mixer's rate, needed to turn a clip's length into mixed frames.
        m_Manager->GetKitSystem()->getSoftwareFormat(&m_Rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The tap is dropped while the manager and its kit system still exist.
        m_Capture.reset();
        DestroyObjectWithChecks(m_Ramp, true);
        std::remove(m_RampFile.c_str());
        AudioApi::TearDown();
    }

    std::string m_RampFile;
    AudioClip* m_Ramp = nullptr;
    std::unique_ptr<MixCapture> m_Capture;
    int m_Rate = 0;
};
} // namespace

TEST_F(AudioApiMix, PlayAndPlayOfDelayZeroMixTheSameSamples)
{
    QE::AudioSource* source = Source();
    source->set_clip(Handle<QE::AudioClip>(m_Ramp));
    constexpr size_t kFrames = 8192;
    // The capture restarts before play, so the onset cannot be missed, and pauses before Stop, so
    // the tail stays out of the capture.
    auto mixOf = [&](void (*play)(QE::AudioSource*)) {
        m_Capture->Restart();
        play(source);
        m_Manager->Update();
        std::vector<float> mix = MixFromOnset(*m_Capture, *m_Manager, kFrames);
        m_Capture->Pause();
        source->Stop();
        m_Manager->Update();
        return mix;
    };
    const std::vector<float> bare = mixOf([](QE::AudioSource* s) { s->PlayNow(); });
    const std::vector<float> zero = mixOf([](QE::AudioSource* s) { s->Play(0); });
    // Fewer frames mean the deadline passed. Equal sizes also make the byte comparison below valid
    // for both buffers.
    ASSERT_EQ(bare.size(), kFrames * 2);
    ASSERT_EQ(zero.size(), kFrames * 2);
    // The ramp has no zero sample, so a silent frame within the stretch would be a dropout.
    EXPECT_EQ(SoundingFrames(bare), kFrames);
    EXPECT_TRUE(std::memcmp(bare.data(), zero.data(), bare.size() * sizeof(float)) == 0);
    // The mix starts at the clip's first sample, at its level.
    EXPECT_NEAR(bare[0], 1000.0f / 32768.0f, 1e-3f);
}

TEST_F(AudioApiMix, AListenerVolumeOfZeroSilencesTheMix)
{
    QE::AudioSource* source = Source();
    source->set_clip(Handle<QE::AudioClip>(m_Ramp));
    // Looping keeps the clip from running out during the waits, so the silence below can come only
    // from the volume.
    source->set_loop(true);
    m_Capture->Restart();
    source->PlayNow();
    m_Manager->Update();
    ASSERT_EQ(MixFromOnset(*m_Capture, *m_Manager, 1024).size(), 1024u * 2);

    QE::AudioListener::set_volume(0.0f);
    m_Manager->Update();
    // The block being mixed when the volume changed may still sound; every one after it is silent.
    m_Capture->Restart();
    ASSERT_TRUE(m_Capture->WaitForFrames(8192));
    std::vector<float> mix = m_Capture->Samples();
    // Drops the first 4096 of at least 8192 frames, two floats each, to leave room for blocks
    // mixed before the change.
    mix.erase(mix.begin(), mix.begin() + 4096 * 2);
    EXPECT_EQ(SoundingFrames(mix), 0u);
    // Zero volume mutes the source without stopping it.
    EXPECT_TRUE(source->get_isPlaying());

    QE::AudioListener::set_volume(1.0f);
    m_Manager->Update();
    m_Capture->Restart();
    // Sound returns without another play call.
    EXPECT_EQ(MixFromOnset(*m_Capture, *m_Manager, 1024).size(), 1024u * 2);
    source->Stop();
    m_Manager->Update();
}

TEST_F(AudioApiMix, AOneShotSoundsForItsClipsLengthAndIsOverWhenItStopsPlaying)
{
    const std::string shortFile = m_BankFile + ".short";
    AudioClip* shortClip = MakeClipOfSamples(RampSamples(2205), shortFile);
    QE::AudioSource* source = Source();
    m_Capture->Restart();
    source->PlayOneShotAtFullVolume(Handle<QE::AudioClip>(shortClip));
    m_Manager->Update();
    EXPECT_TRUE(source->get_isPlaying());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (source->get_isPlaying() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        m_Manager->Update();
    }
    EXPECT_FALSE(source->get_isPlaying());
    // By then the whole clip was mixed; nothing sounds after it.
    const std::vector<float> atEnd = m_Capture->Samples();
    // The clip's 2205 frames scaled to the mixer's rate; at 48000 Hz that would be 2400.
    const size_t expected = size_t(std::lround(2205.0 * double(m_Rate) / 44100.0));
    const size_t sounded = SoundingFrames(atEnd);
    // Two frames of slack either way for the edges. The slack is added on this side because
    // subtracting it from an unsigned count could wrap.
    EXPECT_GE(sounded + 2, expected);
    EXPECT_LE(sounded, expected + 2);
    // Waits for 4096 frames beyond those already captured; an unchanged count then shows they were
    // silent.
    ASSERT_TRUE(m_Capture->WaitForFrames(atEnd.size() / 2 + 4096));
    EXPECT_EQ(SoundingFrames(m_Capture->Samples()), sounded);
    // Released before the clip is destroyed; the reset in TearDown then finds an empty pointer and
    // does nothing.
    m_Capture.reset();
    DestroyObjectWithChecks(shortClip, true);
    std::remove(shortFile.c_str());
}
