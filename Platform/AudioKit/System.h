// The kit's system: output set-up, the voice pool, sounds and their loader thread, channel groups and DSP
// units, the 3D listener and the DSP clock. A float mixer pulls the voices on its own thread (or on the
// device's callback thread). Every object of the kit is guarded by the system's lock, which the mixer takes
// only at a block's hand-over, to copy what the block plays (voices, groups' sums, units), and never waits
// for: when the main thread holds it, the block plays the copies it has. What the main thread frees that a
// block may read (a sound's frames, a unit, a stream ring, the mixer's records) it frees only once the block
// in flight is over, and a block that finds something freed since its copies were taken plays nothing. The
// stream rings are filled by the stream thread under a fill lock of its own; the mixer reads them lock-free.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/AudioKit/Channel.h"
#include "Platform/AudioKit/ChannelGroup.h"
#include "Platform/AudioKit/DSP.h"
#include "Platform/AudioKit/Memory.h"
#include "Platform/AudioKit/Mixer/VoiceSnapshot.h"
#include "Platform/AudioKit/Sound.h"
#include "Platform/AudioKit/Streams/StreamRing.h"
#include "Platform/AudioKit/Types.h"

namespace AudioKit
{
class DeviceOutput;
class WavWriter;

/// A driver's 16-byte identifier.
struct GUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

class System : public KitAllocated<AUDIOKIT_MEMORY_NORMAL>
{
public:
    RESULT release();
    RESULT setOutput(OUTPUTTYPE output);
    RESULT getOutput(OUTPUTTYPE* output);
    /// The WAV writer's file (empty: mix without writing).
    RESULT setOutputPath(const char* path);
    /// The WAV writer pulls output rate ÷ frame rate samples per frame, the frame rate being `frames` per
    /// `seconds` seconds (60 per 7 for a tick of 7 refreshes), the remainder carried to the next frame.
    RESULT setOutputFrameRate(int frames, int seconds = 1);
    /// With `counted`, a frame is what advanceOutputFrame counts, and an update writes a frame's share only
    /// after one was counted (the updates of a teardown write nothing); without (the default) every update is
    /// a frame.
    RESULT setOutputFramesCounted(bool counted);
    /// Counts one frame: the next update writes its share.
    RESULT advanceOutputFrame();
    RESULT getNumDrivers(int* numdrivers);
    RESULT getDriver(int* driver);
    RESULT setDriver(int driver);
    RESULT getDriverInfo(int id, char* name, int namelen, GUID* guid);
    RESULT getDriverCaps(int id, unsigned int* caps, int* controlpaneloutputrate, int* controlpanelspeakermode);
    /// Stereo (2) only: other modes answer the unsupported code.
    RESULT setSpeakerMode(int speakermode);
    RESULT getSpeakerMode(int* speakermode);
    RESULT setDSPBufferSize(unsigned int bufferlength, int numbuffers);
    RESULT getDSPBufferSize(unsigned int* bufferlength, int* numbuffers);
    /// Linear resampling (method 1) only: other methods answer the unsupported code.
    RESULT setSoftwareFormat(int samplerate, SOUND_FORMAT format, int numoutputchannels, int maxinputchannels, int resamplemethod);
    RESULT getSoftwareFormat(int* samplerate, SOUND_FORMAT* format, int* numoutputchannels, int* maxinputchannels,
                             int* resamplemethod, int* bits);
    RESULT setSoftwareChannels(int numsoftwarechannels);
    RESULT setStreamBufferSize(unsigned int filebuffersize, TIMEUNIT filebuffersizetype);
    RESULT setFileSystem(FILE_OPENCALLBACK useropen, FILE_CLOSECALLBACK userclose, FILE_READCALLBACK userread,
                         FILE_SEEKCALLBACK userseek, void* userasyncread, void* userasynccancel, int blockalign);
    RESULT setCallback(SYSTEM_CALLBACK callback);
    RESULT set3DRolloffCallback(CB_3D_ROLLOFFCALLBACK callback);
    RESULT set3DSettings(float dopplerscale, float distancefactor, float rolloffscale);
    RESULT set3DListenerAttributes(int listener, const VECTOR* pos, const VECTOR* vel, const VECTOR* forward, const VECTOR* up);
    RESULT get3DListenerAttributes(int listener, VECTOR* pos, VECTOR* vel, VECTOR* forward, VECTOR* up);
    /// Starts the output with `maxchannels` virtual voices.
    RESULT init(int maxchannels, unsigned int flags, void* extradriverdata);
    RESULT close();
    /// The main thread's step: 3D attenuation, the WAV writer's pull, end callbacks.
    RESULT update();
    RESULT createSound(const char* name_or_data, MODE mode, CREATESOUNDEXINFO* exinfo, Sound** sound);
    RESULT createChannelGroup(const char* name, ChannelGroup** channelgroup);
    RESULT getMasterChannelGroup(ChannelGroup** channelgroup);
    RESULT createDSP(const DSP_DESCRIPTION* description, DSP** dsp);
    /// A built-in unit; only AUDIOKIT_DSP_TYPE_MIXER is built in, others answer AUDIOKIT_ERR_UNSUPPORTED.
    RESULT createDSPByType(int type, DSP** dsp);
    RESULT playSound(int channelid, Sound* sound, bool paused, Channel** channel);
    RESULT getDSPClock(unsigned int* hi, unsigned int* lo);
    RESULT getChannelsPlaying(int* channels);

    // Kit-internal state and helpers.
    System();
    ~System();
    void MixBlock(float* out, unsigned frames);
    /// One block of at most a DSP buffer: the hand-over, the mix of the copies, the play state handed back.
    void MixChunk(float* out, unsigned frames);
    /// The hand-over (under the lock): the play state of the last block goes back to its voices, then the
    /// voices, groups and units the next one plays are copied and the units' new parameters passed on.
    void HandBackPlayState();
    void TakeBlockCopies();
    /// Mixes the block's copies into `out` (no lock held).
    void MixCopies(float* out, unsigned frames, uint64_t clock);
    /// The frames the voice plays through, from its sound's length, its loop points and its mode.
    PlaySpan PlaySpanOf(const Channel& channel) const;
    PlaySpan PlaySpanOf(const Sound& sound, MODE mode) const;
    /// Decodes up to `frames` more frames ahead for every voice that decodes as it plays (takes the fill lock).
    void FillStreams(uint64_t frames);
    /// Gives every ring the span of its voice again, after a mode or a sound's loop points changed (under the lock).
    void RefreshStreamSpans();
    /// A mix record and a copy record for every group and the master (each mix one DSP buffer long), and a
    /// copy record for every unit (under the lock).
    void ReserveSubmixes();
    /// Before the main thread frees or moves what a block may read (under the lock): marks the copies the mixer
    /// holds stale, and waits for the block in flight, if any, to end. The mixer never waits for the main thread.
    void WaitForBlockInFlight();
    void StreamThreadMain();
    /// The rate factor a 3D voice is heard at from the listener's and its own velocities (`d` from the listener
    /// to the voice, `distance` its length).
    float DopplerFactor(const Channel& channel, const VECTOR& d, float distance) const;
    void EndChannel(Channel& channel, bool runCallback);
    RESULT OpenSound(Sound& sound);
    void DestroySound(Sound* sound);
    void DetachDSP(DSP& dsp);
    void StartThreads();
    void StopThreads();
    /// Whether this update writes a frame's share (one counted frame taken when frames are counted).
    bool TakeOutputFrame();
    void MixerThreadMain();
    void LoaderThreadMain();

    std::recursive_mutex m_Lock;
    bool m_Initialized = false;
    OUTPUTTYPE m_Output = AUDIOKIT_OUTPUTTYPE_AUTODETECT;
    OUTPUTTYPE m_ActiveOutput = AUDIOKIT_OUTPUTTYPE_NOSOUND;
    std::string m_OutputPath;
    int m_OutputFrameRate = 60;
    int m_OutputFrameSeconds = 1;
    bool m_OutputFramesCounted = false;
    uint64_t m_OutputFramesPending = 0;
    int m_Driver = 0;
    int m_SpeakerMode = 2;
    unsigned int m_DSPBufferLength = 1024;
    int m_DSPBufferCount = 4;
    int m_SampleRate = 48000;
    SOUND_FORMAT m_Format = AUDIOKIT_SOUND_FORMAT_PCMFLOAT;
    int m_Resampler = 1;
    int m_RealVoices = 32;
    FILE_OPENCALLBACK m_FileOpen = nullptr;
    FILE_CLOSECALLBACK m_FileClose = nullptr;
    FILE_READCALLBACK m_FileRead = nullptr;
    FILE_SEEKCALLBACK m_FileSeek = nullptr;
    SYSTEM_CALLBACK m_Callback = nullptr;
    CB_3D_ROLLOFFCALLBACK m_Rolloff = nullptr;
    float m_DopplerScale = 1.0f, m_DistanceFactor = 1.0f, m_RolloffScale = 1.0f;
    VECTOR m_ListenerPosition{}, m_ListenerVelocity{}, m_ListenerForward{0, 0, 1}, m_ListenerUp{0, 1, 0};
    std::vector<std::unique_ptr<Channel>> m_Channels;
    ChannelGroup* m_Master = nullptr;
    DSP* m_Root = nullptr;
    std::vector<ChannelGroup*> m_Groups;
    std::vector<DSP*> m_DSPs;
    std::vector<Sound*> m_Sounds;
    std::atomic<uint64_t> m_Clock{0};
    /// Held by whoever plays a block (the mixer thread, the device's thread, a test pulling blocks).
    std::mutex m_MixMutex;
    /// Odd while the mixer plays a block (from before it takes the lock for the hand-over to the block's end).
    std::atomic<uint64_t> m_BlockSerial{0};
    /// Counts what the main thread freed or moved that a block may read; the copies remember the count they
    /// were taken at.
    std::atomic<uint64_t> m_Removals{0};
    uint64_t m_CopiesRemovals = 0;
    bool m_HaveCopies = false;
    bool m_PlayStatePending = false;
    /// Test hooks: the blocks mixed from copies taken at their own hand-over, and from copies kept from before.
    std::atomic<uint64_t> m_BlocksHandedOver{0};
    std::atomic<uint64_t> m_BlocksOnKeptCopies{0};
    MixBuffer<float> m_MixScratch;
    std::vector<Channel*> m_MixOrder;
    /// One block's mix of a group whose units run; the first m_SubmixCount records are the block's.
    struct Submix
    {
        int group = -1;
        int depth = 0;
        MixBuffer<float> mix;
    };
    std::vector<Submix> m_Submixes;
    size_t m_SubmixCount = 0;
    MixBuffer<float> m_FinishedSubmix;
    /// The block's mix of the group (an index of the block's groups), cleared and activated on first use; null
    /// for -1.
    float* SubmixOf(int group, unsigned frames);
    /// A group as the block sees it (index 0 the master, then m_Groups in order): the next group up whose
    /// units run (-1: the output), its depth and its units' copies.
    struct GroupCopy
    {
        int submixParent = -1;
        int depth = 0;
        unsigned firstUnit = 0;
        unsigned unitCount = 0;
    };
    /// A unit of a group's chain as the block runs it.
    struct UnitCopy
    {
        DSP_READCALLBACK read = nullptr;
        DSP_STATE* state = nullptr;
        float wet = 1.0f;
        float dry = 0.0f;
        bool bypass = false;
    };
    MixBuffer<GroupCopy> m_GroupCopies;
    MixBuffer<UnitCopy> m_UnitCopies;

    // The mixer thread: free-running for the null output, pulled by the update for the WAV writer.
    std::thread m_MixerThread;
    std::mutex m_MixerMutex;
    std::condition_variable m_MixerWake;
    std::condition_variable m_MixerDone;
    bool m_MixerQuit = false;
    uint64_t m_PullRequested = 0;
    uint64_t m_PullRemainder = 0;
    std::unique_ptr<WavWriter> m_Wav;
    std::unique_ptr<DeviceOutput> m_Device;

    // The stream thread: decodes ahead for the voices that decode as they play (for every output but the
    // pulled WAV writer, whose update decodes ahead before it pulls, so that its runs stay the same).
    std::thread m_StreamThread;
    /// Held by whoever fills, seeks, makes or drops a ring (the stream thread, or the main thread, which takes it
    /// inside the system's lock); the stream thread takes no other lock to fill, and the mixer never takes it.
    std::mutex m_StreamFillLock;
    std::mutex m_StreamMutex;
    std::condition_variable m_StreamWake;
    bool m_StreamQuit = false;
    /// The mixer thread's block, made before it starts.
    MixBuffer<float> m_MixerBlock;
    /// The block's copies of the voices it plays, as many as there are voices (made with the pool).
    MixBuffer<VoiceSnapshot> m_Snapshots;
    /// The voices a block hears or advances, as many as there are voices.
    struct Candidate
    {
        VoiceSnapshot* voice;
        float audibility;
        float pitch;
        float left, right;
        unsigned offset;
        unsigned count;
        unsigned slot;
    };
    MixBuffer<Candidate> m_Candidates;

    // The loader thread of sounds opened without blocking.
    std::thread m_LoaderThread;
    std::mutex m_LoaderMutex;
    std::condition_variable m_LoaderWake;
    /// Signalled when the loader is done with the sound it was opening.
    std::condition_variable m_LoaderIdle;
    std::deque<Sound*> m_LoaderQueue;
    Sound* m_LoaderCurrent = nullptr;
    bool m_LoaderQuit = false;
};

RESULT System_Create(System** system);
RESULT Memory_Initialize(void* poolmem, int poollen, MEMORY_ALLOCCALLBACK useralloc, MEMORY_REALLOCCALLBACK userrealloc,
                         MEMORY_FREECALLBACK userfree, unsigned int memtypeflags);
RESULT Debug_SetLevel(unsigned int level);
} // namespace AudioKit
