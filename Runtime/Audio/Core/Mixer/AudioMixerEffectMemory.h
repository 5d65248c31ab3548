// AudioMixerEffectMemory: the live state of one effect of a mixer: its kit unit and the two connections of its
// wet/dry mix, its linear wet level (written by the main thread, read by a send on the mixer thread), a send's
// ramp level and the side-chain buffer it owns or writes into.
#pragma once

#include <atomic>

namespace AudioKit
{
class DSP;
class DSPConnection;
} // namespace AudioKit

struct AudioMixerEffectMemory
{
    AudioKit::DSP* unit = nullptr;
    AudioKit::DSPConnection* wetConnection = nullptr;
    AudioKit::DSPConnection* dryConnection = nullptr;
    std::atomic<float> level{0.0f};
    /// A send's gain at the end of its last block (mixer thread only).
    float rampLevel = 0.0f;
    float* sideChain = nullptr;
};
