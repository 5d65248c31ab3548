// Script filters: a behaviour with OnAudioFilterRead becomes a kit unit, bypassed while the behaviour is
// disabled; its read callback hands the block to the script in the preallocated array (a block of another
// size gets an array of its own), copies the result back and leaves the block as it came when the script
// raises; a listener puts its game object's filters on its chain, where the mixer thread runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Platform/Tollan/Exception.h"
#include "Runtime/Audio/Core/Filters/AudioCustomFilter.h"
#include "Runtime/Audio/Core/Listener/AudioListener.h"
#include "Runtime/Audio/Core/Manager/AudioManager.h"
#include "Runtime/Audio/Core/Module/AudioModule.h"
#include "Runtime/Audio/Core/Source/AudioSource.h"
#include "Runtime/Audio/Core/Tests/ConstantClip.h"
#include "Runtime/Audio/Core/Tests/AudioFilterTestsClasses.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestFixture.h"

namespace
{
/// Blocks the filters read on any thread.
std::atomic<int> gFilterReads{0};
} // namespace

// Scales the block in place. It runs on the thread that calls the unit's read callback: the test's
// own thread through Read, or the mixer thread once the unit is on a playing chain. The length
// counts samples over all channels, so 100 stereo frames arrive as 200.
void AudioFilterTests::Attenuator::OnAudioFilterRead(tollan::ArrayRef<float> data, int32_t channels)
{
    // Counted before anything else, so a block on which the script raises counts as well.
    gFilterReads.fetch_add(1);
    const int32_t length = GetScriptingArrayLength(data.Get());
    lastLength = length;
    lastChannels = channels;
    lastArray = data.Get();
    auto* samples = static_cast<float*>(GetScriptingArrayElementAddress(data.Get(), 0, int32_t(sizeof(float))));
    for (int32_t i = 0; i < length; ++i)
        samples[i] *= gain;
    // Raises only after the samples are scaled. The block coming out unchanged therefore shows
    // that the altered array was thrown away, not that the script did nothing.
    if (raises)
        tollan::RaiseException(tollan::CreateCoreException("InvalidOperationException", "filter gave up"));
}

namespace
{
using AudioFilterTests::Attenuator;

// Brings up scripting first and a running audio manager on top of it, and owns the game objects,
// the clip and the bank file that a test makes. At most one clip per test is tracked.
class AudioFilterTest : public ScriptingTests::ScriptingFixture
{
protected:
    void SetUp() override
    {
        ScriptingFixture::SetUp();
        AudioFilterTests::GetAudioFilterTestsClasses();
        Object::CallClassInitializeCallbacks();
        CreateMessageHandlerTable();
        // Both classes are initialised between creating the handler table and finishing its
        // registration. A further component class that handles messages would have to go in the
        // same place.
        AudioSource::InitializeClass();
        AudioListener::InitializeClass();
        FinishMessageHandlerRegistration();
        m_Scripts = ScriptingTests::CreateTestMonoManager({"QuarnEngine.dll", "TestScripts.dll", "AudioFilterTests.dll"});
        ASSERT_NE(m_Scripts, nullptr);
        CreateFileSystem();

        m_Manager = static_cast<AudioManager*>(Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->Reset();
        SetManagerInSlot(kAudioManagerSlot, m_Manager);
        m_Manager->AwakeAfterLoad(0);
        ASSERT_NE(m_Manager->GetKitSystem(), nullptr);
        // The module is a member of the fixture, so TearDown takes the pointer back before the
        // fixture is gone.
        SetIAudio(&m_Module);
        // The counter is global and outlives each test; blocks left from an earlier one would meet
        // the wait for three reads too soon.
        gFilterReads = 0;
        ScriptingTests::ClearLoggedEntries();
    }

    // The game objects go first: their sources use the clip, and their filters hang on chains of
    // the manager's kit. The scripts follow the manager, and the scripting fixture comes last.
    void TearDown() override
    {
        for (Quarn::GameObject* go : m_GameObjects)
            DestroyGameObjectImmediate(go);
        if (m_Clip != nullptr)
            DestroyObjectWithChecks(m_Clip, true);
        SetIAudio(nullptr);
        DestroyObjectWithChecks(m_Manager, true);
        SetManagerInSlot(kAudioManagerSlot, nullptr);
        if (!m_BankFile.empty())
            std::remove(m_BankFile.c_str());
        // Null when SetUp stopped before the script manager was made.
        if (m_Scripts != nullptr)
            Object::DeleteObject(m_Scripts);
        ScriptingFixture::TearDown();
    }

    // The fixture keeps the object and destroys it in TearDown, so a test must not destroy it
    // itself. Failures use EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    Quarn::GameObject* NewGameObject(const char* name)
    {
        auto* go = static_cast<Quarn::GameObject*>(
            Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        go->Reset();
        go->SetName(name);
        go->Activate();
        std::string error;
        EXPECT_NE(AddComponent(go, Quarn::Transform::kClassID, nullptr, &error), nullptr) << error;
        m_GameObjects.push_back(go);
        return go;
    }

    /// An enabled attenuator on a new game object, and its script instance.
    MonoBehaviour* AddAttenuator(Quarn::GameObject* go, float gain, Attenuator*& script)
    {
        std::string error;
        // The cast gives null both when adding fails and when the result is no MonoBehaviour. The
        // script then becomes null too, so callers check before they use either.
        auto* behaviour = dynamic_cast<MonoBehaviour*>(
            AddComponent(go, MonoBehaviour::kClassID, AudioFilterTests::GetAudioFilterTestsClasses().Attenuator, &error));
        EXPECT_NE(behaviour, nullptr) << error;
        script = behaviour != nullptr ? static_cast<Attenuator*>(behaviour->GetInstance()) : nullptr;
        if (script != nullptr)
            script->gain = gain;
        return behaviour;
    }

    // Asking again returns the same unit, so tests may call this as often as they like without
    // making a second filter.
    static AudioKit::DSP* UnitOf(MonoBehaviour& behaviour)
    {
        return static_cast<AudioKit::DSP*>(behaviour.GetAudioCustomFilter());
    }

    static bool Bypassed(AudioKit::DSP& dsp)
    {
        bool bypass = false;
        dsp.getBypass(&bypass);
        return bypass;
    }

    /// Runs the unit's read callback on this thread over a stereo block of `frames` frames of `value`.
    static std::vector<float> Read(AudioKit::DSP& dsp, unsigned frames, float value)
    {
        // Stereo samples lie side by side, hence twice the frames. The output starts at -7, which
        // no test expects, so samples that the callback leaves unwritten stand out.
        std::vector<float> in(size_t(frames) * 2, value), out(size_t(frames) * 2, -7.0f);
        EXPECT_EQ(dsp.m_Description.read(&dsp.m_State, in.data(), out.data(), frames, 2, 2), AudioKit::AUDIOKIT_OK);
        return out;
    }

    /// A clip of a second of a constant, in a bank file of its own.
    AudioClip* NewClip()
    {
        // The process id keeps the file apart from that of another test process in the same
        // directory. TearDown removes it.
        m_BankFile = "AudioFilterTests-" + std::to_string(getpid()) + ".resource";
        m_Clip = MakeConstantClip(8000, m_BankFile);
        return m_Clip;
    }

    AudioModule m_Module;
    MonoManager* m_Scripts = nullptr;
    AudioManager* m_Manager = nullptr;
    AudioClip* m_Clip = nullptr;
    std::string m_BankFile;
    std::vector<Quarn::GameObject*> m_GameObjects;
};
} // namespace

TEST_F(AudioFilterTest, TheScriptProcessesEachBlockInThePreallocatedArrayOrOneOfTheBlocksOwnSize)
{
    Attenuator* script = nullptr;
    MonoBehaviour* behaviour = AddAttenuator(NewGameObject("Filtered"), 0.5f, script);
    ASSERT_NE(behaviour, nullptr);
    ASSERT_NE(script, nullptr);
    AudioKit::DSP* dsp = UnitOf(*behaviour);
    ASSERT_NE(dsp, nullptr);
    EXPECT_EQ(UnitOf(*behaviour), dsp);

    // This length counts the samples of both channels, so a stereo block has half as many frames:
    // 2048 samples would be 1024 frames.
    const int32_t filterLength = m_Manager->GetScriptAudioBuffers().GetFilterLength();
    ASSERT_GT(filterLength, 0);
    const unsigned usual = unsigned(filterLength / 2);
    std::vector<float> out = Read(*dsp, usual, 0.8f);
    EXPECT_FLOAT_EQ(out.front(), 0.4f);
    EXPECT_FLOAT_EQ(out.back(), 0.4f);
    EXPECT_EQ(script->lastLength, filterLength);
    EXPECT_EQ(script->lastChannels, 2);
    // Kept only to compare addresses: the same array again means that the block was handed over
    // without a new one, a different address that the block got its own.
    tollan::Object* preallocated = script->lastArray;
    Read(*dsp, usual, 0.8f);
    EXPECT_EQ(script->lastArray, preallocated) << "the usual block allocates nothing";

    // 100 frames make 200 samples, which is assumed to differ from the usual length. out[199] is
    // the last sample, so the whole short block was copied back.
    out = Read(*dsp, 100, 0.8f);
    EXPECT_EQ(out.size(), 200u);
    EXPECT_FLOAT_EQ(out[199], 0.4f);
    EXPECT_EQ(script->lastLength, 200);
    EXPECT_NE(script->lastArray, preallocated);

    // A raising script leaves the block as it came, and the exception is logged.
    script->raises = true;
    out = Read(*dsp, usual, 0.8f);
    // The script had already scaled its array to 0.4 when it raised, so 0.8 shows that the input
    // was passed on instead.
    EXPECT_FLOAT_EQ(out.front(), 0.8f);
    EXPECT_FLOAT_EQ(out.back(), 0.8f);
    EXPECT_GE(ScriptingTests::CountLogged("filter gave up"), 1);
}

TEST_F(AudioFilterTest, TheUnitIsBypassedWhileTheBehaviourIsDisabledAndGoesWithIt)
{
    Attenuator* script = nullptr;
    Quarn::GameObject* go = NewGameObject("Filtered");
    MonoBehaviour* behaviour = AddAttenuator(go, 0.5f, script);
    ASSERT_NE(behaviour, nullptr);
    AudioKit::DSP* dsp = UnitOf(*behaviour);
    ASSERT_NE(dsp, nullptr);
    // The behaviour is enabled from the start, so the unit begins active; SetEnabled then switches
    // the bypass at once, with no manager update between.
    EXPECT_FALSE(Bypassed(*dsp));
    behaviour->SetEnabled(false);
    EXPECT_TRUE(Bypassed(*dsp));
    behaviour->SetEnabled(true);
    EXPECT_FALSE(Bypassed(*dsp));

    // The listener's chain takes the unit; destroying the behaviour takes it off again.
    std::string error;
    auto* listener = static_cast<AudioListener*>(AddComponent(go, AudioListener::kClassID, nullptr, &error));
    ASSERT_NE(listener, nullptr) << error;
    AudioKit::ChannelGroup* chain = m_Manager->GetChannelGroup_FX_IgnoreVolume();
    ASSERT_FALSE(chain->m_Chain.empty());
    // Adding the listener to the game object that already has the filter is enough to put the unit
    // on the chain, at its front.
    EXPECT_EQ(chain->m_Chain.front(), dsp);
    void* userData = nullptr;
    dsp->getUserData(&userData);
    ASSERT_NE(userData, nullptr);
    // The kit unit's user data leads back to the filter object, which records the listener that it
    // plays for.
    EXPECT_EQ(static_cast<AudioCustomFilter*>(userData)->m_PlayingListener, listener);
    // Applied again, the unit is moved, not doubled.
    listener->ApplyFilters();
    EXPECT_EQ(std::count(chain->m_Chain.begin(), chain->m_Chain.end(), dsp), 1);

    // A restarted kit has a new listener chain, and the listener's filters go on it.
    m_Manager->ReInitAudioKit();
    // Fetched again because the pointer from before the restart belongs to the old kit.
    chain = m_Manager->GetChannelGroup_FX_IgnoreVolume();
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(std::count(chain->m_Chain.begin(), chain->m_Chain.end(), UnitOf(*behaviour)), 1);

    // Only the behaviour is destroyed here. Its game object and the listener stay, and TearDown
    // destroys them.
    DestroyObjectWithChecks(behaviour, true);
    EXPECT_EQ(std::count(chain->m_Chain.begin(), chain->m_Chain.end(), dsp), 0);
}

TEST_F(AudioFilterTest, TheMixerThreadRunsTheListenersFilterOnWhatItHears)
{
    // Filter and listener share this game object while the source sits on another, so the block
    // count can only rise if the listener's chain carries the source's sound.
    Quarn::GameObject* ears = NewGameObject("Ears");
    Attenuator* script = nullptr;
    ASSERT_NE(AddAttenuator(ears, 0.5f, script), nullptr);
    std::string error;
    ASSERT_NE(AddComponent(ears, AudioListener::kClassID, nullptr, &error), nullptr) << error;

    Quarn::GameObject* speaker = NewGameObject("Speaker");
    auto* source = static_cast<AudioSource*>(AddComponent(speaker, AudioSource::kClassID, nullptr, &error));
    ASSERT_NE(source, nullptr) << error;
    source->SetClip(NewClip());
    source->SetLoop(true);
    source->Play(0.0);
    m_Manager->Update();
    ASSERT_TRUE(source->IsPlaying());
    // The null output's mixer thread mixes a block about every 20 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Three blocks take about 60 ms at 20 ms each. The limit of five seconds allows for a slow
    // machine and turns a stalled mixer into a failed expectation instead of a hang.
    while (gFilterReads.load() < 3 && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        m_Manager->Update();
    }
    EXPECT_GE(gFilterReads.load(), 3);
    source->Stop(true);
}

TEST_F(AudioFilterTest, ASourcesFiltersJoinItsWetGroupWhileItPlays)
{
    // There is no listener in this test, so the blocks counted below can come only from the
    // source's own group.
    Quarn::GameObject* speaker = NewGameObject("Speaker");
    Attenuator* script = nullptr;
    MonoBehaviour* behaviour = AddAttenuator(speaker, 0.5f, script);
    ASSERT_NE(behaviour, nullptr);
    std::string error;
    auto* source = static_cast<AudioSource*>(AddComponent(speaker, AudioSource::kClassID, nullptr, &error));
    ASSERT_NE(source, nullptr) << error;
    source->SetPlayOnAwake(false);
    source->SetClip(NewClip());
    source->SetLoop(true);
    source->Play(0.0);
    m_Manager->Update();
    ASSERT_TRUE(source->IsPlaying());
    AudioKit::DSP* dsp = UnitOf(*behaviour);
    ASSERT_NE(source->GetWetGroup(), nullptr);
    // Exactly one unit: the filter joined when the source began to play, and the update did not
    // add it twice.
    ASSERT_EQ(source->GetWetGroup()->m_Chain.size(), 1u);
    EXPECT_EQ(source->GetWetGroup()->m_Chain.front(), dsp);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (gFilterReads.load() < 3 && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        m_Manager->Update();
    }
    EXPECT_GE(gFilterReads.load(), 3);

    // Stopped, the source lets its filters go.
    source->Stop(true);
    // The wet group itself is still there after the stop; only its chain is emptied.
    EXPECT_TRUE(source->GetWetGroup()->m_Chain.empty());
}

TEST_F(AudioFilterTest, AFilterAddedLaterJoinsTheListenersChainAndThePlayingSourcesWetGroup)
{
    std::string error;
    Quarn::GameObject* ears = NewGameObject("Ears");
    ASSERT_NE(AddComponent(ears, AudioListener::kClassID, nullptr, &error), nullptr) << error;
    Attenuator* script = nullptr;
    // Here the listener is there before the filter, the reverse of the tests above, so adding the
    // behaviour has to bring the chain up to date by itself.
    MonoBehaviour* listened = AddAttenuator(ears, 0.5f, script);
    ASSERT_NE(listened, nullptr);
    AudioKit::ChannelGroup* chain = m_Manager->GetChannelGroup_FX_IgnoreVolume();
    EXPECT_EQ(std::count(chain->m_Chain.begin(), chain->m_Chain.end(), UnitOf(*listened)), 1);

    Quarn::GameObject* speaker = NewGameObject("Speaker");
    auto* source = static_cast<AudioSource*>(AddComponent(speaker, AudioSource::kClassID, nullptr, &error));
    ASSERT_NE(source, nullptr) << error;
    source->SetPlayOnAwake(false);
    source->SetClip(NewClip());
    source->SetLoop(true);
    source->Play(0.0);
    m_Manager->Update();
    ASSERT_NE(source->GetWetGroup(), nullptr);
    // Empty at first, which shows that the unit found below comes from the filter added next.
    EXPECT_TRUE(source->GetWetGroup()->m_Chain.empty());
    // Reuses the script variable, which from here on points to the second attenuator; the first is
    // reached through its behaviour.
    MonoBehaviour* played = AddAttenuator(speaker, 0.5f, script);
    ASSERT_NE(played, nullptr);
    // No manager update runs between adding the behaviour and this check: the filter has to join
    // the playing source's group at once.
    ASSERT_EQ(source->GetWetGroup()->m_Chain.size(), 1u);
    EXPECT_EQ(source->GetWetGroup()->m_Chain.front(), UnitOf(*played));
    source->Stop(true);
}
