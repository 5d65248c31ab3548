// The device output: the system's audio device through SDL2. The device's callback thread pulls the mixer.
#pragma once

#include <cstdint>

namespace AudioKit
{
class System;

class DeviceOutput
{
public:
    ~DeviceOutput();
    /// The number of playback devices (0 when the audio subsystem cannot start or only stands in for one).
    static int CountDevices();
    /// Opens device `index` at the rate; false when it cannot be opened.
    bool Open(System& system, int index, int sampleRate, unsigned bufferFrames);
    void Close();

private:
    static void Pull(void* userdata, uint8_t* stream, int length);

    System* m_System = nullptr;
    uint32_t m_Device = 0;
};
} // namespace AudioKit
