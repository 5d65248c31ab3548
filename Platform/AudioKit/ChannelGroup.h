// A channel group: a node of the kit's group tree with a volume, mute and pause that reach every channel
// routed into it or into a group below it, and a chain of DSP units run on its mix (the master's).
#pragma once

#include <string>
#include <vector>

#include "Platform/AudioKit/Memory.h"
#include "Platform/AudioKit/Types.h"

namespace AudioKit
{
class ChannelGroup : public KitAllocated<AUDIOKIT_MEMORY_NORMAL>
{
public:
    RESULT release();
    /// Moves `group` below this one.
    RESULT addGroup(ChannelGroup* group);
    RESULT getParentGroup(ChannelGroup** group);
    RESULT setVolume(float volume);
    RESULT getVolume(float* volume);
    RESULT setMute(bool mute);
    /// Scales the playback rate of every channel below the group.
    RESULT setPitch(float pitch);
    RESULT getPitch(float* pitch);
    /// The channels playing in this group itself.
    RESULT getNumChannels(int* numchannels);
    RESULT getChannel(int index, Channel** channel);
    RESULT getNumGroups(int* numgroups);
    RESULT getGroup(int index, ChannelGroup** group);
    RESULT setPaused(bool paused);
    /// Puts the unit at the head of the group's chain (taking it off any chain it was on).
    RESULT addDSP(DSP* dsp, DSPConnection** connection);
    RESULT getDSPHead(DSP** dsp);
    RESULT getName(char* name, int namelen);

    // Kit-internal state.
    System* m_System = nullptr;
    std::string m_Name;
    ChannelGroup* m_Parent = nullptr;
    std::vector<ChannelGroup*> m_Children;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Mute = false;
    bool m_Paused = false;
    DSP* m_Head = nullptr;
    std::vector<DSP*> m_Chain;
    /// The group's index among the groups the mixer copied at its last hand-over (-1: not copied).
    int m_MixIndex = -1;
};
} // namespace AudioKit
