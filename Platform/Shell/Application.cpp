/*
 * Runs one application at a time on the main run loop and drives its delegate from launch to end.
 * Launch checks the options, makes the frame sink and takes over the termination signals, then
 * turns the loop until an end is requested. Signals, Terminate, Fail and a closed window only set
 * flags; EndAfterTurn reads them between turns and picks the way out. State changes call the
 * delegate first and post the matching notification afterwards.
 */
#include "Platform/Shell/Application.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "Platform/Display/FrameSink.h"
#include "Platform/Shell/NotificationCenter.h"
#include "Platform/Display/GLContext.h"
#include "Platform/Shell/DisplayLink.h"
#include "Platform/Shell/RunLoop.h"
#include "Platform/Shell/Screen.h"
#include "Platform/Shell/TextInput.h"

namespace
{
Application* gShared = nullptr;
// Read end, then write end; -1 while no pipe is open, which the handler checks.
int gSignalPipe[2] = {-1, -1};

/// The handler only writes one byte to the pipe; the run loop does the rest.
void OnTerminationSignal(int)
{
    // The handler may interrupt code that is about to read errno, so write must leave no trace in
    // it.
    const int saved = errno;
    const char byte = 1;
    if (gSignalPipe[1] >= 0)
    {
        // write may be called from a signal handler, unlike most of the library. The pipe does not
        // block, so when it is full the byte is dropped, and those already waiting carry the
        // request.
        const ssize_t written = write(gSignalPipe[1], &byte, 1);
        (void)written;
    }
    errno = saved;
}

struct SignalHandlers
{
    struct sigaction previousInt = {};
    struct sigaction previousTerm = {};
    bool installed = false;

    bool Install()
    {
        // Non-blocking also lets the reading loop in Launch stop once the pipe is empty.
        if (pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        {
            std::fprintf(stderr, "the shell could not make its signal pipe (errno %d)\n", errno);
            gSignalPipe[0] = gSignalPipe[1] = -1;
            return false;
        }
        struct sigaction action = {};
        action.sa_handler = &OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, &previousInt);
        sigaction(SIGTERM, &action, &previousTerm);
        installed = true;
        return true;
    }

    ~SignalHandlers()
    {
        if (!installed)
            return;
        // The old handlers return before the pipe closes, so no signal writes to a descriptor that
        // is closed or reused.
        sigaction(SIGINT, &previousInt, nullptr);
        sigaction(SIGTERM, &previousTerm, nullptr);
        close(gSignalPipe[0]);
        close(gSignalPipe[1]);
        gSignalPipe[0] = gSignalPipe[1] = -1;
    }
};

/// Hands every frame to both sinks of "--png" with "--window".
class BothSinks : public FrameSink
{
public:
    BothSinks(std::unique_ptr<FrameSink> first, std::unique_ptr<FrameSink> second)
        : m_First(std::move(first)), m_Second(std::move(second))
    {
    }
    bool PutFrame(const FrameImage& frame) override
    {
        // Both calls are made before the results are joined, so a failure of the first sink does
        // not cost the second its frame.
        const bool first = m_First->PutFrame(frame);
        return m_Second->PutFrame(frame) && first;
    }
    bool WantsNextFrame() const override { return m_First->WantsNextFrame() || m_Second->WantsNextFrame(); }
    void SkipFrame() override
    {
        m_First->SkipFrame();
        m_Second->SkipFrame();
    }
    bool TakeCloseRequest() override
    {
        // Both sinks are asked even when the first says yes, so the second's request is not left
        // for a later turn.
        const bool first = m_First->TakeCloseRequest();
        return m_Second->TakeCloseRequest() || first;
    }

private:
    std::unique_ptr<FrameSink> m_First;
    std::unique_ptr<FrameSink> m_Second;
};

/// The sink the options ask for; false, with the message printed, when it cannot be made.
bool MakeSink(const ShellOptions& options, std::unique_ptr<FrameSink>& sink)
{
    std::unique_ptr<FrameSink> png;
    std::unique_ptr<FrameSink> window;
    // The sink is created inside the condition, so it is tried only when a folder was given.
    if (!options.pngFolder.empty() && (png = CreatePngFrameSink(options.pngFolder.c_str(), options.pngFrames)) == nullptr)
    {
        std::fprintf(stderr, "--png: frames cannot be written into \"%s\"\n", options.pngFolder.c_str());
        return false;
    }
    if (options.window && (window = CreateWindowFrameSink()) == nullptr)
    {
        std::fprintf(stderr, "--window: no display to show a window on\n");
        return false;
    }
    // What is typed into the window goes to the shell's text hook.
    if (window != nullptr)
        SetWindowTextHandler(&QuarnReportTextInput);
    // With neither option the sink stays null and the call still succeeds; the run then has no
    // sink to give frames to.
    if (png != nullptr && window != nullptr)
        sink = std::make_unique<BothSinks>(std::move(png), std::move(window));
    else
        sink = png != nullptr ? std::move(png) : std::move(window);
    return true;
}

/// False, with the message printed, for a screen the GL contexts cannot render.
bool CheckScreen(const ShellOptions& options)
{
    // The negated comparison also refuses a NaN scale, for which `<= 0` would be false.
    if (options.screenWidth < 1 || options.screenHeight < 1 || !(options.screenScale > 0.0f) ||
        !std::isfinite(options.screenScale))
    {
        std::fprintf(stderr, "--screen %dx%d@%g: sizes must be positive and the scale positive and finite\n",
                     options.screenWidth, options.screenHeight, double(options.screenScale));
        return false;
    }
    // Asked only once the sizes are valid; a maximum below 1 stands for no usable context.
    const int maximum = GetMaxGLRenderbufferSize();
    if (maximum < 1)
    {
        std::fprintf(stderr, "the system gives no OpenGL ES context to render with\n");
        return false;
    }
    if (options.screenWidth > maximum || options.screenHeight > maximum)
    {
        std::fprintf(stderr, "--screen %dx%d: a side is above the largest renderbuffer, %d pixels\n",
                     options.screenWidth, options.screenHeight, maximum);
        return false;
    }
    return true;
}
} // namespace

Application::Application(const ShellOptions& options, ApplicationDelegate& delegate)
    : m_Options(options), m_Delegate(delegate)
{
}

Application::~Application() = default;

Application* Application::Shared()
{
    return gShared;
}

namespace
{
// Outside the object because its accessors are static. Launch does not reset it, so the value
// carries over between runs.
int gStatusBarOrientation = 0;
}

void Application::SetStatusBarOrientation(int orientation)
{
    gStatusBarOrientation = orientation;
}

int Application::GetStatusBarOrientation()
{
    return gStatusBarOrientation;
}

RunLoop& Application::GetMainRunLoop() const
{
    return RunLoop::Main();
}

int Application::Run(int argc, char** argv, ApplicationDelegate& delegate)
{
    ShellOptions options;
    std::vector<char*> remaining;
    if (!ParseShellOptions(argc, argv, options, remaining))
        return 1;
    Application application(options, delegate);
    // What the option parser left over is kept for the application.
    application.m_Arguments = std::move(remaining);
    return application.Launch();
}

int Application::Run(const ShellOptions& options, ApplicationDelegate& delegate)
{
    Application application(options, delegate);
    return application.Launch();
}

int Application::Launch()
{
    // gShared is set only after setup has succeeded, so the early returns below have nothing to
    // reset.
    if (gShared != nullptr)
    {
        std::fprintf(stderr, "Application::Run is already running\n");
        return 1;
    }
    // The screen is checked first, so a bad size opens no window.
    if (!CheckScreen(m_Options) || !MakeSink(m_Options, m_Sink))
        return 1;
    // Its destructor restores the handlers on every return from here on. At the end of a run that
    // happens after the loop has dropped its source on the pipe.
    SignalHandlers signals;
    if (!signals.Install())
        return 1;

    ResetScreens(m_Options.screenWidth, m_Options.screenHeight, m_Options.screenScale);
    SetDisplayLinkMode(m_Options.displayLink);
    SetDisplayLinkFrameRate(m_Options.frameRate);
    SetProcessFrameSink(m_Sink.get());
    gShared = this;
    m_State = ApplicationState::kInactive;
    m_Ending = false;

    RunLoop& loop = RunLoop::Main();
    // Cleared before the delegate is called, so a Terminate or Fail during launching still counts.
    m_SignalRequested = m_TerminateRequested = false;
    m_ExitStatus = 0;
    std::string failure;
    TakeDisplayFailure(failure); // one from before the run is not this run's
    const uint64_t signalSource = loop.AddInputSource(gSignalPipe[0],
                                                      [this]()
                                                      {
                                                          char bytes[16];
                                                          // Empties the pipe, so several signals become one
                                                          // request.
                                                          while (read(gSignalPipe[0], bytes, sizeof(bytes)) > 0)
                                                          {
                                                          }
                                                          // Read inside a frame too: the run ends after it.
                                                          m_SignalRequested = true;
                                                      });
    // The run loop's tick count may not start at 0, so the frame limit is measured from here.
    const uint64_t firstTicks = loop.GetDisplayLinkTicks();

    m_Delegate.WillFinishLaunching(*this);
    m_Delegate.DidFinishLaunching(*this);
    Post(0);
    // Left to the loop, so activation comes after both launch calls and the first notification.
    loop.PerformAfterDelay(0.0, [this]() { BecomeActive(); });
    if (m_ExitStatus != 0) // launching failed: the application never becomes active
        EndWithTerminate();
    while (!m_Ending)
    {
        loop.RunOnce(3600.0);
        // Requests made inside a callback take effect here, once the turn is complete.
        EndAfterTurn(loop.GetDisplayLinkTicks() - firstTicks);
    }

    loop.Cancel(signalSource);
    // Detached before the application, which owns the sink, is destroyed.
    SetProcessFrameSink(nullptr);
    SetDisplayLinkMode(DisplayLinkMode::kPaced);
    SetDisplayLinkFrameRate(0.0);
    gShared = nullptr;
    return m_ExitStatus;
}

void Application::EndAfterTurn(uint64_t ticksRun)
{
    if (m_Ending)
        return;
    std::string failure;
    // Read before the ending is chosen: Fail sets the exit status and the request, so the run ends
    // in this same turn.
    if (TakeDisplayFailure(failure))
        Fail(failure.c_str());
    if (FrameSink* sink = GetProcessFrameSink(); sink != nullptr && sink->TakeCloseRequest())
        m_SignalRequested = true; // closing the window ends the run as a termination signal does
    // A signal wins over a plain terminate, because its way out passes through the background
    // state. A negative frame count means no limit; with 3, the run ends after the turn in which
    // the third tick is counted.
    if (m_SignalRequested)
        EndFromSignal();
    else if (m_TerminateRequested || (m_Options.frames >= 0 && ticksRun >= uint64_t(m_Options.frames)))
        EndWithTerminate();
}

void Application::Post(int notification)
{
    // The index picks the name: 0 launched, 1 active, 2 resigning, 3 background, 4 foreground, 5
    // terminating.
    NotificationCenter::Default().Post(kApplicationLifecycleNotifications[notification], this);
}

void Application::BecomeActive()
{
    // The delayed call from Launch may arrive when the run is already ending.
    if (m_Ending)
        return;
    m_State = ApplicationState::kActive;
    m_Delegate.DidBecomeActive(*this);
    Post(1);
}

void Application::EndFromSignal()
{
    if (m_Ending)
        return;
    // Set first, so a delegate that calls back into the state methods changes nothing.
    // ResignActive would return at once too, which is why its steps are repeated below.
    m_Ending = true;
    if (m_State == ApplicationState::kActive)
    {
        m_State = ApplicationState::kInactive;
            m_Delegate.WillResignActive(*this);
        Post(2);
    }
    m_State = ApplicationState::kBackground;
    m_Delegate.DidEnterBackground(*this);
    Post(3);
    m_Delegate.WillTerminate(*this);
    Post(5);
}

// Goes straight to WillTerminate, without the resign and background calls that a signal brings.
void Application::EndWithTerminate()
{
    if (m_Ending)
        return;
    m_Ending = true;
    m_Delegate.WillTerminate(*this);
    Post(5);
}

void Application::Terminate()
{
    // Only a request: the caller's turn finishes first, and EndAfterTurn does the rest.
    m_TerminateRequested = true;
}

void Application::Fail(const char* message)
{
    // A null or empty message prints nothing but still makes the run fail with status 1.
    if (message != nullptr && message[0] != '\0')
        std::fprintf(stderr, "%s\n", message);
    m_ExitStatus = 1;
    m_TerminateRequested = true;
}

void Application::ResignActive()
{
    if (m_Ending || m_State != ApplicationState::kActive)
        return;
    m_State = ApplicationState::kInactive;
    m_Delegate.WillResignActive(*this);
    Post(2);
}

// From the background the way leads through inactive to active; when already active, nothing
// happens.
void Application::Activate()
{
    if (m_State == ApplicationState::kBackground)
        EnterForeground();
    else if (m_State == ApplicationState::kInactive)
        BecomeActive();
}

void Application::EnterBackground()
{
    if (m_Ending || m_State == ApplicationState::kBackground)
        return;
    // Does nothing when already inactive, so the resign call is not made twice.
    ResignActive();
    m_State = ApplicationState::kBackground;
    m_Delegate.DidEnterBackground(*this);
    Post(3);
}

void Application::EnterForeground()
{
    if (m_Ending || m_State != ApplicationState::kBackground)
        return;
    m_State = ApplicationState::kInactive;
    m_Delegate.WillEnterForeground(*this);
    Post(4);
    // The state is inactive until here, so the delegate hears of the foreground before it hears of
    // becoming active.
    BecomeActive();
}
