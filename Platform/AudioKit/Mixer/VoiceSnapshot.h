// What the mixer reads of a voice in one block: a plain copy of the voice's settings taken at the block's
// start, and the play state the block moves on (position, whether it started, is heard or came to its end),
// handed back to the voice after the block. The mixer never touches a voice itself.
#pragma once

#include <cstdint>

#include "Platform/AudioKit/Types.h"

namespace AudioKit
{
class ChannelGroup;
class Sound;
class StreamRing;

struct VoiceSnapshot
{
    const Sound* sound = nullptr;
    ChannelGroup* group = nullptr;
    /// The decoded-ahead frames of a voice that decodes as it plays; null for a sample decoded at load.
    StreamRing* stream = nullptr;
    MODE mode = 0;
    int priority = 128;
    bool mute = false;
    float volume = 1.0f;
    float frequency = 44100.0f;
    float pan = 0.0f;
    float panLevel3D = 1.0f;
    /// The 3D attenuation, pan and Doppler factor the update worked out.
    float gain3D = 1.0f;
    float pan3D = 0.0f;
    float doppler3D = 1.0f;
    /// The DSP clocks the voice starts and stops at (0: no stop).
    uint64_t startClock = 0;
    uint64_t endClock = 0;

    // The play state, the block's to move on.
    double position = 0.0;
    bool started = false;
    bool isVirtual = false;
    bool ended = false;
};
} // namespace AudioKit
