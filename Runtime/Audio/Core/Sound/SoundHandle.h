// SoundHandle: a counted reference to a SoundHandle::Instance (SoundInstance.h). Every kit sound the engine makes lives in one SoundHandle::Instance, which
// knows where it came from, how far its loading has got and which voices play it; clips hold SoundHandles.
#pragma once

#include <cstdint>

#include "Runtime/Audio/Core/Sound/SoundUserData.h"

class SoundChannel;

class SoundHandle
{
public:
    enum LoadState : int
    {
        kLoadStateNone = 0,
        kLoadStateLoading = 1,
        kLoadStateLoadingSubSound = 2,
        kLoadStateLoaded = 3,
        kLoadStateFailed = 4,
    };

    class Instance;

    SoundHandle() = default;
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other);
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle();

    Instance* operator->() const { return Get(); }
    Instance* Get() const { return m_Shared != nullptr ? m_Shared->object : nullptr; }
    LoadState GetLoadState() const;
    SoundChannel CreateChannel(bool paused);
    void Release();

private:
    WeakPtrSharedData<Instance>* m_Shared = nullptr;
};
