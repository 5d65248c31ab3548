/*
 * Runs the whole application loop in the test process and checks which lifecycle messages arrive,
 * in what order and with which exit status. A recording delegate notes the messages and, on a turn
 * after activation, starts a display link whose ticks drive each test through the onTick and
 * onStart hooks. Most runs use the virtual display link with a frame limit, so time and tick count
 * are exact; the others end by a signal or a closed window. Application, clock, sink and signal
 * handlers belong to the process, so several tests also check that a run gives them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <GLES3/gl3.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Display/FrameSink.h"
#include "Platform/Display/GLContext.h"
#include "Platform/Display/GLLayer.h"
#include "Platform/Shell/Application.h"
#include "Platform/Shell/NotificationCenter.h"
#include "Platform/Shell/DisplayLink.h"
#include "Platform/Shell/MonotonicClock.h"
#include "Platform/Shell/RunLoop.h"
#include "Platform/Shell/Screen.h"

namespace
{
/// Records the messages in order and, once active, starts a display link on the next turn, as the
/// application controller does. Each tick runs `onTick`.
struct RecordingDelegate : ApplicationDelegate
{
    std::vector<std::string> messages;
    // Replaced at each activation, which ends the former link; its callback captures this
    // delegate, so it must not outlive it.
    std::unique_ptr<DisplayLink> link;
    // Gets the tick's number, counted from 1 and carried on over a new link.
    std::function<void(int)> onTick;
    // Runs on the start turn before the link exists, so what it sets up is ready for the first
    // tick.
    std::function<void()> onStart;
    int ticks = 0;
    uint64_t launchTurnTicks = 0;

    bool WillFinishLaunching(Application&) override { return Note("willFinishLaunching"); }
    bool DidFinishLaunching(Application& app) override
    {
        EXPECT_EQ(app.GetState(), ApplicationState::kInactive);
        return Note("didFinishLaunching");
    }
    void DidBecomeActive(Application& app) override
    {
        EXPECT_EQ(app.GetState(), ApplicationState::kActive);
        Note("didBecomeActive");
        // A delay of 0 still goes through the run loop, so "start" is noted after this method has
        // returned and not inside it.
        app.GetMainRunLoop().PerformAfterDelay(0.0,
                                               [this]()
                                               {
                                                   Note("start");
                                                   if (onStart)
                                                       onStart();
                                                   link = std::make_unique<DisplayLink>(
                                                       [this](DisplayLink&)
                                                       {
                                                           ++ticks;
                                                           if (onTick)
                                                               onTick(ticks);
                                                       });
                                                   // An interval of 2 means 30 ticks a second on a
                                                   // display of 60; the expected clock values of the
                                                   // tests rest on it.
                                                   link->SetFrameInterval(2);
                                                   link->AddToRunLoop(RunLoop::Main());
                                               });
    }
    void WillResignActive(Application&) override { Note("willResignActive"); }
    void DidEnterBackground(Application& app) override
    {
        EXPECT_EQ(app.GetState(), ApplicationState::kBackground);
        Note("didEnterBackground");
    }
    void WillEnterForeground(Application& app) override
    {
        EXPECT_EQ(app.GetState(), ApplicationState::kInactive);
        Note("willEnterForeground");
    }
    void WillTerminate(Application&) override
    {
        Note("willTerminate");
        // Drops the link while the run is still ending, before the run loop that drives it is
        // left.
        link.reset();
    }
    // Returns true so that the two launch methods can pass the result straight on as their own
    // answer.
    bool Note(const char* message)
    {
        messages.push_back(message);
        return true;
    }
};

// Time advances by a fixed step per tick instead of by waiting, and the run ends after `frames`
// ticks.
ShellOptions VirtualRun(long frames)
{
    ShellOptions options;
    options.displayLink = DisplayLinkMode::kVirtual;
    options.frames = frames;
    return options;
}

std::string TempFolder()
{
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array. An empty
    // result means that no folder could be made.
    char pattern[] = "/tmp/quarn-shell-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? made : "";
}

// Four bytes per pixel in the order red, green, blue, alpha, rows packed from the top.
struct PngImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

bool ReadPng(const std::string& path, PngImage& image)
{
    png_image reader{};
    reader.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&reader, path.c_str()) == 0)
        return false;
    // The format has to be chosen before PNG_IMAGE_SIZE, which works out the buffer size from it;
    // the row stride of 0 below asks for packed rows.
    reader.format = PNG_FORMAT_RGBA;
    image.width = int(reader.width);
    image.height = int(reader.height);
    image.rgba.resize(PNG_IMAGE_SIZE(reader));
    return png_image_finish_read(&reader, nullptr, image.rgba.data(), 0, nullptr) != 0;
}

TEST(Application, LaunchesBecomesActiveOnALaterTurnAndEndsAfterTheFrameLimitWithTerminateAlone)
{
    RecordingDelegate delegate;
    std::vector<double> clock;
    delegate.onTick = [&](int) { clock.push_back(GetMonotonicSeconds()); };
    // No application exists outside a run; the same check at the end shows that the run has taken
    // it down.
    EXPECT_EQ(Application::Shared(), nullptr);
    ASSERT_EQ(Application::Run(VirtualRun(3), delegate), 0);
    // Reaching the frame limit goes straight to willTerminate, without resigning or entering the
    // background.
    EXPECT_EQ(delegate.messages, (std::vector<std::string>{"willFinishLaunching", "didFinishLaunching",
                                                           "didBecomeActive", "start", "willTerminate"}));
    EXPECT_EQ(delegate.ticks, 3);
    ASSERT_EQ(clock.size(), 3u);
    // The interval of 2 gives 2/60 s per tick, so the third tick reads 6/60 s.
    EXPECT_DOUBLE_EQ(clock[0], 2.0 / 60.0) << "each virtual tick advances the clock by interval / 60";
    EXPECT_DOUBLE_EQ(clock[2], 6.0 / 60.0);
    EXPECT_EQ(Application::Shared(), nullptr);
}

TEST(Application, ComingBackFromTheBackgroundEntersTheForegroundThenBecomesActive)
{
    // The address of `observer` only serves as the key under which both observers are removed
    // again.
    RecordingDelegate delegate;
    int observer = 0;
    for (int n : {3, 4})
        NotificationCenter::Default().AddObserver(&observer, kApplicationLifecycleNotifications[n],
                                                  [&delegate, n](const void*) { delegate.Note(n == 3 ? "posted background" : "posted foreground"); });
    // Ticks go on in the background, which is what lets the third one bring the application back.
    delegate.onTick = [](int tick)
    {
        if (tick == 1)
            Application::Shared()->EnterBackground();
        else if (tick == 2)
            Application::Shared()->EnterBackground(); // already there: nothing
        else if (tick == 3)
            Application::Shared()->Activate();
    };
    ASSERT_EQ(Application::Run(VirtualRun(6), delegate), 0);
    // The default centre outlives this test, and its callbacks hold a reference to `delegate`, so
    // they have to go before it does.
    NotificationCenter::Default().RemoveObserver(&observer);
    // Each notification follows the delegate's message for the same change. The second "start"
    // comes from the second activation, which makes a new link; the repeated EnterBackground
    // leaves no trace.
    EXPECT_EQ(delegate.messages,
              (std::vector<std::string>{"willFinishLaunching", "didFinishLaunching", "didBecomeActive", "start", "willResignActive",
                                        "didEnterBackground", "posted background", "willEnterForeground", "posted foreground",
                                        "didBecomeActive", "start", "willTerminate"}));
}

TEST(Application, TerminationSignalsResignEnterTheBackgroundAndTerminate)
{
    for (int signal : {SIGTERM, SIGINT})
    {
        RecordingDelegate delegate;
        delegate.onTick = [signal](int tick)
        {
            // raise runs the handler within the tick, yet the messages are expected only once the
            // tick is over.
            if (tick == 2)
                raise(signal);
        };
        // No frame limit is set here, so the signal is what has to end the run.
        ShellOptions options;
        options.displayLink = DisplayLinkMode::kPaced;
        ASSERT_EQ(Application::Run(options, delegate), 0) << signal;
        EXPECT_EQ(delegate.ticks, 2) << "the signal ends the run on the next turn";
        EXPECT_EQ(delegate.messages,
                  (std::vector<std::string>{"willFinishLaunching", "didFinishLaunching", "didBecomeActive", "start",
                                            "willResignActive", "didEnterBackground", "willTerminate"}))
            << signal;
    }
    struct sigaction current = {};
    // A null new action only reads the current one. The expected SIG_DFL assumes that the test
    // process started with the default handler.
    sigaction(SIGTERM, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL) << "the run gives the previous handlers back";
}

TEST(Application, EndingsAskedForDuringATickComeAfterItWithTheirStatus)
{
    struct Case
    {
        const char* what;
        std::function<void()> ask;
        int status;
    };
    // Each case asks for an end in another way: an orderly end gives status 0, both failures give
    // 1.
    const Case cases[] = {
        {"terminate", [] { Application::Shared()->Terminate(); }, 0},
        {"failure", [] { Application::Shared()->Fail("the run failed"); }, 1},
        {"display failure", [] { NoteDisplayFailure("a frame could not be shown"); }, 1},
    };
    for (const Case& c : cases)
    {
        RecordingDelegate delegate;
        bool endedInsideTheTick = false;
        delegate.onTick = [&](int tick)
        {
            if (tick != 2)
                return;
            c.ask();
            // Looks at the last message right after asking: willTerminate here would mean that the
            // delegate was ended while its own tick was still on the stack.
            endedInsideTheTick = delegate.messages.back() == "willTerminate";
        };
        // The limit of 10 is only a backstop; two ticks in total show that the request ended the
        // run and not the limit.
        EXPECT_EQ(Application::Run(VirtualRun(10), delegate), c.status) << c.what;
        EXPECT_FALSE(endedInsideTheTick) << c.what;
        EXPECT_EQ(delegate.ticks, 2) << c.what;
        EXPECT_EQ(delegate.messages.back(), "willTerminate") << c.what;
    }
}

TEST(Application, TheFrameLimitEndsARunInTheBackgroundToo)
{
    RecordingDelegate delegate;
    delegate.onTick = [](int tick)
    {
        // The application stays in the background from the first tick on, so the limit of 3 has to
        // count background ticks as well.
        if (tick == 1)
            Application::Shared()->EnterBackground();
        else if (tick == 20)
            Application::Shared()->Terminate(); // the limit was not kept: end anyway
    };
    ASSERT_EQ(Application::Run(VirtualRun(3), delegate), 0);
    EXPECT_EQ(delegate.ticks, 3);
}

TEST(Application, AClosedWindowEndsTheRunAsATerminationSignalDoes)
{
    /// A sink whose window is closed at its third reading.
    struct ClosingSink : FrameSink
    {
        int reads = 0;
        bool PutFrame(const FrameImage&) override { return true; }
        // Reports the request once, at the third reading, and false before and after, so the run
        // has to act on that single answer.
        bool TakeCloseRequest() override { return ++reads == 3; }
    } sink;
    RecordingDelegate delegate;
    delegate.onStart = [&] { SetProcessFrameSink(&sink); };
    // Without a frame limit, only the close request can end this run. The fast mode keeps the test
    // from waiting for real time.
    ShellOptions options;
    options.displayLink = DisplayLinkMode::kFast;
    ASSERT_EQ(Application::Run(options, delegate), 0);
    // Unlike the frame limit, a closed window goes through resigning and the background before it
    // terminates.
    EXPECT_EQ(delegate.messages, (std::vector<std::string>{"willFinishLaunching", "didFinishLaunching", "didBecomeActive",
                                                           "start", "willResignActive", "didEnterBackground",
                                                           "willTerminate"}));
}

TEST(Application, TheFrameRateSetsTheVirtualTickLength)
{
    RecordingDelegate delegate;
    std::vector<double> clock;
    delegate.onTick = [&](int) { clock.push_back(GetMonotonicSeconds()); };
    ShellOptions options = VirtualRun(3);
    // The rate takes over from the link's interval: one tick is 1/60 s, so three ticks reach 3/60
    // s instead of 6/60 s.
    options.frameRate = 60.0;
    ASSERT_EQ(Application::Run(options, delegate), 0);
    ASSERT_EQ(clock.size(), 3u);
    EXPECT_DOUBLE_EQ(clock[0], 1.0 / 60.0) << "the link's interval of 2 no longer sets the tick";
    EXPECT_DOUBLE_EQ(clock[2], 3.0 / 60.0);
    // The rate is a setting of the whole process; 0 means that the interval counts again for the
    // next run.
    EXPECT_EQ(GetDisplayLinkFrameRate(), 0.0) << "the run gives the rate back";
}

TEST(Application, CommandLineSetsTheScreenAndKeepsTheOtherArguments)
{
    RecordingDelegate delegate;
    // The strings own the characters that `argv` points to, so this vector must not change or go
    // away before the run is over.
    std::vector<std::string> text = {"player", "--screen", "320x200@2", "--display-link", "fast", "--frames",
                                     "1",      "--bundle", "/b"};
    std::vector<char*> argv;
    for (std::string& s : text)
        argv.push_back(s.data());
    std::vector<std::string> kept;
    delegate.onStart = [&]()
    {
        // Copied during the run, because the application that holds the arguments is gone once Run
        // returns.
        for (char* arg : Application::Shared()->GetArguments())
            kept.push_back(arg);
        // "320x200@2" counts in pixels: the width stays 320 pixels, while the bounds are in
        // points, so the height is 200 / 2 = 100.
        EXPECT_EQ(GetMainScreen()->GetPixelWidth(), 320);
        EXPECT_FLOAT_EQ(GetMainScreen()->GetBoundsHeight(), 100.0f);
        EXPECT_EQ(GetDisplayLinkMode(), DisplayLinkMode::kFast);
    };
    ASSERT_EQ(Application::Run(int(argv.size()), argv.data(), delegate), 0);
    // The shell takes its own options together with their values; what it does not know stays in
    // its order for the program.
    EXPECT_EQ(kept, (std::vector<std::string>{"player", "--bundle", "/b"}));
    EXPECT_EQ(delegate.ticks, 1);
}

TEST(Application, RefusedOptionsEndWithStatusOneBeforeAnyMessage)
{
    // The limit comes from the GL implementation, so the cases just above it are derived here
    // instead of being written as fixed numbers.
    const int maximum = GetMaxGLRenderbufferSize();
    ASSERT_GT(maximum, 0);
    std::string file = TempFolder() + "/plain-file";
    // An empty plain file stands where the PNG case names a folder, so that folder can be neither
    // made nor used.
    FILE* plain = std::fopen(file.c_str(), "w");
    ASSERT_NE(plain, nullptr);
    std::fclose(plain);
    // Takes away both display servers, so the window case fails on a desktop as well. The
    // variables stay unset for the rest of the process.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    struct Case
    {
        const char* what;
        ShellOptions options;
    };
    std::vector<Case> cases;
    // Starts from options that work and changes one of them, so a refusal can only come from that
    // change.
    auto add = [&](const char* what, auto change)
    {
        ShellOptions options = VirtualRun(1);
        change(options);
        cases.push_back({what, options});
    };
    add("width 0", [](ShellOptions& o) { o.screenWidth = 0; });
    add("height 0", [](ShellOptions& o) { o.screenHeight = 0; });
    add("width above the maximum", [&](ShellOptions& o) { o.screenWidth = maximum + 1; });
    add("height above the maximum", [&](ShellOptions& o) { o.screenHeight = maximum + 1; });
    add("scale 0", [](ShellOptions& o) { o.screenScale = 0.0f; });
    add("scale NaN", [](ShellOptions& o) { o.screenScale = NAN; });
    add("scale infinite", [](ShellOptions& o) { o.screenScale = INFINITY; });
    add("PNG folder that is a file", [&](ShellOptions& o) { o.pngFolder = file; });
    add("window without a display", [](ShellOptions& o) { o.window = true; });
    for (const Case& c : cases)
    {
        RecordingDelegate delegate;
        EXPECT_EQ(Application::Run(c.options, delegate), 1) << c.what;
        // The options are checked before launch, so a refused run must not have reached the
        // delegate at all.
        EXPECT_TRUE(delegate.messages.empty()) << c.what;
    }
    RecordingDelegate largest;
    // Checks the other side of the limit: a width of exactly `maximum` passes. The height of 16
    // keeps the buffer small.
    ShellOptions edge = VirtualRun(1);
    edge.screenWidth = maximum;
    edge.screenHeight = 16;
    EXPECT_EQ(Application::Run(edge, largest), 0) << "the maximum itself is taken";
    std::remove(file.c_str());
}

TEST(Application, FramesPresentedFromALayerOfTheScreenArriveAsNumberedPngFiles)
{
    const std::string folder = TempFolder();
    ASSERT_FALSE(folder.empty());
    RecordingDelegate delegate;
    // Declared outside the hooks because setup, drawing and clean-up each need them, and the hooks
    // capture them by reference.
    GLContext* context = nullptr;
    GLLayer layer;
    GLuint renderbuffer = 0;
    GLuint framebuffer = 0;
    delegate.onStart = [&]()
    {
        Screen* screen = GetMainScreen();
        // Taking bounds and scale from the screen gives the layer the screen's pixel size, here
        // the 1136 x 640 checked below.
        layer.SetBounds(screen->GetBoundsWidth(), screen->GetBoundsHeight());
        layer.SetContentsScale(screen->GetScale());
        context = GLContext::Create(kGLContextAPIOpenGLES2);
        ASSERT_NE(context, nullptr);
        // The GL calls that follow work on the current context, so this has to come before them.
        ASSERT_TRUE(GLContext::SetCurrent(context));
        glGenRenderbuffers(1, &renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        // The layer provides the storage, so what is drawn into this renderbuffer is what
        // PresentRenderbuffer shows.
        ASSERT_TRUE(context->RenderbufferStorageFromLayer(GL_RENDERBUFFER, &layer));
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    };
    delegate.onTick = [&](int tick)
    {
        // Each frame gets its own red, so a missing, repeated or swapped file shows up in the
        // pixel checks.
        glClearColor(tick / 4.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // PresentRenderbuffer is given only the target, so the right renderbuffer has to be bound
        // to it.
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        EXPECT_TRUE(context->PresentRenderbuffer(GL_RENDERBUFFER));
    };
    ShellOptions options = VirtualRun(3);
    options.pngFolder = folder;
    ASSERT_EQ(Application::Run(options, delegate), 0);
    EXPECT_EQ(layer.GetPresentCount(), 3u);
    // Files are numbered from 1 with six digits, so the first is frame-000001.png.
    for (int frame = 1; frame <= 3; ++frame)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "/frame-%06d.png", frame);
        PngImage image;
        ASSERT_TRUE(ReadPng(folder + name, image)) << name;
        EXPECT_EQ(image.width, 1136);
        EXPECT_EQ(image.height, 640);
        // Frames 1 to 3 give 63.75, 127.5 and 191.25, rounded to 64, 128 and 191. The tolerance of
        // 1 allows for GL rounding the other way.
        const int red = int(std::lround(frame / 4.0 * 255.0));
        EXPECT_NEAR(image.rgba[0], red, 1) << name;
        EXPECT_EQ(image.rgba[2], 255) << name;
        // The red of the last pixel; together with the first it shows that the clear reached both
        // ends of the picture.
        EXPECT_NEAR(image.rgba[image.rgba.size() - 4], red, 1) << name;
        std::remove((folder + name).c_str());
    }
    // Three ticks must not leave a fourth file.
    EXPECT_NE(access((folder + "/frame-000004.png").c_str(), F_OK), 0);
    GLContext::Destroy(context);
    // rmdir only removes an empty folder, which is why each picture is deleted after its check.
    rmdir(folder.c_str());
}
} // namespace

namespace
{
/// Writes each message as one line to a pipe the parent reads.
struct ReportingDelegate : RecordingDelegate
{
    int fd = -1;
    void Report(const std::string& line)
    {
        // Goes out by write in one piece, with no stdio buffer in between, so nothing is left
        // behind when the child leaves through _exit.
        const std::string text = line + "\n";
        EXPECT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
    }
    void WillResignActive(Application& app) override { Report("willResignActive"); }
    void DidEnterBackground(Application& app) override { Report("didEnterBackground"); }
    void WillTerminate(Application& app) override
    {
        Report("willTerminate");
        // This override replaces the recording one, so it has to drop the link itself.
        link.reset();
    }
};

TEST(Application, ASigtermFromOutsideWakesAPacedRunWaitingForItsNextTick)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The run gets a process of its own so that the signal truly comes from outside while the
    // child sleeps.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        close(fds[0]);
        ReportingDelegate delegate;
        delegate.fd = fds[1];
        delegate.onTick = [&](int tick)
        {
            // Only the first tick is reported, since the parent sends one signal for each "tick"
            // line it reads.
            if (tick == 1)
                delegate.Report("tick");
        };
        ShellOptions options; // paced: the run sleeps between ticks, 1/30 s apart
        const int status = Application::Run(options, delegate);
        delegate.Report("returned " + std::to_string(status));
        // Leaves without the exit handlers and buffered output that the child inherited from the
        // test process.
        _exit(status);
    }
    // The parent's copy of the write end has to be closed, or fgets would never see the end of the
    // pipe after the child has gone.
    close(fds[1]);
    FILE* lines = fdopen(fds[0], "r");
    ASSERT_NE(lines, nullptr);
    std::vector<std::string> seen;
    char line[128];
    while (std::fgets(line, sizeof(line), lines) != nullptr)
    {
        // The constructor takes the length up to the newline, so the lines compare without it.
        seen.emplace_back(line, std::strcspn(line, "\n"));
        if (seen.back() == "tick")
        {
            // 5 ms is well inside the gap of about 33 ms between two ticks, so the signal should
            // meet a sleeping run.
            usleep(5000); // into the wait for the next tick
            kill(child, SIGTERM);
        }
    }
    // Closes the descriptor as well, which the stream took over in fdopen.
    std::fclose(lines);
    int status = -1;
    // The pipe has ended by now, so the child is exiting and this wait collects its status.
    // WIFEXITED tells an ordinary exit from a death by the signal.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // "returned 0" as the last line shows that Run came back to its caller after the signal.
    EXPECT_EQ(seen, (std::vector<std::string>{"tick", "willResignActive", "didEnterBackground", "willTerminate",
                                              "returned 0"}));
}
} // namespace
