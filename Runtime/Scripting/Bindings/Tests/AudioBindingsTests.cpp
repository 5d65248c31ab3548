// The audio bindings over a running kit, reached by their full texts: the script checks that come before the
// receiver (bad pitches, null one-shot clips, the old Play delay), the listener volume with and without the
// kit, and the source calls on live and destroyed objects.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Audio/Core/Clip/AudioClip.h"
#include "Runtime/Audio/Core/Manager/AudioManager.h"
#include "Runtime/Audio/Core/Source/AudioSource.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/Tests/BindingsFixture.h"
#include "Tools/SoundBankWriter/SoundBankWriter.h"

using namespace BindingTests;

namespace
{
using GetFloatCall = float(ScriptingObjectPtr);
using SetFloatCall = void(ScriptingObjectPtr, float);
using StaticGetFloatCall = float();
using StaticSetFloatCall = void(float);
using GetObjectCall = ScriptingObjectPtr(ScriptingObjectPtr);
using SetObjectCall = void(ScriptingObjectPtr, ScriptingObjectPtr);
using PlayCall = void(ScriptingObjectPtr, uint64_t);
using SelfCall = void(ScriptingObjectPtr);
using GetBoolCall = ScriptingBool(ScriptingObjectPtr);
using SetBoolCall = void(ScriptingObjectPtr, ScriptingBool);
using PlayOneShotCall = void(ScriptingObjectPtr, ScriptingObjectPtr, float);

// One constant serves the checks for zero warnings and for one. A misspelled text would let the
// zero check pass unnoticed, but the check for one would then fail.
constexpr const char* kDeprecatedDelay =
    "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!";

// Runs a real AudioManager with its kit, one clip backed by a bank file on disk, and one game
// object carrying a source. Tests call the bindings on script twins of these objects and then look
// at the native side, often after an Update of the manager. A test may destroy the speaker through
// DestroyedSourceTwin, and TearDown allows for that.
class AudioBindings : public BindingsFixture
{
protected:
    void SetUp() override
    {
        BindingsFixture::SetUp();
        CreateFileSystem();
        // 44100 mono samples at 44100 Hz make exactly one second, which agrees with the m_Length
        // of 1.0f that NewClip sets and the length the last test reads.
        const std::vector<uint8_t> bank = SoundBankWriter::WriteBank(
            2, {SoundBankWriter::EncodePcm16(std::vector<int16_t>(44100, 1000), 1, 44100)});
        // The name is relative to the working directory and carries the process id, so parallel
        // runs do not overwrite each other's bank. Every clip refers to the file by this name, so
        // it has to exist until the clips are gone.
        m_BankFile = "AudioBindingsTests-" + std::to_string(getpid()) + ".resource";
        std::FILE* file = std::fopen(m_BankFile.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bank.data(), 1, bank.size(), file);
        std::fclose(file);

        m_Manager = static_cast<AudioManager*>(Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->Reset();
        // The manager is registered in its slot before it awakes, and the kit has to be running
        // before the clip and the source are made.
        SetManagerInSlot(kAudioManagerSlot, m_Manager);
        m_Manager->AwakeAfterLoad(0);
        // The tests and Rate() use the kit system without checking it, so a kit that did not start
        // ends the setup here.
        ASSERT_NE(m_Manager->GetKitSystem(), nullptr);

        m_Clip = NewClip(bank.size());
        m_Speaker = NewGameObject("Speaker");
        std::string error;
        m_Source = static_cast<AudioSource*>(AddComponent(m_Speaker, AudioSource::kClassID, nullptr, &error));
        ASSERT_NE(m_Source, nullptr) << error;
        // Nothing but a test's own Play call should start the source; the last test expects it to
        // be silent at first.
        m_Source->SetPlayOnAwake(false);
        ScriptingTests::ClearLoggedEntries();
    }

    // Objects go in the reverse order of their use: the speaker with its source, then the clips,
    // then the manager, and at the end the bank file. m_Speaker is null when the test has already
    // destroyed it.
    void TearDown() override
    {
        if (m_Speaker != nullptr)
            DestroyGameObjectImmediate(m_Speaker);
        for (AudioClip* clip : m_Clips)
            DestroyObjectWithChecks(clip, true);
        DestroyObjectWithChecks(m_Manager, true);
        SetManagerInSlot(kAudioManagerSlot, nullptr);
        std::remove(m_BankFile.c_str());
        BindingsFixture::TearDown();
    }

    // Fills in by hand the fields a loaded clip would have, and must do so before AwakeAfterLoad.
    // The clip is added to m_Clips, which TearDown destroys, so a test that destroys a clip itself
    // has to take it out of the list.
    AudioClip* NewClip(size_t bankSize)
    {
        auto* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clip->m_Frequency = 44100;
        clip->m_Channels = 1;
        clip->m_Length = 1.0f;
        clip->m_Resource.m_Source = m_BankFile.c_str();
        clip->m_Resource.m_Offset = 0;
        clip->m_Resource.m_Size = bankSize;
        clip->AwakeAfterLoad(0);
        m_Clips.push_back(clip);
        return clip;
    }

    /// A source twin whose native source was destroyed.
    ScriptingObjectPtr DestroyedSourceTwin()
    {
        // The twin is fetched while the source still lives. Destroying the speaker takes the
        // source with it, so both pointers are cleared: TearDown then skips the speaker, and
        // m_Source must not be used for the rest of the test.
        ScriptingObjectPtr twin = Twin(m_Source);
        DestroyGameObjectImmediate(m_Speaker);
        m_Speaker = nullptr;
        m_Source = nullptr;
        EXPECT_EQ(GetCachedPtrFromScriptingWrapper(twin), nullptr);
        return twin;
    }

    // The kit's output rate, taken from the first result of getSoftwareFormat; the others are not
    // wanted. The DSP clock advances by this many ticks per second, and the rate need not equal
    // the clip's 44100.
    int Rate() const
    {
        int rate = 0;
        m_Manager->GetKitSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
        return rate;
    }

    std::string m_BankFile;
    AudioManager* m_Manager = nullptr;
    // Holds every clip still to be destroyed, m_Clip included.
    std::vector<AudioClip*> m_Clips;
    AudioClip* m_Clip = nullptr;
    GameObject* m_Speaker = nullptr;
    AudioSource* m_Source = nullptr;
};
} // namespace

TEST_F(AudioBindings, PlayWithTheOldDelayWarnsOnceAndStartsThatManySamplesLater)
{
    auto* play = Binding<PlayCall>("QuarnEngine.AudioSource::Play(System.UInt64)");
    ASSERT_NE(play, nullptr);
    m_Source->SetClip(m_Clip);

    // No delay: at once, without a warning.
    EXPECT_EQ(RaisedBy([&] { play(Twin(m_Source), 0); }), Raised{});
    EXPECT_EQ(ScriptingTests::CountLogged(kDeprecatedDelay), 0);
    m_Manager->Update();
    EXPECT_TRUE(m_Source->IsPlaying());
    EXPECT_FALSE(m_Source->HasStartDelay());
    // The source is stopped so that the delayed Play below starts afresh, not on top of the sound
    // already running.
    m_Source->Stop(true);

    // 44100 samples at 44100 Hz: one second after the call, on the kit's clock.
    const uint64_t before = m_Manager->GetDSPClock();
    EXPECT_EQ(RaisedBy([&] { play(Twin(m_Source), 44100); }), Raised{});
    EXPECT_EQ(ScriptingTests::CountLogged(kDeprecatedDelay), 1);
    m_Manager->Update();
    ASSERT_TRUE(m_Source->HasStartDelay());
    uint32_t hi = 0, lo = 0;
    m_Source->GetMainChannel()->getDelay(AudioKit::AUDIOKIT_DELAYTYPE_DSPCLOCK_START, hi, lo);
    // The kit returns the 64-bit clock as two halves: hi = 1 and lo = 5 stand for 4294967301. The
    // widening has to come before the shift, because shifting a 32-bit value by 32 is undefined.
    const uint64_t start = (uint64_t(hi) << 32) | lo;
    // The clock may advance between the readings and the call, so the start is bracketed instead
    // of compared exactly. The delay counts samples at 44100 Hz while the clock counts output
    // samples: at an output rate of 48000 and a clock of 1000 before the call, the start must be
    // at least 49000.
    EXPECT_GE(start, before + uint64_t(Rate()));
    EXPECT_LE(start, m_Manager->GetDSPClock() + uint64_t(Rate()));

    // The warning comes before the receiver is resolved, so a dead source warns and then raises.
    ScriptingTests::ClearLoggedEntries();
    ScriptingObjectPtr dead = DestroyedSourceTwin();
    EXPECT_EQ(RaisedBy([&] { play(dead, 10); }), kNullReceiver);
    EXPECT_EQ(ScriptingTests::CountLogged(kDeprecatedDelay), 1);
}

TEST_F(AudioBindings, BadPitchesAreRefusedBeforeTheReceiverIsResolved)
{
    auto* setPitch = Binding<SetFloatCall>("QuarnEngine.AudioSource::set_pitch(System.Single)");
    ASSERT_NE(setPitch, nullptr);
    // 1.25, like 0.5 below, is exact in binary, so the pitch can be compared with plain equality.
    m_Source->SetPitch(1.25f);
    const struct
    {
        float pitch;
        const char* warning;
    } cases[] = {
        {std::numeric_limits<float>::infinity(), "Attempt to set pitch to infinite value from script ignored!"},
        {-std::numeric_limits<float>::infinity(), "Attempt to set pitch to infinite value from script ignored!"},
        {std::numeric_limits<float>::quiet_NaN(), "Attempt to set pitch to NaN value from script ignored!"},
    };
    for (const auto& c : cases)
    {
        // Both infinities log the same text, so without clearing the log the second case would
        // count two warnings.
        ScriptingTests::ClearLoggedEntries();
        EXPECT_EQ(RaisedBy([&] { setPitch(Twin(m_Source), c.pitch); }), Raised{});
        EXPECT_EQ(ScriptingTests::CountLogged(c.warning), 1) << c.warning;
        EXPECT_EQ(m_Source->GetPitch(), 1.25f);
    }
    EXPECT_EQ(RaisedBy([&] { setPitch(Twin(m_Source), 0.5f); }), Raised{});
    EXPECT_EQ(m_Source->GetPitch(), 0.5f);

    ScriptingObjectPtr dead = DestroyedSourceTwin();
    ScriptingTests::ClearLoggedEntries();
    // On the same dead twin a NaN is refused with a warning and no exception, while an ordinary
    // pitch raises. This pins the order of the two steps: the value is checked first, the receiver
    // resolved second.
    EXPECT_EQ(RaisedBy([&] { setPitch(dead, std::numeric_limits<float>::quiet_NaN()); }), Raised{});
    EXPECT_EQ(ScriptingTests::CountLogged("Attempt to set pitch to NaN value from script ignored!"), 1);
    EXPECT_EQ(RaisedBy([&] { setPitch(dead, 1.0f); }), kNullReceiver);
}

TEST_F(AudioBindings, OneShotsOfNoClipDoNothingEvenOnADeadSource)
{
    auto* playOneShot = Binding<PlayOneShotCall>("QuarnEngine.AudioSource::PlayOneShot(QuarnEngine.AudioClip,System.Single)");
    auto* stop = Binding<SelfCall>("QuarnEngine.AudioSource::Stop()");
    ASSERT_NE(playOneShot, nullptr);
    ASSERT_NE(stop, nullptr);

    EXPECT_EQ(RaisedBy([&] { playOneShot(Twin(m_Source), nullptr, 1.0f); }), Raised{});
    EXPECT_EQ(m_Source->GetOneShotCount(), 0u);
    EXPECT_EQ(RaisedBy([&] { playOneShot(Twin(m_Source), Twin(m_Clip), 0.8f); }), Raised{});
    EXPECT_EQ(m_Source->GetOneShotCount(), 1u);
    // The script's Stop stops the one-shots too.
    EXPECT_EQ(RaisedBy([&] { stop(Twin(m_Source)); }), Raised{});
    // The count is read after an Update, so the stopped one-shot has had a chance to be cleared
    // away.
    m_Manager->Update();
    EXPECT_EQ(m_Source->GetOneShotCount(), 0u);

    // A destroyed clip is no clip.
    AudioClip* doomed = NewClip(m_Clip->m_Resource.m_Size);
    // The twin has to be fetched before the clip is destroyed; afterwards it is a script object
    // with no native clip behind it.
    ScriptingObjectPtr deadClip = Twin(doomed);
    DestroyObjectWithChecks(doomed, true);
    // NewClip appended this clip last, so pop_back removes exactly it. Left in the list, it would
    // be destroyed a second time by TearDown.
    m_Clips.pop_back();
    EXPECT_EQ(RaisedBy([&] { playOneShot(Twin(m_Source), deadClip, 1.0f); }), Raised{});
    EXPECT_EQ(m_Source->GetOneShotCount(), 0u);

    ScriptingObjectPtr clip = Twin(m_Clip);
    ScriptingObjectPtr dead = DestroyedSourceTwin();
    // With a dead source the null clip still ends the call quietly, and only the live clip in the
    // next call gets as far as the receiver and raises. The clip's twin was fetched beforehand, so
    // the source is the single dead object in both calls.
    EXPECT_EQ(RaisedBy([&] { playOneShot(dead, nullptr, 1.0f); }), Raised{});
    EXPECT_EQ(RaisedBy([&] { playOneShot(dead, clip, 1.0f); }), kNullReceiver);
}

TEST_F(AudioBindings, TheListenerVolumeIsUnclampedAndNeedsTheKit)
{
    auto* getVolume = Binding<StaticGetFloatCall>("QuarnEngine.AudioListener::get_volume()");
    auto* setVolume = Binding<StaticSetFloatCall>("QuarnEngine.AudioListener::set_volume(System.Single)");
    ASSERT_NE(getVolume, nullptr);
    ASSERT_NE(setVolume, nullptr);
    EXPECT_EQ(getVolume(), 1.0f);
    // A volume above 1 is kept as given, unlike a source's own volume, which the next test sees
    // limited to 1.
    setVolume(1.5f);
    EXPECT_EQ(getVolume(), 1.5f);
    setVolume(1.0f);

    // Without a running kit nothing changes and the volume reads 1.
    m_Manager->CloseAudioKit();
    // 0.25 differs from the expected answer, so a setter that still took effect would show up in
    // the next reading.
    setVolume(0.25f);
    EXPECT_EQ(getVolume(), 1.0f);
    // The second case goes further: there is no manager at all, not just one with its kit closed.
    // m_Manager keeps the object meanwhile, and it returns to its slot at the end so that TearDown
    // finds the usual state.
    SetManagerInSlot(kAudioManagerSlot, nullptr);
    setVolume(0.25f);
    EXPECT_EQ(getVolume(), 1.0f);
    SetManagerInSlot(kAudioManagerSlot, m_Manager);
}

TEST_F(AudioBindings, SourceSettingsClipsAndPlayingReachTheSource)
{
    auto* getVolume = Binding<GetFloatCall>("QuarnEngine.AudioSource::get_volume()");
    auto* setVolume = Binding<SetFloatCall>("QuarnEngine.AudioSource::set_volume(System.Single)");
    auto* getClip = Binding<GetObjectCall>("QuarnEngine.AudioSource::get_clip()");
    auto* setClip = Binding<SetObjectCall>("QuarnEngine.AudioSource::set_clip(QuarnEngine.AudioClip)");
    auto* setLoop = Binding<SetBoolCall>("QuarnEngine.AudioSource::set_loop(System.Boolean)");
    auto* isPlaying = Binding<GetBoolCall>("QuarnEngine.AudioSource::get_isPlaying()");
    auto* length = Binding<GetFloatCall>("QuarnEngine.AudioClip::get_length()");
    auto* play = Binding<PlayCall>("QuarnEngine.AudioSource::Play(System.UInt64)");
    // All eight are checked together, since a single missing binding would be a call through a
    // null pointer further down.
    ASSERT_TRUE(getVolume && setVolume && getClip && setClip && setLoop && isPlaying && length && play);
    ScriptingObjectPtr self = Twin(m_Source);
    ASSERT_NE(Twin(m_Clip), nullptr);
    EXPECT_EQ(GetNativeOrNull<AudioClip>(Twin(m_Clip)), m_Clip);

    // 1.5 is clamped to 1, while 0.25 lies within the range and comes back unchanged.
    setVolume(self, 1.5f);
    EXPECT_EQ(getVolume(self), 1.0f);
    setVolume(self, 0.25f);
    EXPECT_EQ(getVolume(self), 0.25f);

    EXPECT_EQ(getClip(self), nullptr);
    setClip(self, Twin(m_Clip));
    EXPECT_EQ(m_Source->GetClip(), m_Clip);
    // The objects themselves are compared, not their contents: a native clip has one script twin,
    // and the getter must return that one.
    EXPECT_EQ(getClip(self), Twin(m_Clip));
    EXPECT_FLOAT_EQ(length(Twin(m_Clip)), 1.0f);
    // 2 is passed on purpose: any non-zero byte has to count as true, not just 1.
    setLoop(self, 2);
    EXPECT_TRUE(m_Source->GetLoop());
    setLoop(self, 0);
    EXPECT_FALSE(m_Source->GetLoop());

    EXPECT_EQ(isPlaying(self), 0);
    play(self, 0);
    m_Manager->Update();
    EXPECT_EQ(isPlaying(self), 1);
    // Taking the clip away ends playback at once; no Update runs before the next two checks.
    setClip(self, nullptr);
    EXPECT_EQ(m_Source->GetClip(), nullptr);
    EXPECT_EQ(isPlaying(self), 0);

    // Every call on a dead receiver raises the empty null-reference exception.
    ScriptingObjectPtr dead = DestroyedSourceTwin();
    // Each entry makes one call, so the loop can report the index of the one that fails. Setting a
    // null clip raises here, unlike a null one-shot, because set_clip resolves its receiver
    // whatever the argument. The last entry passes null itself as the receiver, which must raise
    // the same exception as a destroyed object.
    const std::vector<std::function<void()>> calls = {
        [&] { getVolume(dead); }, [&] { setVolume(dead, 0.5f); }, [&] { getClip(dead); },
        [&] { setClip(dead, nullptr); }, [&] { setLoop(dead, 1); }, [&] { isPlaying(dead); },
        [&] { play(dead, 0); }, [&] { length(nullptr); },
    };
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(RaisedBy(calls[i]), kNullReceiver) << "call " << i;
}
