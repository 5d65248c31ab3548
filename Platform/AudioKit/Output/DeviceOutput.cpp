// The SDL2 device output. A machine without a sound device (or with SDL's stand-in drivers only) reports no
// devices, and the system then runs on the null output.
#include "Platform/AudioKit/Output/DeviceOutput.h"

#include <SDL2/SDL.h>
#include <cstring>
#include <string>

#include "Platform/AudioKit/System.h"

namespace AudioKit
{
namespace
{
// Plays the mix through one SDL playback device. Open stores the system and starts the device,
// after which SDL's callback thread enters Pull, which has System::MixBlock fill the buffer until
// Close. Counting and opening both start the audio subsystem here first; if that start lands on
// the dummy or disk driver, it is undone and reported as failure.
bool StartAudioSubsystem()
{
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver == nullptr || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}
} // namespace

DeviceOutput::~DeviceOutput()
{
    Close();
}

int DeviceOutput::CountDevices()
{
    if (!StartAudioSubsystem())
        return 0;
    const int count = SDL_GetNumAudioDevices(0);
    // SDL may answer -1 when it cannot list the devices; that counts as none.
    return count > 0 ? count : 0;
}

bool DeviceOutput::Open(System& system, int index, int sampleRate, unsigned bufferFrames)
{
    if (!StartAudioSubsystem())
        return false;
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = Uint16(bufferFrames);
    want.callback = &DeviceOutput::Pull;
    want.userdata = this;
    SDL_AudioSpec have{};
    const char* name = SDL_GetAudioDeviceName(index, 0);
    // Set before the device opens, because Pull reads it on another thread.
    m_System = &system;
    m_Device = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
    if (m_Device == 0)
        return false;
    // SDL opens a device paused; the callback starts pulling after this.
    SDL_PauseAudioDevice(m_Device, 0);
    return true;
}

void DeviceOutput::Close()
{
    if (m_Device != 0)
    {
        // SDL stops the callback before this returns, so Pull no longer uses this object
        // afterwards.
        SDL_CloseAudioDevice(m_Device);
        m_Device = 0;
    }
}

void DeviceOutput::Pull(void* userdata, uint8_t* stream, int length)
{
    DeviceOutput* self = static_cast<DeviceOutput*>(userdata);
    // The length is in bytes and a stereo float frame takes 8, so 4096 bytes ask for 512 frames.
    self->m_System->MixBlock(reinterpret_cast<float*>(stream), unsigned(length) / (2 * sizeof(float)));
}
} // namespace AudioKit
