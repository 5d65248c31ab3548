/*
 * Keeps the module in one atomic pointer; release and acquire make its construction visible to
 * readers.
 */
#include "Runtime/Audio/Interface/IAudio.h"

#include <atomic>

namespace
{
std::atomic<IAudio*> gModule{nullptr};
} // namespace

IAudio* GetIAudio()
{
    return gModule.load(std::memory_order_acquire);
}

void SetIAudio(IAudio* module)
{
    gModule.store(module, std::memory_order_release);
}
