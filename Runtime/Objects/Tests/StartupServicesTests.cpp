// The services registration leans on: GC handles, the internal-call table, the lifecycle lists with their
// one-time module setup, and the colour conversion kept with the object model.
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

#include <cmath>
#include <limits>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Objects/ProcessFlags.h"
#include "Runtime/Objects/RegisterAllModules.h"
#include "Runtime/Scripting/InternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"

using namespace ObjectTests;

namespace
{
class StartupServicesTest : public ObjectFixture
{
};

std::vector<std::string> gOrder;
void SetupStep() { gOrder.push_back("setup"); }
void InitializeStep() { gOrder.push_back("initialize"); }
void CleanupStep() { gOrder.push_back("cleanup"); }
void NativeA() {}
void NativeB() {}
} // namespace

TEST_F(StartupServicesTest, GCHandlesPinUntilFreedAndRejectUnknownHandles)
{
    ManagedEngineObject a{}, b{};
    uint32_t ha = NewScriptingGCHandle(&a);
    uint32_t hb = NewScriptingGCHandle(&b);
    EXPECT_NE(ha, 0u);
    EXPECT_NE(hb, 0u);
    EXPECT_NE(ha, hb);
    EXPECT_EQ(GetScriptingGCHandleTarget(ha), &a);
    EXPECT_EQ(GetScriptingGCHandleTarget(hb), &b);
    EXPECT_EQ(NewScriptingGCHandle(nullptr), 0u);

    FreeScriptingGCHandle(ha);
    EXPECT_EQ(GetScriptingGCHandleTarget(ha), nullptr);
    EXPECT_EQ(GetScriptingGCHandleTarget(hb), &b);
    EXPECT_TRUE(CapturedConsole().empty());

    // Freeing twice, or a handle never made, is reported and changes nothing; 0 is ignored quietly.
    FreeScriptingGCHandle(ha);
    FreeScriptingGCHandle(123456);
    FreeScriptingGCHandle(0);
    EXPECT_EQ(CapturedConsole().size(), 2u);
    EXPECT_EQ(GetScriptingGCHandleTarget(hb), &b);
    FreeScriptingGCHandle(hb);
}

TEST_F(StartupServicesTest, InternalCallsAreFoundByTheirManagedName)
{
    RegisterInternalCall("QuarnEngine.GameObject::SetActive", reinterpret_cast<InternalCallFunction>(&NativeA));
    EXPECT_EQ(FindInternalCall("QuarnEngine.GameObject::SetActive"), reinterpret_cast<InternalCallFunction>(&NativeA));
    EXPECT_EQ(FindInternalCall("QuarnEngine.GameObject::SetActiv"), nullptr);
    EXPECT_EQ(FindInternalCall(nullptr), nullptr);
    RegisterInternalCall("QuarnEngine.GameObject::SetActive", reinterpret_cast<InternalCallFunction>(&NativeB));
    EXPECT_EQ(FindInternalCall("QuarnEngine.GameObject::SetActive"), reinterpret_cast<InternalCallFunction>(&NativeB));
    EXPECT_TRUE(CapturedConsole().empty());

    RegisterInternalCall(nullptr, reinterpret_cast<InternalCallFunction>(&NativeA));
    RegisterInternalCall("QuarnEngine.Object::Destroy", nullptr);
    EXPECT_EQ(CapturedConsole().size(), 2u);
    EXPECT_EQ(FindInternalCall("QuarnEngine.Object::Destroy"), nullptr);
}

TEST_F(StartupServicesTest, LifecycleOneTimeSetupRunsOnceBeforeTheFirstListAndRegistersTheModules)
{
    EngineLifecycleCallbacks& lifecycle = GetEngineLifecycleCallbacks();
    // The class driver installed the module registration into the one-time setup at program load.
    ASSERT_GE(lifecycle.oneTimeSetup.count, 1u);
    EXPECT_EQ(lifecycle.oneTimeSetup.callbacks[0], &RegisterAllModules);

    gOrder.clear();
    lifecycle.oneTimeSetup.Register(&SetupStep);
    lifecycle.initialize.Register(&InitializeStep);
    lifecycle.cleanup.Register(&CleanupStep);
    lifecycle.Run(lifecycle.initialize);
    lifecycle.Run(lifecycle.second);
    lifecycle.Run(lifecycle.cleanup);
    EXPECT_EQ(gOrder, (std::vector<std::string>{"setup", "initialize", "cleanup"}));
}

TEST_F(StartupServicesTest, FixedCallbackListHoldsAtMost64Callbacks)
{
    FixedCallbackList<> list{};
    for (uint32_t i = 0; i < kMaxCallback; ++i)
        ASSERT_TRUE(list.Register(&InitializeStep));
    EXPECT_FALSE(list.Register(&CleanupStep));
    EXPECT_FALSE(list.Register(nullptr));
    EXPECT_EQ(list.count, kMaxCallback);
    EXPECT_EQ(CapturedConsole().size(), 2u);
    gOrder.clear();
    list.Invoke();
    EXPECT_EQ(gOrder.size(), size_t(kMaxCallback));
}

TEST_F(StartupServicesTest, FloatColoursConvertPerChannelWithClamping)
{
    struct FloatColor
    {
        float r, g, b, a;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float in;
        uint8_t out;
    } cases[] = {{0.0f, 0},   {-0.5f, 0},      {1.0f, 255},     {1.5f, 255}, {0.5f, 128},
                 {0.499f, 127}, {1.0f / 255.0f, 1}, {0.0019f, 0}, {0.002f, 1},  {nan, 0},
                 {std::numeric_limits<float>::infinity(), 255}, {-std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ColorRGBA32::FromFloatChannel(c.in), c.out) << c.in;

    ColorRGBA32 converted = ColorRGBA32::FromFloatColor(FloatColor{1.0f, 0.0f, 0.5f, 2.0f});
    EXPECT_EQ(converted.r, 255);
    EXPECT_EQ(converted.g, 0);
    EXPECT_EQ(converted.b, 128);
    EXPECT_EQ(converted.a, 255);
}

TEST_F(StartupServicesTest, EngineAlwaysRunsInPlayModeAndStartsWithoutTheDestroyBan)
{
    EXPECT_TRUE(IsInPlayMode());
    EXPECT_FALSE(IsImmediateDestroyForbidden());
    SetImmediateDestroyForbidden(true);
    EXPECT_TRUE(IsImmediateDestroyForbidden());
    SetImmediateDestroyForbidden(false);
    EXPECT_FALSE(IsImmediateDestroyForbidden());
}
