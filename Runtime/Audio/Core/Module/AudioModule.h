// AudioModule: the one implementation of IAudio. The player's pause reaches the manager's player pause; the
// fixed and frame updates run the manager's work; behaviours with OnAudioFilterRead get their custom filters.
#pragma once

#include "Runtime/Audio/Interface/IAudio.h"

class AudioModule final : public IAudio
{
public:
    void SetPause(bool paused) override;
    void FixedUpdate() override;
    void Update() override;
    void OnApplicationQuit() override {}
    void EndOfFrame() override {}
    AudioCustomFilter* CreateAudioCustomFilter(Behaviour& behaviour) override;
    void* GetAudioCustomFilterHandle(AudioCustomFilter* filter) override;
    void SetAudioCustomFilterState(void* handle, int32_t state) override;
    void ReleaseAudioCustomFilter(AudioCustomFilter*& filter) override;
};
