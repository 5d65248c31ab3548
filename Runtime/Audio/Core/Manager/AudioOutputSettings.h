// AudioOutputSettings: what the shell hands the audio module about where the mix goes. With a WAV file the
// file takes the place of a device and each frame of the player writes the mix of exactly one frame's time:
// output rate × seconds ÷ frames sample frames, for the frame rate the shell's frames tick at (`frames` per
// `seconds` seconds). The shell sets the file before the audio manager starts and the rate at start and on
// every change of the ticks' rate; a change reaches a running kit at once. Main thread only.
#pragma once

#include <string>

struct AudioOutputSettings
{
    /// Empty: the mix goes to the device (or nowhere).
    std::string wavFile;
    int frames = 60;
    int seconds = 1;
};

/// The settings the audio manager reads when it starts the kit.
const AudioOutputSettings& GetAudioOutputSettings();
/// The WAV file of the next kit start (empty: none).
void SetAudioOutputWavFile(const std::string& path);
/// The frames' rate, `frames` per `seconds` seconds; values below 1 are refused (false).
bool SetAudioOutputFrameRate(int frames, int seconds);
