// A sound: an opened bank (its samples are its sub-sounds) or one sample of it. Samples opened decoded hold
// float frames; compressed samples and streams keep the bank's bytes and decode as they play.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/AudioKit/Bank/Bank.h"
#include "Platform/AudioKit/Memory.h"
#include "Platform/AudioKit/Types.h"

namespace AudioKit
{
class Sound : public KitAllocated<AUDIOKIT_MEMORY_NORMAL>
{
public:
    RESULT release();
    RESULT getOpenState(OPENSTATE* openstate, unsigned int* percentbuffered, bool* starving, bool* diskbusy);
    RESULT getNumSubSounds(int* numsubsounds);
    /// The sample at `index`; 37 outside 0 … count − 1.
    RESULT getSubSound(int index, Sound** subsound);
    RESULT setUserData(void* userdata);
    RESULT getUserData(void** userdata);
    RESULT getLength(unsigned int* length, TIMEUNIT lengthtype);
    RESULT setLoopPoints(unsigned int loopstart, TIMEUNIT loopstarttype, unsigned int loopend, TIMEUNIT loopendtype);
    RESULT getLoopPoints(unsigned int* loopstart, TIMEUNIT loopstarttype, unsigned int* loopend, TIMEUNIT loopendtype);
    RESULT getDefaults(float* frequency, int* channels);
    RESULT getMode(MODE* mode);
    RESULT getNumSyncPoints(int* numsyncpoints);

    // Kit-internal state.
    System* m_System = nullptr;
    Sound* m_Parent = nullptr;
    std::vector<Sound*> m_SubSounds;
    std::atomic<int> m_OpenState{AUDIOKIT_OPENSTATE_LOADING};
    MODE m_Mode = 0;
    std::string m_Name;
    const uint8_t* m_MemoryData = nullptr;
    CREATESOUNDEXINFO m_ExInfo{};
    bool m_HasExInfo = false;
    void* m_UserData = nullptr;
    /// The bank's bytes (owned by the bank sound, shared by its samples).
    SampleBuffer<uint8_t> m_BankBytes;
    Bank m_Bank;
    uint32_t m_Codec = 0;
    BankSample m_Sample;
    int m_Channels = 1;
    float m_Frequency = 44100.0f;
    uint64_t m_LengthFrames = 0;
    uint32_t m_LoopStart = 0;
    uint32_t m_LoopEnd = 0;
    /// Decoded frames of a sample opened decoded; empty for compressed samples and streams.
    SampleBuffer<float> m_PCM;
    bool m_Decoded = false;
    std::vector<uint8_t> m_VorbisIdentification;
    std::vector<uint8_t> m_VorbisSetup;
};
} // namespace AudioKit
