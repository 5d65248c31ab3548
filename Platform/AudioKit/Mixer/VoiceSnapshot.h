// What the mixer reads of a voice in one block: a plain copy of the voice's settings, its sound's frames and
// its groups' sums taken at the hand-over, and the play state the block moves on (position, whether it
// started, is heard or came to its end), handed back to the voice after the block. The mixer never touches a
// voice, a sound or a group itself.
#pragma once

#include <cstdint>

#include "Platform/AudioKit/Streams/StreamRing.h"
#include "Platform/AudioKit/Types.h"

namespace AudioKit
{
class ChannelGroup;
class Sound;

struct VoiceSnapshot
{
    const Sound* sound = nullptr;
    ChannelGroup* group = nullptr;
    /// The decoded-ahead frames of a voice that decodes as it plays; null for a sample decoded at load.
    StreamRing* stream = nullptr;
    /// The voice's slot, and the slot's play count when the copy was taken (the play state goes back only to it).
    unsigned slot = 0;
    uint32_t generation = 0;

    // The sound's side, copied at the hand-over.
    /// The frames of a sample decoded at load (null otherwise), `channels` wide, `length` long.
    const float* pcm = nullptr;
    int channels = 1;
    uint64_t length = 0;
    /// The frames the voice plays through, and the sound's loop end.
    PlaySpan play;
    uint64_t loopEnd = 0;
    /// The product of the groups' volumes (0 under a muted or inactive one) and pitches, from the voice's up.
    float groupVolume = 1.0f;
    float groupPitch = 1.0f;
    /// The nearest group from the voice's up, below the master, whose units run (an index of the block's
    /// groups); -1 when the voice mixes straight into the output.
    int submix = -1;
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
