// Audio bindings: `this` is resolved with GetNativeOrThrow; the checks a script's value gets before that (an
// infinite or NaN pitch, a NaN volume, a null one-shot clip, the old delay argument of Play) come first, so
// they behave the same on a destroyed source. A NaN volume never reaches the mixer.
#include "Runtime/Audio/Core/Scripting/AudioBindings.h"

#include <cmath>
#include <cstdint>

#include "Runtime/Audio/Core/Clip/AudioClip.h"
#include "Runtime/Audio/Core/Manager/AudioManager.h"
#include "Runtime/Audio/Core/Source/AudioSource.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"

namespace
{
/// The instance ID a warning about a managed object names: its native object's, else 0.
InstanceID AudioWarningContext(ScriptingObjectPtr self)
{
    ::Object* object = GetCachedPtrFromScriptingWrapper(self);
    // A destroyed or null native object gives the empty ID instead of throwing, so a warning can
    // still be logged for it.
    return object != nullptr ? object->GetInstanceID() : kInstanceIDNone;
}

/// The old delay argument of Play counts samples at this rate.
constexpr double kPlayDelaySampleRate = 44100.0;

float AudioClip_get_length(ScriptingObjectPtr self)
{
    return GetNativeOrThrow<AudioClip>(self)->GetLength();
}

float AudioListener_get_volume()
{
    // Without a manager the volume reads as 1, full volume, rather than as silence.
    const AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetVolume() : 1.0f;
}

// Static on the script side, so there is no `this` to resolve and the errors carry no object. A
// finite value is passed on as it is, with no clamping here; without a manager it is dropped.
void AudioListener_set_volume(float volume)
{
    if (!std::isfinite(volume))
    {
        ErrorString(std::isnan(volume) ? "Attempt to set the listener volume to NaN value from script ignored!"
                                       : "Attempt to set the listener volume to infinite value from script ignored!");
        return;
    }
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetVolume(volume);
}

float AudioSource_get_volume(ScriptingObjectPtr self)
{
    return GetNativeOrThrow<AudioSource>(self)->GetVolume();
}

void AudioSource_set_volume(ScriptingObjectPtr self, float volume)
{
    // Catches NaN and both infinities in one test; the message then tells them apart. The source
    // keeps its former volume.
    if (!std::isfinite(volume))
    {
        ErrorStringObject(std::isnan(volume) ? "Attempt to set volume to NaN value from script ignored!"
                                             : "Attempt to set volume to infinite value from script ignored!",
                          AudioWarningContext(self));
        return;
    }
    GetNativeOrThrow<AudioSource>(self)->SetVolume(volume);
}

// Infinity and NaN are tested apart only for their messages, and both leave the pitch as it was.
// They are logged as warnings, where a bad volume is logged as an error. Zero and negative pitches
// are finite and pass through.
void AudioSource_set_pitch(ScriptingObjectPtr self, float pitch)
{
    if (std::isinf(pitch))
    {
        WarningStringObject("Attempt to set pitch to infinite value from script ignored!", AudioWarningContext(self));
        return;
    }
    if (std::isnan(pitch))
    {
        WarningStringObject("Attempt to set pitch to NaN value from script ignored!", AudioWarningContext(self));
        return;
    }
    GetNativeOrThrow<AudioSource>(self)->SetPitch(pitch);
}

ScriptingObjectPtr AudioSource_get_clip(ScriptingObjectPtr self)
{
    return TwinOf(GetNativeOrThrow<AudioSource>(self)->GetClip());
}

void AudioSource_set_clip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    // The source is resolved before the clip is looked at, so a bad source throws and nothing is
    // changed.
    AudioSource* source = GetNativeOrThrow<AudioSource>(self);
    // A null clip is allowed here: it reaches SetClip as a null pointer instead of raising an
    // exception.
    source->SetClip(GetNativeOrNull<AudioClip>(clip));
}

// Turns the sample count into seconds and flips the sign. A delay of 22050 becomes 22050 * (-1 /
// 44100) = -0.5, half a second from now; 0 becomes negative zero, which compares equal to 0. The
// rate is fixed, whatever the clip's own frequency is.
void AudioSource_Play(ScriptingObjectPtr self, uint64_t delay)
{
    // Only warns: the delay is still honoured below.
    if (delay != 0)
        WarningStringObject("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
                            AudioWarningContext(self));
    AudioSource* source = GetNativeOrThrow<AudioSource>(self);
    // Negative: counted from now.
    source->Play(double(delay) * (-1.0 / kPlayDelaySampleRate));
}

void AudioSource_Stop(ScriptingObjectPtr self)
{
    GetNativeOrThrow<AudioSource>(self)->Stop(true);
}

ScriptingBool AudioSource_get_isPlaying(ScriptingObjectPtr self)
{
    return GetNativeOrThrow<AudioSource>(self)->IsPlaying() ? 1 : 0;
}

void AudioSource_PlayOneShot(ScriptingObjectPtr self, ScriptingObjectPtr clip, float volumeScale)
{
    // The clip must be tested before it is dereferenced for PlayOneShot, which takes a reference.
    // With no clip the call ends silently.
    AudioClip* native = GetNativeOrNull<AudioClip>(clip);
    if (native == nullptr)
        return;
    GetNativeOrThrow<AudioSource>(self)->PlayOneShot(*native, volumeScale);
}

void AudioSource_set_loop(ScriptingObjectPtr self, ScriptingBool loop)
{
    // Any nonzero script value counts as true.
    GetNativeOrThrow<AudioSource>(self)->SetLoop(loop != 0);
}
} // namespace

// Each string names a script method as namespace, class and method, and must match the script side
// exactly. The function's parameters must match that method too: instance methods take the managed
// object first, while the AudioListener calls take none. RegisterModule_Audio calls this once per
// registration.
void RegisterAudioBindings()
{
    RegisterBinding("QuarnEngine.AudioClip::get_length", &AudioClip_get_length);
    RegisterBinding("QuarnEngine.AudioListener::get_volume", &AudioListener_get_volume);
    RegisterBinding("QuarnEngine.AudioListener::set_volume", &AudioListener_set_volume);
    RegisterBinding("QuarnEngine.AudioSource::get_volume", &AudioSource_get_volume);
    RegisterBinding("QuarnEngine.AudioSource::set_volume", &AudioSource_set_volume);
    RegisterBinding("QuarnEngine.AudioSource::set_pitch", &AudioSource_set_pitch);
    RegisterBinding("QuarnEngine.AudioSource::get_clip", &AudioSource_get_clip);
    RegisterBinding("QuarnEngine.AudioSource::set_clip", &AudioSource_set_clip);
    RegisterBinding("QuarnEngine.AudioSource::Play", &AudioSource_Play);
    RegisterBinding("QuarnEngine.AudioSource::Stop", &AudioSource_Stop);
    RegisterBinding("QuarnEngine.AudioSource::get_isPlaying", &AudioSource_get_isPlaying);
    RegisterBinding("QuarnEngine.AudioSource::PlayOneShot", &AudioSource_PlayOneShot);
    RegisterBinding("QuarnEngine.AudioSource::set_loop", &AudioSource_set_loop);
}
