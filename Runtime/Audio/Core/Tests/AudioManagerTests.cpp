// The audio manager: loaded settings clamped, the kit started on the first awake and restarted only when a
// start setting changed, no kit when audio is disabled, volume, pause bookkeeping and scheduled start clocks;
// a WAV output written a frame's time a frame, at the frame rate the shell hands over, and nothing at teardown.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "Platform/AudioKit/Tests/KitTestSupport.h"
#include "Runtime/Audio/Core/Manager/AudioManager.h"
#include "Runtime/Audio/Core/Manager/AudioOutputSettings.h"
#include "Runtime/Audio/Core/Manager/KitFiles.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Transfer.h"
#include "Tools/SoundBankWriter/SoundBankWriter.h"

namespace
{
// Stands in for the manager's serialized data: Load writes it as a binary stream and has the
// manager read that stream back, so the order, widths and alignment in Transfer must match what
// AudioManager reads. The initial values are ordinary settings, so a test changes just the fields
// it is about.
struct StoredAudioManager
{
    static const char* GetTypeString() { return "AudioManager"; }
    float volume = 1.0f, rolloff = 1.0f, doppler = 1.0f;
    int32_t speakerMode = 2, sampleRate = 0, bufferSize = 0, virtualVoices = 512, realVoices = 32;
    TempString spatializer;
    bool disable = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(volume, "m_Volume");
        transfer.Transfer(rolloff, "Rolloff Scale");
        transfer.Transfer(doppler, "Doppler Factor");
        transfer.Transfer(speakerMode, "Default Speaker Mode");
        transfer.Transfer(sampleRate, "m_SampleRate");
        transfer.Transfer(bufferSize, "m_DSPBufferSize");
        transfer.Transfer(virtualVoices, "m_VirtualVoiceCount");
        transfer.Transfer(realVoices, "m_RealVoiceCount");
        transfer.Transfer(spatializer, "m_SpatializerPlugin");
        // A string can end at any byte, so the stream is aligned before the flag that follows it,
        // and again after the flag.
        transfer.Align();
        transfer.Transfer(disable, "m_DisableAudio");
        transfer.Align();
    }
};

// The list is a function-local static and outlives each test, so a test that counts lines has to
// clear it first.
std::vector<std::string>& ManagerLog()
{
    static std::vector<std::string> lines;
    return lines;
}

// Has the signature of the log preprocess hook but uses the message alone. Memory address notices
// are dropped, because a test compares the total number of recorded lines.
void RecordManagerLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    if (std::strstr(message, "Using memoryadresses") == nullptr)
        ManagerLog().emplace_back(message);
}

// Holds at most one manager. A second Load in the same test would overwrite m_Manager, and
// TearDown would then destroy just the later one.
class AudioManagerTest : public ObjectTests::ObjectFixture
{
protected:
    void TearDown() override
    {
        // A test may already have destroyed the manager and set the pointer to null. The slot is
        // cleared in both cases, so it never keeps a pointer to a destroyed manager.
        if (m_Manager != nullptr)
            DestroyObjectWithChecks(m_Manager, true);
        SetManagerInSlot(kAudioManagerSlot, nullptr);
        ObjectFixture::TearDown();
    }

    // Takes a manager through reset, read and consistency check, but leaves out AwakeAfterLoad:
    // the kit is not started yet, and the test decides when it is. Limits already hold on return,
    // so 300 stored real voices read back as 255.
    AudioManager& Load(StoredAudioManager& stored)
    {
        m_Manager = static_cast<AudioManager*>(Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->Reset();
        BlockMemoryCacheWriter sink(kMemTempAlloc);
        StreamBinaryWriter writer(0, kMemTempAlloc);
        writer.InitWrite(sink);
        writer.Transfer(stored, "Base");
        EXPECT_TRUE(writer.FinishWriting());
        // The source reads the sink's own blocks, so it is given the block size the sink wrote
        // them with.
        MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(sink.GetSize()), BlockMemoryCacheWriter::kBlockSize);
        StreamBinaryReader reader(0, kMemTempAlloc);
        reader.InitRead(source, 0, sink.GetSize());
        m_Manager->TransferRead(reader);
        EXPECT_FALSE(reader.HasFailed());
        m_Manager->CheckConsistency();
        SetManagerInSlot(kAudioManagerSlot, m_Manager);
        return *m_Manager;
    }

    AudioManager* m_Manager = nullptr;
};
} // namespace

TEST_F(AudioManagerTest, DisabledAudioStartsNoKit)
{
    StoredAudioManager stored;
    stored.disable = true;
    AudioManager& manager = Load(stored);
    manager.AwakeAfterLoad(0);
    EXPECT_EQ(manager.GetKitSystem(), nullptr);
    EXPECT_EQ(manager.GetDSPClock(), 0u);
    // Without a kit the call changes nothing: the stored 1.0 stays, not 0.3.
    manager.SetVolume(0.3f);
    EXPECT_FLOAT_EQ(manager.GetVolume(), 1.0f);
    // There is nothing to compare here; the call has to return normally with no kit behind it.
    manager.Update();
}

// The same 1.5 takes both ways in: stored it is cut to 1.0, set by a call it stays 1.5.
TEST_F(AudioManagerTest, AStoredVolumeIsClampedAndAScriptVolumeIsNot)
{
    StoredAudioManager stored;
    stored.volume = 1.5f;
    stored.realVoices = 300;
    // A stored speaker mode of 0 must not keep the kit from starting, which the kit check after
    // the awake confirms.
    stored.speakerMode = 0;
    AudioManager& manager = Load(stored);
    EXPECT_EQ(manager.GetRealVoiceCount(), 255);
    manager.AwakeAfterLoad(0);
    ASSERT_NE(manager.GetKitSystem(), nullptr);
    EXPECT_FLOAT_EQ(manager.GetVolume(), 1.0f);
    manager.SetVolume(1.5f);
    EXPECT_FLOAT_EQ(manager.GetVolume(), 1.5f);
    // The group is asked as well, since the manager's getter alone would not show that the volume
    // reached the kit.
    float groupVolume = 0.0f;
    manager.GetChannelGroup_FX_UseVolume()->getVolume(&groupVolume);
    EXPECT_FLOAT_EQ(groupVolume, 1.5f);
}

TEST_F(AudioManagerTest, StoredSettingsThatAreNotFiniteTakeTheirDefaultsAndScriptedOnesAreIgnored)
{
    StoredAudioManager stored;
    stored.volume = std::numeric_limits<float>::quiet_NaN();
    stored.rolloff = std::numeric_limits<float>::infinity();
    stored.doppler = -std::numeric_limits<float>::quiet_NaN();
    ManagerLog().clear();
    // Set before Load, so that messages from the read, the consistency check and the awake are all
    // caught.
    SetLogPreprocessHook(&RecordManagerLog);
    AudioManager& manager = Load(stored);
    manager.AwakeAfterLoad(0);
    ASSERT_NE(manager.GetKitSystem(), nullptr);
    EXPECT_EQ(manager.GetVolume(), 1.0f);
    EXPECT_EQ(manager.GetRolloffScale(), 1.0f);
    // Moves the volume off its default first: if the NaN below reset it, 1.0 would show instead of
    // 0.5.
    manager.SetVolume(0.5f);
    manager.SetVolume(std::numeric_limits<float>::quiet_NaN());
    SetLogPreprocessHook(nullptr);
    EXPECT_EQ(manager.GetVolume(), 0.5f);
    float groupVolume = 0.0f;
    manager.GetChannelGroup_FX_UseVolume()->getVolume(&groupVolume);
    EXPECT_EQ(groupVolume, 0.5f);
    int lines = 0;
    for (const char* field : {"m_Volume was NaN", "Rolloff Scale was infinite", "Doppler Factor was NaN",
                              "Attempt to set the listener volume in AudioManager::SetVolume to NaN value ignored!"})
    {
        int count = 0;
        // Doppler has no getter check in this test, so its log line is the evidence that the NaN
        // was noticed.
        for (const std::string& line : ManagerLog())
            count += line.find(field) != std::string::npos ? 1 : 0;
        EXPECT_EQ(count, 1) << field;
        lines += count;
    }
    // Each of the four texts is found once, so lines is 4; a larger log means some other message
    // was written.
    EXPECT_EQ(int(ManagerLog().size()), lines) << "one line each, nothing else";
}

TEST_F(AudioManagerTest, OnlyAChangedStartSettingRestartsTheKit)
{
    StoredAudioManager stored;
    AudioManager& manager = Load(stored);
    manager.AwakeAfterLoad(0);
    ASSERT_EQ(manager.GetKitStarts(), 1);
    manager.AwakeAfterLoad(0);
    EXPECT_EQ(manager.GetKitStarts(), 1) << "an unchanged awake keeps the kit";
    // The stored count is 32, so 16 is a real change.
    manager.SetRealVoiceCount(16);
    manager.AwakeAfterLoad(0);
    EXPECT_EQ(manager.GetKitStarts(), 2) << "a new real voice count restarts it";
    ASSERT_NE(manager.GetChannelGroup_NoFX_UseVolume(), nullptr);
}

TEST_F(AudioManagerTest, ScheduledStartsCountFromNowOrOnThePauseCorrectedClock)
{
    // A negative time is a delay from the current clock: 0.5 s × 48000 = 24000, added to 1000.
    EXPECT_EQ(AudioManager::ScheduledStartClock(-0.5, 48000, 1000, 0), 1000u + 24000u);
    // A positive time is a point on the clock: 2 s × 48000 = 96000, plus the 72000 pause
    // correction. The current clock, 500000, does not enter.
    EXPECT_EQ(AudioManager::ScheduledStartClock(2.0, 48000, 500000, 72000), 96000u + 72000u);
    // Zero means no scheduled start and gives 0, whatever the clock and the correction hold.
    EXPECT_EQ(AudioManager::ScheduledStartClock(0.0, 48000, 5, 7), 0u);
}

TEST_F(AudioManagerTest, KitMemoryTypesMapToTheKitLabels)
{
    EXPECT_EQ(AudioManager::KitMemoryLabel(1), kMemAudioKitStream);
    EXPECT_EQ(AudioManager::KitMemoryLabel(4), kMemAudioKitSample);
    EXPECT_EQ(AudioManager::KitMemoryLabel(8), kMemAudioKitExtraDSP);
    // 3 contains the bit of type 1 yet gets the general label, so types count as whole values, not
    // as flags.
    EXPECT_EQ(AudioManager::KitMemoryLabel(3), kMemAudioKit);
    EXPECT_EQ(AudioManager::KitMemoryLabel(16), kMemAudioKit);
}

TEST_F(AudioManagerTest, KitBlocksAreAllocatedUnderTheKitLabels)
{
    StoredAudioManager stored;
    AudioManager& manager = Load(stored);
    manager.AwakeAfterLoad(0);
    AudioKit::System* system = manager.GetKitSystem();
    ASSERT_NE(system, nullptr);
    EXPECT_GT(AudioManager::KitBlocksInUse(kMemAudioKit), 0) << "the system, its channels and groups";
    EXPECT_GT(AudioManager::KitBlocksInUse(kMemAudioKitExtraDSP), 0) << "the groups' heads and the master unit";
    // Baselines are taken with the kit already running, so the later comparisons see just what the
    // two sounds and the channel add.
    const int64_t samples = AudioManager::KitBlocksInUse(kMemAudioKitSample);
    const int64_t streams = AudioManager::KitBlocksInUse(kMemAudioKitStream);

    const std::vector<uint8_t> bank = SoundBankWriter::WriteBank(
        AudioKit::kBankCodecPCM16, {SoundBankWriter::EncodePcm16(KitTest::Sine(4800, 1, 440.0, 48000.0), 1, 48000)});
    AudioKit::Sound* decoded = nullptr;
    AudioKit::Sound* streamed = nullptr;
    ASSERT_EQ(KitTest::SoundFromMemory(*system, bank, AudioKit::AUDIOKIT_CREATESAMPLE, &decoded), AudioKit::AUDIOKIT_OK);
    ASSERT_EQ(KitTest::SoundFromMemory(*system, bank, AudioKit::AUDIOKIT_CREATESTREAM, &streamed), AudioKit::AUDIOKIT_OK);
    EXPECT_GE(AudioManager::KitBlocksInUse(kMemAudioKitSample), samples + 2) << "both banks' bytes and the decoded frames";
    AudioKit::Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(AudioKit::AUDIOKIT_CHANNEL_FREE, streamed, false, &channel), AudioKit::AUDIOKIT_OK);
    EXPECT_GT(AudioManager::KitBlocksInUse(kMemAudioKitStream), streams) << "the stream's decoder";
    // The channel stops before its sound is released. Both counts must then equal their baselines
    // exactly, so a single block left behind fails the test.
    channel->stop();
    decoded->release();
    streamed->release();
    EXPECT_EQ(AudioManager::KitBlocksInUse(kMemAudioKitSample), samples);
    EXPECT_EQ(AudioManager::KitBlocksInUse(kMemAudioKitStream), streams);
}

TEST_F(AudioManagerTest, KitFileNamesStayInsideTheDataFolder)
{
    EXPECT_TRUE(IsAudioKitFileNameSafe("sharedassets0.resource"));
    EXPECT_TRUE(IsAudioKitFileNameSafe("archive:/CAB-1/CAB-1.resource"));
    // A path that begins inside can still leave: a/../../b enters one folder and climbs two. The
    // archive prefix does not excuse a climb either.
    for (const char* name : {"/etc/passwd", "../outside.resource", "a/../../b", "", "c:/x", "archive:/../x"})
        EXPECT_FALSE(IsAudioKitFileNameSafe(name)) << name;
    // The open callback has to refuse such a name itself, reporting a missing file and leaving the
    // handle null.
    unsigned size = 0;
    void* handle = nullptr;
    EXPECT_EQ(KitFileOpen("../outside.resource", 0, &size, &handle, nullptr), AudioKit::AUDIOKIT_ERR_FILE_NOTFOUND);
    EXPECT_EQ(handle, nullptr);
}

// The shell's WAV file: each frame writes rate ÷ frame rate samples at the rate handed over (also when it changes
// between frames), the teardown writes none, and a sound started before frame F sounds from sample F × rate ÷
// frame rate, within one mix block.
TEST_F(AudioManagerTest, AWavOutputWritesEachFramesShareAndASoundStartsAtItsFramesSample)
{
    const std::string path = ::testing::TempDir() + "/manager-frames.wav";
    SetAudioOutputWavFile(path);
    ASSERT_TRUE(SetAudioOutputFrameRate(30, 1));
    // A refused rate leaves the earlier one in force: the size check below still counts the first
    // 12 frames at 30 per second.
    EXPECT_FALSE(SetAudioOutputFrameRate(0, 1));
    StoredAudioManager stored;
    // At 48000 a frame's share is a whole number: 1600 samples at 30 frames per second, 800 at 60.
    stored.sampleRate = 48000;
    AudioManager& manager = Load(stored);
    manager.AwakeAfterLoad(0);
    AudioKit::System* kit = manager.GetKitSystem();
    ASSERT_NE(kit, nullptr);
    // A constant non-zero signal makes the first non-zero sample in the file the start of the
    // sound. One second outlasts the 12000 samples still to be written once it starts.
    const std::vector<uint8_t> bank =
        SoundBankWriter::WriteBank(2, {SoundBankWriter::EncodePcm16(std::vector<int16_t>(48000, 12000), 1, 48000)});
    AudioKit::CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = unsigned(bank.size());
    AudioKit::Sound* sound = nullptr;
    ASSERT_EQ(kit->createSound(reinterpret_cast<const char*>(bank.data()),
                               AudioKit::AUDIOKIT_OPENMEMORY | AudioKit::AUDIOKIT_CREATESAMPLE, &info, &sound),
              AudioKit::AUDIOKIT_OK);
    AudioKit::Sound* first = nullptr;
    // The bank is a container; what gets played is its first subsound, while the bank's own sound
    // is the one released later.
    ASSERT_EQ(sound->getSubSound(0, &first), AudioKit::AUDIOKIT_OK);
    constexpr int kStartFrame = 7;
    for (int frame = 0; frame < 12; ++frame)
    {
        // Playing comes before this frame's Update, so frames 0 to 6 have already written 7 × 1600
        // = 11200 samples.
        if (frame == kStartFrame)
        {
            AudioKit::Channel* channel = nullptr;
            ASSERT_EQ(kit->playSound(AudioKit::AUDIOKIT_CHANNEL_FREE, first, false, &channel), AudioKit::AUDIOKIT_OK);
        }
        manager.Update();
    }
    ASSERT_TRUE(SetAudioOutputFrameRate(60, 1)); // between frames, as a script's new target rate
    for (int frame = 0; frame < 5; ++frame)
        manager.Update();
    // Read while the kit still exists; the upper bound at the end needs the block size.
    unsigned block = 0;
    int blocks = 0;
    kit->getDSPBufferSize(&block, &blocks);
    sound->release();
    // Destroyed here and not in TearDown, so the file is read after teardown and any samples
    // written by it would show in the size. The null pointer keeps TearDown from destroying the
    // manager twice.
    DestroyObjectWithChecks(m_Manager, true);
    m_Manager = nullptr;
    // These settings live outside the manager and would carry over into later tests.
    SetAudioOutputWavFile("");
    SetAudioOutputFrameRate(60, 1);

    std::ifstream in(path, std::ios::binary);
    const std::vector<char> wav{std::istreambuf_iterator<char>(in), {}};
    std::remove(path.c_str());
    // 44 header bytes plus 19200 + 4000 = 23200 stereo frames of 4 bytes give 92844. This is an
    // ASSERT because the scan below relies on the layout.
    ASSERT_EQ(wav.size(), 44u + (12u * 1600u + 5u * 800u) * 4u);
    size_t firstSounding = 0;
    while (firstSounding * 4 + 44 < wav.size())
    {
        int16_t left = 0;
        // Copied bytewise because a char buffer promises no alignment for a 16-bit read. Only the
        // left channel is looked at.
        std::memcpy(&left, &wav[44 + firstSounding * 4], 2);
        if (left != 0)
            break;
        ++firstSounding;
    }
    // The sound may start late by less than one block, never early: with blocks of 1024, a start
    // at 11264 (11 × 1024) would pass. A wholly silent file ends the scan at 23200.
    EXPECT_GE(firstSounding, size_t(kStartFrame) * 1600u);
    EXPECT_LT(firstSounding, size_t(kStartFrame) * 1600u + block);
}
