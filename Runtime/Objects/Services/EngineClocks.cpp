/*
 * Holds the clock reader in one atomic pointer, loaded once per read, so removing it meanwhile
 * cannot cause a null call.
 */
#include "Runtime/Objects/Services/EngineClocks.h"

#include <atomic>

namespace
{
std::atomic<EngineClocks (*)()> gClockSource{nullptr};
} // namespace

void SetEngineClockSource(EngineClocks (*source)())
{
    gClockSource.store(source, std::memory_order_release);
}

EngineClocks ReadEngineClocks()
{
    if (EngineClocks (*source)() = gClockSource.load(std::memory_order_acquire))
        return source();
    return EngineClocks{0.0, 0.0, 0.0, 0};
}
