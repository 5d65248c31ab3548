// One player frame over the player's own service table: the order of its steps with every hook and an audio
// module, which steps have no service yet, a frame without modules, the lost-device paths and the recursion
// guard.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Loading/Jobs/BackgroundJobQueue.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Player/Loop/FrameStats.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Loop/PlayerLoopServices.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Runs whole player frames with recorders in place of the hooks, the audio module and the
// services, then compares the recorded names with the expected order. A service recorder notes its
// name and then calls the player's own function, so the real work still happens. The step list,
// the log list and the device flag are globals that the fixture resets before each of its tests.
// The recorders have to be installed after the player's drivers, because they wrap the table those
// drivers set up.
std::vector<std::string> gSteps;
std::vector<std::pair<std::string, LogType>> gLogs;
// Global because the lambda that reports the device's state captures nothing, yet tests and hooks
// must be able to change the answer in the middle of a frame.
bool gDeviceValid = true;
// Not reset by the fixture; the recursion test zeroes it itself before its frame.
int gReentries = 0;

void Record(const char* step)
{
    gSteps.emplace_back(step);
}

void RecordLog(const char* message, const char*, LogType type, bool)
{
    gLogs.emplace_back(message, type);
}

// Records the five notifications under an "audio." prefix, which keeps them apart from hook and
// service names in the shared list. The filter methods are stubs that record nothing.
class RecordingAudio : public IAudio
{
public:
    void SetPause(bool) override { Record("audio.SetPause"); }
    void FixedUpdate() override { Record("audio.FixedUpdate"); }
    void Update() override { Record("audio.Update"); }
    void OnApplicationQuit() override { Record("audio.OnApplicationQuit"); }
    void EndOfFrame() override { Record("audio.EndOfFrame"); }
    AudioCustomFilter* CreateAudioCustomFilter(Behaviour&) override { return nullptr; }
    void* GetAudioCustomFilterHandle(AudioCustomFilter*) override { return nullptr; }
    void SetAudioCustomFilterState(void*, int32_t) override {}
    void ReleaseAudioCustomFilter(AudioCustomFilter*& filter) override { filter = nullptr; }
};

// The step's text is the member's name turned into a string, so renaming a hook also changes what
// the expected list must contain.
#define RECORD(name) [] { Record(#name); }
// Appends the display index, so canvasRenderOverlay for display 0 is recorded as
// "canvasRenderOverlay0".
#define RECORD_DISPLAY(name) [](int display) { Record((std::string(#name) + std::to_string(display)).c_str()); }

PlayerLoopHooks AllHooks()
{
    // A hook that is not assigned below keeps its default and leaves no trace in the recorded
    // order.
    PlayerLoopHooks h{};
    h.cloudServicesUpdate = RECORD(cloudServicesUpdate);
    h.textCacheUpdate = RECORD(textCacheUpdate);
    h.canvasUpdate = RECORD(canvasUpdate);
    h.canvasCameraUpdate = RECORD(canvasCameraUpdate);
    h.canvasWillRender = RECORD(canvasWillRender);
    h.canvasPrepareWorld = RECORD(canvasPrepareWorld);
    h.canvasPrepareCamera = RECORD(canvasPrepareCamera);
    h.canvasRenderOverlay = RECORD_DISPLAY(canvasRenderOverlay);
    h.imguiProcessEvents = RECORD(imguiProcessEvents);
    h.imguiRenderDisplay = RECORD_DISPLAY(imguiRenderDisplay);
    h.directorPrepareFrame = RECORD(directorPrepareFrame);
    h.directorFixedUpdate = RECORD(directorFixedUpdate);
    h.directorStage0 = RECORD(directorStage0);
    h.directorStage1 = RECORD(directorStage1);
    h.directorStage2 = RECORD(directorStage2);
    h.directorStage3 = RECORD(directorStage3);
    h.directorStage4 = RECORD(directorStage4);
    h.directorStage5 = RECORD(directorStage5);
    h.directorStage6 = RECORD(directorStage6);
    h.animationUpdate = RECORD(animationUpdate);
    h.physicsFirstFixedStep = RECORD(physicsFirstFixedStep);
    h.physicsFixedStep = RECORD(physicsFixedStep);
    h.physicsAfterFixedSteps = RECORD(physicsAfterFixedSteps);
    h.physicsBeforeRender = RECORD(physicsBeforeRender);
    h.physics2DFixedStep = RECORD(physics2DFixedStep);
    h.physics2DAfterFixedSteps = RECORD(physics2DAfterFixedSteps);
    h.particlesBeginUpdate = RECORD(particlesBeginUpdate);
    h.particlesEndUpdate = RECORD(particlesEndUpdate);
    h.legacyParticlesUpdate = RECORD(legacyParticlesUpdate);
    h.speedTreeWindUpdate = RECORD(speedTreeWindUpdate);
    h.giUpdate = RECORD(giUpdate);
    return h;
}

/// The player's own service table, as the program's drivers install it.
PlayerLoopServices gReal{};

// Wraps a service only if the player has one. An absent service stays null, so the loop sees the
// same gaps as in the real table. The lambda captures nothing and reads gReal when it is called,
// so gReal must keep the player's own table for as long as the wrappers are installed.
#define FORWARD(name)                                                                                            \
    if (gReal.name != nullptr)                                                                                     \
    s.name = [] {                                                                                                  \
        Record(#name);                                                                                             \
        gReal.name();                                                                                              \
    }
// As FORWARD, for services that take a display; the index becomes part of the step's name and is
// passed on unchanged.
#define FORWARD_DISPLAY(name)                                                                                    \
    if (gReal.name != nullptr)                                                                                     \
    s.name = [](int display) {                                                                                     \
        Record((std::string(#name) + std::to_string(display)).c_str());                                           \
        gReal.name(display);                                                                                       \
    }

/// The player's real services, each recording its name before it runs; the device's validity is the test's.
PlayerLoopServices RecordingServices()
{
    // Starting from a copy means that a service not wrapped below, such as getSRGBWrite, still
    // runs but is not recorded.
    PlayerLoopServices s = gReal;
    s.isDeviceValid = [] { return gDeviceValid; };
    // A fixed false replaces the player's own handler, so a device that a test marks as lost is
    // not restored behind its back.
    s.handleInvalidDevice = [] { return false; };
    if (gReal.setAsyncUploadSettings != nullptr)
        s.setAsyncUploadSettings = [](int ms, int mb) {
            // The arguments are part of the step, so values of 2 and 4 are recorded as
            // "setAsyncUploadSettings2/4" and a changed setting fails the comparison.
            Record(("setAsyncUploadSettings" + std::to_string(ms) + "/" + std::to_string(mb)).c_str());
            gReal.setAsyncUploadSettings(ms, mb);
        };
    if (gReal.setSRGBWrite != nullptr)
        s.setSRGBWrite = [](bool on) {
            // The two states get different names, so the expected order also pins which value is
            // written.
            Record(on ? "setSRGBWrite1" : "setSRGBWrite0");
            gReal.setSRGBWrite(on);
        };
    if (gReal.endOfFrameDeviceMaintenance != nullptr)
        s.endOfFrameDeviceMaintenance = [](int frame) {
            // The frame number is passed on but not recorded, so the step has the same name in
            // every frame.
            Record("endOfFrameDeviceMaintenance");
            gReal.endOfFrameDeviceMaintenance(frame);
        };
    FORWARD(releaseTempRenderTextures);
    FORWARD(beginRenderFrame);
    FORWARD(renderOffscreenCameras);
    FORWARD_DISPLAY(renderDisplayCameras);
    FORWARD(rendererScenePendingChanges);
    FORWARD(prepareRenderersForFrame);
    FORWARD(rendererSceneEndOfFrame);
    FORWARD(releaseGrabPassTextures);
    FORWARD(setShaderTimeValues);
    FORWARD(finishRenderFrame);
    FORWARD(endDeviceFrame);
    FORWARD(presentDeviceFrame);
    // The table test expects this service and sendMouseEvents to be null; the macro then skips
    // them and neither appears in the expected order.
    FORWARD(applyShaderChanges);
    FORWARD(runBackgroundJobCompletions);
    FORWARD(integrateAsyncLoads);
    FORWARD(markFinishedWebRequests);
    FORWARD(sendMouseEvents);
    FORWARD(runPendingFinalizers);
    FORWARD(processPendingShellEvents);
    FORWARD(deliverPluginMessages);
    return s;
}

class PlayerLoopFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallPlayerDrivers();
        // Copied after the drivers have filled the table and before the recording table replaces
        // it, so the wrappers forward to the player's functions and not to themselves.
        gReal = GetPlayerLoopServices();
        PlayerInitRuntime();
        InitializeEngineNoGraphics();
        m_Time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The frame counts that the tests check are read from this manager.
        SetManagerInSlot(kTimeManagerSlot, m_Time);
        m_Services = RecordingServices();
        // The table is handed over by address, so it is a member that outlives the test body, and
        // TearDown replaces it with null before the fixture is destroyed.
        SetPlayerLoopServices(&m_Services);
        // Steps and logs are emptied only after the engine is up, so start-up leaves nothing in
        // the lists.
        gSteps.clear();
        gLogs.clear();
        gDeviceValid = true;
        GetEngineEventCallbacks().logMessage.Register(&RecordLog);
    }

    void TearDown() override
    {
        GetEngineEventCallbacks().logMessage.Unregister(&RecordLog);
        // The hooks are shared by the process, so one test's lambdas would otherwise run in the
        // next test's frames.
        GetPlayerLoopHooks() = PlayerLoopHooks{};
        // The audio module is a local of the test body and is gone by now, so the slot is emptied
        // before the engine's clean-up.
        SetIAudio(nullptr);
        SetPlayerLoopServices(nullptr);
        SetManagerInSlot(kTimeManagerSlot, nullptr);
        CleanupEngine();
        PlayerCleanupRuntime();
    }

    bool Logged(const std::string& text, LogType type) const
    {
        // Both the full text and the type must match; the same message logged at another level
        // does not count.
        for (const auto& [message, logged] : gLogs)
            if (message == text && logged == type)
                return true;
        return false;
    }

    TimeManager* m_Time = nullptr;
    PlayerLoopServices m_Services{};
};

TEST_F(PlayerLoopFrame, EveryHookAndTheAudioModuleRunInTheFixedOrder)
{
    GetPlayerLoopHooks() = AllHooks();
    RecordingAudio audio;
    SetIAudio(&audio);
    // A background job's completion queued before the frame runs in its step.
    GetBackgroundJobQueue().ScheduleMainThreadJob([](void*) { Record("backgroundCompletion"); }, nullptr);
    PlayerLoop();
    // The whole list is compared, so a missing, extra or swapped step fails. Some names occur
    // twice on purpose: animationUpdate runs once in the fixed step and once in the frame's own
    // update, and canvasUpdate runs early and again before rendering. The job's
    // "backgroundCompletion" directly follows runBackgroundJobCompletions because the wrapper
    // records its name before the real service runs the queue.
    const std::vector<std::string> expected = {
        "setAsyncUploadSettings2/4", "setShaderTimeValues", "cloudServicesUpdate", "runBackgroundJobCompletions",
        "backgroundCompletion", "markFinishedWebRequests", "integrateAsyncLoads", "rendererScenePendingChanges",
        "releaseTempRenderTextures",
        "textCacheUpdate", "canvasUpdate",
        "processPendingShellEvents", "runPendingFinalizers", "directorPrepareFrame",
        // The one fixed step of the first frame after a reset.
        "directorFixedUpdate", "physicsFirstFixedStep", "audio.FixedUpdate", "directorStage0", "animationUpdate",
        "physicsFixedStep", "physics2DFixedStep", "directorStage1",
        "physicsAfterFixedSteps", "physics2DAfterFixedSteps", "imguiProcessEvents", "speedTreeWindUpdate",
        "directorStage2", "directorStage3", "animationUpdate", "directorStage4", "particlesBeginUpdate",
        "directorStage5", "canvasUpdate", "canvasCameraUpdate", "canvasWillRender", "audio.Update",
        "legacyParticlesUpdate", "physicsBeforeRender", "particlesEndUpdate", "prepareRenderersForFrame", "giUpdate",
        "deliverPluginMessages",
        "audio.EndOfFrame", "directorStage6", "canvasPrepareWorld", "canvasPrepareCamera",
        // Without a device the saved sRGB-write state is off.
        "renderOffscreenCameras", "beginRenderFrame", "renderDisplayCameras0", "releaseGrabPassTextures",
        "canvasRenderOverlay0", "setSRGBWrite0", "imguiRenderDisplay0", "setSRGBWrite0", "finishRenderFrame",
        "endDeviceFrame", "presentDeviceFrame", "rendererSceneEndOfFrame", "endOfFrameDeviceMaintenance",
    };
    EXPECT_EQ(gSteps, expected);
    EXPECT_TRUE(WasFramePresentedOnce());
    EXPECT_FALSE(IsFramePresentPending());
}

// The steps whose subsystem is not built yet have no service in the player's table; the README lists them.
TEST(PlayerLoopServiceTable, OnlyTheStepsOfUnbuiltSubsystemsAreUnwired)
{
    InstallPlayerDrivers();
    // This test does not use the fixture, so it reads the table as the drivers install it, without
    // the recorders.
    const PlayerLoopServices& services = GetPlayerLoopServices();
    std::vector<std::string> unwired;
// Collects names in the order of the checks below, which is also the order the final comparison
// expects.
#define UNWIRED(name)                                                                                            \
    if (services.name == nullptr)                                                                                  \
    unwired.emplace_back(#name)
    UNWIRED(isDeviceValid);
    UNWIRED(handleInvalidDevice);
    UNWIRED(setAsyncUploadSettings);
    UNWIRED(releaseTempRenderTextures);
    UNWIRED(beginRenderFrame);
    UNWIRED(renderOffscreenCameras);
    UNWIRED(renderDisplayCameras);
    UNWIRED(releaseGrabPassTextures);
    UNWIRED(rendererScenePendingChanges);
    UNWIRED(prepareRenderersForFrame);
    UNWIRED(rendererSceneEndOfFrame);
    UNWIRED(getSRGBWrite);
    UNWIRED(setSRGBWrite);
    UNWIRED(finishRenderFrame);
    UNWIRED(endDeviceFrame);
    UNWIRED(presentDeviceFrame);
    UNWIRED(endOfFrameDeviceMaintenance);
    UNWIRED(applyShaderChanges);
    UNWIRED(setShaderTimeValues);
    UNWIRED(runBackgroundJobCompletions);
    UNWIRED(integrateAsyncLoads);
    UNWIRED(markFinishedWebRequests);
    UNWIRED(sendMouseEvents);
    UNWIRED(runPendingFinalizers);
    UNWIRED(processPendingShellEvents);
    UNWIRED(deliverPluginMessages);
#undef UNWIRED
    // The comparison works both ways: a service that loses its function fails it, and so does
    // giving one of these two a function without shortening the list.
    EXPECT_EQ(unwired, (std::vector<std::string>{"applyShaderChanges", "sendMouseEvents"}));
}

TEST_F(PlayerLoopFrame, WithoutModulesAFrameStillRunsToThePresent)
{
    PlayerLoop();
    PlayerLoop();
    // Fatal on purpose, because back() on an empty vector is undefined.
    ASSERT_FALSE(gSteps.empty());
    EXPECT_EQ(gSteps.back(), "endOfFrameDeviceMaintenance");
    // Each completed call advances the time manager by one frame, so two calls give 2.
    EXPECT_EQ(m_Time->GetFrameCount(), 2);
    EXPECT_TRUE(WasFramePresentedOnce());
}

TEST_F(PlayerLoopFrame, DeviceLostAtFrameStartSkipsEverythingAfterTheCheck)
{
    GetPlayerLoopHooks() = AllHooks();
    gDeviceValid = false;
    PlayerLoop();
    // The upload settings are applied before the device check, so they are the one step left
    // although every hook is set.
    EXPECT_EQ(gSteps, std::vector<std::string>{"setAsyncUploadSettings2/4"});
    EXPECT_TRUE(Logged("Skipped frame because GfxDevice is in invalid state (device lost)", kLogTypeLog));
    EXPECT_EQ(GetPlayerLoopTimings().fixedStepCount, 0);
    // The guard was cleared: the next frame runs.
    gDeviceValid = true;
    gSteps.clear();
    PlayerLoop();
    EXPECT_EQ(gSteps.back(), "endOfFrameDeviceMaintenance");
}

TEST_F(PlayerLoopFrame, DeviceLostAtRenderingDrawsNothingButEndsAndPresents)
{
    PlayerLoopHooks hooks{};
    // In the fixed order this hook is the last step before renderOffscreenCameras. Losing the
    // device here lets the check at the start of the frame pass and makes the one before rendering
    // fail.
    hooks.canvasPrepareCamera = [] { gDeviceValid = false; };
    GetPlayerLoopHooks() = hooks;
    PlayerLoop();
    // Names are matched whole, so the display step needs its index, as in "renderDisplayCameras0".
    for (const char* drawn : {"renderOffscreenCameras", "beginRenderFrame", "renderDisplayCameras0",
                              "releaseGrabPassTextures", "finishRenderFrame"})
        EXPECT_EQ(std::count(gSteps.begin(), gSteps.end(), drawn), 0) << drawn;
    // Closing and presenting the frame must still happen exactly once, even though nothing was
    // drawn.
    for (const char* still : {"endDeviceFrame", "presentDeviceFrame", "endOfFrameDeviceMaintenance"})
        EXPECT_EQ(std::count(gSteps.begin(), gSteps.end(), still), 1) << still;
    EXPECT_TRUE(Logged("Skipped rendering frame because GfxDevice is in invalid state (device lost)", kLogTypeLog));
}

TEST_F(PlayerLoopFrame, ARecursiveCallIsRefusedWithoutMovingTime)
{
    PlayerLoopHooks hooks{};
    // Calls the loop again from the middle of a frame. The count stays at 1 only if the inner call
    // returns before it reaches this hook; without the guard the two would call each other without
    // end.
    hooks.textCacheUpdate = [] {
        ++gReentries;
        PlayerLoop();
    };
    GetPlayerLoopHooks() = hooks;
    gReentries = 0;
    PlayerLoop();
    EXPECT_EQ(gReentries, 1);
    EXPECT_EQ(m_Time->GetFrameCount(), 1) << "the refused inner call must not update time";
    // This is the first step a frame records, so a single entry shows that the inner call was
    // turned away before doing any of it.
    EXPECT_EQ(std::count(gSteps.begin(), gSteps.end(), "setAsyncUploadSettings2/4"), 1);
    EXPECT_TRUE(Logged("An abnormal situation has occurred: the PlayerLoop internal function has been called "
                       "recursively. Please contact Customer Support with a sample project so that we can "
                       "reproduce the problem and troubleshoot it.",
                       kLogTypeError));
    EXPECT_EQ(gSteps.back(), "endOfFrameDeviceMaintenance") << "the outer frame completes";
}
} // namespace
