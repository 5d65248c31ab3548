// IAudio: what the engine asks of the audio module (the player's pause, update, quit and end-of-frame calls,
// and the custom filters of behaviours with OnAudioFilterRead), and the registration the module makes at
// start-up. GetIAudio answers null without a module.
#pragma once

#include <cstdint>

class Behaviour;

/// A behaviour's custom audio filter, owned by the audio module.
class AudioCustomFilter;

class IAudio
{
public:
    virtual ~IAudio() = default;
    /// The player's calls: pause, the fixed and frame updates, quit and end of frame.
    virtual void SetPause(bool paused) = 0;
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    virtual void OnApplicationQuit() = 0;
    virtual void EndOfFrame() = 0;
    /// Makes the custom filter of a behaviour whose script reads the audio samples; null when none can be made.
    virtual AudioCustomFilter* CreateAudioCustomFilter(Behaviour& behaviour) = 0;
    /// The handle the mixer knows the filter by; null for null.
    virtual void* GetAudioCustomFilterHandle(AudioCustomFilter* filter) = 0;
    /// Switches the filter: 0 when the behaviour joins its managers, 1 when it leaves them.
    virtual void SetAudioCustomFilterState(void* handle, int32_t state) = 0;
    /// Releases a behaviour's filter (null is ignored) and clears the pointer.
    virtual void ReleaseAudioCustomFilter(AudioCustomFilter*& filter) = 0;
};

/// The registered module, or null.
IAudio* GetIAudio();
/// Registers the module (null removes it); the caller keeps ownership.
void SetIAudio(IAudio* module);
