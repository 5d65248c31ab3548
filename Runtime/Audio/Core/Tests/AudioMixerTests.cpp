// The mixer runtime over a running kit: the graph of groups under the mute group until the output is
// connected, decibel volumes reaching the sound once, snapshot transitions by curve, only changed slots
// reaching the units, wet/dry mixes and the bypass rule, mute and solo, output routing, idle suspension and
// waking, the messages of effects that cannot be made, damaged constants, and the mixer thread running the
// units while the main thread moves values.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <chrono>

#include "Platform/AudioKit/System.h"
#include "Runtime/Core/Blobs/BlobAllocator.h"
#include "Runtime/Audio/Core/Manager/AudioManager.h"
#include "Runtime/Audio/Core/Mixer/AudioMixer.h"
#include "Runtime/Audio/Core/Tests/Support/AudioMixerConstantBuilder.h"
#include "Runtime/Audio/Core/Mixer/AudioMixerMath.h"
#include "Runtime/Audio/Core/Mixer/AudioMixerRuntime.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"
#include "Runtime/Player/Modules/NativePluginRegistry.h"
#include "Tools/SoundBankWriter/SoundBankWriter.h"

namespace
{
std::atomic<int> gMixerParameterCalls{0};

int32_t MixerHalve(AudioEffectState*, float* in, float* out, uint32_t length, int32_t, int32_t outChannels)
{
    for (size_t i = 0; i < size_t(length) * size_t(outChannels); ++i)
        out[i] = in[i] * 0.5f;
    return 0;
}

int32_t MixerCountParameter(AudioEffectState*, int32_t, float)
{
    ++gMixerParameterCalls;
    return 0;
}

AudioEffectDefinition MakeHalver()
{
    AudioEffectDefinition definition{};
    definition.structSize = sizeof(AudioEffectDefinition);
    std::strcpy(definition.name, "Halver");
    definition.process = &MixerHalve;
    definition.setFloatParameter = &MixerCountParameter;
    return definition;
}
AudioEffectDefinition gHalver = MakeHalver();
AudioEffectDefinition* gMixerPlugins[] = {&gHalver};

int32_t ListMixerPlugins(AudioEffectDefinition*** definitions)
{
    *definitions = gMixerPlugins;
    return 1;
}

std::vector<std::string>& MixerLog()
{
    static std::vector<std::string> lines;
    return lines;
}

void RecordMixerLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    if (std::strstr(message, "Using memoryadresses") == nullptr)
        MixerLog().emplace_back(message);
}

AudioMixerGUID Guid(uint32_t n)
{
    return AudioMixerGUID{{n, n + 1, n + 2, n + 3}};
}

/// A master and `children` groups below it (each under the master unless `parents` says otherwise); slot 2g is
/// group g's volume in decibels, 2g + 1 its pitch.
AudioMixerDescription Groups(int children, std::vector<int32_t> parents = {})
{
    AudioMixerDescription d;
    AudioMixerDescription::Snapshot snapshot;
    for (int g = 0; g <= children; ++g)
    {
        AudioMixerDescription::Group group;
        group.name = g == 0 ? "Master" : "Group" + std::to_string(g);
        group.parent = g == 0 ? -1 : size_t(g - 1) < parents.size() ? parents[size_t(g - 1)] : 0;
        group.volumeSlot = 2 * g;
        group.pitchSlot = 2 * g + 1;
        group.guid = Guid(uint32_t(10 * g + 1));
        d.groups.push_back(group);
        snapshot.values.push_back(0.0f);
        snapshot.values.push_back(1.0f);
    }
    d.snapshots.push_back(snapshot);
    return d;
}

class AudioMixerTest : public GameObjectTests::GameObjectFixture
{
protected:
    void SetUp() override
    {
        GameObjectFixture::SetUp();
        CreateFileSystem();
        RegisterNativePlugin(&ListMixerPlugins);
        gMixerParameterCalls = 0;
        m_Manager = static_cast<AudioManager*>(Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->Reset();
        SetManagerInSlot(kAudioManagerSlot, m_Manager);
        m_Manager->AwakeAfterLoad(0);
        ASSERT_NE(m_Manager->GetKitSystem(), nullptr);
        MixerLog().clear();
        SetLogPreprocessHook(&RecordMixerLog);
    }

    void TearDown() override
    {
        SetLogPreprocessHook(nullptr);
        std::vector<std::string>().swap(MixerLog());
        if (m_Sound != nullptr)
            m_Sound->release();
        m_Mixers.clear();
        m_Blobs.clear();
        DestroyObjectWithChecks(m_Manager, true);
        SetManagerInSlot(kAudioManagerSlot, nullptr);
        UnregisterNativePlugin(&ListMixerPlugins);
        GameObjectFixture::TearDown();
    }

    AudioMixer& Mixer(const AudioMixerDescription& description, const char* name = "Mixer", bool suspend = false)
    {
        m_Blobs.push_back(std::make_unique<AudioMixerConstantBlob>(description));
        AudioMixer::Asset asset;
        asset.name = name;
        const AudioMixerConstant* constant = m_Blobs.back()->Get();
        asset.buildConstant = [constant] { return constant; };
        asset.allocator = &m_Allocator;
        asset.enableSuspend = suspend;
        m_Mixers.push_back(std::make_unique<AudioMixer>(*m_Manager, asset));
        return *m_Mixers.back();
    }

    AudioKit::System& Kit() { return *m_Manager->GetKitSystem(); }

    /// A looping voice of the constant 0.5 in `group`.
    AudioKit::Channel* Play(AudioKit::ChannelGroup* group)
    {
        if (m_Sound == nullptr)
        {
            m_Bank = SoundBankWriter::WriteBank(2, {SoundBankWriter::EncodePcm16(std::vector<int16_t>(4800, 16384), 1, 48000)});
            AudioKit::CREATESOUNDEXINFO info{};
            info.cbsize = sizeof(info);
            info.length = unsigned(m_Bank.size());
            EXPECT_EQ(Kit().createSound(reinterpret_cast<const char*>(m_Bank.data()),
                                        AudioKit::AUDIOKIT_OPENMEMORY | AudioKit::AUDIOKIT_LOOP_NORMAL |
                                            AudioKit::AUDIOKIT_2D | AudioKit::AUDIOKIT_CREATESAMPLE,
                                        &info, &m_Sound),
                      AudioKit::AUDIOKIT_OK);
        }
        AudioKit::Sound* first = nullptr;
        m_Sound->getSubSound(0, &first);
        AudioKit::Channel* channel = nullptr;
        EXPECT_EQ(Kit().playSound(AudioKit::AUDIOKIT_CHANNEL_FREE, first, true, &channel), AudioKit::AUDIOKIT_OK);
        channel->setChannelGroup(group);
        channel->setPaused(false);
        return channel;
    }

    /// The left output once the faders' ramps have run out.
    float Level()
    {
        std::vector<float> block(512 * 2);
        for (int i = 0; i < 3; ++i)
            Kit().MixBlock(block.data(), 512);
        return block[block.size() - 2];
    }

    static AudioKit::ChannelGroup* ParentOf(AudioKit::ChannelGroup* group)
    {
        AudioKit::ChannelGroup* parent = nullptr;
        group->getParentGroup(&parent);
        return parent;
    }

    bool Logged(const std::string& text) const
    {
        for (const std::string& line : MixerLog())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    AudioManager* m_Manager = nullptr;
    gaitrix::memory::GaitrixAllocator m_Allocator{kMemAudio};
    std::vector<std::unique_ptr<AudioMixerConstantBlob>> m_Blobs;
    std::vector<std::unique_ptr<AudioMixer>> m_Mixers;
    std::vector<uint8_t> m_Bank;
    AudioKit::Sound* m_Sound = nullptr;
};
} // namespace

TEST(AudioMixerMath, DecibelsGainsAndFastPowers)
{
    const struct
    {
        float decibels, gain, tolerance;
    } cases[] = {{-80.0f, 0.0f, 0.0f}, {-200.0f, 0.0f, 0.0f}, {std::nanf(""), 0.0f, 0.0f},
                 {0.0f, 1.0f, 0.0f},   {-6.0f, 0.501187f, 0.002f}, {-20.0f, 0.1f, 0.001f}, {6.0f, 1.995f, 0.01f}};
    for (const auto& c : cases)
        EXPECT_NEAR(DecibelsToGain(c.decibels), c.gain, c.tolerance) << c.decibels;
    EXPECT_FLOAT_EQ(FastExp2(3.0f), 8.0f);
    EXPECT_NEAR(FastExp2(-1.5f), 0.35355f, 0.002f);
    EXPECT_NEAR(FastLog2(8.0f), 3.0f, 1e-5f);
    EXPECT_NEAR(FastLog2(3.0f), 1.58496f, 0.005f);
    EXPECT_GT(FastExp2(1e9f), 0.0f) << "a huge exponent stays a finite power";
    EXPECT_EQ(SmoothingCoefficient(0.99f, 0.0f), 1.0f);
    // A coefficient c moves (1 - c)^n = 1 - a of the way: 99% after 100 steps.
    const float c = SmoothingCoefficient(0.99f, 100.0f);
    EXPECT_NEAR(std::pow(1.0f - c, 100.0f), 0.01f, 0.003f) << "within the approximations' error";
}

TEST(AudioMixerMath, TransitionCurves)
{
    const struct
    {
        int32_t curve;
        float t, expected;
    } cases[] = {{0, 0.25f, 12.5f}, {1, 0.5f, 15.0f},  {1, 2.0f, 20.0f}, {2, 0.5f, 12.5f}, {3, 0.25f, 15.0f},
                 {4, 0.0f, 10.0f},  {4, 1e-6f, 20.0f}, {5, 0.99f, 10.0f}, {5, 1.0f, 20.0f}, {9, 0.5f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(AudioMixerRuntime::EvaluateTransitionCurve(c.curve, c.t, 10.0f, 20.0f), c.expected, 1e-4f)
            << "curve " << c.curve << " at " << c.t;
}

TEST_F(AudioMixerTest, TheGroupsHangUnderTheMuteGroupUntilTheOutputIsConnected)
{
    const AudioMixerConstantBlob blob(Groups(2, {0, 1}));
    AudioMixerMemory* made = AudioMixerRuntime::CreateAudioMixerMemory(blob.Get(), &Kit(), &m_Allocator,
                                                                       m_Manager->GetEffectHost(), 5, false);
    ASSERT_NE(made, nullptr);
    AudioMixerMemory& runtime = *made;
    EXPECT_EQ(runtime.currentSnapshot, 0) << "the start snapshot clamped to the snapshots there are";
    char name[32] = {};
    runtime.groupChannelGroups[2]->getName(name, sizeof(name));
    EXPECT_STREQ(name, "Group2");
    EXPECT_EQ(ParentOf(runtime.groupChannelGroups[2]), runtime.groupChannelGroups[1]);
    EXPECT_EQ(ParentOf(runtime.groupChannelGroups[1]), runtime.groupChannelGroups[0]);
    EXPECT_EQ(ParentOf(runtime.groupChannelGroups[0]), runtime.muteGroup);
    Play(runtime.groupChannelGroups[2]);
    EXPECT_EQ(Level(), 0.0f) << "silent under the mute group";
    AudioMixerRuntime::ConnectOutput(runtime, m_Manager->GetChannelGroup_FX_UseVolume());
    EXPECT_EQ(ParentOf(runtime.groupChannelGroups[0]), m_Manager->GetChannelGroup_FX_UseVolume());
    EXPECT_FLOAT_EQ(Level(), 0.5f);
    EXPECT_EQ(AudioMixerRuntime::FindGroupIndex(*blob.Get(), Guid(21)), 2);
    EXPECT_EQ(AudioMixerRuntime::FindGroupIndex(*blob.Get(), Guid(22)), -1);
    EXPECT_EQ(AudioMixerRuntime::GetGroupChannelGroup(*blob.Get(), runtime, Guid(99)), nullptr);
    AudioMixerRuntime::DestroyAudioMixerMemory(made, blob.Get(), &Kit(), &m_Allocator);
}

// A group's decibel volume reaches the sound once, through its fader (a gain applied there and again by the
// channel group would make -6 dB a quarter); -80 dB is silence; the pitch slot reaches the channel group.
TEST_F(AudioMixerTest, AGroupsVolumeReachesTheSoundOnceAndItsPitchTheGroup)
{
    AudioMixerDescription d = Groups(1);
    d.snapshots[0].values[2] = -6.0f;
    d.snapshots[0].values[3] = 1.5f;
    AudioMixer& mixer = Mixer(d);
    ASSERT_TRUE(mixer.EnsureRuntime());
    mixer.ReconnectOutput();
    AudioMixerMemory& runtime = *mixer.GetRuntime();
    Play(runtime.groupChannelGroups[1]);
    EXPECT_NEAR(Level(), 0.5f * 0.501187f, 0.002f);
    EXPECT_NEAR(runtime.vuRecords[1].targetGain.load(), 0.501187f, 0.002f);
    float pitch = 0.0f;
    runtime.groupChannelGroups[1]->getPitch(&pitch);
    EXPECT_FLOAT_EQ(pitch, 1.5f);

    // The snapshot is the target: a start that equals it applies at once.
    runtime.startValues[2] = -80.0f;
    const_cast<float*>(mixer.GetConstant()->snapshots[0].values.Get())[2] = -80.0f;
    mixer.Update(0.02f);
    EXPECT_EQ(runtime.vuRecords[1].targetGain.load(), 0.0f);
    EXPECT_EQ(Level(), 0.0f);
}

// With transition time 2 and dt 0.5 a linear move is a quarter done; time 0 jumps; jump curves switch at
// their end; a curve override of a slot takes its own curve.
TEST_F(AudioMixerTest, SnapshotTransitionsMoveByTheirCurves)
{
    AudioMixerDescription d = Groups(1);
    d.snapshots.push_back(d.snapshots[0]);
    d.snapshots[1].values[0] = -20.0f;
    d.snapshots[1].values[2] = -40.0f;
    d.snapshots[1].overrides = {{5, 2}};
    AudioMixer& mixer = Mixer(d);
    ASSERT_TRUE(mixer.EnsureRuntime());
    AudioMixerMemory& runtime = *mixer.GetRuntime();
    runtime.currentSnapshot = 1;
    runtime.transitionTime = 2.0f;
    runtime.transitionProgress = 0.0f;
    mixer.Update(0.5f);
    EXPECT_FLOAT_EQ(runtime.transitionProgress, 0.25f);
    EXPECT_FLOAT_EQ(runtime.currentValues[0], -5.0f);
    EXPECT_FLOAT_EQ(runtime.currentValues[2], 0.0f) << "jump at the end";
    EXPECT_FLOAT_EQ(runtime.currentValues[1], 1.0f) << "a slot the snapshots agree on stays";
    mixer.Update(10.0f);
    EXPECT_FLOAT_EQ(runtime.transitionProgress, 1.0f);
    EXPECT_FLOAT_EQ(runtime.currentValues[0], -20.0f);
    EXPECT_FLOAT_EQ(runtime.currentValues[2], -40.0f);

    // Blend mode moves linearly to the blend targets; no transition time jumps.
    for (uint64_t i = 0; i < runtime.valueCount; ++i)
        runtime.startValues[i] = runtime.currentValues[i], runtime.blendTargets[i] = runtime.currentValues[i];
    runtime.blendTargets[0] = 0.0f;
    runtime.blendMode = true;
    runtime.transitionTime = 0.0f;
    mixer.Update(0.02f);
    EXPECT_FLOAT_EQ(runtime.currentValues[0], 0.0f);
}

// A plug-in effect with a wet slot: at 0 dB only its output plays, at -6 dB half of each, at -80 dB it is
// bypassed and the dry path plays alone; its group's bypass byte bypasses it too. Parameters reach the unit
// only when their slot changes, an exposed parameter's override included.
TEST_F(AudioMixerTest, WetLevelsMixTheEffectAndOnlyChangedSlotsReachIt)
{
    AudioMixerDescription d = Groups(1);
    d.pluginNames = {"Halver"};
    AudioMixerDescription::Effect halver;
    halver.type = kAudioMixerEffectFirstNamedPlugin;
    halver.group = 1;
    halver.wetMixSlot = 4;
    halver.parameterSlots = {5};
    d.effects.push_back(halver);
    d.snapshots[0].values.push_back(0.0f); // wet level
    d.snapshots[0].values.push_back(0.3f); // parameter
    d.exposedSlots = {5};
    AudioMixer& mixer = Mixer(d);
    ASSERT_TRUE(mixer.EnsureRuntime());
    mixer.ReconnectOutput();
    AudioMixerMemory& runtime = *mixer.GetRuntime();
    ASSERT_NE(runtime.effects[0].unit, nullptr);
    ASSERT_NE(runtime.effects[0].dryConnection, nullptr);
    // The unit's setter runs on the mixer's side, between two blocks.
    Play(runtime.groupChannelGroups[1]);
    EXPECT_NEAR(Level(), 0.25f, 1e-5f);
    EXPECT_EQ(gMixerParameterCalls.load(), 1) << "the first update applies every slot";

    mixer.Update(0.02f);
    Level();
    EXPECT_EQ(gMixerParameterCalls.load(), 1) << "nothing changed";
    runtime.exposedOverrides[0] = 0.7f;
    mixer.Update(0.02f);
    Level();
    EXPECT_EQ(gMixerParameterCalls.load(), 2);

    const struct
    {
        float decibels;
        bool bypassed;
        float level;
    } cases[] = {{-6.0f, false, 0.25f * 0.501187f + 0.5f * (1.0f - 0.501187f)}, {-80.0f, true, 0.5f}, {0.0f, false, 0.25f}};
    for (const auto& c : cases)
    {
        runtime.startValues[4] = c.decibels;
        const_cast<float*>(mixer.GetConstant()->snapshots[0].values.Get())[4] = c.decibels;
        mixer.Update(0.02f);
        bool bypass = false;
        runtime.effects[0].unit->getBypass(&bypass);
        EXPECT_EQ(bypass, c.bypassed) << c.decibels;
        EXPECT_NEAR(Level(), c.level, 0.002f) << c.decibels;
    }
    const_cast<AudioMixerGroupConstant*>(mixer.GetConstant()->groups.Get())[1].bypassEffects = 1;
    AudioMixerRuntime::UpdateBypass(*mixer.GetConstant(), runtime);
    EXPECT_NEAR(Level(), 0.5f, 1e-5f) << "the group's effects bypassed";
}

// Soloing a group mutes every group that neither is soloed nor has a soloed ancestor, the master included:
// the muted ones resolve to the mute group, the soloed one and its child to their own.
TEST_F(AudioMixerTest, SoloMutesEveryGroupOutsideTheSoloedBranch)
{
    AudioMixerDescription d = Groups(3, {0, 0, 2});
    d.groups[2].solo = 1;
    d.groups[1].mute = 1;
    AudioMixer& mixer = Mixer(d);
    ASSERT_TRUE(mixer.EnsureRuntime());
    AudioMixerMemory& runtime = *mixer.GetRuntime();
    EXPECT_EQ(std::vector<uint8_t>(runtime.mutedGroups, runtime.mutedGroups + 4), (std::vector<uint8_t>{1, 1, 0, 0}));
    EXPECT_EQ(mixer.GetGroupChannelGroup(Guid(1)), runtime.muteGroup);
    EXPECT_EQ(mixer.GetGroupChannelGroup(Guid(31)), runtime.groupChannelGroups[3]);

    const_cast<AudioMixerGroupConstant*>(mixer.GetConstant()->groups.Get())[2].solo = 0;
    mixer.ApplyMuteSolo();
    EXPECT_EQ(std::vector<uint8_t>(runtime.mutedGroups, runtime.mutedGroups + 4), (std::vector<uint8_t>{0, 1, 0, 0}))
        << "without solo only the muted group";
}

// A mixer routes into another mixer's group; an output group that does not resolve is logged and the mixer
// plays into "FX_UseVol".
TEST_F(AudioMixerTest, OutputsGoToAnotherMixersGroupOrToTheManager)
{
    AudioMixer& first = Mixer(Groups(1), "First");
    AudioMixer& second = Mixer(Groups(0), "Second");
    second.GetAsset().outputMixer = &first;
    second.GetAsset().outputGroup = Guid(11);
    second.ReconnectOutput();
    ASSERT_TRUE(first.EnsureRuntime());
    EXPECT_EQ(ParentOf(second.GetRuntime()->groupChannelGroups[0]), first.GetRuntime()->groupChannelGroups[1]);

    AudioMixer::Asset brokenAsset;
    brokenAsset.name = "Broken";
    brokenAsset.buildConstant = [] { return static_cast<const AudioMixerConstant*>(nullptr); };
    brokenAsset.allocator = &m_Allocator;
    AudioMixer broken(*m_Manager, brokenAsset);
    second.GetAsset().outputMixer = &broken;
    second.ReconnectOutput();
    EXPECT_TRUE(Logged("Mixer is not initialized"));
    EXPECT_TRUE(Logged("Invalid AudioMixerGroup output for mixer: Second, routing directly to device output."));
    EXPECT_EQ(ParentOf(second.GetRuntime()->groupChannelGroups[0]), m_Manager->GetChannelGroup_FX_UseVolume());
    second.GetAsset().outputMixer = nullptr;
}

// With suspension on and nothing playing a new mixer suspends at once; a wake re-activates it and leaves it
// awake until a later wake while active re-arms the hold; a playing voice keeps it awake.
TEST_F(AudioMixerTest, AnIdleMixerSuspendsAndWakesAlongItsOutputChain)
{
    AudioMixer& upper = Mixer(Groups(0), "Upper", true);
    AudioMixer& lower = Mixer(Groups(0), "Lower", true);
    lower.GetAsset().outputMixer = &upper;
    lower.GetAsset().outputGroup = Guid(1);
    auto active = [](AudioMixer& mixer) {
        AudioKit::DSP* head = nullptr;
        mixer.GetRuntime()->groupChannelGroups[0]->getDSPHead(&head);
        bool on = false;
        head->getActive(&on);
        return on;
    };
    ASSERT_TRUE(lower.EnsureRuntime());
    ASSERT_TRUE(upper.EnsureRuntime());
    EXPECT_FALSE(active(lower));
    EXPECT_EQ(lower.GetRuntime()->vuRecords[0].suspendHold.load(), -1);
    lower.WakeUp();
    EXPECT_TRUE(active(lower));
    EXPECT_TRUE(active(upper)) << "the output chain wakes too";
    EXPECT_EQ(lower.GetRuntime()->vuRecords[0].suspendHold.load(), -1) << "woken while suspended";
    lower.Update(0.02f);
    EXPECT_TRUE(active(lower));
    lower.WakeUp();
    EXPECT_EQ(lower.GetRuntime()->vuRecords[0].suspendHold.load(), 48000) << "a wake while active re-arms";
    lower.GetAsset().outputMixer = nullptr;
}

// Effects that cannot be made leave their record without a unit and say why; a send without a target makes
// nothing and says nothing; the graph still plays.
TEST_F(AudioMixerTest, EffectsThatCannotBeMadeAreLoggedAndSkipped)
{
    AudioMixerDescription d = Groups(1);
    d.pluginNames = {"Halver", "Missing"};
    AudioMixerDescription::Effect missing, send, kitUnit, plainUnit;
    missing.type = kAudioMixerEffectFirstNamedPlugin + 1;
    send.type = kAudioMixerEffectSend;
    kitUnit.type = 5;
    plainUnit.type = kAudioMixerEffectKitUnit;
    for (AudioMixerDescription::Effect* effect : {&missing, &send, &kitUnit, &plainUnit})
    {
        effect->group = 1;
        d.effects.push_back(*effect);
    }
    AudioMixer& mixer = Mixer(d);
    ASSERT_TRUE(mixer.EnsureRuntime());
    AudioMixerMemory& runtime = *mixer.GetRuntime();
    EXPECT_EQ(runtime.effects[0].unit, nullptr);
    EXPECT_EQ(runtime.effects[1].unit, nullptr);
    EXPECT_EQ(runtime.effects[2].unit, nullptr);
    EXPECT_NE(runtime.effects[3].unit, nullptr);
    const std::vector<std::string> expected = {
        "Audio effect Missing could not be found. Check that the project contains the correct native audio plugin "
        "libraries and that the importer settings are set up correctly.",
        "Could not initialise internal audio effect",
        "AudioMixer: Instantiation of DSP effect of type 5 failed. The target platform does not seem to support it.\n"};
    EXPECT_EQ(MixerLog(), expected);
    mixer.ReconnectOutput();
    Play(runtime.groupChannelGroups[1]);
    EXPECT_FLOAT_EQ(Level(), 0.5f);
}

// A send at 0 dB adds its group's sound into the receive's buffer, which the receive adds to its own group.
TEST_F(AudioMixerTest, ASendFeedsItsReceive)
{
    AudioMixerDescription d = Groups(2);
    d.sideChainBuffers = 1;
    AudioMixerDescription::Effect receive, send;
    receive.type = kAudioMixerEffectReceive;
    receive.group = 2;
    send.type = kAudioMixerEffectSend;
    send.group = 1;
    send.sendTarget = 0;
    send.wetMixSlot = 6;
    d.effects = {receive, send};
    d.snapshots[0].values.push_back(0.0f);
    AudioMixer& mixer = Mixer(d);
    ASSERT_TRUE(mixer.EnsureRuntime());
    mixer.ReconnectOutput();
    AudioMixerMemory& runtime = *mixer.GetRuntime();
    ASSERT_NE(runtime.effects[1].unit, nullptr);
    EXPECT_EQ(runtime.effects[1].sideChain, runtime.effects[0].sideChain);
    Play(runtime.groupChannelGroups[1]);
    // The kit runs a group's units on its mix only while a voice plays into it: a silent one keeps the
    // receive's group running.
    Play(runtime.groupChannelGroups[2])->setVolume(0.0f);
    // The send's own group plays on (0.5), and its copy comes out of the receive's group.
    EXPECT_NEAR(Level(), 1.0f, 1e-4f);
}

TEST(AudioMixerConstantTest, DamagedConstantsAreRefused)
{
    const struct
    {
        const char* fault;
        void (*damage)(AudioMixerDescription&);
    } cases[] = {
        {"no groups", [](AudioMixerDescription& d) { d.groups.clear(); }},
        {"a cycle", [](AudioMixerDescription& d) { d.groups[1].parent = 2, d.groups[2].parent = 1; }},
        {"a missing parent", [](AudioMixerDescription& d) { d.groups[2].parent = 7; }},
        {"a second root", [](AudioMixerDescription& d) { d.groups[2].parent = -1; }},
        {"a volume slot past the values", [](AudioMixerDescription& d) { d.groups[1].volumeSlot = 6; }},
        {"snapshots of different sizes",
         [](AudioMixerDescription& d) {
             d.snapshots.push_back(d.snapshots[0]);
             d.snapshots[1].values.pop_back();
         }},
        {"no snapshot", [](AudioMixerDescription& d) { d.snapshots.clear(); }},
        {"an override of a missing slot", [](AudioMixerDescription& d) { d.snapshots[0].overrides = {{0, 9}}; }},
        {"an effect on a missing group", [](AudioMixerDescription& d) { d.effects[0].group = 3; }},
        {"a send to a missing effect", [](AudioMixerDescription& d) { d.effects[0].sendTarget = 4; }},
        {"a missing plug-in name", [](AudioMixerDescription& d) { d.effects[0].type = 1003; }},
        {"an unknown type", [](AudioMixerDescription& d) { d.effects[0].type = -6; }},
        {"a parameter slot past the values", [](AudioMixerDescription& d) { d.effects[0].parameterSlots = {0, -2}; }},
        {"an exposed parameter past the values", [](AudioMixerDescription& d) { d.exposedSlots = {6}; }},
    };
    AudioMixerDescription sound = Groups(2);
    AudioMixerDescription::Effect effect;
    effect.type = kAudioMixerEffectFirstNamedPlugin;
    effect.group = 1;
    sound.effects.push_back(effect);
    sound.pluginNames = {"Halver"};
    EXPECT_TRUE(IsAudioMixerConstantValid(*AudioMixerConstantBlob(sound).Get(), nullptr));
    for (const auto& c : cases)
    {
        AudioMixerDescription damaged = sound;
        c.damage(damaged);
        std::string why;
        EXPECT_FALSE(IsAudioMixerConstantValid(*AudioMixerConstantBlob(damaged).Get(), &why)) << c.fault;
    }
    // A name block without its last terminator names one group fewer.
    AudioMixerConstantBlob blob(sound);
    blob.Get()->groupNamesSize -= 1;
    EXPECT_FALSE(IsAudioMixerConstantValid(*blob.Get(), nullptr));
}

// The kit's mixer thread runs the faders, sends and effects while the main thread moves volumes, wet levels
// and parameters, mutes, suspends and wakes.
TEST_F(AudioMixerTest, TheMixerThreadRunsTheUnitsWhileTheMainThreadMovesValues)
{
    AudioMixerDescription d = Groups(2);
    d.pluginNames = {"Halver"};
    d.sideChainBuffers = 1;
    AudioMixerDescription::Effect halver, receive, send;
    halver.type = kAudioMixerEffectFirstNamedPlugin;
    halver.group = 1;
    halver.wetMixSlot = 6;
    receive.type = kAudioMixerEffectReceive;
    receive.group = 2;
    send.type = kAudioMixerEffectSend;
    send.group = 1;
    send.sendTarget = 1;
    send.wetMixSlot = 6;
    d.effects = {halver, receive, send};
    d.snapshots[0].values.push_back(0.0f);
    d.exposedSlots = {2, 6};
    AudioMixer& mixer = Mixer(d, "Busy", true);
    ASSERT_TRUE(mixer.EnsureRuntime());
    mixer.ReconnectOutput();
    AudioMixerMemory& runtime = *mixer.GetRuntime();
    Play(runtime.groupChannelGroups[1]);
    for (int i = 0; i < 200; ++i)
    {
        runtime.exposedOverrides[0] = float(-(i % 40));
        runtime.exposedOverrides[1] = float(-(i % 7) * 10);
        mixer.Update(0.005f);
        if (i % 50 == 0)
        {
            mixer.WakeUp();
            AudioMixerRuntime::SetGroupMuted(*mixer.GetConstant(), runtime, 1, (i / 50) % 2 == 0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_GE(runtime.vuRecords[0].detectorLevel.load(), 0.0f);
}
