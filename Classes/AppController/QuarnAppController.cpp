// The application controller: lifecycle, engine start and the frame driver.
#include "Classes/AppController/QuarnAppController.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "Classes/AppController/RenderPluginDelegate.h"
#include "Classes/AppController/ViewControllers.h"
#include "Classes/Display/DisplayConnection.h"
#include "Classes/Display/DisplayManager.h"
#include "Classes/GLES/GlesHelper.h"
#include "Classes/Input/ScriptedInput.h"
#include "Classes/Input/WindowKeys.h"
#include "Classes/GLES/GlesSurface.h"
#include "Classes/Metal/MetalSurface.h"
#include "Classes/Support/ShellAssertions.h"
#include "Classes/Views/QuarnView.h"
#include "Platform/Display/FrameSink.h"
#include "Platform/Display/GraphicsContext.h"
#include "Platform/Shell/DisplayLink.h"
#include "Platform/Shell/NotificationCenter.h"
#include "Platform/Shell/ObjectRuntime.h"
#include "Platform/Shell/ProcessorCount.h"
#include "Platform/Shell/RunLoop.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/ShellSwitches.h"
#include "Platform/Shell/ShellView.h"
#include "Runtime/Audio/Core/Manager/AudioOutputSettings.h"
#include "Runtime/Core/Utilities/GlobalRandom.h"
#include "Runtime/Player/Loop/FrameStats.h"
#include "Runtime/ShellGlue/Displays/DisplayGlue.h"
#include "Runtime/ShellGlue/EngineEntryPoints.h"
#include "Runtime/ShellGlue/Input/InputEntryPoints.h"
#include "Runtime/ShellGlue/Notifications/ReceivedNotifications.h"
#include "Runtime/ShellGlue/Input/TouchTracking.h"
#include "Runtime/ShellGlue/Screen/ScreenManagerIPhone.h"
#include "Runtime/ShellGlue/Services/OnScreenKeyboard.h"
#include "Runtime/ShellGlue/Surfaces/FrameGlue.h"

// Carries the application from launch to termination and runs the engine's frames in between.
// Launch starts the engine without graphics and builds window, view and controllers; the first
// activation schedules StartQuarn, which starts graphics, loads the first scene and creates the
// display link. Each tick then goes through RepaintDisplayLink to Repaint and the player loop, and
// the engine's present callback comes back through CallbackPresent. The process-wide shell
// switches tie the parts together: lifecycle messages set them, and the frame and present paths
// read them. The free functions at the end route calls from outside to the one registered
// controller.
void InstallAppControllerServices();
void ReleaseSelectedMetalDevice();

namespace
{
// Set by the constructor and cleared by the destructor. The free functions below can be called
// while it is null and check it first.
QuarnAppController* gController = nullptr;

/// Lifecycle lines go straight to standard output, flushed so they keep their place among the engine's.
void PrintLifecycleLine(const char* line)
{
    std::puts(line);
    std::fflush(stdout);
}
} // namespace

QuarnShellSwitches& GetShellSwitches()
{
    // Created on first use, so it can be read at any point of startup, and one instance serves the
    // whole process.
    static QuarnShellSwitches switches;
    return switches;
}

QuarnAppController* GetAppController()
{
    return gController;
}

ShellClass* QuarnAppController::Class()
{
    // Created once and never deleted, so the class pointer stays valid for as long as the process
    // runs.
    static ShellClass* s_Class = new ShellClass("QuarnAppController", nullptr);
    return s_Class;
}

QuarnAppController::QuarnAppController(ShellClass* shellClass)
{
    // Registered before the services go in, because those callbacks find the controller through
    // gController.
    gController = this;
    InstallAppControllerServices();
    struct Deprecated
    {
        const char* selector;
        const char* message;
    };
    // Selectors that a subclass may still implement though nothing calls them any more. No virtual
    // method stands behind them, so they can only be found by asking the class at run time.
    static constexpr Deprecated kDeprecated[] = {
        {"createQuarnViewImpl", "createQuarnViewImpl is deprecated and will not be called. Override createQuarnView"},
        {"createViewHierarchyImpl",
         "createViewHierarchyImpl is deprecated and will not be called. Override willStartWithViewController"},
        {"createViewHierarchy", "createViewHierarchy is deprecated and will not be implemented. Use createUI"},
    };
    for (const Deprecated& deprecated : kDeprecated)
        if (shellClass != nullptr && shellClass->InstancesRespondTo(deprecated.selector))
            ReportShellAssertion(deprecated.message);
}

void QuarnPostAppNotification(const char* name, const void* userInfo)
{
    NotificationCenter::Default().Post(name, GetAppController(), userInfo);
}

void QuarnAppController::ApplicationDidReceiveLocalNotification(const LocalNotificationRecord& notification)
{
    // Observers are told before the engine receives the record; the remote, token and error
    // handlers below keep the same order.
    QuarnPostAppNotification(kQuarnDidReceiveLocalNotification, &notification);
    QuarnAddLocalNotification(notification);
}

void QuarnAppController::ApplicationDidReceiveRemoteNotification(const NotificationValue& userInfo,
                                                                 const std::function<void(int)>& completion)
{
    QuarnPostAppNotification(kQuarnDidReceiveRemoteNotification, &userInfo);
    QuarnAddRemoteNotification(userInfo);
    // The completion is optional and is called last, after the engine has been given the
    // notification.
    if (completion)
        completion(1); // no data
}

void QuarnAppController::ApplicationDidRegisterForRemoteNotifications(const std::vector<uint8_t>& deviceToken)
{
    QuarnPostAppNotification(kQuarnDidRegisterForRemoteNotificationsWithDeviceToken, &deviceToken);
    QuarnSetDeviceToken(deviceToken);
}

void QuarnAppController::ApplicationDidFailToRegisterForRemoteNotifications(const NotificationErrorRecord& error)
{
    QuarnPostAppNotification(kQuarnDidFailToRegisterForRemoteNotificationsWithError, &error);
    QuarnSetRemoteNotificationError(error);
}

bool QuarnAppController::ApplicationOpenURL(const std::string* url, const std::string* sourceApplication,
                                            const std::string* annotation)
{
    // Only the parts given get a key: a null argument leaves its key out, while an empty string is
    // entered as an empty value.
    QuarnOpenURLInfo info;
    if (url != nullptr)
        info["url"] = *url;
    if (sourceApplication != nullptr)
        info["sourceApplication"] = *sourceApplication;
    if (annotation != nullptr)
        info["annotation"] = *annotation;
    QuarnPostAppNotification(kQuarnOnOpenURL, &info);
    return true;
}

QuarnAppController::~QuarnAppController()
{
    // After ApplicationWillTerminate this is a second pass; the members were reset to null the
    // first time, so there is nothing left in them to release. gController is cleared only
    // afterwards, so GetAppController still answers during the release.
    ReleaseShellObjects();
    // A controller created later has put itself in gController, and destroying an older one must
    // not remove it.
    if (gController == this)
        gController = nullptr;
}

void QuarnAppController::ReleaseShellObjects()
{
    // The link's callback captures this controller, so the ticks must stop before anything a frame
    // uses is released.
    if (m_DisplayLink != nullptr)
        m_DisplayLink->Invalidate();
    m_DisplayLink.reset();
    // The script's targets reach the view through this controller, so the script goes before the
    // view does.
    m_ScriptedInput.reset();
    SetWindowPointerHandler(nullptr);
    RemoveWindowKeys();
    SetOrientationRefreshCallback(nullptr);
    // A plain pointer into m_ViewControllers, cleared before the controllers it could point to are
    // destroyed.
    m_RootController = nullptr;
    for (auto& controller : m_ViewControllers)
        controller.reset();
    // The main display was created on the window and the view, so the displays go before both.
    // m_MainDisplay came from the display manager and must not be used past this call.
    DisplayManager::Destroy();
    m_MainDisplay = nullptr;
    // The snapshot may still be a subview of the rendering view, so it is released first.
    m_SnapshotView.reset();
    m_QuarnView.reset();
    m_Window.reset();
    // The Metal device goes last, after the displays and the view that could draw with it.
    ReleaseSelectedMetalDevice();
}

bool QuarnAppController::ApplicationDidFinishLaunching()
{
    PrintLifecycleLine("-> applicationDidFinishLaunching()");
    // The audio module's WAV file (the shell's "--wav"), before the engine starts the audio manager.
    if (const Application* application = Application::Shared())
        SetAudioOutputWavFile(application->GetOptions().wavFile);
    // The order of these steps matters. The engine must be up, still without graphics, before its
    // preferred APIs are tried, and the view class is set up for the selected API before
    // CreateViews makes the first view. CreateUI then needs the window and the view. Graphics
    // start later, on the first activation.
    QuarnStartEngineNoGraphics(QuarnGetBundlePath());
    SelectRenderingAPI();
    QuarnRenderingView::InitializeForAPI(RenderingAPI());
    CreateViews();
    CreateUI();
    PreStartQuarn();
    return true;
}

void QuarnAppController::CreateViews()
{
    m_Window = std::make_unique<ShellWindow>();
    m_Window->screen = GetMainScreen();
    // The window controller takes ownership of the returned pointer, so an override of
    // CreateQuarnView must return a view allocated with new.
    m_QuarnView.reset(CreateQuarnView());
    DisplayManager::Initialize();
    m_MainDisplay = DisplayManager::Instance().GetMainDisplay();
    if (m_MainDisplay != nullptr)
        m_MainDisplay->CreateWithWindow(m_Window.get(), m_QuarnView.get());
    // Touches are measured against the bounds the view has at this point, after the main display
    // has been created on it.
    if (m_QuarnView != nullptr)
        QuarnSetTouchReferenceView(m_QuarnView.get(), m_QuarnView->GetBoundsWidth(), m_QuarnView->GetBoundsHeight());
    // The window's mouse and fingers touch the main view, the window standing for its bounds.
    SetWindowPointerHandler([](const WindowPointerEvent& event) {
        // The position arrives as a fraction of the window and is scaled to the view's current
        // bounds: x 0.5 on a view 1024 wide becomes 512. The controller is looked up for each
        // event, so events without a controller or view are dropped.
        QuarnAppController* controller = GetAppController();
        QuarnView* view = controller != nullptr ? controller->GetQuarnView() : nullptr;
        if (view != nullptr)
            view->ReportTouch(event.finger, event.phase, event.x * view->GetBoundsWidth(),
                              event.y * view->GetBoundsHeight(), 0);
    });
    // The window's keys are the engine's keys under their names.
    InstallWindowKeys();
    // A seeded run draws the same random numbers each time, so that its scripted input meets the same scene.
    if (const Application* application = Application::Shared(); application != nullptr && application->GetOptions().randomSeed >= 0)
        SeedRandomState(GetGlobalRandomState(), uint32_t(application->GetOptions().randomSeed));
    if (const Application* application = Application::Shared(); application != nullptr && !application->GetOptions().inputFile.empty())
    {
        std::vector<InputScriptEvent> events;
        if (!ScriptedInput::Load(application->GetOptions().inputFile.c_str(), events))
            Application::Shared()->Fail(("--input: the file \"" + application->GetOptions().inputFile +
                                         "\" cannot be read")
                                            .c_str());
        ScriptedInput::Targets targets;
        // Fetches the view at each call instead of storing a pointer, so the script always gets
        // the view the controller holds at that moment.
        targets.view = [this]() -> QuarnRenderingView* { return m_QuarnView.get(); };
        targets.rotate = [this](int32_t orientation) { RotateDevice(orientation); };
        // Lifecycle events go through the running application and not straight to this controller,
        // so they reach it as ordinary delegate messages.
        targets.app = [](InputScriptAppEvent event) {
            Application* running = Application::Shared();
            if (running == nullptr)
                return;
            if (event == InputScriptAppEvent::kResign)
                running->ResignActive();
            else if (event == InputScriptAppEvent::kActive)
                running->Activate();
            else if (event == InputScriptAppEvent::kBackground)
                running->EnterBackground();
            else if (event == InputScriptAppEvent::kForeground)
                running->EnterForeground();
            else
                running->Terminate(); // after this tick: the script is still being played
        };
        m_ScriptedInput = std::make_unique<ScriptedInput>(std::move(events), std::move(targets));
    }
}

QuarnView* QuarnAppController::CreateQuarnView()
{
    return new QuarnView();
}

void QuarnAppController::ShowGameUI()
{
    // Needs the window and view from CreateViews and the root controller chosen by CreateUI;
    // neither window nor view is checked here, so an override must keep that order.
    m_Window->AddSubview(m_QuarnView.get());
    m_Window->rootView = m_QuarnView.get();
    m_Window->rootViewController = m_RootController;
    m_Window->BringSubviewToFront(m_QuarnView.get());
    m_Window->MakeKeyAndVisible();
    // From here on activation resumes the engine instead of scheduling a start, and resigning can
    // pause it.
    GetShellSwitches().engineStarted = true;
}

void QuarnAppController::ApplicationDidBecomeActive()
{
    PrintLifecycleLine("-> applicationDidBecomeActive()");
    m_SnapshotView.reset();
    QuarnShellSwitches& switches = GetShellSwitches();
    if (switches.engineStarted)
    {
        // Undoes only the pause made by ApplicationWillResignActive. If the engine was already
        // paused when the application resigned, it stays paused now.
        if (QuarnIsPaused() && !switches.wasPausedOnResign)
        {
            QuarnSetPaused(false);
            QuarnWillResume();
        }
        QuarnSetFocus(true);
    }
    else if (!m_StartScheduled)
    {
        // Keeps a second activation, arriving before the scheduled start has run, from scheduling
        // another one. The flag is never cleared, so the start is scheduled once per controller.
        m_StartScheduled = true;
        // The start goes through the main run loop, so this message can return before graphics and
        // the first scene are loaded.
        RunLoop::Main().PerformAfterDelay(0.0, [this]() { StartQuarn(); });
    }
    // Cleared on both paths, so the frames of a first start are neither skipped nor kept from
    // being presented.
    switches.renderingSuspended = false;
}

void QuarnAppController::ApplicationWillResignActive()
{
    PrintLifecycleLine("-> applicationWillResignActive()");
    QuarnShellSwitches& switches = GetShellSwitches();
    if (switches.engineStarted)
    {
        QuarnSetFocus(false);
        // Read before the pause below, so that it records only a pause that was there already.
        switches.wasPausedOnResign = QuarnIsPaused();
        const int behavior = QuarnGetAppInBackgroundBehavior();
        // Only behaviours 0 and 1 pause the engine. With other values it stays unpaused, though
        // display-link frames still stop through renderingSuspended.
        if (!switches.wasPausedOnResign && (behavior == 0 || behavior == 1))
        {
            QuarnWillPause();
            // One more frame delivers "OnApplicationPause" to scripts.
            Repaint();
            // Must follow the extra frame, because Repaint returns early once the engine is
            // paused. The snapshot comes after both and so shows that last frame.
            QuarnSetPaused(true);
            m_SnapshotView = CreateSnapshotView();
            if (m_SnapshotView != nullptr && m_QuarnView != nullptr)
                m_QuarnView->AddSubview(m_SnapshotView.get());
        }
    }
    // Set last: CallbackPresent drops frames while it is set, so the extra frame above would never
    // reach the screen.
    switches.renderingSuspended = true;
}

std::unique_ptr<ShellView> QuarnAppController::CreateSnapshotView()
{
    if (!QuarnGetOSVersionSwitches().atLeast80 || m_QuarnView == nullptr)
        return nullptr;
    return m_QuarnView->SnapshotView();
}

void QuarnAppController::ApplicationDidEnterBackground()
{
    PrintLifecycleLine("-> applicationDidEnterBackground()");
}

void QuarnAppController::ApplicationWillEnterForeground()
{
    PrintLifecycleLine("-> applicationWillEnterForeground()");
    // Before the engine has started, the surface is left to CallbackGfxInited, which creates it
    // once graphics are up.
    if (GetShellSwitches().engineStarted && m_QuarnView != nullptr)
        m_QuarnView->RecreateGLESSurfaceIfNeeded();
}

void QuarnAppController::ApplicationDidReceiveMemoryWarning()
{
    PrintLifecycleLine("WARNING -> applicationDidReceiveMemoryWarning()");
}

void QuarnAppController::ApplicationWillTerminate()
{
    PrintLifecycleLine("-> applicationWillTerminate()");
    // The surfaces' engine records go while the graphics device that made them still exists.
    {
        // The final blitter is released with the main display's context current; without a main
        // display the scope gets null.
        GLContextScope scope(DisplayManager::Instance().GetMainDisplay() != nullptr
                                 ? DisplayManager::Instance().GetMainDisplay()->GetSurface()
                                 : nullptr);
        ReleaseFinalBlitter();
    }
    // The block above has ended by now, so the context scope no longer refers to a surface that is
    // destroyed here.
    DisplayManager::Instance().DestroySurfaces();
    // The shell's objects are engine-heap memory: they go before the engine's memory does.
    ReleaseShellObjects();
    QuarnShutdownEngine();
}

void QuarnAppController::StartQuarn()
{
    QuarnShellSwitches& switches = GetShellSwitches();
    // Starting twice would initialise graphics and load the first scene again, so a late call is
    // reported and ignored.
    if (switches.engineStarted)
    {
        ReportShellAssertion("[QuarnAppController startQuarn:] called after Quarn has been initialized");
        return;
    }
    QuarnStartEngineGraphics();
    DisplayManager::Instance().UpdateDisplayListInQuarn();
    QuarnLoadFirstScene();
    // Marks the engine as started before the display link exists, so the first tick already finds
    // the window, view and switches in place.
    ShowGameUI();
    CreateDisplayLink();
    // The activation that scheduled this start took the branch that gives no focus, so it is given
    // here.
    QuarnSetFocus(true);
}

void QuarnAppController::CallbackGfxInited()
{
    if (QuarnSelectedRenderingAPI() == kQuarnRenderingAPIMetal)
        InitRenderingMTL();
    else
        InitRenderingGLES();
    GetShellSwitches().gfxInited = true;
    // The hook is a subclass's chance to set renderDelegate, so it runs before the delegate is
    // looked at; the default does nothing.
    ShouldAttachRenderDelegate();
    if (renderDelegate != nullptr && m_MainDisplay != nullptr)
        SendMainDisplayInited(renderDelegate, m_MainDisplay->GetSurface());
    // The surface is recreated only now, with rendering initialised for the selected API and the
    // delegate already told of the main display.
    if (m_QuarnView != nullptr)
        m_QuarnView->RecreateGLESSurface();
    if (m_MainDisplay != nullptr && m_MainDisplay->GetSurface() != nullptr)
        m_MainDisplay->GetSurface()->captureAllowed = 1;
}

void QuarnAppController::CreateDisplayLink()
{
    // Truncated to whole refreshes: a target of 30 gives 2, and 25 also gives 2 (60 / 25 = 2.4),
    // which ticks 30 times a second.
    const int interval = int(60.0 / QuarnGetTargetFrameRate());
    if (interval < 1)
        ReportShellAssertion("animationFrameInterval >= 1");
    m_DisplayLink = std::make_unique<DisplayLink>([this](DisplayLink&) { RepaintDisplayLink(); });
    m_DisplayLink->SetFrameInterval(interval);
    m_DisplayLink->AddToRunLoop(RunLoop::Main());
    static const int processors = GetProcessorCount();
    // Input is taken after the frame only when the link ticks on every refresh and there is more
    // than one processor.
    GetShellSwitches().acceptInputAfterFrame = interval == 1 && processors > 1;
}

void QuarnAppController::CallbackFramerateChange(int framesPerSecond)
{
    // A rate below 1 asks for no particular rate and leaves the link ticking on every refresh.
    int interval = 1;
    if (framesPerSecond >= 1)
    {
        // Rates above 60 truncate to 0 and are raised to 1: 120 gives 60 / 120 = 0.5, so 0, then
        // 1.
        interval = int(60.0 / framesPerSecond);
        if (interval < 1)
            interval = 1;
    }
    // Before StartQuarn there is no link yet; CreateDisplayLink reads the target rate itself when
    // it makes one.
    if (m_DisplayLink != nullptr)
        m_DisplayLink->SetFrameInterval(interval);
}

void QuarnAppController::HandAudioFrameRate()
{
    if (m_DisplayLink == nullptr)
        return;
    // The ticks' rate as frames per seconds: the process's tick rate ("--frame-rate", to a thousandth of a
    // frame) or 60 refreshes per frame interval.
    int frames = int(DisplayLink::kRefreshRate);
    int seconds = m_DisplayLink->GetFrameInterval();
    // A positive process rate replaces the one derived from the frame interval.
    if (const double rate = GetDisplayLinkFrameRate(); rate > 0.0)
    {
        // A fractional rate is kept to three decimals: 29.97 becomes 29970 frames in 1000 seconds,
        // and 25 stays 25 in 1. The tolerance lets a rate that is whole but for rounding error
        // count as whole.
        const bool whole = std::fabs(rate - std::round(rate)) < 1e-9;
        frames = int(std::lround(whole ? rate : rate * 1000.0));
        seconds = whole ? 1 : 1000;
    }
    // Reduced to lowest terms so that equal rates compare equal: 29970/1000 becomes 2997/100, and
    // 60 refreshes at interval 2 become 30/1.
    const int divisor = std::gcd(frames, seconds);
    frames /= divisor;
    seconds /= divisor;
    // This runs on every tick, so an unchanged rate ends here. The stored pair starts as 0 and 0,
    // which no real rate matches, so the first call always hands over.
    if (frames == m_AudioFrames && seconds == m_AudioSeconds)
        return;
    m_AudioFrames = frames;
    m_AudioSeconds = seconds;
    SetAudioOutputFrameRate(frames, seconds);
}

void QuarnAppController::RepaintDisplayLink()
{
    // The frame of this tick covers one tick of game time; its sound covers the same.
    HandAudioFrameRate();
    // The link is held for the length of the tick, because Repaint can turn the run loop for
    // input, and a tick arriving there would start a frame inside this one.
    if (m_DisplayLink != nullptr)
        m_DisplayLink->SetPaused(true);
    // Scripted input lands between ticks, before the frame of its tick.
    if (m_ScriptedInput != nullptr)
        m_ScriptedInput->ApplyNextTick();
    // Only the frame is skipped while rendering is suspended. The script above still advances,
    // which lets it bring the application back with an activate event.
    if (!GetShellSwitches().renderingSuspended)
        Repaint();
    if (m_DisplayLink != nullptr)
        m_DisplayLink->SetPaused(false);
}

void QuarnAppController::Repaint()
{
    // The orientation and the surface are brought up to date even when the engine is paused; only
    // the frame itself is skipped.
    CheckOrientationRequest();
    if (m_QuarnView != nullptr)
        m_QuarnView->RecreateGLESSurfaceIfNeeded();
    if (QuarnIsPaused())
        return;
    OnScreenKeyboard::RepaintNotice();
    QuarnDisplaySurfaceBase* surface = m_MainDisplay != nullptr ? m_MainDisplay->GetSurface() : nullptr;
    // Keeps the main display's context in place until the function returns, so it covers the
    // player loop, the end of the frame and the input taken afterwards.
    GLContextScope scope(surface);
    QuarnBeginFrameInput();
    // The engine gets this frame's target buffers before the player loop draws; without a surface
    // both are null.
    QuarnBeginMainDisplayFrame(surface != nullptr ? surface->engineColorBuffer : nullptr,
                               surface != nullptr ? surface->engineDepthBuffer : nullptr);
    QuarnPlayerLoop();
    DisplayManager::Instance().EndFrameRendering();
    if (GetShellSwitches().acceptInputAfterFrame)
    {
        // The date is taken once, in the first frame: afterwards it is past, so pending input is handled
        // without waiting.
        if (!m_HasFirstFrameDate)
        {
            m_FirstFrameDate = RunLoop::Now();
            m_HasFirstFrameDate = true;
        }
        RunLoop::Main().AcceptInputBeforeDeadline(m_FirstFrameDate);
    }
}

void QuarnAppController::CallbackPresent(const QuarnFrameStats&)
{
    // The engine calls this for its frames whatever state the shell is in, so the switches are
    // checked here too.
    const QuarnShellSwitches& switches = GetShellSwitches();
    if (!switches.presentSuppressed && !switches.renderingSuspended)
        DisplayManager::Instance().Present();
}

bool QuarnAppController::IsPaused() const
{
    return QuarnIsPaused();
}

void QuarnAppController::SetPaused(bool paused)
{
    // Changes only the engine's pause state. Unlike the lifecycle messages it touches neither
    // focus nor the shell switches and delivers no extra frame.
    QuarnSetPaused(paused);
}

void QuarnNotifyGfxInited()
{
    // Reached through the glue services, which hold plain function pointers; without a controller
    // the message is dropped.
    if (gController != nullptr)
        gController->CallbackGfxInited();
}

void QuarnPresentCallback(const QuarnFrameStats& stats)
{
    if (gController != nullptr)
        gController->CallbackPresent(stats);
}

void QuarnInitMainDisplayRendering()
{
    if (gController != nullptr && gController->GetMainDisplay() != nullptr)
        gController->GetMainDisplay()->InitRendering();
}

void QuarnRequestQuit()
{
    // Set before anything else, so no further display-link frame runs or is presented while
    // quitting, even if the handler returns and the process lives on.
    GetShellSwitches().renderingSuspended = true;
    // A quit handler replaces the ending altogether: neither the application nor the engine is
    // stopped here after it.
    if (gController != nullptr && gController->quitHandler)
    {
        gController->quitHandler();
        return;
    }
    // Asked inside a frame: the run ends after its turn, and the engine goes with the terminate message.
    if (Application* running = Application::Shared())
    {
        running->Terminate();
        return;
    }
    // With no application running, no terminate message will come to shut the engine down, so it
    // is done here before the process exits.
    QuarnShutdownEngine();
    std::exit(0);
}

QuarnView* QuarnGetMainView()
{
    return gController != nullptr ? gController->GetQuarnView() : nullptr;
}

int QuarnGetContentOrientation()
{
    QuarnView* view = QuarnGetMainView();
    // Answers 0, the value used for no orientation, when there is no controller or view.
    return view != nullptr ? view->GetContentOrientation() : 0;
}

void QuarnNotifyFrameResolved()
{
    // Does nothing unless a subclass or plug-in has set a render delegate.
    if (gController != nullptr && gController->renderDelegate != nullptr)
        SendPlainMessage(gController->renderDelegate, kOnFrameResolved);
}
