// The effect host over a running kit: plug-in effects found by rescanning the native plug-in registry (one
// entry per name, an effect no longer offered loses its entry while its instances live on), instances
// forwarding their blocks to the plug-in, spatializer data; and a source that spatializes through the
// configured plug-in, which places the sound while the engine's attenuation, or the plug-in's, sets the volume.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Audio/Core/Effects/AudioEffectHost.h"
#include "Runtime/Audio/Core/Manager/AudioManager.h"
#include "Runtime/Audio/Core/Source/AudioSource.h"
#include "Runtime/Audio/Core/Tests/ConstantClip.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"
#include "Runtime/Player/Modules/NativePluginRegistry.h"

namespace
{
// The plug-in callbacks are plain functions with no test object to write to, so they meet the
// tests in this one global. SetUp puts it back to zero before each test.
struct EffectCounts
{
    int creates = 0;
    int releases = 0;
    bool failProcess = false;
};
EffectCounts gEffectCounts;

int32_t CountCreate(AudioEffectState*)
{
    ++gEffectCounts.creates;
    return 0;
}

int32_t CountRelease(AudioEffectState*)
{
    ++gEffectCounts.releases;
    return 0;
}

// The length counts frames, so 32 frames of 2 channels are 64 samples. The input is indexed with
// the output's channel count and has to be at least as wide. The output is written even when a
// failure is reported.
int32_t HalveProcess(AudioEffectState*, float* in, float* out, uint32_t length, int32_t, int32_t outChannels)
{
    for (size_t i = 0; i < size_t(length) * size_t(outChannels); ++i)
        out[i] = in[i] * 0.5f;
    // Zero means success; a test sets failProcess to see what the host makes of any other result.
    return gEffectCounts.failProcess ? 1 : 0;
}

// Ignores the distances it is given, so that the volume a test expects depends only on the
// source's own volume.
int32_t QuarterAttenuation(AudioEffectState*, float, float, float* out)
{
    *out = 0.25f;
    return 0;
}

int32_t SpatialCreate(AudioEffectState* state)
{
    ++gEffectCounts.creates;
    // Written without a null check: the host has to set spatializerData before it calls create on
    // an effect with the spatializer flag.
    state->spatializerData->distanceAttenuation = &QuarterAttenuation;
    return 0;
}

AudioEffectDefinition MakeEffect(const char* name, uint64_t flags)
{
    // Value-initialised, so each callback not set below stays null. The name is cut to fit its
    // array and always ends in a zero.
    AudioEffectDefinition definition{};
    definition.structSize = sizeof(AudioEffectDefinition);
    definition.flags = flags;
    std::snprintf(definition.name, sizeof(definition.name), "%s", name);
    // Both create functions raise the same counter, so a test with one instance of each kind sees
    // the sum.
    definition.create = (flags & kAudioEffectFlagSpatializer) != 0 ? &SpatialCreate : &CountCreate;
    definition.release = &CountRelease;
    definition.process = &HalveProcess;
    return definition;
}

AudioEffectDefinition gGain = MakeEffect("Gain", 0);
AudioEffectDefinition gSpatial = MakeEffect("Spatial", kAudioEffectFlagSpatializer);
AudioEffectDefinition* gFirstPlugin[] = {&gGain, &gSpatial};
// Offers the very definition that the first plug-in lists as well, which gives the rescan a
// duplicate name to merge.
AudioEffectDefinition* gSecondPlugin[] = {&gGain};
// The count and the slots of gFirstPlugin are read again on each listing, so a test changes what
// the plug-in offers by editing them between two rescans.
int32_t gFirstPluginCount = 2;

int32_t ListFirstPlugin(AudioEffectDefinition*** definitions)
{
    *definitions = gFirstPlugin;
    return gFirstPluginCount;
}

int32_t ListSecondPlugin(AudioEffectDefinition*** definitions)
{
    *definitions = gSecondPlugin;
    return 1;
}

std::vector<std::string>& EffectLog()
{
    static std::vector<std::string> lines;
    return lines;
}

void RecordEffectLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    // The allocator's own note is logged from inside an allocation.
    if (std::strstr(message, "Using memoryadresses") == nullptr)
        EffectLog().emplace_back(message);
}

class AudioEffectHostTest : public GameObjectTests::GameObjectFixture
{
protected:
    // The plug-in is registered before the manager awakes, so it is there when the kit starts. The
    // log hook goes in last, so the lines logged during start-up are not recorded.
    void SetUp() override
    {
        GameObjectFixture::SetUp();
        CreateFileSystem();
        gEffectCounts = EffectCounts{};
        gFirstPluginCount = 2;
        RegisterNativePlugin(&ListFirstPlugin);
        m_Manager = static_cast<AudioManager*>(Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->Reset();
        SetManagerInSlot(kAudioManagerSlot, m_Manager);
        m_Manager->AwakeAfterLoad(0);
        ASSERT_NE(m_Manager->GetKitSystem(), nullptr);
        EffectLog().clear();
        SetLogPreprocessHook(&RecordEffectLog);
    }

    // The source's game object goes before its clip, and both before the manager, whose kit they
    // play on. The null checks cover tests that never call PlayingSource.
    void TearDown() override
    {
        SetLogPreprocessHook(nullptr);
        // Swapping with an empty vector gives the memory back, which clear() would not do.
        std::vector<std::string>().swap(EffectLog());
        if (m_Object != nullptr)
            DestroyObjectWithChecks(m_Object, true);
        if (m_Clip != nullptr)
            DestroyObjectWithChecks(m_Clip, true);
        DestroyObjectWithChecks(m_Manager, true);
        SetManagerInSlot(kAudioManagerSlot, nullptr);
        UnregisterNativePlugin(&ListFirstPlugin);
        // Only one test registers this plug-in, so for the others the call has to do nothing.
        UnregisterNativePlugin(&ListSecondPlugin);
        if (!m_BankFile.empty())
            std::remove(m_BankFile.c_str());
        GameObjectFixture::TearDown();
    }

    // Rescans before it looks, so null means that no plug-in registered at this moment offers the
    // name, and a lookup may itself change the host's entries.
    AudioEffectEntry* Entry(const char* name)
    {
        for (AudioEffectEntry& entry : m_Manager->GetEffectHost().RescanEffects())
            if (std::string(entry.description->definition.name) == name)
                return &entry;
        return nullptr;
    }

    /// A playing, looping, fully 3D source of a constant clip on a new game object.
    AudioSource& PlayingSource(bool spatialize)
    {
        // The process id keeps test processes running side by side in one directory from writing
        // each other's bank file.
        m_BankFile = "AudioEffectHostTests-" + std::to_string(getpid()) + ".resource";
        m_Clip = MakeConstantClip(1000, m_BankFile);

        m_Object = GameObjectTests::CreateGameObject("Speaker");
        GameObjectTests::AddTransform(m_Object);
        auto* source = static_cast<AudioSource*>(Object::Produce(AudioSource::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        source->Reset();
        // Play on awake is true after Reset; it is switched off so that the Play call below is
        // what starts the sound.
        source->SetPlayOnAwake(false);
        source->SetClip(m_Clip);
        source->SetLoop(true);
        source->SetVolume(0.8f);
        // Reset leaves this curve with its single default key of value 0, which means 2D. Raising
        // that key to 1 makes the source fully 3D, and key 0 exists only because Reset ended in
        // CheckConsistency.
        source->panLevelCustomCurve.GetKeys()[0].value = 1.0f;
        source->panLevelCustomCurve.InvalidateCache();
        m_Object->AddComponentInternal(source);
        source->SetSpatialize(spatialize);
        source->Play(0.0);
        m_Manager->Update();
        m_Manager->Update();
        return *source;
    }

    static float KitValue(const AudioSource& source, AudioKit::RESULT (AudioKit::Channel::*getter)(float*))
    {
        // The -1 is not a value that these tests expect, so a getter that writes nothing shows up.
        // The source needs a valid main channel, which is why the first read in a test follows an
        // assertion on it.
        float value = -1.0f;
        (source.GetMainChannel()->GetKitChannel()->*getter)(&value);
        return value;
    }

    AudioManager* m_Manager = nullptr;
    AudioClip* m_Clip = nullptr;
    Quarn::GameObject* m_Object = nullptr;
    std::string m_BankFile;
};
} // namespace

TEST_F(AudioEffectHostTest, RescansKeepOneEntryPerNameAndDropEffectsNoLongerOffered)
{
    RegisterNativePlugin(&ListSecondPlugin);
    AudioEffectHost& host = m_Manager->GetEffectHost();
    // Three definitions are offered under two names, as both plug-ins list the gain.
    ASSERT_EQ(host.RescanEffects().size(), 2u);
    std::vector<AudioEffectEntry*> spatializers;
    host.GetSpatializerEffects(spatializers);
    ASSERT_EQ(spatializers.size(), 1u);
    EXPECT_STREQ(spatializers[0]->description->definition.name, "Spatial");

    AudioKit::DSP* gain = host.CreateInstance(*Entry("Gain"), *m_Manager->GetKitSystem(), nullptr, nullptr, nullptr);
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gEffectCounts.creates, 1);
    // A block passes through the plug-in; the state carries the host's rate.
    std::vector<float> in(64, 0.6f), out(64, 0.0f);
    // Calls the unit's read callback directly on this thread, with no mixer involved. 32 stereo
    // frames fill the 64 samples, so out[63] is the last one: 0.6 halved is 0.3.
    EXPECT_EQ(gain->m_Description.read(&gain->m_State, in.data(), out.data(), 32, 2, 2), AudioKit::AUDIOKIT_OK);
    EXPECT_FLOAT_EQ(out[63], 0.3f);
    int rate = 0;
    m_Manager->GetKitSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(AudioEffectHost::StateOf(gain)->sampleRate, uint32_t(rate));
    gEffectCounts.failProcess = true;
    EXPECT_EQ(gain->m_Description.read(&gain->m_State, in.data(), out.data(), 32, 2, 2), AudioKit::AUDIOKIT_ERR_UNSUPPORTED);

    // Neither plug-in offers the gain any more: its entry goes, the instance keeps its description.
    UnregisterNativePlugin(&ListSecondPlugin);
    // With a count of 1 and the spatializer moved to slot 0, the first plug-in lists only that
    // effect.
    gFirstPluginCount = 1;
    gFirstPlugin[0] = &gSpatial;
    ASSERT_EQ(host.RescanEffects().size(), 1u);
    EXPECT_EQ(Entry("Gain"), nullptr);
    EXPECT_STREQ(AudioEffectHost::StateOf(gain)->description->definition.name, "Gain");
    // The release still reaches the plug-in although the entry is gone, through the description
    // that the instance kept.
    AudioEffectHost::ReleaseInstance(gain);
    EXPECT_EQ(gEffectCounts.releases, 1);
    // SetUp restores the count but not this slot. Left as it was, later tests would find the
    // spatializer listed twice and no gain.
    gFirstPlugin[0] = &gGain;
}

TEST_F(AudioEffectHostTest, ASpatializerInstanceStartsWithIdentityMatrices)
{
    AudioSpatializerData* data = nullptr;
    AudioKit::DSP* dsp = m_Manager->GetEffectHost().CreateInstance(*Entry("Spatial"), *m_Manager->GetKitSystem(), nullptr,
                                                                   nullptr, &data);
    ASSERT_NE(dsp, nullptr);
    ASSERT_NE(data, nullptr);
    // In a 4x4 matrix of 16 floats the diagonal lies at 0, 5, 10 and 15, the indices that 5
    // divides.
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(data->listenerMatrix[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(data->sourceMatrix[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    }
    // Starts out non-null, so the null found afterwards proves that the host wrote it for an
    // effect without spatializer data.
    AudioSpatializerData* none = data;
    ASSERT_NE(m_Manager->GetEffectHost().CreateInstance(*Entry("Gain"), *m_Manager->GetKitSystem(), nullptr, nullptr, &none),
              nullptr);
    EXPECT_EQ(none, nullptr);
    // The kit's close releases every instance through the plug-in.
    m_Manager->CloseAudioKit();
    // One release each for the spatializer and the gain created above; neither was released by
    // hand.
    EXPECT_EQ(gEffectCounts.releases, 2);
}

TEST_F(AudioEffectHostTest, ASpatializingSourceLeavesPlacingToThePluginAndItsAttenuationToTheVolume)
{
    m_Manager->SetSpatializerPlugin("Spatial");
    AudioSource& source = PlayingSource(true);
    ASSERT_NE(source.GetSpatializerDSP(), nullptr);
    ASSERT_NE(source.GetSpatializerData(), nullptr);
    ASSERT_EQ(source.GetDryGroup()->m_Chain.size(), 1u);
    EXPECT_EQ(source.GetDryGroup()->m_Chain.front(), source.GetSpatializerDSP());
    ASSERT_TRUE(source.GetMainChannel().IsValid());
    // The source's own pan curve says 1, yet the kit's channel gets 0: the engine must not pan a
    // sound that the plug-in already places. The source's blend goes to the plug-in's data
    // instead.
    EXPECT_EQ(KitValue(source, &AudioKit::Channel::get3DPanLevel), 0.0f);
    EXPECT_EQ(KitValue(source, &AudioKit::Channel::get3DSpread), 180.0f);
    EXPECT_FLOAT_EQ(source.GetSpatializerData()->spatialBlend, 1.0f);
    // The plug-in's attenuation (a quarter), fully blended, at source volume 0.8.
    EXPECT_FLOAT_EQ(KitValue(source, &AudioKit::Channel::getVolume), 0.2f);

    // Without spatializing the unit goes and the engine places the sound again.
    source.SetSpatialize(false);
    EXPECT_EQ(source.GetSpatializerDSP(), nullptr);
    EXPECT_TRUE(source.GetDryGroup()->m_Chain.empty());
    // The unit is released within SetSpatialize itself, while the channel's pan level is read only
    // after the next update.
    EXPECT_EQ(gEffectCounts.releases, 1);
    m_Manager->Update();
    EXPECT_EQ(KitValue(source, &AudioKit::Channel::get3DPanLevel), 1.0f);
}

TEST_F(AudioEffectHostTest, SpatializingWithoutAConfiguredPluginWarnsAndPlaysWithoutOne)
{
    // "spatial" differs from the registered name only in case, and "Gain" is registered but lacks
    // the spatializer flag. Neither may be picked.
    for (const char* name : {"", "spatial", "Gain"})
    {
        m_Manager->SetSpatializerPlugin(name);
        // Cleared in each round, so that a warning from the round before cannot satisfy the count.
        EffectLog().clear();
        AudioSource& source = PlayingSource(true);
        EXPECT_EQ(source.GetSpatializerDSP(), nullptr) << name;
        EXPECT_TRUE(source.GetMainChannel().IsValid()) << name;
        int warned = 0;
        for (const std::string& line : EffectLog())
            warned += line.find("Failed to initialize spatializer. No plugin has been selected.") != std::string::npos;
        EXPECT_GE(warned, 1) << name;
        // PlayingSource overwrites m_Object and m_Clip, so each round has to destroy its own.
        // Setting them to null keeps TearDown from destroying the last pair again.
        DestroyObjectWithChecks(m_Object, true);
        m_Object = nullptr;
        DestroyObjectWithChecks(m_Clip, true);
        m_Clip = nullptr;
    }
}
