/*
 * Checks the order in which lifecycle callbacks run by letting each append its name to one shared
 * list. The first test works on the process-wide record and needs it unused, since one-time setup
 * happens on the first Run only. The second uses a record of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"

namespace
{
// The callbacks capture nothing, so they report through this global; a test must clear it before
// comparing a new sequence.
std::vector<std::string> g_Order;

void Registration()
{
    g_Order.push_back("registration");
    // What a module's registration adds: a runtime static to create and callbacks for the lists.
    RegisterRuntimeStatic([](void*) { g_Order.push_back("static"); }, nullptr, 0, nullptr);
    GetEngineLifecycleCallbacks().initialize.Register([] { g_Order.push_back("initialize"); });
    GetEngineLifecycleCallbacks().cleanup.Register([] { g_Order.push_back("cleanup"); });
}
} // namespace

TEST(EngineLifecycleCallbacks, OneTimeSetupRunsRegistrationsStaticsAndItsListOnceFirst)
{
    EngineLifecycleCallbacks& record = GetEngineLifecycleCallbacks();
    EXPECT_EQ(&record, &GetEngineLifecycleCallbacks());
    ASSERT_FALSE(record.oneTimeSetupDone);
    EXPECT_EQ(record.initialize.count, 0u);

    const StartupRegistration previous = GetStartupRegistration();
    // Has to be in place before the first Run, which calls it once; the old registration is put
    // back at the end.
    SetStartupRegistration(&Registration);
    record.oneTimeSetup.Register([] { g_Order.push_back("setup"); });

    record.Run(record.initialize);
    EXPECT_EQ(g_Order, (std::vector<std::string>{"registration", "static", "setup", "initialize"}));
    g_Order.clear();
    record.Run(record.initialize);
    record.Run(record.cleanup);
    EXPECT_EQ(g_Order, (std::vector<std::string>{"initialize", "cleanup"}));
    SetStartupRegistration(previous);
}

TEST(EngineLifecycleCallbacks, CleanupWithoutInitialiseStillSetsUpFirst)
{
    // A fresh record has its own flag and lists, so the setup already done on the process-wide
    // record has no effect here.
    EngineLifecycleCallbacks record{};
    g_Order.clear();
    record.oneTimeSetup.Register([] { g_Order.push_back("setup"); });
    record.cleanup.Register([] { g_Order.push_back("cleanup"); });
    record.Run(record.cleanup);
    EXPECT_TRUE(record.oneTimeSetupDone);
    EXPECT_EQ(g_Order, (std::vector<std::string>{"setup", "cleanup"}));
}
