// The audio module and its registration: made at engine initialisation, published as IAudio, freed at
// clean-up; its script bindings enter the internal-call table when it registers.
#include "Runtime/Audio/Core/Module/AudioModule.h"

#include "Runtime/Audio/Core/AudioClasses.h"
#include "Runtime/Audio/Core/Filters/AudioCustomFilter.h"
#include "Runtime/Audio/Core/Manager/KitCheck.h"
#include "Runtime/Audio/Core/Manager/AudioManager.h"
#include "Runtime/Audio/Core/Scripting/AudioBindings.h"
#include "Runtime/Audio/Core/Sound/SoundInstance.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"

// Forwards the engine's pause and update calls to the audio manager, which is looked up afresh on
// each call, so without a manager they do nothing. Custom filters are created, given a DSP handle,
// bypassed and released here, all under the kMemAudio label. One global pointer holds the module
// between the initialise and clean-up callbacks: it guards against a second creation and tells
// clean-up what to free.
void AudioModule::SetPause(bool paused)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetPlayerPause(paused);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->FixedUpdate();
}

void AudioModule::Update()
{
    if (AudioManager* manager = GetAudioManagerPtr())
    {
        manager->Update();
        // Runs after the manager's own update, and is skipped while the manager has no sound
        // manager.
        if (SoundManager* sounds = manager->GetSoundManager())
            sounds->Update();
    }
}

// The cast is unchecked, so the caller must pass a MonoBehaviour. The filter goes back through
// ReleaseAudioCustomFilter, which frees it under the same label.
AudioCustomFilter* AudioModule::CreateAudioCustomFilter(Behaviour& behaviour)
{
    // Only script components read samples.
    return QUARN_NEW(AudioCustomFilter, kMemAudio)(static_cast<MonoBehaviour*>(&behaviour));
}

void* AudioModule::GetAudioCustomFilterHandle(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetOrCreateDSP() : nullptr;
}

// A nonzero state bypasses the filter's DSP, 0 lets it process again.
void AudioModule::SetAudioCustomFilterState(void* handle, int32_t state)
{
    const AudioManager* manager = GetAudioManagerPtr();
    if (handle == nullptr || manager == nullptr || manager->IsAudioDisabled() || manager->GetKitSystem() == nullptr)
        return;
    AUDIOKIT_CHECK("Runtime/Audio/Core/AudioModule", static_cast<AudioKit::DSP*>(handle)->setBypass(state != 0));
}

void AudioModule::ReleaseAudioCustomFilter(AudioCustomFilter*& filter)
{
    if (filter != nullptr)
        QuarnDelete(filter, kMemAudio);
    // The pointer is taken by reference, so the caller's copy is cleared too and a second release
    // does nothing.
    filter = nullptr;
}

namespace
{
AudioModule* gAudioModule = nullptr;

void InitializeAudioModule()
{
    if (gAudioModule != nullptr)
        return;
    gAudioModule = QUARN_NEW(AudioModule, kMemAudio)();
    SetIAudio(gAudioModule);
}

void AudioModuleListed() {}

void CleanupAudioModule()
{
    if (gAudioModule == nullptr)
        return;
    // Unpublished before it is deleted, so GetIAudio users are not left with a pointer to a freed
    // module.
    SetIAudio(nullptr);
    QuarnDelete(gAudioModule, kMemAudio);
    gAudioModule = nullptr;
}
} // namespace

void RegisterModule_Audio()
{
    EngineLifecycleCallbacks& lifecycle = GetEngineLifecycleCallbacks();
    lifecycle.initialize.Register(&InitializeAudioModule);
    lifecycle.second.Register(&AudioModuleListed);
    lifecycle.cleanup.Register(&CleanupAudioModule);
    RegisterAudioBindings();
}
