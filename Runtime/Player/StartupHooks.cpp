/*
 * Publishes a pointer to the caller's record, not a copy, so the record must outlive its use;
 * release and acquire make its fields visible with the pointer.
 */
#include "Runtime/Player/StartupHooks.h"

#include <atomic>

namespace
{
constexpr PlayerStartupHooks kNoHooks{};
std::atomic<const PlayerStartupHooks*> gStartupHooks{nullptr};
} // namespace

void SetPlayerStartupHooks(const PlayerStartupHooks* hooks)
{
    gStartupHooks.store(hooks, std::memory_order_release);
}

const PlayerStartupHooks& GetPlayerStartupHooks()
{
    const PlayerStartupHooks* hooks = gStartupHooks.load(std::memory_order_acquire);
    return hooks != nullptr ? *hooks : kNoHooks;
}
