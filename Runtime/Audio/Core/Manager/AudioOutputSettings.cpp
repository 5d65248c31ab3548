/*
 * Keeps one settings record for the whole process, which the setters change and the getter hands
 * out read-only; a new frame rate is also passed to an audio manager that already exists.
 */
#include "Runtime/Audio/Core/Manager/AudioOutputSettings.h"

#include "Runtime/Audio/Core/Manager/AudioManager.h"

namespace
{
AudioOutputSettings& Settings()
{
    // Built on first use, so the setters work before any manager exists.
    static AudioOutputSettings settings;
    return settings;
}
} // namespace

const AudioOutputSettings& GetAudioOutputSettings()
{
    return Settings();
}

void SetAudioOutputWavFile(const std::string& path)
{
    Settings().wavFile = path;
}

bool SetAudioOutputFrameRate(int frames, int seconds)
{
    if (frames < 1 || seconds < 1)
        return false;
    Settings().frames = frames;
    Settings().seconds = seconds;
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->ApplyOutputFrameRate();
    return true;
}
