// The audio module and its registration: made at engine initialisation, published as IAudio, freed at
// clean-up.
#include "Runtime/Audio/Module/AudioModule.h"

#include "Runtime/Audio/AudioClasses.h"
#include "Runtime/Audio/Manager/AudioManager.h"
#include "Runtime/Audio/sound/SoundInstance.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"

// Without a manager the call is dropped and the pause is not remembered for a later one.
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
        if (SoundManager* sounds = manager->GetSoundManager())
            sounds->Update();
    }
}

namespace
{
AudioModule* gAudioModule = nullptr;

void InitializeAudioModule()
{
    // A repeated initialisation keeps the module already published.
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
    // Unpublished before it is deleted, so GetIAudio no longer hands it out while it is being
    // freed.
    SetIAudio(nullptr);
    QuarnDelete(gAudioModule, kMemAudio);
    // Lets a later initialisation make a new module and a second clean-up do nothing.
    gAudioModule = nullptr;
}
} // namespace

// Makes nothing itself: GetIAudio gains this module only when the initialize callbacks run.
void RegisterModule_Audio()
{
    EngineLifecycleCallbacks& lifecycle = GetEngineLifecycleCallbacks();
    lifecycle.initialize.Register(&InitializeAudioModule);
    lifecycle.second.Register(&AudioModuleListed);
    lifecycle.cleanup.Register(&CleanupAudioModule);
}
