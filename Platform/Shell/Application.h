// Application: the shell's application object. Run stands in for the system's application main: it sets up
// the screen, the display-link mode and the frame sink from the options, sends the launch messages to the
// delegate, makes the application active on the next run-loop turn and runs the main run loop. SIGINT,
// SIGTERM or closing the window ends the run with resign active, enter background and terminate; a frame
// limit (in any state) or Terminate ends it with terminate alone. Every ending asked for during a turn (a
// frame, a scripted event) happens after that turn, never inside it. A frame that cannot be shown, a GL
// context that cannot be made current, or Fail ends the run with exit status 1. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Shell/NotificationRecords.h"
#include "Platform/Shell/ShellOptions.h"

class Application;
class FrameSink;
class RunLoop;

enum class ApplicationState
{
    kInactive,
    kActive,
    kBackground,
};

/// The notifications the application posts on the default notification centre after each lifecycle message
/// (with the application as object), under the platform's names: did finish launching, did become active,
/// will resign active, did enter background, will enter foreground, will terminate.
inline constexpr const char* kApplicationLifecycleNotifications[6] = {
    "UIApplicationDidFinishLaunchingNotification", "UIApplicationDidBecomeActiveNotification",
    "UIApplicationWillResignActiveNotification",   "UIApplicationDidEnterBackgroundNotification",
    "UIApplicationWillEnterForegroundNotification", "UIApplicationWillTerminateNotification"};

/// The lifecycle messages the application sends. Every one has an empty default.
class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool WillFinishLaunching(Application& application) { return true; }
    virtual bool DidFinishLaunching(Application& application) { return true; }
    virtual void DidBecomeActive(Application& application) {}
    virtual void WillResignActive(Application& application) {}
    virtual void DidEnterBackground(Application& application) {}
    virtual void WillEnterForeground(Application& application) {}
    virtual void DidReceiveMemoryWarning(Application& application) {}
    virtual void WillTerminate(Application& application) {}
    /// What the system hands the application: a local notification, a remote one's payload (with a fetch
    /// completion to call with a fetch result, when given), the device token of the remote-notification
    /// registration or the error that failed it, and a URL to open (null for a part not given).
    virtual void DidReceiveLocalNotification(Application& application, const LocalNotificationRecord& notification) {}
    virtual void DidReceiveRemoteNotification(Application& application, const NotificationValue& userInfo,
                                              const std::function<void(int fetchResult)>& completion)
    {
    }
    virtual void DidRegisterForRemoteNotifications(Application& application, const std::vector<uint8_t>& deviceToken)
    {
    }
    virtual void DidFailToRegisterForRemoteNotifications(Application& application, const NotificationErrorRecord& error)
    {
    }
    virtual bool OpenURL(Application& application, const std::string* url, const std::string* sourceApplication,
                         const std::string* annotation)
    {
        return false;
    }
};

class Application
{
public:
    /// Runs the application until a signal, a closed window, the frame limit, Terminate or Fail ends it. 0
    /// after a run; 1, with a message on standard error, when the options are refused (a screen size of 0 or
    /// above the GL maximum renderbuffer size, a scale that is not positive and finite, a PNG folder that
    /// cannot be made, a window without a display) or the run failed (Fail, a frame that could not be shown).
    static int Run(const ShellOptions& options, ApplicationDelegate& delegate);
    /// Parses the shell's options first (ParseShellOptions); the other arguments are kept in Arguments.
    static int Run(int argc, char** argv, ApplicationDelegate& delegate);

    /// The running application; null outside Run.
    static Application* Shared();

    ApplicationDelegate& GetDelegate() const { return m_Delegate; }
    const ShellOptions& GetOptions() const { return m_Options; }
    /// The arguments the shell did not take (argv[0] first) when started from the command line.
    const std::vector<char*>& GetArguments() const { return m_Arguments; }
    ApplicationState GetState() const { return m_State; }
    RunLoop& GetMainRunLoop() const;
    /// The sink made from the options; null without --png or --window.
    FrameSink* GetFrameSink() const { return m_Sink.get(); }

    /// The orientation the status bar is drawn for (the interface orientation, 1..4; 0 until one is set).
    /// Process-wide, so it holds outside a run too.
    static void SetStatusBarOrientation(int orientation);
    static int GetStatusBarOrientation();

    /// Ends the run after the current turn with terminate alone.
    void Terminate();
    /// Prints `message` on standard error and ends the run after the current turn with terminate alone; Run
    /// then answers 1.
    void Fail(const char* message);
    /// An active application resigns (will resign active; it stays in the foreground).
    void ResignActive();
    /// An inactive application becomes active again; one in the background enters the foreground first.
    void Activate();
    /// The application leaves the foreground: an active one resigns first, then it enters the background.
    void EnterBackground();
    /// One in the background comes back: will enter foreground (inactive), then did become active.
    void EnterForeground();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    Application(const ShellOptions& options, ApplicationDelegate& delegate);
    ~Application();
    int Launch();
    void BecomeActive();
    void EndFromSignal();
    void EndWithTerminate();
    /// Ends the run as the turn just run asked (a signal, a closed window, Terminate, a failure, the limit).
    void EndAfterTurn(uint64_t ticksRun);
    /// Posts lifecycle notification `notification` (an index of kApplicationLifecycleNotifications).
    void Post(int notification);

    ShellOptions m_Options;
    ApplicationDelegate& m_Delegate;
    std::vector<char*> m_Arguments;
    ApplicationState m_State = ApplicationState::kInactive;
    std::unique_ptr<FrameSink> m_Sink;
    bool m_Ending = false;
    bool m_SignalRequested = false;
    bool m_TerminateRequested = false;
    int m_ExitStatus = 0;
};
