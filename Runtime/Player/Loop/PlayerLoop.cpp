// PlayerLoop: the 49 steps of one frame, the render step over every display and the present.
#include "Runtime/Player/Loop/PlayerLoop.h"

#include <chrono>
#include <cstdint>

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Statics/MainThreadCallQueue.h"
#include "Runtime/Loading/Settings/BuildSettings.h"
#include "Runtime/Objects/Behaviours/BehaviourManagers.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Loop/FrameStats.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Loop/PlayerLoopServices.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
bool gPlayerLoopActive = false;
// Set by RenderAllDisplays once it has drawn, cleared by PresentFrame and by an applied resolution
// change.
bool gFramePresentPending = false;
bool gFramePresentedOnce = false;
// Counts the calls of the device maintenance service, not the calls of PlayerLoop: skipped frames
// leave it as it is.
int gDeviceFrameCounter = 0;

// Delayed-call modes of the loop's calls.
constexpr int32_t kDelayedAfterInput = 4;
constexpr int32_t kDelayedFixedStep = 1;
constexpr int32_t kDelayedAfterUpdate = 2;
constexpr int32_t kDelayedEndOfFrame = 32;

// The steady clock never runs backwards, so the unsigned difference of two readings cannot wrap
// below zero.
uint64_t Ticks()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

/// Adds the ticks of its lifetime to one of the frame's totals.
class ScopedTiming
{
public:
    explicit ScopedTiming(uint64_t& total) : m_Total(total), m_Start(Ticks()) {}
    ~ScopedTiming() { m_Total += Ticks() - m_Start; }
    ScopedTiming(const ScopedTiming&) = delete;
    ScopedTiming& operator=(const ScopedTiming&) = delete;

private:
    // Held by reference, so resetting the record while a timer runs does not stop the timer from
    // adding to it afterwards.
    uint64_t& m_Total;
    uint64_t m_Start;
};

/// Clears the recursion guard on every way out of the frame.
struct ActiveGuard
{
    ~ActiveGuard() { gPlayerLoopActive = false; }
};

// The argument types are deduced from both the hook and the arguments, so they must match exactly;
// an int passed to a hook taking bool does not compile.
template <class... Args> inline void Call(void (*hook)(Args...), Args... args)
{
    if (hook != nullptr)
        hook(args...);
}

// Only asks, and never tries to restore the device; DeviceUsable does both.
bool DeviceValid(const PlayerLoopServices& services)
{
    return services.isDeviceValid == nullptr || services.isDeviceValid();
}

/// Valid, or brought back.
bool DeviceUsable(const PlayerLoopServices& services)
{
    if (DeviceValid(services))
        return true;
    return services.handleInvalidDevice != nullptr && services.handleInvalidDevice();
}

// May run inside another timer, as the end-of-frame call does; that time then goes to both totals.
void UpdateDelayedCalls(int32_t mode, PlayerLoopTimings& timings)
{
    ScopedTiming timing(timings.delayedCallsAndCoroutines);
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->Update(mode);
}

void RunManager(BaseBehaviourManager* manager)
{
    if (manager != nullptr)
        manager->Update();
}

// Both edges are inclusive: in an 800 x 600 window (800, 600) still counts as inside, while
// (800.5, 10) does not. Without a screen or input manager the flag keeps its last value.
void UpdateCursorInWindow()
{
    ScreenManager* screen = GetScreenManagerPtr();
    const InputManager* input = GetInputManager();
    if (screen == nullptr || input == nullptr)
        return;
    const float* position = input->GetMousePosition();
    screen->SetCursorInsideWindow(position[0] >= 0.0f && position[1] >= 0.0f && position[0] <= float(screen->GetWidth()) &&
                                  position[1] <= float(screen->GetHeight()));
}

// Runs as many steps as StepFixedTime grants, which may be none in a frame; without a time manager
// there are none. The step count is overwritten, not accumulated, unlike the tick totals.
void RunFixedSteps(const PlayerLoopHooks& hooks, PlayerLoopTimings& timings, TimeManager* time)
{
    int32_t step = 0;
    while (time != nullptr && time->StepFixedTime())
    {
        Call(hooks.directorFixedUpdate);
        // Runs once per frame at most, and not at all in a frame without fixed steps.
        if (step == 0)
            Call(hooks.physicsFirstFixedStep);
        if (IAudio* audio = GetIAudio())
            audio->FixedUpdate();
        {
            ScopedTiming timing(timings.fixedBehaviourUpdate);
            RunManager(GetFixedBehaviourManager());
            Call(hooks.directorStage0);
        }
        {
            ScopedTiming timing(timings.animation);
            Call(hooks.animationUpdate);
        }
        {
            ScopedTiming timing(timings.fixedPhysicsSteps);
            Call(hooks.physicsFixedStep);
            Call(hooks.physics2DFixedStep);
        }
        Call(hooks.directorStage1);
        UpdateDelayedCalls(kDelayedFixedStep, timings);
        ++step;
    }
    timings.fixedStepCount = step;
}
} // namespace

void PlayerLoop()
{
    // The guard comes first: a refused re-entry must not move time or touch any other state.
    if (gPlayerLoopActive)
    {
        ErrorString("An abnormal situation has occurred: the PlayerLoop internal function has been called "
                    "recursively. Please contact Customer Support with a sample project so that we can reproduce "
                    "the problem and troubleshoot it.");
        return;
    }
    gPlayerLoopActive = true;
    // Created only after the re-entry check: a refused inner call that owned a guard would clear
    // the flag of the outer frame still running.
    ActiveGuard guard;

    const PlayerLoopServices& services = GetPlayerLoopServices();
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    PlayerLoopTimings& timings = GetPlayerLoopTimings();
    TimeManager* time = GetTimeManager();
    InputManager* input = GetInputManager();

    // Time moves first because the shader time values and the fixed steps below depend on it. It
    // also moves in a frame that is then skipped for a lost device.
    if (time != nullptr)
        time->Update();
    if (services.setAsyncUploadSettings != nullptr)
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        // Without quality settings the service still gets a call, with the values of a
        // default-constructed level.
        const QualitySetting level = quality != nullptr ? quality->GetCurrent() : QualitySetting{};
        services.setAsyncUploadSettings(level.asyncUploadTimeSlice, level.asyncUploadBufferSize);
    }
    if (!DeviceUsable(services))
    {
        LogString("Skipped frame because GfxDevice is in invalid state (device lost)");
        return;
    }
    Call(services.setShaderTimeValues);

    Call(hooks.cloudServicesUpdate);
    Call(services.runBackgroundJobCompletions);
    UpdateCursorInWindow();
    Call(services.markFinishedWebRequests);
    Call(services.integrateAsyncLoads);
    Call(services.rendererScenePendingChanges);
    Call(services.releaseTempRenderTextures);
    Call(hooks.textCacheUpdate);
    Call(hooks.canvasUpdate);
    if (input != nullptr)
        input->ProcessInput();
    UpdateDelayedCalls(kDelayedAfterInput, timings);
    Call(services.processPendingShellEvents);
    DrainMainThreadCalls();
    Call(services.runPendingFinalizers);
    Call(hooks.directorPrepareFrame);

    RunFixedSteps(hooks, timings, time);
    Call(hooks.physicsAfterFixedSteps);
    Call(hooks.physics2DAfterFixedSteps);

    // Remembered before the GUI handles its events, so that the end of the frame can tell whether
    // a text field took the input during this frame.
    const bool guiFocusBefore = input != nullptr && input->GetTextFieldInput();
    Call(hooks.imguiProcessEvents);
    if (const BuildSettings* build = GetBuildSettingsPtr(); build != nullptr && build->usesOnMouseEvents)
        Call(services.sendMouseEvents);
    Call(hooks.speedTreeWindUpdate);
    {
        ScopedTiming timing(timings.updateAndLateUpdate);
        RunManager(GetBehaviourManager());
        Call(hooks.directorStage2);
    }
    // The same mode runs a second time after the late managers, so calls due by then need not wait
    // for the next frame.
    UpdateDelayedCalls(kDelayedAfterUpdate, timings);
    {
        // This total also holds the animation updates made inside the fixed steps.
        ScopedTiming timing(timings.animation);
        Call(hooks.directorStage3);
        Call(hooks.animationUpdate);
        Call(hooks.directorStage4);
    }
    UpdateNetworkManagers();
    Call(hooks.particlesBeginUpdate);
    {
        ScopedTiming timing(timings.updateAndLateUpdate);
        RunManager(GetLateBehaviourManager());
        Call(hooks.directorStage5);
    }
    UpdateDelayedCalls(kDelayedAfterUpdate, timings);
    Call(hooks.canvasUpdate);
    Call(hooks.canvasCameraUpdate);
    Call(hooks.canvasWillRender);
    // Fetched once and used again for EndOfFrame below, so the audio interface must stay alive
    // through the steps in between.
    IAudio* audio = GetIAudio();
    if (audio != nullptr)
        audio->Update();
    Call(hooks.legacyParticlesUpdate);
    // The device can be lost after the check at the start of the frame. Here it is only tested;
    // RenderAllDisplays makes the next attempt to bring it back.
    if (DeviceValid(services))
        Call(hooks.physicsBeforeRender);
    Call(hooks.particlesEndUpdate);
    Call(services.prepareRenderersForFrame);
    Call(hooks.giUpdate);
    // Skinning has no module in this build; its share of the frame stays zero.
    Call(services.deliverPluginMessages);
    RunManager(GetUpdateManager());
    if (DeviceValid(services))
    {
        if (audio != nullptr)
            audio->EndOfFrame();
        Call(hooks.directorStage6);
    }
    Call(hooks.canvasPrepareWorld);
    ExecuteOneQueuedJob();
    Call(hooks.canvasPrepareCamera);

    {
        // PresentFrame zeroes the totals while this timer is still running, so the elapsed time is
        // added after the reset. The rendering time of frame 5 is therefore in the totals that
        // frame 6 presents.
        ScopedTiming timing(timings.renderingAndPresent);
        RenderAllDisplays();
        UpdateDelayedCalls(kDelayedEndOfFrame, timings);
        // This and the present run even when RenderAllDisplays skipped the drawing.
        Call(services.endDeviceFrame);
        PresentFrame();
    }
    Call(services.rendererSceneEndOfFrame);

    // After a resolution change nothing counts as presented at the new size, so
    // WasFramePresentedOnce returns false again until the next present.
    if (ScreenManager* screen = GetScreenManagerPtr(); screen != nullptr && screen->ApplyPendingResolution())
        gFramePresentPending = gFramePresentedOnce = false;
    if (input != nullptr)
        input->InputEndFrame();
    if (GUIEventManager* gui = GetGUIEventManagerPtr())
        gui->Clear();
    Call(services.applyShaderChanges);
    // Resets input only when a text field gained the input this frame: false before and true now
    // resets, true both times does not.
    if (input != nullptr && input->GetTextFieldInput() && !guiFocusBefore)
        input->ResetInput();
    GetMemoryManager().MaintainAllocators(false);
    Call(hooks.onlineCenterDeliverQueuedResult);
    // Incremented before the call, so the first index passed is 1.
    if (services.endOfFrameDeviceMaintenance != nullptr)
        services.endOfFrameDeviceMaintenance(++gDeviceFrameCounter);
}

void RenderAllDisplays()
{
    const PlayerLoopServices& services = GetPlayerLoopServices();
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    // Checked again because scripts and hooks have run since the start of the frame. Returning
    // here leaves the pending flag unchanged.
    if (!DeviceUsable(services))
    {
        LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
        return;
    }
    Call(services.renderOffscreenCameras);
    Call(services.beginRenderFrame);
    // Only display 0 is rendered on this platform.
    constexpr int kDisplay = 0;
    Call(services.renderDisplayCameras, kDisplay);
    Call(services.releaseGrabPassTextures);
    Call(hooks.canvasRenderOverlay, kDisplay);
    // The GUI is drawn with sRGB writes off and the earlier state is put back afterwards. Without
    // a getter the earlier state is taken as off.
    const bool srgb = services.getSRGBWrite != nullptr && services.getSRGBWrite();
    Call(services.setSRGBWrite, false);
    Call(hooks.imguiRenderDisplay, kDisplay);
    Call(services.setSRGBWrite, srgb);
    Call(services.finishRenderFrame);
    gFramePresentPending = true;
}

void PresentFrame()
{
    // The present comes before the reset because it hands this frame's totals to the shell; in the
    // other order it would report zeros.
    Call(GetPlayerLoopServices().presentDeviceFrame);
    gFramePresentPending = false;
    GetPlayerLoopTimings() = PlayerLoopTimings{};
    gFramePresentedOnce = true;
}

bool IsFramePresentPending()
{
    return gFramePresentPending;
}

bool WasFramePresentedOnce()
{
    return gFramePresentedOnce;
}
