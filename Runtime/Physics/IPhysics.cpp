/*
 * Keeps the registered module in one atomic pointer, stored with release and loaded with acquire.
 */
#include "Runtime/Physics/IPhysics.h"

#include <atomic>

namespace
{
std::atomic<IPhysics*> gModule{nullptr};
} // namespace

IPhysics* GetIPhysics()
{
    return gModule.load(std::memory_order_acquire);
}

void SetIPhysics(IPhysics* module)
{
    gModule.store(module, std::memory_order_release);
}
