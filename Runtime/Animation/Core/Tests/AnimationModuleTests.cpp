/*
 * Starts and stops the animation module and checks what can be reached at each stage: the module
 * itself, the skinning hook and the binding cache. All three are found through global getters, so
 * a test that initialises the module must also clean it up, or the null checks of another test
 * would fail. The lifecycle test looks at the registered callbacks and runs just the second-stage
 * one, which publishes no module.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Animation/Core/AnimationClasses.h"
#include "Runtime/Animation/Core/CurveBindings/AnimationBindingCache.h"
#include "Runtime/Animation/Core/Module/AnimatedSkinningHook.h"
#include "Runtime/Animation/Core/Module/GaitrixAnimation.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"

namespace
{
// A stub whose address is all the tests compare; its methods just satisfy the interface.
class NoBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundProperty&) const override { return 0; }
    void SetFloatValue(const BoundProperty&, float) const override {}
    void SetPPtrValue(const BoundProperty&, InstanceID) const override {}
    InstanceID GetPPtrValue(const BoundProperty&) const override { return InstanceID(0); }
    bool GenerateBinding(const char*, bool, GenericBinding&) const override { return false; }
    int32_t BindValue(Object&, const GenericBinding&, BoundProperty&) const override { return -1; }
};
} // namespace

TEST(AnimationModule, InitialisationPublishesTheModuleAndCleanUpWithdrawsItTwiceOver)
{
    ASSERT_EQ(GetIAnimation(), nullptr);
    // The second round shows that clean-up leaves a state from which the module can start again.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        InitializeAnimationModule();
        IAnimation* module = GetIAnimation();
        ASSERT_NE(module, nullptr);
        EXPECT_NE(dynamic_cast<GaitrixAnimation*>(module), nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(module) % 16, 0u);
        EXPECT_NE(GetAnimatedSkinningHook(), nullptr);
        InitializeAnimationModule(); // a published module is kept
        EXPECT_EQ(GetIAnimation(), module);
        CleanupAnimationModule();
        EXPECT_EQ(GetIAnimation(), nullptr);
        EXPECT_EQ(GetAnimatedSkinningHook(), nullptr);
    }
    // Nothing is published any more, so this covers a clean-up without a module.
    CleanupAnimationModule();
    EXPECT_EQ(GetIAnimation(), nullptr);
}

TEST(AnimationModule, TheRegistrationAddsOneCallbackToEachLifecycleList)
{
    EngineLifecycleCallbacks& lifecycle = GetEngineLifecycleCallbacks();
    // Other callbacks may already be in the lists. The old count serves both as the base for the
    // comparison and as the index of the entry added next.
    const uint32_t initialize = lifecycle.initialize.count, second = lifecycle.second.count,
                   cleanup = lifecycle.cleanup.count;
    RegisterModule_Animation();
    ASSERT_EQ(lifecycle.initialize.count, initialize + 1);
    EXPECT_EQ(lifecycle.second.count, second + 1);
    ASSERT_EQ(lifecycle.cleanup.count, cleanup + 1);
    EXPECT_EQ(lifecycle.initialize.callbacks[initialize], &InitializeAnimationModule);
    EXPECT_EQ(lifecycle.cleanup.callbacks[cleanup], &CleanupAnimationModule);
    lifecycle.second.callbacks[second]();
    EXPECT_EQ(GetIAnimation(), nullptr);
}

TEST(AnimationModule, CustomBindingsReachTheCacheByNumberUntilCleanUp)
{
    InitializeAnimationModule();
    IAnimation* module = GetIAnimation();
    AnimationBindingCache* cache = GetAnimationBindingCache();
    ASSERT_NE(cache, nullptr);
    NoBinding first, second;
    module->RegisterCustomBinding(25, 21, &first);
    module->RegisterCustomBinding(25, 22, &second);
    EXPECT_EQ(cache->GetCustomBinding(21), &first);
    module->RegisterCustomBinding(25, 21, &second);
    EXPECT_EQ(cache->GetCustomBinding(21), &second);
    // A null binding empties its own slot and leaves slot 22 alone.
    module->RegisterCustomBinding(25, 21, nullptr);
    EXPECT_EQ(cache->GetCustomBinding(21), nullptr);
    EXPECT_EQ(cache->GetCustomBinding(22), &second);
    // Numbers past the 26 slots are refused.
    module->RegisterCustomBinding(25, 26, &first);
    // Valid numbers run from 0 to 25, so 26 and -1 are the nearest ones outside on either side.
    module->RegisterCustomBinding(25, -1, &first);
    EXPECT_EQ(cache->GetCustomBinding(26), nullptr);
    // The module's clean-up takes the cache, and what classes left registered, with it.
    CleanupAnimationModule();
    // Asked for again, because the pointer fetched at the start no longer refers to a live cache.
    EXPECT_EQ(GetAnimationBindingCache(), nullptr);
}
