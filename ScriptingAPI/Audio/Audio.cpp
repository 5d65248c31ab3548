// The audio classes' managed logic: the short forms of Play and PlayOneShot, and the callbacks the engine
// invokes by name. Each callback runs every combined handler, earliest first; a handler that raises ends the
// call there and the exception reaches the engine's caller.
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
void AudioSource::PlayNow()
{
    Play(0);
}

void AudioSource::PlayOneShotAtFullVolume(tollan::Ref<AudioClip> clip)
{
    PlayOneShot(clip, 1.0f);
}

void AudioClip::InvokePCMReaderCallback_Internal(tollan::ArrayRef<float> data)
{
    if (m_PCMReaderCallback != nullptr)
        m_PCMReaderCallback->Call(data);
}

void AudioClip::InvokePCMSetPositionCallback_Internal(int32_t position)
{
    if (m_PCMSetPositionCallback != nullptr)
        m_PCMSetPositionCallback->Call(position);
}

void AudioSettings::InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
{
    if (AudioConfigurationChangedCallback* handlers = Statics()->OnAudioConfigurationChanged.Get())
        handlers->Call(deviceWasChanged);
}
} // namespace QuarnEngine
