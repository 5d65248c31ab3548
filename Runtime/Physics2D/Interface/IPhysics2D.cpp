/*
 * Holds the registered module in one atomic pointer; the release store pairs with the acquire
 * load, so a reader on another thread sees a fully built module.
 */
#include "Runtime/Physics2D/Interface/IPhysics2D.h"

#include <atomic>

namespace
{
std::atomic<IPhysics2D*> gModule{nullptr};
} // namespace

IPhysics2D* GetIPhysics2D()
{
    return gModule.load(std::memory_order_acquire);
}

void SetIPhysics2D(IPhysics2D* module)
{
    gModule.store(module, std::memory_order_release);
}
