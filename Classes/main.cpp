// Program entry of the player: reads its own options, then runs the engine entry points in the shell's
// start order over the bundle: start-up without graphics, the rendering-API choice, graphics start-up, the
// first scene, the frames and shutdown. Options of the player begin with "--"; engine switches keep one "-"
// and go to the engine's command line.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Classes/Drivers/ProgramEntry.h"
#include "Platform/Shell/AutoreleasePool.h"
#include "Platform/Display/GraphicsContext.h"
#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Gfx/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Device/NullGfxDevice.h"
#include "Runtime/ShellGlue/EngineEntryPoints.h"

namespace
{
struct PlayerOptions
{
    std::string bundle;
    long frames = 1;
};

/// Parses the player's own options into `options` and leaves the engine's in `engineArgs`. False, with the
/// message printed, when an option is unknown or its value does not parse.
bool ParseOptions(int argc, char** argv, PlayerOptions& options, std::vector<char*>& engineArgs)
{
    engineArgs.push_back(argv[0]);
    for (int i = 1; i < argc; ++i)
    {
        const char* arg = argv[i];
        if (std::strncmp(arg, "--", 2) != 0)
        {
            engineArgs.push_back(argv[i]);
            continue;
        }
        if (i + 1 >= argc)
        {
            std::fprintf(stderr, "option %s needs a value\n", arg);
            return false;
        }
        const char* value = argv[++i];
        if (std::strcmp(arg, "--frames") == 0)
        {
            char* end = nullptr;
            errno = 0;
            const long frames = std::strtol(value, &end, 10);
            if (errno != 0 || end == value || *end != '\0' || frames < 0)
            {
                std::fprintf(stderr, "--frames takes a count of frames, not \"%s\"\n", value);
                return false;
            }
            options.frames = frames;
        }
        else if (std::strcmp(arg, "--bundle") == 0)
        {
            // The data folder is the bundle plus "/Data"; a path the file system cannot hold is refused
            // rather than cut.
            if (std::strlen(value) + std::strlen("/Data/globalgamemanagers.assets") >= size_t(PATH_MAX))
            {
                std::fprintf(stderr, "--bundle path is longer than the file system allows\n");
                return false;
            }
            options.bundle = value;
        }
        else
        {
            std::fprintf(stderr, "unknown option %s\n", arg);
            return false;
        }
    }
    engineArgs.push_back(nullptr);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    QuarnAutoreleasePool pool;
    BeginProgramEntry(stdout);
    PlayerOptions options;
    std::vector<char*> engineArgs;
    if (!ParseOptions(argc, argv, options, engineArgs))
        return 1;
    if (options.bundle.empty())
        options.bundle = QuarnGetBundlePath();
    QuarnSetBundlePath(options.bundle.c_str());

    InstallPlayerDrivers();
    // No GPU here: the device for every rendering API is the null device.
    SetGfxDeviceCreationServices(&GetNullDeviceCreationServices());

    QuarnInitWithCommandLine(int(engineArgs.size()) - 1, engineArgs.data());
    FinishProgramEntry();

    QuarnStartEngineNoGraphics(options.bundle.c_str());
    int apis[3] = {};
    const int count = QuarnGetRenderingAPIs(3, apis);
    QuarnSetSelectedRenderingAPI(count > 0 ? apis[0] : 0);
    QuarnStartEngineGraphics();
    QuarnLoadFirstScene();
    QuarnSetFocus(true);
    for (long frame = 0; frame < options.frames; ++frame)
        QuarnPlayerLoop();
    QuarnShutdownEngine();
    ConsolePrintf("Shut down.\n");
    return 0;
}
