// The housekeeping after a scene load: the graphics device's cached state, the managed heap, the renderers
// and the once-only messages are reset, the delayed calls that wait for a scene load run, and the quality
// level is applied again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Logging/LogMessageOnce.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/SceneHousekeeping.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/StartupHooks.h"

namespace
{
// Collects a short word for each housekeeping step, in the order in which they happen. Startup
// hooks, delayed calls, a quality hook and a log callback all append to this one list, and the
// test compares it as a whole after one PostLoadSceneHousekeeping. Everything swapped in is put
// back in steps afterwards, because the hook tables and manager slots are shared by the whole
// process.
std::vector<std::string> gSceneHousekeepingSteps;

void CountLog(const char* message, const char*, LogType, bool)
{
    // Other log output during startup or housekeeping must not add entries, as the list is
    // compared exactly.
    if (std::string(message) == "once per scene")
        gSceneHousekeepingSteps.push_back("logged");
}

TEST(SceneHousekeeping, AfterALoadTheDeviceHeapRenderersAndOnceOnlyMessagesStartOverAndSceneLoadCallsRun)
{
    InstallPlayerDrivers();
    PlayerInitRuntime();
    InitializeEngineNoGraphics();
    const PlayerStartupHooks installed = GetPlayerStartupHooks();
    // Starts from the installed table, so hooks that are not replaced below keep working.
    PlayerStartupHooks hooks = installed;
    hooks.releaseUnusedTempRenderTextures = [] { gSceneHousekeepingSteps.push_back("textures"); };
    hooks.invalidateGraphicsState = [] { gSceneHousekeepingSteps.push_back("device state"); };
    hooks.collectManagedGarbage = [] { gSceneHousekeepingSteps.push_back("collect"); };
    hooks.prepareRenderersForFrame = [] { gSceneHousekeepingSteps.push_back("renderers"); };
    SetPlayerStartupHooks(&hooks);
    GetEngineEventCallbacks().logMessage.Register(&CountLog);
    // Emptied after the hooks are in place, so nothing that engine startup caused counts as a
    // step.
    gSceneHousekeepingSteps.clear();

    SetManagerInSlot(kDelayedCallManagerSlot,
                     Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    DelayedCallManager* delayed = GetDelayedCallManager();
    ASSERT_NE(delayed, nullptr);
    // The manager's own ID serves as the owner of both calls, which ties them to an object that
    // exists throughout the test.
    const InstanceID owner = delayed->GetInstanceID();
    delayed->ScheduleCall([](Object*, void*) { gSceneHousekeepingSteps.push_back("after-load call"); }, owner, nullptr, nullptr,
                          kDelayedCallAfterSceneLoad, 0.0f, 0.0f);
    // Must not run here: "update call" is missing from the expected list, which shows that only
    // calls waiting for a scene load are picked.
    delayed->ScheduleCall([](Object*, void*) { gSceneHousekeepingSteps.push_back("update call"); }, owner, nullptr, nullptr,
                          kDelayedCallUpdate, 0.0f, 0.0f);
    // The quality level is applied again, last, without changing.
    Object* previousQuality = GetManagerPtrBySlot(kQualitySettingsSlot);
    auto quality = std::make_unique<QualitySettings>(kMemBaseObject, kCreateObjectDefault);
    quality->Reset();
    quality->SetCurrentIndex(1);
    SetManagerInSlot(kQualitySettingsSlot, quality.get());
    // A full copy, since the next line changes the shared table. The texture limit hook alone
    // marks that the level was applied.
    const QualitySettingsHooks installedQuality = GetQualitySettingsHooks();
    GetQualitySettingsHooks().setMasterTextureLimit = [](int32_t) { gSceneHousekeepingSteps.push_back("quality"); };

    // Two equal messages before the housekeeping give one "logged". The third, after it, is logged
    // again because the record of messages already shown was cleared.
    LogMessageOnce("once per scene", kLogModeLog, 0);
    LogMessageOnce("once per scene", kLogModeLog, 0);
    PostLoadSceneHousekeeping();
    LogMessageOnce("once per scene", kLogModeLog, 0);
    EXPECT_EQ(gSceneHousekeepingSteps, (std::vector<std::string>{"logged", "textures", "device state", "collect", "renderers",
                                                "after-load call", "quality", "logged"}));
    EXPECT_EQ(quality->GetCurrentIndex(), 1);
    GetQualitySettingsHooks() = installedQuality;
    // The slot gets its former object back before quality is destroyed, so it never points at
    // freed memory.
    SetManagerInSlot(kQualitySettingsSlot, previousQuality);
    quality.reset();

    GetEngineEventCallbacks().logMessage.Unregister(&CountLog);
    // Drops the update call that is still waiting, so it cannot run during the engine's cleanup.
    delayed->ClearAll();
    CleanupEngine();
    PlayerCleanupRuntime();
    // The drivers' own hooks again, before this test's table goes.
    InstallPlayerDrivers();
}
} // namespace
