/*
 * One atomic pointer holds the delivery hook; the release store pairs with the acquire load, so a
 * caller that gets the function also sees what was written before it was installed.
 */
#include "Runtime/Animation/Core/Events/AnimationEvent.h"

#include <atomic>

namespace animationevents
{
std::atomic<FireAnimationEventFunction> g_FireAnimationEvent{nullptr};
} // namespace animationevents
using namespace animationevents;

void SetFireAnimationEventFunction(FireAnimationEventFunction function)
{
    g_FireAnimationEvent.store(function, std::memory_order_release);
}

FireAnimationEventFunction GetFireAnimationEventFunction()
{
    return g_FireAnimationEvent.load(std::memory_order_acquire);
}
