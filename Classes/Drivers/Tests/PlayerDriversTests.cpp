// The player's drivers: the module driver in the lifecycle lists' one-time setup, and the class driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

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
} // namespace

TEST_F(StartupServicesTest, LifecycleOneTimeSetupRunsOnceBeforeTheFirstListAndRegistersTheModules)
{
    EngineLifecycleCallbacks& lifecycle = GetEngineLifecycleCallbacks();
    // Installing the drivers made the module driver the start-up registration the one-time setup runs first.
    InstallPlayerDrivers();
    InstallPlayerDrivers();
    EXPECT_EQ(GetStartupRegistration(), &RegisterAllModules);
    EXPECT_EQ(lifecycle.oneTimeSetup.count, 0u);

    gOrder.clear();
    lifecycle.oneTimeSetup.Register(&SetupStep);
    lifecycle.initialize.Register(&InitializeStep);
    lifecycle.cleanup.Register(&CleanupStep);
    lifecycle.Run(lifecycle.initialize);
    lifecycle.Run(lifecycle.second);
    lifecycle.Run(lifecycle.cleanup);
    EXPECT_EQ(gOrder, (std::vector<std::string>{"setup", "initialize", "cleanup"}));
}
