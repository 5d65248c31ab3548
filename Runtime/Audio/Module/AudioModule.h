// AudioModule: the one implementation of IAudio. The player's pause reaches the manager's player pause; the
// fixed and frame updates run the manager's work. Behaviours' custom filters are not made in this build.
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
    AudioCustomFilter* CreateAudioCustomFilter(Behaviour& behaviour) override { return nullptr; }
    void* GetAudioCustomFilterHandle(AudioCustomFilter* filter) override { return nullptr; }
    void SetAudioCustomFilterState(void* handle, int32_t state) override {}
    void ReleaseAudioCustomFilter(AudioCustomFilter*& filter) override { filter = nullptr; }
};
