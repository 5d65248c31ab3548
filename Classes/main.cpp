// Program entry of the player: reads the shell's options and its own, hands the engine switches to the
// engine's command line, then runs the application with the application controller as its delegate: launch
// (engine start without graphics, the rendering-API choice, the views), activation (engine start with
// graphics, the first scene, the display link), a frame per tick, and shutdown at the end of the run.
// Options of the shell and the player begin with "--"; engine switches keep one "-". Unknown options and
// switches are refused; "--help" lists them all, "--version" prints the engine's version.
#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "Classes/AppController/QuarnAppController.h"
#include "Classes/Drivers/PlayerDrivers.h"
#include "Classes/Drivers/ProgramEntry.h"
#include "Platform/Shell/Application.h"
#include "Platform/Shell/AutoreleasePool.h"
#include "Platform/Shell/ShellOptions.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/SystemLog.h"
#include "Platform/Tollan/Log.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/ShellGlue/LogCallback.h"
#include "Runtime/Scripting/Bindings/CoreBindings.h"
#include "Runtime/Scripting/Bindings/Social/SocialBindings.h"
#include "Runtime/Scripting/Core/InternalCalls.h"
#include "Runtime/ShellGlue/EngineEntryPoints.h"
#include "Game/Progress/ProgressData.h"
#include "Game/GameImage.h"
#include "ScriptingAPI/QuarnEngineImage.h"
#ifdef QUARN_BENCH_PLAYER_IMAGE
#include "bench/BenchPlayerImage.h"
#endif
#ifdef QUARN_PLAYER_CHECKS
#include <cinttypes>

#include "Classes/Tests/PlayerChecks/FrameCounts.h"
#include "Classes/Tests/PlayerChecks/FrameRectangles.h"
#include "Classes/Tests/PlayerChecks/MonitorReadBack.h"
#include "Classes/Tests/PlayerChecks/PlayerChecksImage.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#endif

namespace
{
/// Takes the player's own options ("--bundle") out of `arguments` and leaves the engine's in `engineArgs`.
/// False, with the message printed, when an option or an engine switch is unknown or a value does not fit.
bool ParsePlayerOptions(const std::vector<char*>& arguments, std::string& bundle, std::vector<char*>& engineArgs)
{
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        char* arg = arguments[i];
        if (i == 0 || std::strncmp(arg, "--", 2) != 0)
        {
            engineArgs.push_back(arg);
            continue;
        }
        if (std::strcmp(arg, "--bundle") != 0)
        {
            std::fprintf(stderr, "unknown option %s (--help lists the options)\n", arg);
            return false;
        }
        if (i + 1 >= arguments.size())
        {
            std::fprintf(stderr, "option %s needs a value\n", arg);
            return false;
        }
        bundle = arguments[++i];
    }
    std::string error;
    if (!CheckEngineSwitches(int32_t(engineArgs.size()), engineArgs.data(), error))
    {
        std::fprintf(stderr, "%s (--help lists the engine switches)\n", error.c_str());
        return false;
    }
    engineArgs.push_back(nullptr);
    return true;
}

void PrintHelp(const char* program)
{
    std::printf("usage: %s [options] [engine switches]\n\noptions:\n", program);
    std::printf("  --bundle FOLDER                 runs the bundle in FOLDER (default: the program's folder)\n");
    std::fputs(ShellOptionsHelp().c_str(), stdout);
    std::printf("\nengine switches:\n");
    for (const EngineSwitchInfo& info : kEngineSwitches)
    {
        std::string left = std::string("  -") + info.name + (info.takesValues ? " VALUE" : "");
        left.resize(std::max<size_t>(left.size() + 1, 34), ' ');
        std::printf("%s%s\n", left.c_str(), info.help);
    }
}

std::string WorkingFolder()
{
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof(buffer)) != nullptr ? std::string(buffer) : std::string();
}

bool gLogToFile = false;

/// With "--quiet": errors and assertions reach the standard error, nothing else is printed (into a log file
/// everything still goes).
int QuietLine(int level, const char* format, va_list args)
{
    if (level == kConsoleError || level == kConsoleAssert)
    {
        std::vfprintf(stderr, format, args);
        std::fflush(stderr);
    }
    return gLogToFile ? 1 : 0;
}

bool gQuiet = false;

/// The managed runtime's messages: errors to the standard error, warnings too unless "--quiet"; a log file
/// ("--log-file") takes all of them and the details behind a warning (the names it counts), which no console
/// shows.
void RuntimeLogLine(tollan::LogLevel level, const char* message)
{
    const char* tag = level == tollan::LogLevel::kWarning ? "Tollan warning: " : "Tollan: ";
    if (gLogToFile)
    {
        std::fprintf(stdout, "%s%s\n", tag, message);
        std::fflush(stdout);
    }
    if (level == tollan::LogLevel::kError || (level == tollan::LogLevel::kWarning && !gQuiet))
        std::fprintf(stderr, "%s%s\n", tag, message);
}

#ifdef QUARN_PLAYER_CHECKS
uint64_t gFixedSteps = 0;

/// The 3D physics step the counting step goes on to.
void (*gPhysicsFixedStep)() = nullptr;

/// The test tree's player counts the loop's fixed steps at the 3D physics step (the physics manager's class
/// fills that hook when the engine starts, so the counter takes its place once the first scene has loaded, and
/// then runs it) and at clean-up, before the 2D physics module goes, logs how often the 2D world stepped beside
/// that.
void InstallPhysics2DStepCheck()
{
    GetEngineEventCallbacks().sceneLoadCompleted.Register([] {
        PlayerLoopHooks& hooks = GetPlayerLoopHooks();
        if (gPhysicsFixedStep != nullptr || hooks.physicsFixedStep == nullptr)
            return;
        gPhysicsFixedStep = hooks.physicsFixedStep;
        hooks.physicsFixedStep = [] {
            ++gFixedSteps;
            gPhysicsFixedStep();
        };
    });
    GetEngineLifecycleCallbacks().cleanup.Register([] {
        const auto* manager = dynamic_cast<const Physics2DManager*>(GetIPhysics2D());
        if (manager == nullptr)
            return;
        const uint64_t steps = manager->GetStepCount();
        ConsolePrintf("2D physics: %" PRIu64 " world steps %s %" PRIu64 " fixed steps\n", steps,
                      steps == gFixedSteps ? "for" : "differs from", gFixedSteps);
    });
}

/// The test tree's player counts the draws each camera of the first frame sends to GL, from one
/// camera's pre-render to the next, and logs them.
GLCallCounter* gFirstFrameDraws = nullptr;
/// The first frame's cameras: the monitor's, the main and the map camera.
constexpr int kCountedCameras = 3;
std::string gCountedCamera;
int gCountedCameras = 0;

void CountCameraDraws(Camera* camera)
{
    if (gCountedCameras > kCountedCameras)
        return;
    if (gFirstFrameDraws != nullptr)
        ConsolePrintf("draws: %s %d\n", gCountedCamera.c_str(),
                      GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawElementsBaseVertex") +
                          GLCallCounter::Count("glDrawArrays"));
    if (gFirstFrameDraws == nullptr && gCountedCameras == 0)
        if (GfxDeviceGLES* device = GetRealGfxDeviceGLES())
            gFirstFrameDraws = new GLCallCounter(device->GetDispatch().gl);
    GLCallCounter::Reset();
    gCountedCamera = camera != nullptr ? camera->GetName() : "";
    if (++gCountedCameras > kCountedCameras)
    {
        delete gFirstFrameDraws;
        gFirstFrameDraws = nullptr;
    }
}

void InstallCameraDrawCount()
{
    GetEngineEventCallbacks().cameraPreRender.Register(&CountCameraDraws);
    GetEngineLifecycleCallbacks().cleanup.Register([] {
        delete gFirstFrameDraws;
        gFirstFrameDraws = nullptr;
    });
}
#endif
} // namespace

int main(int argc, char** argv)
{
    QuarnAutoreleasePool pool;
    ShellOptions shellOptions;
    std::vector<char*> remaining;
    if (!ParseShellOptions(argc, argv, shellOptions, remaining))
        return 1;
    std::string bundle;
    std::vector<char*> engineArgs;
    if (!ParsePlayerOptions(remaining, bundle, engineArgs))
        return 1;
    if (shellOptions.help)
    {
        PrintHelp(argc > 0 ? argv[0] : "QuarnPlayer");
        return 0;
    }
    if (shellOptions.version)
    {
        std::printf("Quarn engine version %s\n", kEngineVersion);
        return 0;
    }
    // Paths are the working folder's: the engine changes its own current folder to the data folder.
    const std::string working = WorkingFolder();
    ResolveShellOptionPaths(shellOptions, working);
    bundle = AbsolutePath(bundle, working);
    // The data folder is the bundle plus "/Data"; a path the file system cannot hold is refused rather than cut.
    if (bundle.size() + std::strlen("/Data/globalgamemanagers.assets") >= size_t(PATH_MAX))
    {
        std::fprintf(stderr, "--bundle path is longer than the file system allows\n");
        return 1;
    }
    gLogToFile = !shellOptions.logFile.empty();
    if (gLogToFile && std::freopen(shellOptions.logFile.c_str(), "w", stdout) == nullptr)
    {
        std::fprintf(stderr, "--log-file: \"%s\" cannot be written\n", shellOptions.logFile.c_str());
        return 1;
    }
    if (shellOptions.quiet && !gLogToFile && std::freopen("/dev/null", "w", stdout) == nullptr)
        return 1;
    BeginProgramEntry(stdout);
    gQuiet = shellOptions.quiet;
    tollan::SetLogHandler(&RuntimeLogLine);
    if (shellOptions.quiet)
    {
        QuarnSetSystemLogQuiet(true);
        QuarnSetLogCallback(&QuietLine);
    }
    if (bundle.empty())
        bundle = QuarnGetBundlePath();
    QuarnSetBundlePath(bundle.c_str());
    if (!shellOptions.dataFolder.empty())
        QuarnSetDataRoot(shellOptions.dataFolder.c_str());

    InstallPlayerDrivers();
#ifdef QUARN_PLAYER_CHECKS
    InstallPhysics2DStepCheck();
    InstallCameraDrawCount();
    PlayerChecks::InstallMonitorReadBack();
    PlayerChecks::InstallFrameRectangles(shellOptions.pngFolder, shellOptions.pngFrames);
    PlayerChecks::InstallFrameCounts();
#endif
    // The scripting runtime's start registers the bindings, then the engine API's image (whose sealing binds
    // its internal calls), before it opens the assemblies the data names.
    SetInternalCallDriver([] {
        RegisterCoreBindings();
        RegisterEngineApiImage();
        RegisterGameImage();
        // The local Online Center takes reports of the game's own achievements, kept in the library folder.
        ConfigureOnlineCenter(QuarnGetLibraryPath() != nullptr ? QuarnGetLibraryPath() : "",
                            std::vector<std::string>(std::begin(Game::Data::kListedAchievements),
                                                     std::end(Game::Data::kListedAchievements)));
#ifdef QUARN_PLAYER_CHECKS
        // The test tree's player also carries the check behaviours its run tests put in a bundle.
        RegisterPlayerChecksImage();
#endif
#ifdef QUARN_BENCH_PLAYER_IMAGE
        // The benchmarks' player carries the behaviours their levels are measured beside.
        RegisterBenchPlayerImage();
#endif
    });
    QuarnInitWithCommandLine(int(engineArgs.size()) - 1, engineArgs.data());
    FinishProgramEntry();

    int status = 0;
    {
        QuarnAppController controller;
        status = Application::Run(shellOptions, controller);
    }
    if (status == 0)
        ConsolePrintf("Shut down.\n");
    return status;
}
