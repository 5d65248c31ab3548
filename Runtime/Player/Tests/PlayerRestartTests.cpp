// The engine can start and clean up twice in one process: clean-up destroys what start-up made.
#include <gtest/gtest.h>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/Screen/ScreenManager.h"

namespace
{
TEST(PlayerRestart, CleanupDestroysTheJobSystemSoStartupCanRepeat)
{
    InstallPlayerDrivers();
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        PlayerInitRuntime();
        InitializeEngineNoGraphics();
        ASSERT_TRUE(InitializeEngineGraphics());
        EXPECT_NE(GetJobQueue(), nullptr);
        EXPECT_NE(GetScreenManagerPtr(), nullptr);
        CleanupEngine();
        EXPECT_EQ(GetJobQueue(), nullptr) << "the job system outlived clean-up";
        EXPECT_EQ(GetScreenManagerPtr(), nullptr);
        PlayerCleanupRuntime();
    }
}
} // namespace
