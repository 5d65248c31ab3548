// AudioCustomFilter: a script behaviour with OnAudioFilterRead as a unit of the kit's mixing graph. Its unit's
// read callback runs on the mixer thread: it copies the block into the preallocated managed array, calls the
// script with the array and the channel count and copies the script's result back. Made by the audio module
// for a behaviour, created bypassed; the behaviour's enable and disable switch the bypass.
#pragma once

#include <atomic>
#include <cstdint>

#include "Platform/AudioKit/DSP.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

class AudioListener;
class AudioSource;
class MonoBehaviour;

class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(MonoBehaviour* behaviour);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    /// Creates the unit when missing (bypassed; nothing while audio is disabled) and records the domain.
    void Init();
    AudioKit::DSP* GetOrCreateDSP();
    AudioKit::DSP* GetDSP() const { return m_DSP; }
    /// Stops the source that plays the unit, releases the unit.
    void Cleanup();

    MonoBehaviour* GetBehaviour() const { return m_Behaviour; }
    bool IsInCallback() const { return m_InCallback.load(std::memory_order_relaxed) != 0; }

    AudioSource* m_PlayingSource = nullptr;
    AudioListener* m_PlayingListener = nullptr;

    /// The unit's read callback (mixer thread).
    static AudioKit::RESULT ReadCallback(AudioKit::DSP_STATE* state, float* in, float* out, unsigned int length,
                                         int inChannels, int outChannels);

private:
    ScriptingDomainPtr m_Domain = nullptr;
    AudioKit::DSP* m_DSP = nullptr;
    /// The kit that made the unit: a released kit took its units with it.
    AudioKit::System* m_Kit = nullptr;
    MonoBehaviour* m_Behaviour = nullptr;
    std::atomic<int32_t> m_InCallback{0};
};
