#include "Runtime/Animation/Core/IAnimation.h"

#include <atomic>

namespace
{
// Written on the main thread at start-up and clean-up, read from any thread.
std::atomic<IAnimation*> gModule{nullptr};
} // namespace

IAnimation* GetIAnimation()
{
    return gModule.load(std::memory_order_acquire);
}

void SetIAnimation(IAnimation* module)
{
    gModule.store(module, std::memory_order_release);
}
