#include "Runtime/Player/StartupHooks.h"

#include <atomic>

namespace
{
constexpr PlayerStartupHooks kNoHooks{};
std::atomic<const PlayerStartupHooks*> gHooks{nullptr};
} // namespace

void SetPlayerStartupHooks(const PlayerStartupHooks* hooks)
{
    gHooks.store(hooks, std::memory_order_release);
}

const PlayerStartupHooks& GetPlayerStartupHooks()
{
    const PlayerStartupHooks* hooks = gHooks.load(std::memory_order_acquire);
    return hooks != nullptr ? *hooks : kNoHooks;
}
