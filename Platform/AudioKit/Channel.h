// A channel: one voice playing a sound. Channels come from a fixed pool of the virtual voice count; those the
// mixer hears (the real voices) are chosen each block by priority, then by audibility. Its state is its own:
// the mixer works on a plain copy of it (`VoiceSnapshot`) and hands back the play state it moved on.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/AudioKit/Memory.h"
#include "Platform/AudioKit/Mixer/VoiceSnapshot.h"
#include "Platform/AudioKit/Types.h"

namespace AudioKit
{
class ChannelGroup;
class StreamRing;

class Channel : public KitAllocated<AUDIOKIT_MEMORY_NORMAL>
{
public:
    /// Stops the voice; its end callback runs before this returns.
    RESULT stop();
    RESULT setPaused(bool paused);
    RESULT getPaused(bool* paused);
    RESULT setVolume(float volume);
    RESULT getVolume(float* volume);
    /// The playback rate in frames a second; a negative one plays a decoded sample backwards (a voice that
    /// has not played yet from its last frame). Not finite, or negative on a voice that decodes as it plays:
    /// the invalid-parameter code.
    RESULT setFrequency(float frequency);
    RESULT getFrequency(float* frequency);
    RESULT setPan(float pan);
    RESULT setMute(bool mute);
    RESULT getMute(bool* mute);
    RESULT setPriority(int priority);
    RESULT setMode(MODE mode);
    RESULT getMode(MODE* mode);
    RESULT setPosition(unsigned int position, TIMEUNIT postype);
    RESULT getPosition(unsigned int* position, TIMEUNIT postype);
    RESULT isPlaying(bool* isplaying);
    RESULT isVirtual(bool* isvirtual);
    RESULT set3DAttributes(const VECTOR* pos, const VECTOR* vel);
    RESULT get3DAttributes(VECTOR* pos, VECTOR* vel);
    /// The kit's own rolloff (without a rolloff callback) fades by min ÷ distance up to the max distance.
    RESULT set3DMinMaxDistance(float mindistance, float maxdistance);
    RESULT get3DMinMaxDistance(float* mindistance, float* maxdistance);
    RESULT set3DPanLevel(float level);
    RESULT get3DPanLevel(float* level);
    /// 0 … 360 degrees: a 3D voice's pan towards its direction narrows to the centre as the spread widens.
    RESULT set3DSpread(float angle);
    RESULT get3DSpread(float* angle);
    /// 0 … 5, scaling the Doppler shift of the voice's and the listener's velocities.
    RESULT set3DDopplerLevel(float level);
    /// Sound cones are not mixed: both answer the unsupported code (a value that is not finite: invalid).
    RESULT set3DConeOrientation(VECTOR* orientation);
    RESULT set3DConeSettings(float insideconeangle, float outsideconeangle, float outsidevolume);
    RESULT setChannelGroup(ChannelGroup* group);
    RESULT getChannelGroup(ChannelGroup** group);
    RESULT setDelay(DELAYTYPE delaytype, unsigned int delayhi, unsigned int delaylo);
    RESULT getDelay(DELAYTYPE delaytype, unsigned int* delayhi, unsigned int* delaylo);
    RESULT setReverbProperties(const REVERB_CHANNELPROPERTIES* prop);
    RESULT getReverbProperties(REVERB_CHANNELPROPERTIES* prop);
    RESULT setUserData(void* userdata);
    RESULT getUserData(void** userdata);
    RESULT setCallback(CHANNEL_CALLBACK callback);
    RESULT getCurrentSound(Sound** sound);

    /// The plain copy of the voice's settings and play state a mixer block works on.
    VoiceSnapshot Snapshot() const;
    /// The play state a mixer block moved on: its position, whether it started, is heard or came to its end.
    void TakePlayState(const VoiceSnapshot& voice);
    /// The voice's decoded-ahead frames (null for a sample decoded at load).
    const StreamRing* GetStream() const { return m_Stream.get(); }

private:
    // Written by the main thread under the system's lock; the mixer reads the copy `Snapshot` makes.
    friend class System;
    friend class ChannelGroup;

    System* m_System = nullptr;
    bool m_InUse = false;
    bool m_Ended = false;
    /// Counts the slot's plays, stops and moves: a block's play state goes back only to the play it copied.
    uint32_t m_Generation = 0;
    Sound* m_Sound = nullptr;
    ChannelGroup* m_Group = nullptr;
    /// The decoded-ahead frames of a voice that decodes as it plays; null for a sample decoded at load.
    std::unique_ptr<StreamRing> m_Stream;
    double m_Position = 0.0;
    /// Set once the mixer has played or advanced the voice.
    bool m_Started = false;
    float m_Volume = 1.0f;
    float m_Frequency = 44100.0f;
    float m_Pan = 0.0f;
    bool m_Paused = false;
    bool m_Mute = false;
    int m_Priority = 128;
    MODE m_Mode = 0;
    bool m_Virtual = false;
    VECTOR m_Position3D{};
    VECTOR m_Velocity3D{};
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 10000.0f;
    float m_PanLevel3D = 1.0f;
    float m_Spread = 0.0f;
    float m_DopplerLevel = 1.0f;
    unsigned int m_DelayHi[AUDIOKIT_DELAYTYPE_MAX]{};
    unsigned int m_DelayLo[AUDIOKIT_DELAYTYPE_MAX]{};
    REVERB_CHANNELPROPERTIES m_Reverb{};
    void* m_UserData = nullptr;
    CHANNEL_CALLBACK m_Callback = nullptr;
    /// Written by the update on the main thread, read by the mixer: the 3D attenuation and pan.
    float m_Gain3D = 1.0f;
    float m_Pan3D = 0.0f;
    float m_Doppler3D = 1.0f;
};
} // namespace AudioKit
