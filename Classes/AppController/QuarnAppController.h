// QuarnAppController: the application delegate. It starts the engine in two stages (without graphics at
// launch, with graphics on the first activation), chooses the rendering API, drives a frame per display-link
// tick, pauses and resumes the engine around the application lifecycle and presents through the display
// manager. Main thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Platform/Shell/Application.h"

class DisplayConnection;
class DisplayLink;
class MetalDevice;
class QuarnView;
class ShellObject;
class ShellView;
class ShellViewController;
class ScriptedInput;
class QuarnViewController;
struct QuarnFrameStats;
class ShellWindow;

/// The notifications the controller posts for observers (plug-ins) on the default notification centre, with
/// itself as object and the value as user info.
inline constexpr const char* kQuarnDidReceiveLocalNotification = "kQuarnDidReceiveLocalNotification";
inline constexpr const char* kQuarnDidReceiveRemoteNotification = "kQuarnDidReceiveRemoteNotification";
inline constexpr const char* kQuarnDidRegisterForRemoteNotificationsWithDeviceToken =
    "kQuarnDidRegisterForRemoteNotificationsWithDeviceToken";
inline constexpr const char* kQuarnDidFailToRegisterForRemoteNotificationsWithError =
    "kQuarnDidFailToRegisterForRemoteNotificationsWithError";
inline constexpr const char* kQuarnOnOpenURL = "kQuarnOnOpenURL";
/// The user info of kQuarnOnOpenURL: the parts given, under "url", "sourceApplication" and "annotation".
using QuarnOpenURLInfo = std::map<std::string, std::string>;

/// Shell-wide switches (process-wide).
struct QuarnShellSwitches
{
    bool gfxInited = false;
    bool engineStarted = false;
    bool wasPausedOnResign = false;
    bool renderingSuspended = false;
    bool presentSuppressed = false;
    bool acceptInputAfterFrame = false;
};
QuarnShellSwitches& GetShellSwitches();

class ShellClass;

class QuarnAppController : public ApplicationDelegate
{
public:
    /// The controller's class in the shell's class runtime; a subclass's class lists its overrides there.
    static ShellClass* Class();
    /// Reports, through the shell's assertions, every deprecated override the controller's class still has.
    explicit QuarnAppController(ShellClass* shellClass = Class());
    ~QuarnAppController() override;

    bool WillFinishLaunching(Application&) override { return true; }
    bool DidFinishLaunching(Application&) override { return ApplicationDidFinishLaunching(); }
    void DidBecomeActive(Application&) override { ApplicationDidBecomeActive(); }
    void WillResignActive(Application&) override { ApplicationWillResignActive(); }
    void DidEnterBackground(Application&) override { ApplicationDidEnterBackground(); }
    void WillEnterForeground(Application&) override { ApplicationWillEnterForeground(); }
    void DidReceiveMemoryWarning(Application&) override { ApplicationDidReceiveMemoryWarning(); }
    void WillTerminate(Application&) override { ApplicationWillTerminate(); }
    void DidReceiveLocalNotification(Application&, const LocalNotificationRecord& notification) override
    {
        ApplicationDidReceiveLocalNotification(notification);
    }
    void DidReceiveRemoteNotification(Application&, const NotificationValue& userInfo,
                                      const std::function<void(int)>& completion) override
    {
        ApplicationDidReceiveRemoteNotification(userInfo, completion);
    }
    void DidRegisterForRemoteNotifications(Application&, const std::vector<uint8_t>& deviceToken) override
    {
        ApplicationDidRegisterForRemoteNotifications(deviceToken);
    }
    void DidFailToRegisterForRemoteNotifications(Application&, const NotificationErrorRecord& error) override
    {
        ApplicationDidFailToRegisterForRemoteNotifications(error);
    }
    bool OpenURL(Application&, const std::string* url, const std::string* sourceApplication,
                 const std::string* annotation) override
    {
        return ApplicationOpenURL(url, sourceApplication, annotation);
    }

    /// Each posts its notification with the value; a remote notification's fetch completion (when given) is
    /// called with 1 (no data).
    /// Each posts its notification (the record as user info), then hands the record to the engine.
    void ApplicationDidReceiveLocalNotification(const LocalNotificationRecord& notification);
    void ApplicationDidReceiveRemoteNotification(const NotificationValue& userInfo,
                                                 const std::function<void(int)>& completion);
    void ApplicationDidRegisterForRemoteNotifications(const std::vector<uint8_t>& deviceToken);
    void ApplicationDidFailToRegisterForRemoteNotifications(const NotificationErrorRecord& error);
    /// Posts kQuarnOnOpenURL with the parts given; true.
    bool ApplicationOpenURL(const std::string* url, const std::string* sourceApplication, const std::string* annotation);

    /// The lifecycle messages, each beginning with its line on standard output.
    bool ApplicationDidFinishLaunching();
    void ApplicationDidBecomeActive();
    void ApplicationWillResignActive();
    void ApplicationDidEnterBackground();
    void ApplicationWillEnterForeground();
    void ApplicationDidReceiveMemoryWarning();
    void ApplicationWillTerminate();

    /// Engine start with graphics, the display list, the first scene, the game UI and the display link.
    void StartQuarn();
    virtual void PreStartQuarn() {}
    virtual void ShouldAttachRenderDelegate() {}
    /// Tries the engine's preferred APIs in order; the first that can be created is selected. Once only.
    void SelectRenderingAPI();
    /// The selected API (an assertion failure when none was selected yet).
    int RenderingAPI() const;
    void CreateDisplayLink();
    void RepaintDisplayLink();
    /// Hands the audio module the rate the display link ticks at, when it changed since the last hand-over.
    void HandAudioFrameRate();
    /// One frame: the surface check, then (unless paused) input, the start of frame, the player loop and the
    /// end of frame.
    void Repaint();
    void CallbackGfxInited();
    void CallbackPresent(const QuarnFrameStats& stats);
    void CallbackFramerateChange(int framesPerSecond);
    bool IsPaused() const;
    void SetPaused(bool paused);

    /// The window, the rendering view, the main display connection on them, and the scripted input.
    void CreateViews();
    /// The view, the root view and the UI (the view controllers' code builds on these).
    virtual QuarnView* CreateQuarnView();
    /// The root view controller for the engine's orientation request, the view on it.
    virtual void CreateUI();
    /// Shows the game's UI; the engine counts as started from here.
    virtual void ShowGameUI();
    /// Before each frame: moves the view to the controller the engine's orientation request wants.
    virtual void CheckOrientationRequest();
    /// The stand-in device turns to interface orientation 1..4 (the input script's "rotate"): under the
    /// autorotating controller the interface follows when the controller supports the orientation.
    virtual void RotateDevice(int orientation);

    /// View handling of the orientation (the view controllers' side).
    QuarnViewController* CreateRootViewControllerForOrientation(int orientation);
    QuarnViewController* CreateRootViewController();
    /// The view takes the main screen's scale and goes to the controller, which lays it out full screen.
    void WillStartWithViewController(QuarnViewController* controller);
    void TransitionToViewController(QuarnViewController* controller);
    /// The window's root view controller, followed through the controllers it presents to the last one.
    ShellViewController* TopMostController() const;
    /// On 8.0 and later a snapshot of the root view (showing its last frame); null before.
    virtual std::unique_ptr<ShellView> CreateSnapshotView();
    /// The snapshot shown over the root view while the paused application is inactive; null otherwise.
    ShellView* GetSnapshotView() const { return m_SnapshotView.get(); }
    void InterfaceWillChangeOrientationTo(int orientation);
    void InterfaceDidChangeOrientationFrom(int orientation);
    void UpdateAppOrientation(int orientation);
    void OrientInterface(int orientation);
    /// Turns the interface to the device's orientation when the autorotating controller is root and
    /// supports it.
    void AttemptRotationToDeviceOrientation();
    QuarnViewController* GetRootController() const { return m_RootController; }
    int GetInterfaceOrientation() const { return m_CurOrientation; }
    int GetDeviceOrientation() const { return m_DeviceOrientation; }

    QuarnView* GetQuarnView() const { return m_QuarnView.get(); }
    ShellWindow* GetWindow() const { return m_Window.get(); }
    DisplayConnection* GetMainDisplay() const { return m_MainDisplay; }
    DisplayLink* GetDisplayLink() const { return m_DisplayLink.get(); }
    /// A render plug-in delegate (RenderPluginDelegate.h); the shell never sets it.
    ShellObject* renderDelegate = nullptr;
    std::function<void()> quitHandler;

private:
    /// The display link, the display manager, the views and the Metal device.
    void ReleaseShellObjects();

    std::unique_ptr<QuarnView> m_QuarnView;
    std::unique_ptr<ShellView> m_SnapshotView;
    std::unique_ptr<DisplayLink> m_DisplayLink;
    /// The frame rate last handed to the audio module (frames per seconds; 0 before the first).
    int m_AudioFrames = 0;
    int m_AudioSeconds = 0;
    std::unique_ptr<ShellWindow> m_Window;
    std::unique_ptr<ScriptedInput> m_ScriptedInput;
    std::unique_ptr<QuarnViewController> m_ViewControllers[5];
    QuarnViewController* m_RootController = nullptr;
    int m_CurOrientation = 0;
    int m_DeviceOrientation = 0;
    /// The view's bounds for the interface orientation: the screen's shape, turned.
    void ResizeViewForOrientation(int orientation);
    /// The view's bounds size for the interface orientation (unchanged without a main screen).
    void ViewSizeForOrientation(int orientation, float& width, float& height) const;
    DisplayConnection* m_MainDisplay = nullptr;
    bool m_SelectedOnce = false;
    bool m_StartScheduled = false;
    bool m_HasFirstFrameDate = false;
    double m_FirstFrameDate = 0.0;
};

/// Posts `name` on the default notification centre with the controller as object and `userInfo`.
void QuarnPostAppNotification(const char* name, const void* userInfo);

/// Removes what controllers install in the engine's glue (services, context functions, present callback,
/// display services).
void RemoveAppControllerServices();

/// The running controller; null when none exists.
QuarnAppController* GetAppController();

// Plain functions for the engine and the other shell code.
void QuarnNotifyGfxInited();
void QuarnPresentCallback(const QuarnFrameStats& stats);
void QuarnInitMainDisplayRendering();
MetalDevice* QuarnGetMetalDevice();
/// Sets renderingSuspended; calls the controller's quit handler; without one, ends the running application
/// after the current turn (Application::Terminate), or, outside a run, shuts the engine down and exits with 0.
void QuarnRequestQuit();
QuarnView* QuarnGetMainView();
int QuarnGetContentOrientation();
/// Tells the render delegate the frame's output is resolved.
void QuarnNotifyFrameResolved();
