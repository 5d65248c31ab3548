// A DSP unit: a processing callback on the mix of a channel group, linked into the kit's unit graph (each
// group has a head unit; a group's head takes its child groups' heads as inputs and feeds its parent's). A
// unit on a group's chain takes what the stage before it gives (the group's head for the first) and feeds the
// stage after it (the head after the last) through its output connection, whose mix scales what the unit
// makes; a connection from its input straight to its output (addInput on the stage after it) is its dry path,
// added at that connection's mix.
#pragma once

#include <vector>

#include "Platform/AudioKit/Memory.h"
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
/// Sets parameter `index` of the unit.
typedef RESULT (*DSP_SETPARAMCALLBACK)(DSP_STATE* state, int index, float value);

/// Kit built-in unit types.
enum DSP_TYPE : int
{
    /// A plain pass-through unit.
    AUDIOKIT_DSP_TYPE_MIXER = 1,
};

struct DSP_DESCRIPTION
{
    char name[32];
    unsigned int version;
    int channels;
    DSP_READCALLBACK read;
    void* userdata;
    DSP_SETPARAMCALLBACK setparameter;
};

/// A link between two units; its mix scales what goes through it.
class DSPConnection
{
public:
    RESULT setMix(float volume);
    RESULT getMix(float* volume);

    // Kit-internal state.
    System* m_System = nullptr;
    DSP* m_Input = nullptr;
    DSP* m_Output = nullptr;
    float m_Mix = 1.0f;
};

class DSP : public KitAllocated<AUDIOKIT_MEMORY_DSP_BUFFER>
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
    RESULT getInput(int index, DSP** input, DSPConnection** connection);
    RESULT getOutput(int index, DSP** output, DSPConnection** connection);
    RESULT addInput(DSP* target, DSPConnection** connection);
    RESULT disconnectAll(bool inputs, bool outputs);
    /// An inactive group head silences everything below the group.
    RESULT setActive(bool active);
    RESULT getActive(bool* active);
    /// While the system runs, the unit's own setter is called by the mixer between two blocks (and this answers
    /// OK); otherwise at once, answering what it answers.
    RESULT setParameter(int index, float value);
    RESULT getParameter(int index, float* value);

    // Kit-internal state.
    System* m_System = nullptr;
    DSP_DESCRIPTION m_Description{};
    DSP_STATE m_State{};
    void* m_UserData = nullptr;
    bool m_Bypass = false;
    bool m_IsHead = false;
    ChannelGroup* m_Chain = nullptr;
    bool m_Active = true;
    std::vector<DSP*> m_Inputs;
    std::vector<DSP*> m_Outputs;
    /// The connections addInput made to this unit (the groups' links have none).
    std::vector<DSPConnection*> m_InputConnections;
    /// On a chain: the connection to the stage after the unit, and its dry path (null when none).
    DSPConnection m_ChainOutput;
    DSPConnection* m_ChainDry = nullptr;
    std::vector<float> m_Parameters;
    /// Parameters set since the mixer's last hand-over, which passes them to the unit between two blocks.
    std::vector<int> m_PendingParameters;
    ~DSP();
};
} // namespace AudioKit
