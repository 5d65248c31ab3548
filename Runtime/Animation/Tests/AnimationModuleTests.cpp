/*
 * Checks how the animation module is published and withdrawn, what it adds to the engine's
 * lifecycle lists, and how generic bindings are registered and looked up. The published module,
 * the lists and the binding lookup are reached through free functions, so state carries over
 * between tests. The first test asserts that no module is published when it starts, so a test that
 * publishes one has to clean it up.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Animation/AnimationClasses.h"
#include "Runtime/Animation/Module/AnimatedSkinningHook.h"
#include "Runtime/Animation/Module/GaitrixAnimation.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"

namespace
{
// A stub with no behaviour: the tests compare only its address.
class NoBinding : public IAnimationGenericBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve&, InstanceID) const override {}
    InstanceID GetPPtrValue(const BoundCurve&) const override { return InstanceID(0); }
    bool BindProperty(const char*, bool) const override { return false; }
    int32_t GetValueType(const BoundCurve&) const override { return 0; }
    std::string GetPropertyPath(const BoundCurve&) const override { return ""; }
};
} // namespace

TEST(AnimationModule, InitialisationPublishesTheModuleAndCleanUpWithdrawsItTwiceOver)
{
    ASSERT_EQ(GetIAnimation(), nullptr);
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
    CleanupAnimationModule();
    EXPECT_EQ(GetIAnimation(), nullptr);
}

TEST(AnimationModule, TheRegistrationAddsOneCallbackToEachLifecycleList)
{
    EngineLifecycleCallbacks& lifecycle = GetEngineLifecycleCallbacks();
    // The lists may already hold entries, so growth is measured from these counts.
    const uint32_t initialize = lifecycle.initialize.count, second = lifecycle.second.count,
                   cleanup = lifecycle.cleanup.count;
    RegisterModule_Animation();
    // ASSERT, because the old count is used below as the index of the new callback, which is valid
    // only if the list grew.
    ASSERT_EQ(lifecycle.initialize.count, initialize + 1);
    EXPECT_EQ(lifecycle.second.count, second + 1);
    ASSERT_EQ(lifecycle.cleanup.count, cleanup + 1);
    EXPECT_EQ(lifecycle.initialize.callbacks[initialize], &InitializeAnimationModule);
    EXPECT_EQ(lifecycle.cleanup.callbacks[cleanup], &CleanupAnimationModule);
    // Run without the initialize callback, this one must not publish a module by itself.
    lifecycle.second.callbacks[second]();
    EXPECT_EQ(GetIAnimation(), nullptr);
}

TEST(AnimationModule, GenericBindingsAreRegisteredReplacedAndRemoved)
{
    GaitrixAnimation module;
    NoBinding first, second;
    module.RegisterGenericBinding(25, 1, &first);
    module.RegisterGenericBinding(25, 2, &second);
    EXPECT_EQ(FindRegisteredGenericBinding(25, 1), &first);
    // The same pair of numbers replaces the entry and a null binding removes it; the entry under
    // 25, 2 must survive both.
    module.RegisterGenericBinding(25, 1, &second);
    EXPECT_EQ(FindRegisteredGenericBinding(25, 1), &second);
    module.RegisterGenericBinding(25, 1, nullptr);
    EXPECT_EQ(FindRegisteredGenericBinding(25, 1), nullptr);
    EXPECT_EQ(FindRegisteredGenericBinding(25, 2), &second);
    module.RegisterGenericBinding(25, 2, nullptr);
    EXPECT_EQ(FindRegisteredGenericBinding(25, 2), nullptr);
    // The module's clean-up forgets what classes left registered.
    module.RegisterGenericBinding(26, 1, &first);
    // This test never called InitializeAnimationModule, so the bindings must be dropped without
    // it.
    CleanupAnimationModule();
    EXPECT_EQ(FindRegisteredGenericBinding(26, 1), nullptr);
}
