// A DSP unit: a processing callback on the mix of a channel group, linked into the kit's unit graph (each
// group has a head unit; a group's head takes its child groups' heads as inputs and feeds its parent's).
#pragma once

#include <vector>

#include "Platform/AudioKit/Types.h"

namespace AudioKit
{
class ChannelGroup;
class DSP;

struct DSP_STATE
{
    DSP* instance;
    void* plugindata;
};

/// Processes `length` frames: reads inbuffer, writes outbuffer (interleaved, inchannels and outchannels wide).
typedef RESULT (*DSP_READCALLBACK)(DSP_STATE* state, float* inbuffer, float* outbuffer, unsigned int length,
                                   int inchannels, int outchannels);

struct DSP_DESCRIPTION
{
    char name[32];
    unsigned int version;
    int channels;
    DSP_READCALLBACK read;
    void* userdata;
};

class DSP
{
public:
    RESULT release();
    /// Takes the unit off the group chain it is on.
    RESULT remove();
    RESULT getInfo(char* name, unsigned int* version, int* channels, int* configwidth, int* configheight);
    RESULT setBypass(bool bypass);
    RESULT getBypass(bool* bypass);
    RESULT setUserData(void* userdata);
    RESULT getUserData(void** userdata);
    RESULT getNumInputs(int* numinputs);
    RESULT getInput(int index, DSP** input, void** connection);
    RESULT getOutput(int index, DSP** output, void** connection);
    RESULT addInput(DSP* target, void** connection);
    RESULT disconnectAll(bool inputs, bool outputs);

    // Kit-internal state.
    System* m_System = nullptr;
    DSP_DESCRIPTION m_Description{};
    DSP_STATE m_State{};
    void* m_UserData = nullptr;
    bool m_Bypass = false;
    bool m_IsHead = false;
    ChannelGroup* m_Chain = nullptr;
    std::vector<DSP*> m_Inputs;
    std::vector<DSP*> m_Outputs;
};
} // namespace AudioKit
