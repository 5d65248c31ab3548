// The director module in the player's module list: engine start-up installs the director's nine player-loop
// hooks through it.
#include <gtest/gtest.h>

#include "Runtime/Animation/Director/DirectorModule.h"
#include "Runtime/Animation/Director/Tests/DirectorTestSupport.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"

using namespace DirectorTests;

namespace
{
using DirectorModuleTest = DirectorFixture;

int CountDirectorHooks()
{
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    int installed = 0;
    for (void (*hook)() : {hooks.directorPrepareFrame, hooks.directorFixedUpdate, hooks.directorStage0,
                           hooks.directorStage1, hooks.directorStage2, hooks.directorStage3, hooks.directorStage4,
                           hooks.directorStage5, hooks.directorStage6})
        installed += hook != nullptr ? 1 : 0;
    return installed;
}
} // namespace

TEST_F(DirectorModuleTest, TheModuleListInstallsTheDirectorsHooksAtStartUp)
{
    // The fixture started the engine with the player's drivers: the module list entered the director once.
    const FixedCallbackList<>& initialize = GetEngineLifecycleCallbacks().initialize;
    int entries = 0;
    for (uint32_t i = 0; i < initialize.count; ++i)
        entries += initialize.callbacks[i] == &InitializeDirectorModule ? 1 : 0;
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(CountDirectorHooks(), 9);

    // Its initialisation puts the hooks back however they were left.
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    const PlayerLoopHooks installed = hooks;
    hooks.directorStage3 = nullptr;
    hooks.directorPrepareFrame = nullptr;
    InitializeDirectorModule();
    EXPECT_EQ(CountDirectorHooks(), 9);
    EXPECT_EQ(hooks.directorStage3, installed.directorStage3);
}
