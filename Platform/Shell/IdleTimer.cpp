/*
 * Keeps the switch in one process-wide atomic, so threads may set and read it without a lock;
 * relaxed order publishes no other data with it.
 */
#include "Platform/Shell/IdleTimer.h"

#include <atomic>

namespace
{
std::atomic<bool> gIdleTimerDisabled{false};
} // namespace

void QuarnSetIdleTimerDisabled(bool disabled)
{
    gIdleTimerDisabled.store(disabled, std::memory_order_relaxed);
}

bool QuarnIsIdleTimerDisabled()
{
    return gIdleTimerDisabled.load(std::memory_order_relaxed);
}
