/*
 * Holds the process-wide state the player loop works from: the installed services, the module
 * hooks and the timing totals.
 */
#include "Runtime/Player/Loop/PlayerLoopServices.h"

#include <atomic>

#include "Runtime/Player/Loop/FrameStats.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"

namespace
{
constexpr PlayerLoopServices kNoServices{};
std::atomic<const PlayerLoopServices*> gServices{nullptr};
PlayerLoopHooks gHooks{};
PlayerLoopTimings gTimings{};
} // namespace

void SetPlayerLoopServices(const PlayerLoopServices* services)
{
    // Only the pointer is stored, so the caller's record must outlive its installation. Hooks and
    // totals have no such synchronisation.
    gServices.store(services, std::memory_order_release);
}

const PlayerLoopServices& GetPlayerLoopServices()
{
    const PlayerLoopServices* services = gServices.load(std::memory_order_acquire);
    return services != nullptr ? *services : kNoServices;
}

PlayerLoopHooks& GetPlayerLoopHooks()
{
    return gHooks;
}

PlayerLoopTimings& GetPlayerLoopTimings()
{
    return gTimings;
}
