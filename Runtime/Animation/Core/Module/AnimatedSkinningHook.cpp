#include "Runtime/Animation/Core/Module/AnimatedSkinningHook.h"

#include <atomic>

namespace
{
// Written on the main thread at start-up and clean-up, read by the skinning jobs.
std::atomic<AnimatedSkinningJob> gSkinningJob{nullptr};
} // namespace

AnimatedSkinningJob GetAnimatedSkinningHook()
{
    return gSkinningJob.load(std::memory_order_acquire);
}

void SetAnimatedSkinningHook(AnimatedSkinningJob job)
{
    gSkinningJob.store(job, std::memory_order_release);
}
