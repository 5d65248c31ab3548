// The audio manager: settings, the kit's start and teardown, the frame's work and the pause bookkeeping.
#include "Runtime/Audio/Core/Manager/AudioManager.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Audio/Core/Clip/AudioClip.h"
#include "Runtime/Audio/Core/Manager/AudioOutputSettings.h"
#include "Runtime/Audio/Core/Manager/FiniteSetting.h"
#include "Runtime/Audio/Core/Manager/KitCheck.h"
#include "Runtime/Audio/Core/Mixer/AudioMixer.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Audio/Core/Sound/SoundInstance.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Audio/Core/Manager/KitFiles.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"

namespace
{
const char* const kAudioManagerFile = "Runtime/Audio/Core/AudioManager";
constexpr TransferMetaFlags kVolumeFlags = TransferMetaFlags(0x800);

AudioKit::RESULT MasterDSPRead(AudioKit::DSP_STATE* state, float* in, float* out, unsigned int length, int inchannels,
                               int outchannels)
{
    // Passes the mix through unchanged and counts its length. A block of 1024 frames with 2
    // channels advances the tick by 1024 and copies 1024 * 2 * 4 = 8192 bytes.
    AudioHostGlobals* globals = static_cast<AudioHostGlobals*>(state->plugindata);
    globals->dspTick += length;
    std::memcpy(out, in, size_t(length) * size_t(outchannels) * sizeof(float));
    return AudioKit::AUDIOKIT_OK;
}

/// Live kit blocks under each of the kit's four labels (the hooks may run on any kit thread).
std::atomic<int64_t> gKitBlocks[4];

std::atomic<int64_t>& KitBlocks(MemoryLabel label)
{
    // Index 0 also takes labels other than the three named ones, so it must stay the slot of the
    // general kit label.
    return gKitBlocks[label == kMemAudioKitStream ? 1 : label == kMemAudioKitSample ? 2 : label == kMemAudioKitExtraDSP ? 3 : 0];
}

void* KitMemoryAllocate(unsigned int size, unsigned int type, const char*)
{
    const MemoryLabel label = AudioManager::KitMemoryLabel(type);
    void* block = AllocateLabelled(size, 16, label, kAllocateOptionNone, __FILE__, __LINE__);
    // Failed allocations are not counted. Relaxed order is enough because the counter publishes no
    // other data.
    if (block != nullptr)
        KitBlocks(label).fetch_add(1, std::memory_order_relaxed);
    return block;
}

void* KitMemoryReallocate(void* block, unsigned int size, unsigned int type, const char*)
{
    const MemoryLabel label = AudioManager::KitMemoryLabel(type);
    void* moved = ReallocateLabelled(block, size, 16, label, kAllocateOptionNone, __FILE__, __LINE__);
    // Only growing from null makes a new block. Moving an existing one keeps the count, and a
    // failed call leaves it alone.
    if (block == nullptr && moved != nullptr)
        KitBlocks(label).fetch_add(1, std::memory_order_relaxed);
    return moved;
}

void KitMemoryFree(void* block, unsigned int type, const char*)
{
    if (block == nullptr)
        return;
    // The type must map to the label the block was allocated under, or one counter would drift up
    // and another down.
    const MemoryLabel label = AudioManager::KitMemoryLabel(type);
    FreeLabelled(block, label);
    KitBlocks(label).fetch_sub(1, std::memory_order_relaxed);
}

template <typename T> T ClampSetting(T value, T low, T high)
{
    // A NaN fails both comparisons and comes back unchanged, so CheckConsistency runs float
    // settings through FiniteSetting first. With limits 0 and 10, a value of 12 gives 10.
    return value < low ? low : value > high ? high : value;
}
} // namespace

// Called by the kit when the device list changes: switches to driver 0 and notes the change for
// scripts. It restarts nothing itself; on failure it requests a reset, which Update carries out
// later, outside the kit's callback.
AudioKit::RESULT AudioManager::DeviceCallback(AudioKit::System* system, int type, void*, void*)
{
    if (type != AudioKit::AUDIOKIT_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
        return AudioKit::AUDIOKIT_OK;
    int drivers = 0;
    AudioKit::RESULT result = system->getNumDrivers(&drivers);
    // With no drivers left there is nothing to switch to, and neither the change nor a reset is
    // noted.
    if (result != AudioKit::AUDIOKIT_OK || drivers == 0)
        return result;
    result = system->setDriver(0);
    AudioManager* manager = GetAudioManagerPtr();
    // Noted before the result is looked at, so scripts hear of the change whether or not the
    // switch worked.
    if (manager != nullptr)
        manager->NoteDeviceChanged();
    if (result != AudioKit::AUDIOKIT_OK)
    {
        WarningString(FormatString("Default audio device was changed, but the audio system failed to initialize it (%s). "
                                   "Attempting to reset sound system.",
                                   AudioKit::ResultString(result)));
        if (manager != nullptr)
            manager->RequestReset();
    }
    return result;
}

AudioHostGlobals& GetAudioHostGlobals()
{
    // A function static rather than a manager member: the master unit is given its address as user
    // data, and it stays valid across kit restarts.
    static AudioHostGlobals globals;
    return globals;
}

AudioManager::AudioManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

AudioManager::~AudioManager() = default;

ScriptAudioBuffers& AudioManager::GetScriptAudioBuffers()
{
    // Made on first use. With audio disabled the object still exists but has no arrays, and its
    // getters make one per call.
    if (m_ScriptAudioBuffers == nullptr)
    {
        m_ScriptAudioBuffers = std::make_unique<ScriptAudioBuffers>();
        if (!m_DisableAudio)
            m_ScriptAudioBuffers->Allocate(m_KitSystem);
    }
    return *m_ScriptAudioBuffers;
}

AudioEffectHost& AudioManager::GetEffectHost()
{
    if (m_EffectHost == nullptr)
        m_EffectHost = std::make_unique<AudioEffectHost>();
    return *m_EffectHost;
}

// Finds the effect whose name equals the project's spatializer setting exactly; null when the
// setting is empty, audio is disabled or no effect matches.
AudioEffectEntry* AudioManager::FindSpatializerEffect()
{
    if (m_SpatializerPlugin.empty() || m_DisableAudio)
        return nullptr;
    // Effects are rescanned on each call. This call also creates the host, which is why
    // m_EffectHost can be used directly below.
    GetEffectHost().RescanEffects();
    std::vector<AudioEffectEntry*> spatializers;
    m_EffectHost->GetSpatializerEffects(spatializers);
    for (AudioEffectEntry* entry : spatializers)
        if (m_SpatializerPlugin == entry->description->definition.name)
            return entry;
    return nullptr;
}

template <class TransferFunction> void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Names and order here define the layout for reading and writing alike, so a change affects
    // data already stored. The m_Active values and m_OutputDeviceGUID are not part of it.
    transfer.Transfer(m_Volume, "m_Volume", kVolumeFlags);
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_SpatializerPlugin, "m_SpatializerPlugin");
    transfer.Align();
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Align();
}

QUARN_DEFINE_OBJECT_TRANSFERS(AudioManager)

void AudioManager::Reset()
{
    GlobalGameManager::Reset();
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = 2;
    // 0 for the sample rate and the block length means no request: InitAudioKitOutput then keeps
    // what the kit reports.
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin.clear();
    m_DisableAudio = false;
    std::memset(m_OutputDeviceGUID, 0, sizeof(m_OutputDeviceGUID));
}

void AudioManager::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    const int32_t id = GetInstanceID();
    // Replaces non-finite values with 1 first and clamps second, so what reaches the kit lies
    // within the limits. The lower limit 0 of the sample rate and block length keeps their "no
    // request" value, while voice counts are at least 1.
    m_Volume = ClampSetting(FiniteSetting(m_Volume, 1.0f, "AudioManager", "m_Volume", id), 0.0f, 1.0f);
    m_RolloffScale = ClampSetting(FiniteSetting(m_RolloffScale, 1.0f, "AudioManager", "Rolloff Scale", id), 0.0f, 10.0f);
    m_DopplerFactor = ClampSetting(FiniteSetting(m_DopplerFactor, 1.0f, "AudioManager", "Doppler Factor", id), 0.0f, 10.0f);
    m_DefaultSpeakerMode = ClampSetting(m_DefaultSpeakerMode, 1, 7);
    m_SampleRate = ClampSetting(m_SampleRate, 0, 96000);
    m_DSPBufferSize = ClampSetting(m_DSPBufferSize, 0, 8192);
    m_VirtualVoiceCount = ClampSetting(m_VirtualVoiceCount, 1, 4095);
    m_RealVoiceCount = ClampSetting(m_RealVoiceCount, 1, 255);
}

// Turns a kit result into a yes or no for the init chains. A failure is logged and kept as the
// last error; success leaves the earlier error in place.
bool AudioManager::CheckInitStep(const char* message, AudioKit::RESULT result)
{
    if (result == AudioKit::AUDIOKIT_OK)
        return true;
    m_LastErrorString = AudioKit::ResultString(result);
    m_LastErrorCode = result;
    ErrorString(std::string(message) + m_LastErrorString);
    return false;
}

MemoryLabel AudioManager::KitMemoryLabel(uint32_t type)
{
    // Matches the low 16 bits as a whole value, not bit by bit: 0x10002 becomes 2 and gives the
    // stream label, while 3 falls to the default.
    switch (type & 0xFFFF)
    {
    case 1:
    case 2:
        return kMemAudioKitStream;
    case 4:
        return kMemAudioKitSample;
    case 8:
        return kMemAudioKitExtraDSP;
    default:
        return kMemAudioKit;
    }
}

int64_t AudioManager::KitBlocksInUse(MemoryLabel label)
{
    return KitBlocks(label).load(std::memory_order_relaxed);
}

// Starts the kit in stages: the system object, the output, the callbacks, the master unit and the
// group tree, then the sound manager. A non-null m_ChannelGroup_KitMaster beside a non-null
// m_KitSystem is what the other methods test before they touch the kit.
bool AudioManager::InitAudioKit()
{
    if (m_DisableAudio)
        return false;
    const LabelledString level = GetCommandLineArgumentValue("audiokitdebuglevel");
    // Text that is not a number gives level 0, like a missing argument.
    AudioKit::Debug_SetLevel(level.empty() ? 0u : unsigned(std::atoi(level.c_str())));
    // CloseAudioKit keeps the system object, so a restart skips this block and opens the same
    // object again.
    if (m_KitSystem == nullptr)
    {
        // The memory hooks go in before the system is created, so that its blocks come from the
        // hooks that will later free them.
        AudioKit::Memory_Initialize(nullptr, 0, &KitMemoryAllocate, &KitMemoryReallocate, &KitMemoryFree, 0xFFFFFFFFu);
        if (!CheckInitStep("AudioKit failed to initialize ... ", AudioKit::System_Create(&m_KitSystem)))
        {
            m_KitSystem = nullptr;
            return false;
        }
        m_KitSystem->setFileSystem(&KitFileOpen, &KitFileClose, &KitFileRead, &KitFileSeek, nullptr, nullptr, -1);
    }
    // Without an output the system is given up entirely and audio is marked disabled, which makes
    // later calls return at the top instead of trying again.
    if (!InitAudioKitOutput())
    {
        CloseAudioKit();
        m_KitSystem->release();
        m_KitSystem = nullptr;
        m_DisableAudio = true;
        return false;
    }
    // The chain stops at its first failure, so the last error belongs to that step.
    if (!CheckInitStep("AudioKit failed to initialize ... ",
                       m_KitSystem->setStreamBufferSize(64000, AudioKit::AUDIOKIT_TIMEUNIT_RAWBYTES)) ||
        !CheckInitStep("AudioKit failed to setup system callbacks ... ", m_KitSystem->setCallback(&AudioManager::DeviceCallback)) ||
        !CheckInitStep("AudioKit failed to setup channel callbacks ... ",
                       m_KitSystem->set3DRolloffCallback(&AudioSource::RolloffCallback)) ||
        !CheckInitStep("AudioKit failed to setup channel groups ... ", m_KitSystem->getMasterChannelGroup(&m_ChannelGroup_KitMaster)))
        return false;

    AudioHostGlobals& globals = GetAudioHostGlobals();
    int rate = 0;
    m_KitSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    globals.sampleRate = rate;
    globals.dspBufferSize = m_DSPBufferSize;
    // Starts the tick at the kit's clock; MasterDSPRead adds to it from there. It must come after
    // the master group is fetched, because GetDSPClock returns 0 without one, and before the unit
    // is connected and starts counting.
    globals.dspTick = GetDSPClock();

    AudioKit::DSP_DESCRIPTION master{};
    // The description starts zeroed and one byte is left out of the copy, so the name stays
    // terminated.
    std::strncpy(master.name, "MasterDSP", sizeof(master.name) - 1);
    master.read = &MasterDSPRead;
    master.userdata = &globals;
    AUDIOKIT_CHECK(kAudioManagerFile, m_KitSystem->createDSP(&master, &m_MasterDSP));
    AUDIOKIT_CHECK(kAudioManagerFile, m_ChannelGroup_KitMaster->addDSP(m_MasterDSP, NULL));

    // Builds two branches under the master group: FX_IgnoreVol with FX_UseVol inside it, and
    // NoFX_IgnoreVol with NoFX_UseVol inside it. The listener volume is set on the two inner
    // groups, and listener filters sit on FX_IgnoreVol, so they process both FX groups but not the
    // NoFX branch.
    const char* const groupMessage = "AudioKit failed to setup channel groups ... ";
    if (!CheckInitStep(groupMessage, m_KitSystem->createChannelGroup("FX_IgnoreVol", &m_ChannelGroup_FX_IgnoreVolume)) ||
        !CheckInitStep(groupMessage, m_KitSystem->createChannelGroup("FX_UseVol", &m_ChannelGroup_FX_UseVolume)) ||
        !CheckInitStep(groupMessage, m_KitSystem->createChannelGroup("NoFX_IgnoreVol", &m_ChannelGroup_NoFX_IgnoreVolume)) ||
        !CheckInitStep(groupMessage, m_KitSystem->createChannelGroup("NoFX_UseVol", &m_ChannelGroup_NoFX_UseVolume)) ||
        !CheckInitStep(groupMessage, m_ChannelGroup_KitMaster->addGroup(m_ChannelGroup_FX_IgnoreVolume)) ||
        !CheckInitStep(groupMessage, m_ChannelGroup_FX_IgnoreVolume->addGroup(m_ChannelGroup_FX_UseVolume)) ||
        !CheckInitStep(groupMessage, m_ChannelGroup_KitMaster->addGroup(m_ChannelGroup_NoFX_IgnoreVolume)) ||
        !CheckInitStep(groupMessage, m_ChannelGroup_NoFX_IgnoreVolume->addGroup(m_ChannelGroup_NoFX_UseVolume)))
        return false;

    // Records the settings as requested, not what the kit made of them. AwakeAfterLoad compares
    // them with the loaded ones, so storing a driver's real rate in place of a requested 0 would
    // cause a restart on each load.
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    m_ActiveSampleRate = m_SampleRate;
    m_ActiveDSPBufferSize = m_DSPBufferSize;
    m_ActiveVirtualVoiceCount = m_VirtualVoiceCount;
    m_ActiveRealVoiceCount = m_RealVoiceCount;
    ++m_KitStarts;
    // Made last, once the system is running; CloseAudioKit deletes it before closing the system it
    // was given.
    m_SoundManager = QUARN_NEW(SoundManager, kMemAudio)(m_KitSystem);
    return true;
}

// Chooses the output, speaker mode, block length, sample format and voice counts, then opens the
// system. The choices must precede init, which takes them up when it opens the output.
bool AudioManager::InitAudioKitOutput()
{
    // The shell's WAV file takes the place of a device: each frame (Update) writes the mix of one frame's
    // time, rate ÷ frame rate samples, and nothing else does (the kit's updates of a teardown write none).
    const AudioOutputSettings& output = GetAudioOutputSettings();
    if (!output.wavFile.empty())
    {
        m_KitSystem->setOutput(AudioKit::AUDIOKIT_OUTPUTTYPE_WAVWRITER);
        m_KitSystem->setOutputPath(output.wavFile.c_str());
        m_KitSystem->setOutputFramesCounted(true);
        m_KitSystem->setOutputFrameRate(output.frames, output.seconds);
    }
    int drivers = 0;
    if (!CheckInitStep("AudioKit failed to get number of drivers ... ", m_KitSystem->getNumDrivers(&drivers)))
        return false;
    // A machine without a sound device runs on the silent output instead of failing.
    if ((drivers == 0 || m_DisableAudio) &&
        !CheckInitStep("AudioKit failed to initialize nosound device ... ",
                       m_KitSystem->setOutput(AudioKit::AUDIOKIT_OUTPUTTYPE_NOSOUND)))
        return false;
    int driver = 0;
    m_KitSystem->getDriver(&driver);
    int speakerMode = 2;
    if (!CheckInitStep("AudioKit failed to get driver capabilities ... ",
                       m_KitSystem->getDriverCaps(driver, &m_DriverCaps, nullptr, &speakerMode)))
        return false;
    m_DriverSpeakerMode = speakerMode;
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    m_ActiveSampleRate = m_SampleRate;
    m_ActiveDSPBufferSize = m_DSPBufferSize;
    m_ActiveVirtualVoiceCount = m_VirtualVoiceCount;
    m_ActiveRealVoiceCount = m_RealVoiceCount;
    // The request is lowered to what the driver reports: 6 on a driver with mode 3 becomes 3. Mode
    // 7 is exempt and passed on as it is.
    int requestedSpeakerMode = m_ActiveSpeakerMode;
    if (m_DriverSpeakerMode < requestedSpeakerMode && requestedSpeakerMode != 7)
        requestedSpeakerMode = m_DriverSpeakerMode;
    HasCommandLineArgument("audiokitprofiler");

    AudioKit::RESULT result = m_KitSystem->setSpeakerMode(requestedSpeakerMode);
    if (result != AudioKit::AUDIOKIT_OK)
    {
        WarningString("AudioKit could not set speaker mode to the one specified in the project settings. Falling back to stereo.");
        // Reuses result, so the check below fails only if stereo is refused too.
        result = m_KitSystem->setSpeakerMode(2);
    }
    if (!CheckInitStep("AudioKit failed to set speaker mode ... ", result))
        return false;
    if (m_DSPBufferSize != 0)
    {
        unsigned int length = 0;
        // The kit's buffer count is read so it can be handed back unchanged; the setting replaces
        // just the length.
        int count = 0;
        if (!CheckInitStep("AudioKit failed to get DSP Buffer size ... ", m_KitSystem->getDSPBufferSize(&length, &count)) ||
            !CheckInitStep("AudioKit failed to set DSP Buffer size ... ", m_KitSystem->setDSPBufferSize(unsigned(m_DSPBufferSize), count)))
            return false;
    }
    int rate = 0;
    AudioKit::SOUND_FORMAT format = AudioKit::AUDIOKIT_SOUND_FORMAT_PCMFLOAT;
    int resampler = 0;
    if (!CheckInitStep("AudioKit failed to get driver capabilities ... ",
                       m_KitSystem->getSoftwareFormat(&rate, &format, nullptr, nullptr, &resampler, nullptr)))
        return false;
    // A requested rate of 0 uses the rate the kit reported. If the kit rejects the requested rate
    // as a bad parameter, the reported one is tried; other errors go straight to the check below.
    result = m_KitSystem->setSoftwareFormat(m_ActiveSampleRate != 0 ? m_ActiveSampleRate : rate, format, 0, 8, resampler);
    if (result == AudioKit::AUDIOKIT_ERR_INVALID_PARAM)
        result = m_KitSystem->setSoftwareFormat(rate, format, 0, 8, resampler);
    if (!CheckInitStep("AudioKit failed to get driver capabilities ... ", result) ||
        !CheckInitStep("AudioKit failed to set software channel count ... ", m_KitSystem->setSoftwareChannels(m_RealVoiceCount)))
        return false;
    uint8_t driverData[8] = {1, 0, 0, 0, 0, 1, 0, 0};
    // The virtual voice count goes to init, while the real one was set as software channels above.
    // If the device fails to open, init runs once more on the silent output, and a failure of that
    // attempt ends the start.
    result = m_KitSystem->init(m_VirtualVoiceCount, 0, driverData);
    if (result != AudioKit::AUDIOKIT_OK)
    {
        ErrorString("AudioKit failed to initialize the output device, attempting to initialize the null output.");
        m_KitSystem->setOutput(AudioKit::AUDIOKIT_OUTPUTTYPE_NOSOUND);
        result = m_KitSystem->init(m_VirtualVoiceCount, 0, driverData);
    }
    return CheckInitStep("AudioKit failed to initialize ... ", result);
}

// Takes down what InitAudioKit built, users before the things they use, and closes the system
// without releasing it. Pointers are tested and cleared one by one because the start may have
// failed halfway, as when InitAudioKitOutput returns false.
void AudioManager::CloseAudioKit()
{
    if (m_KitSystem == nullptr)
        return;
    // Every source stops and lets go of its groups before the groups above them go.
    {
        dynamic_array<Object*> sources(kMemTempAlloc);
        // Looked up by class instead of through m_Sources, which ReleaseBeforeDestroy has already
        // emptied when it gets here and which need not hold scheduled sources.
        Object::FindObjectsOfClass(AudioSource::kClassID, sources, false);
        for (Object* source : sources)
            static_cast<AudioSource*>(source)->ReleaseResources();
    }
    // Mixers let go of their kit objects while the groups still exist.
    for (AudioMixer* mixer : m_Mixers)
        mixer->ReleaseRuntime();
    // The list holds the addresses of the members, so the loop can null them. ApplyFilters relies
    // on that null to know that there is no chain to join.
    for (AudioKit::ChannelGroup** group : {&m_ChannelGroup_FX_IgnoreVolume, &m_ChannelGroup_NoFX_IgnoreVolume,
                                           &m_ChannelGroup_FX_UseVolume, &m_ChannelGroup_NoFX_UseVolume})
    {
        if (*group != nullptr)
            AUDIOKIT_CHECK(kAudioManagerFile, (*group)->release());
        *group = nullptr;
    }
    // Effect entries and the master unit go while the system is still open.
    if (m_EffectHost != nullptr)
        m_EffectHost->DestroyEntries();
    if (m_MasterDSP != nullptr)
        AUDIOKIT_CHECK(kAudioManagerFile, m_MasterDSP->release());
    m_MasterDSP = nullptr;
    // Every clip lets go of its sound, then the sound manager flushes and disposes what is left.
    dynamic_array<Object*> clips(kMemTempAlloc);
    Object::FindObjectsOfClass(AudioClip::kClassID, clips, false);
    for (Object* clip : clips)
        static_cast<AudioClip*>(clip)->ReleaseSound();
    if (m_SoundManager != nullptr)
    {
        QuarnDelete(m_SoundManager, kMemAudio);
        m_SoundManager = nullptr;
    }
    // The master group was fetched from the kit, not created here, so it is forgotten rather than
    // released. The null marks the kit as stopped for the other methods.
    m_ChannelGroup_KitMaster = nullptr;
    m_KitSystem->close();
}

// Restarts the kit on the same system object and brings its users back. A failed start may leave
// m_KitSystem null, so callers must test it again before using it.
void AudioManager::ReInitAudioKit()
{
    if (m_KitSystem == nullptr)
        return;
    CloseAudioKit();
    InitAudioKit();
    // Every source routes its groups and pushes its settings again.
    dynamic_array<Object*> sources(kMemTempAlloc);
    Object::FindObjectsOfClass(AudioSource::kClassID, sources, false);
    for (Object* source : sources)
        source->AwakeAfterLoad(0);
    // The listeners' script filters go on the new listener chain.
    for (AudioListener* listener = m_Listeners.First(); listener != nullptr; listener = ListenerList::Next(*listener))
        listener->ApplyFilters();
    // Set here so that scripts are told of a restart with no device change too; the call below
    // clears it again.
    m_ConfigurationChanged = true;
    RaiseConfigurationChanged();
}

void AudioManager::RaiseConfigurationChanged()
{
    if (!m_ConfigurationChanged)
        return;
    // Both flags are cleared and the device flag copied before the script runs. A restart from
    // inside the handler can then set them afresh without this call wiping them afterwards.
    m_ConfigurationChanged = false;
    const bool deviceWasChanged = m_DeviceWasChanged;
    m_DeviceWasChanged = false;
    // A handler may restart the kit again, which notifies again from inside this call: two levels are heard.
    if (m_ConfigurationChangedDepth++ < 2)
    {
        if (ScriptingMethodPtr method = GetCommonScriptingClasses().audioSettingsInvokeOnAudioConfigurationChanged)
        {
            ScriptingInvocation invocation(method);
            invocation.arguments.AddBoolean(deviceWasChanged);
            ScriptingExceptionPtr raised = nullptr;
            invocation.Invoke(raised);
        }
    }
    else
    {
        ErrorString("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have "
                    "been aborted after two recursions. Use the deviceWasChanged argument to only call "
                    "AudioSettings.SetConfiguration in response to device changes.");
    }
    --m_ConfigurationChangedDepth;
}

// Applies loaded settings. The kit is started if it is not running and restarted if a setting
// fixed at start has changed; volume, Doppler and rolloff are pushed without a restart.
void AudioManager::AwakeAfterLoad(int32_t mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    if (m_DisableAudio)
        return;
    if (m_KitSystem == nullptr || m_ChannelGroup_KitMaster == nullptr)
    {
        InitAudioKit();
        m_IsPausedByListener = false;
        // Tested again because the start may have failed; the group calls at the end need a
        // running kit.
        if (m_KitSystem == nullptr || m_ChannelGroup_KitMaster == nullptr)
            return;
    }
    else if (m_SampleRate != m_ActiveSampleRate || m_DSPBufferSize != m_ActiveDSPBufferSize ||
             m_DefaultSpeakerMode != m_ActiveSpeakerMode || m_VirtualVoiceCount != m_ActiveVirtualVoiceCount ||
             m_RealVoiceCount != m_ActiveRealVoiceCount)
    {
        ReInitAudioKit();
        if (m_KitSystem == nullptr || m_ChannelGroup_KitMaster == nullptr)
            return;
    }
    // The loaded volume replaces one set through SetVolume.
    m_ActiveVolume = m_Volume;
    m_ChannelGroup_FX_UseVolume->setVolume(m_ActiveVolume);
    m_ChannelGroup_NoFX_UseVolume->setVolume(m_ActiveVolume);
    m_KitSystem->set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

void AudioManager::ReleaseBeforeDestroy()
{
    // Must happen before m_Mixers is cleared below, since CloseAudioKit walks that list and will
    // find it empty.
    if (m_KitSystem != nullptr)
        for (AudioMixer* mixer : m_Mixers)
            mixer->ReleaseRuntime();
    // The lists are emptied so that no source or listener stays linked to a manager that is going
    // away.
    m_Sources.Clear();
    m_ScheduledSources.Clear();
    m_Listeners.Clear();
    m_Mixers.clear();
    if (m_KitSystem != nullptr)
    {
        CloseAudioKit();
        // Unlike a restart, the end of the manager releases the system object as well.
        m_KitSystem->release();
        m_KitSystem = nullptr;
    }
    GlobalGameManager::ReleaseBeforeDestroy();
}

uint64_t AudioManager::GetDSPClock() const
{
    if (m_KitSystem == nullptr || m_ChannelGroup_KitMaster == nullptr)
        return 0;
    unsigned int hi = 0, lo = 0;
    AUDIOKIT_CHECK(kAudioManagerFile, m_KitSystem->getDSPClock(&hi, &lo));
    // Joins the two 32-bit halves: hi 1 and lo 5 give 4294967301. At 48000 ticks a second the low
    // half alone would wrap after roughly 25 hours.
    return uint64_t(hi) << 32 | lo;
}

// Adds up the clock ticks spent paused, so scheduled start times can be moved by them. Pausing at
// tick 48000 and resuming at 72000 adds 24000 to m_PausedDSPTicks.
void AudioManager::RunPauseBookkeeping()
{
    if (m_KitSystem == nullptr || m_ChannelGroup_KitMaster == nullptr)
        return;
    const uint64_t now = GetDSPClock();
    if (m_IsPausedByListener || m_IsPausedByPlayer)
    {
        // A start of 0 means no pause is being timed. When the second kind of pause begins during
        // the first, the start is kept, so the overlap counts once and timing ends when both are
        // lifted.
        if (m_PauseStartDSPClock == 0)
            m_PauseStartDSPClock = now;
    }
    else if (m_PauseStartDSPClock != 0)
    {
        m_PausedDSPTicks += now - m_PauseStartDSPClock;
        m_PauseStartDSPClock = 0;
    }
}

void AudioManager::SetPause(bool paused)
{
    // Repeated calls with the same value stop here. The flag must change before the two calls
    // below, as both work from the new state.
    if (paused == m_IsPausedByListener)
        return;
    m_IsPausedByListener = paused;
    RunPauseBookkeeping();
    RefreshSourcesPauseState();
}

void AudioManager::SetPlayerPause(bool paused)
{
    if (paused == m_IsPausedByPlayer)
        return;
    m_IsPausedByPlayer = paused;
    RunPauseBookkeeping();
    RefreshSourcesPauseState();
}

void AudioManager::RefreshSourcesPauseState()
{
    for (AudioSource* source = m_Sources.First(); source != nullptr;)
    {
        // The next source is fetched first, so the walk goes on if the current one leaves the list
        // during its call. The other walks that fetch ahead do so for the same reason.
        AudioSource* next = SourceList::Next(*source);
        source->RefreshPauseState();
        source = next;
    }
}

void AudioManager::AddSource(AudioSource& source)
{
    m_Sources.PushBack(source);
}

void AudioManager::RemoveSource(AudioSource& source)
{
    // A source may be waiting in the scheduled list, so it is taken out of both.
    SourceList::RemoveFromOwner(source);
    ScheduledSourceList::RemoveFromOwner(source);
}

// Queues the source for the next ProcessScheduledSources. A positive time is a point on the audio
// clock in seconds, a negative one a delay from the moment of processing, and 0 sets no delay.
void AudioManager::ScheduleSource(AudioSource& source, double time)
{
    source.m_ScheduledTime = time;
    m_ScheduledSources.PushBack(source);
}

void AudioManager::UnScheduleSource(AudioSource& source)
{
    ScheduledSourceList::RemoveFromOwner(source);
}

// The pointer refers into the listener, so use it at once and do not keep it; null means there is
// no listener.
const Vector3f* AudioManager::GetListenerPosition() const
{
    const AudioListener* listener = GetAudioListener();
    return listener != nullptr ? &listener->GetPosition() : nullptr;
}

// Returns 1 when the object or one of its ancestors has a Rigidbody, else 2. Bodies move in the
// fixed step, so measuring velocity there avoids frames in which the object seems to stand still.
// A null object gives 2.
int32_t AudioManager::GetVelocityUpdateMode(const Quarn::GameObject* go) const
{
    const auto* transform = go != nullptr ? static_cast<const Quarn::Transform*>(go->FindTransform()) : nullptr;
    for (; transform != nullptr; transform = transform->GetParent())
    {
        const Quarn::GameObject* owner = transform->GetGameObjectPtr();
        if (owner != nullptr && owner->FindComponentOfExactClass(ClassIDOf("Rigidbody")) != nullptr)
            return 1;
    }
    return 2;
}

void AudioManager::ProcessScheduledSources()
{
    // Read once for the whole pass, so sources queued with the same negative delay get the same
    // start clock and begin together.
    const uint64_t now = GetDSPClock();
    for (AudioSource* source = m_ScheduledSources.First(); source != nullptr;)
    {
        // Fetched before the source is put into the playing list below.
        AudioSource* next = ScheduledSourceList::Next(*source);
        const double time = source->m_ScheduledTime;
        if (time != 0.0)
        {
            int rate = 0;
            m_KitSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
            // The start is set before the pause state is refreshed, so the delay is in place by
            // the time the source may run.
            source->SetStartDelay(ScheduledStartClock(time, rate, now, m_PausedDSPTicks));
        }
        m_Sources.PushBack(*source);
        source->UpdateAllChannels();
        source->RefreshPauseState();
        source = next;
    }
    m_ScheduledSources.Clear();
}

bool AudioManager::IsAudioPaused(bool ignoreListenerPause) const
{
    // The player's pause holds for all sources, while a source that ignores the listener's pause
    // plays on through that one.
    return m_IsPausedByPlayer || (m_IsPausedByListener && !ignoreListenerPause);
}

void AudioManager::SetVolume(float volume)
{
    if (m_KitSystem == nullptr || m_ChannelGroup_KitMaster == nullptr ||
        !IsFiniteSetting(volume, "the listener volume in AudioManager::SetVolume", GetInstanceID()))
        return;
    m_ChannelGroup_FX_UseVolume->setVolume(volume);
    m_ChannelGroup_NoFX_UseVolume->setVolume(volume);
    m_ActiveVolume = volume;
}

// Turns a scheduled time into a clock value. At 48000 Hz, 2.0 gives 96000 plus the ticks spent
// paused, since the clock ran on during pauses; -0.5 gives 24000 plus now.
uint64_t AudioManager::ScheduledStartClock(double time, int sampleRate, uint64_t now, uint64_t pausedTicks)
{
    if (time > 0.0)
        return uint64_t(time * double(sampleRate)) + pausedTicks;
    if (time < 0.0)
        return uint64_t(-time * double(sampleRate)) + now;
    return 0;
}

void AudioManager::UpdateListener(const AudioKit::VECTOR& position, const AudioKit::VECTOR& velocity,
                                  const AudioKit::VECTOR& forward, const AudioKit::VECTOR& up)
{
    if (m_KitSystem == nullptr || m_ChannelGroup_KitMaster == nullptr)
        return;
    AUDIOKIT_CHECK(kAudioManagerFile, m_KitSystem->set3DListenerAttributes(0, &position, &velocity, &forward, &up));
}

// The frame's work in a fixed order: mixers, scheduled starts, listeners, sources, then the kit,
// so the kit's update sees what the others pushed this frame.
void AudioManager::Update()
{
    if (m_KitSystem == nullptr || m_ChannelGroup_KitMaster == nullptr)
        return;
    AudioHostGlobals& globals = GetAudioHostGlobals();
    int rate = 0;
    m_KitSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    globals.sampleRate = rate;
    // Replaces the two lowest bits and keeps the rest: bit 0 is set, bit 1 follows the player's
    // pause.
    globals.flags = (globals.flags.load() & ~3u) | 1u | (GetPlayerPause() != 0 ? 2u : 0u);
    {
        const TimeManager* time = GetTimeManager();
        const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
        // The size is read again on each turn and no iterator is held, so the loop copes with the
        // list growing during a mixer's update.
        for (size_t i = 0; i < m_Mixers.size(); ++i)
            m_Mixers[i]->Update(deltaTime);
    }
    // Runs before the walk over m_Sources, so a source started here gets its Update in the same
    // frame.
    ProcessScheduledSources();
    for (AudioListener* listener = m_Listeners.First(); listener != nullptr;)
    {
        AudioListener* next = ListenerList::Next(*listener);
        // Listeners go first, so sources that read the listener's position or matrix get this
        // frame's values.
        listener->Update();
        listener = next;
    }
    for (AudioSource* source = m_Sources.First(); source != nullptr;)
    {
        AudioSource* next = SourceList::Next(*source);
        source->Update();
        source = next;
    }
    AUDIOKIT_CHECK(kAudioManagerFile, m_KitSystem->advanceOutputFrame());
    AUDIOKIT_CHECK(kAudioManagerFile, m_KitSystem->update());
    // The restart waits until the kit's update has returned, as a request may come from
    // DeviceCallback. The flag is cleared first, so a request made during the restart is kept for
    // the next frame.
    if (m_ResetRequested)
    {
        m_ResetRequested = false;
        ReInitAudioKit();
    }
    // Delivers a change noted without a restart. After the restart above the flag is normally
    // clear already and this returns at once.
    RaiseConfigurationChanged();
}

// Passes a changed frame rate on to a kit that already exists; without one there is nothing to do,
// as InitAudioKitOutput reads the same settings at start.
void AudioManager::ApplyOutputFrameRate()
{
    const AudioOutputSettings& output = GetAudioOutputSettings();
    if (m_KitSystem != nullptr)
        AUDIOKIT_CHECK(kAudioManagerFile, m_KitSystem->setOutputFrameRate(output.frames, output.seconds));
}

void AudioManager::AddMixer(AudioMixer& mixer)
{
    // Removing first keeps a mixer from being listed and updated twice; adding it again moves it
    // to the end.
    RemoveMixer(mixer);
    m_Mixers.push_back(&mixer);
}

void AudioManager::RemoveMixer(AudioMixer& mixer)
{
    // A mixer that is not listed leaves the vector unchanged.
    m_Mixers.erase(std::remove(m_Mixers.begin(), m_Mixers.end(), &mixer), m_Mixers.end());
}

// Connects sources and mixers to their outputs again. The source walk reads the link after the
// call, so RouteGroups must not take the source out of the list.
void AudioManager::RerouteAll()
{
    for (AudioSource* source = m_Sources.First(); source != nullptr; source = SourceList::Next(*source))
        source->RouteGroups();
    for (size_t i = 0; i < m_Mixers.size(); ++i)
        m_Mixers[i]->ReconnectOutput();
}

void AudioManager::FixedUpdate()
{
    if (m_KitSystem == nullptr || m_ChannelGroup_KitMaster == nullptr)
        return;
    // Listeners before sources, as in Update; those whose velocity mode is 1 push their attributes
    // here.
    for (AudioListener* listener = m_Listeners.First(); listener != nullptr;)
    {
        AudioListener* next = ListenerList::Next(*listener);
        listener->FixedUpdate();
        listener = next;
    }
    for (AudioSource* source = m_Sources.First(); source != nullptr;)
    {
        AudioSource* next = SourceList::Next(*source);
        source->FixedUpdate();
        source = next;
    }
}

AudioManager& GetAudioManager()
{
    // For callers that know the manager exists. Code that may run before it is made or after it is
    // gone must use GetAudioManagerPtr and test for null.
    return *GetAudioManagerPtr();
}

AudioManager* GetAudioManagerPtr()
{
    return static_cast<AudioManager*>(GetManagerPtrBySlot(kAudioManagerSlot));
}

QUARN_REGISTER_CLASS(AudioManager, AudioManager, nullptr, nullptr, nullptr)
