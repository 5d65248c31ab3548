// The data builder program: writes the player's bundle into the folder given as its first argument. Each
// "--script <assembly file>:<namespace>.<class>" after it puts a game object with a behaviour of that class in
// every scene, with the script fields of a new instance of the class (or, after "=<namespace>.<class>", of
// that class: the fields' older form); "--scenes <count>" gives the number of scenes (1 to 64, 1 when
// absent); "--falling-box" after a "--script" makes that behaviour's game object a falling unit box, and
// "--state-behaviour" makes the behaviour no scene object but a state machine behaviour on the showcase
// character's "Run" state; each
// "--resource <path>" stores a game object loadable by that path; "--level0 sprite-check" puts the sprite
// check's camera and two sprites in the first scene instead of the game's level 0 (Levels/GameLevel0.h, the
// default, "--level0 game"), "--level0 showcase" the engine's showcase level. The game's scenes start at its
// boot scene; "--start-level 0" (or 1, 2, 3) puts a copy of that level first instead, so that a run starts in it
// (the boot scene then comes last), "--start-level menu" does so with the menu scene, "--start-level select"
// with the level select, "--start-level options" with the options, "--start-level boot" keeps
// the game's order, "--start-level dial-grid" puts the dial grid's test scene there ("--start-level
// canvas-check" the canvas check's, "--start-level gui" the immediate-mode GUI's, "--start-level physics-3d" the 3D
// physics'). The game's art goes to
// level0's shared assets file and, as PNG and JPEG files, to the folder "Art" beside the bundle. "--analytics-test-url
// <url>" puts the connect settings' analytics in test mode with that event and configuration URL. The managed runtime runs with
// the engine API's image (and, in the test tree, the check behaviours' image), as in the player.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Scripting/Bindings/CoreBindings.h"
#include "Runtime/Scripting/Core/InternalCalls.h"
#include "Runtime/ShellGlue/ManagedRuntimeStart.h"
#include "Game/GameImage.h"
#include "ScriptingAPI/QuarnEngineImage.h"
#ifdef QUARN_PLAYER_CHECKS
#include "Classes/Tests/PlayerChecks/PlayerChecksImage.h"
#endif
#ifdef QUARN_BENCH_PLAYER_IMAGE
#include "bench/BenchPlayerImage.h"
#endif
#include "Tools/DataBuilder/BuildScriptManager.h"
#include "Tools/DataBuilder/DefaultResourcesWriter.h"
#include "Tools/DataBuilder/PlayerBundleWriter.h"

int main(int argc, char** argv)
{
    PlayerBundleOptions options;
    options.art = true;
    // The game's level 0 unless another first scene is asked for.
    options.gameLevel = true;
    bool usage = argc < 2 || std::strncmp(argv[1], "--", 2) == 0;
    for (int i = 2; i < argc && !usage; i += 2)
    {
        // A flag of no value: the next argument is two on.
        if (std::strcmp(argv[i], "--falling-box") == 0 && !options.sceneScripts.empty())
        {
            options.sceneScripts.back().fallingBox = true;
            --i;
            continue;
        }
        if (std::strcmp(argv[i], "--state-behaviour") == 0 && !options.sceneScripts.empty())
        {
            options.sceneScripts.back().stateBehaviour = true;
            --i;
            continue;
        }
        usage = i + 1 >= argc;
        if (!usage && std::strcmp(argv[i], "--scenes") == 0)
        {
            char* end = nullptr;
            const long count = std::strtol(argv[i + 1], &end, 10);
            usage = *end != '\0' || count < 1 || count > 64;
            options.sceneCount = int(count);
            continue;
        }
        if (!usage && std::strcmp(argv[i], "--level0") == 0)
        {
            options.spriteCheckScene = std::strcmp(argv[i + 1], "sprite-check") == 0;
            options.gameLevel = std::strcmp(argv[i + 1], "game") == 0;
            usage = !options.spriteCheckScene && !options.gameLevel && std::strcmp(argv[i + 1], "showcase") != 0;
            continue;
        }
        if (!usage && std::strcmp(argv[i], "--start-level") == 0)
        {
            const bool boot = std::strcmp(argv[i + 1], "boot") == 0;
            const bool menu = std::strcmp(argv[i + 1], "menu") == 0;
            const bool select = std::strcmp(argv[i + 1], "select") == 0;
            const bool settings = std::strcmp(argv[i + 1], "options") == 0;
            options.dialGridScene = std::strcmp(argv[i + 1], "dial-grid") == 0;
            options.canvasCheckScene = std::strcmp(argv[i + 1], "canvas-check") == 0;
            options.guiControlsScene = std::strcmp(argv[i + 1], "gui") == 0;
            options.physics3DScene = std::strcmp(argv[i + 1], "physics-3d") == 0;
            const char* number = argv[i + 1];
            const bool known = std::strcmp(number, "0") == 0 || std::strcmp(number, "1") == 0 || std::strcmp(number, "2") == 0 ||
                               std::strcmp(number, "3") == 0;
            options.startLevel = boot     ? -1
                                 : menu   ? PlayerBundleOptions::kMenuStartLevel
                                 : select ? PlayerBundleOptions::kLevelSelectStartLevel
                                 : settings ? PlayerBundleOptions::kOptionsStartLevel
                                 : known  ? number[0] - '0'
                                          : 0;
            usage = !boot && !menu && !select && !settings && !known && !options.dialGridScene && !options.canvasCheckScene &&
                    !options.guiControlsScene && !options.physics3DScene;
            continue;
        }
        if (!usage && std::strcmp(argv[i], "--realtime-gi") == 0)
        {
            options.realtimeGI = std::strcmp(argv[i + 1], "on") == 0;
            usage = !options.realtimeGI && std::strcmp(argv[i + 1], "off") != 0;
            continue;
        }
        if (!usage && std::strcmp(argv[i], "--analytics-test-url") == 0)
        {
            options.analyticsTestUrl = argv[i + 1];
            continue;
        }
        if (!usage && std::strcmp(argv[i], "--resource") == 0)
        {
            options.resources.emplace_back(argv[i + 1]);
            continue;
        }
        SceneScript script;
        std::string error;
        if (!usage && std::strcmp(argv[i], "--game-behaviours-as") == 0)
        {
            if (!ParseSceneScript(argv[i + 1], options.gameBehaviourStandIn, error))
            {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 2;
            }
            continue;
        }
        usage = usage || std::strcmp(argv[i], "--script") != 0;
        if (!usage && !ParseSceneScript(argv[i + 1], script, error))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        options.sceneScripts.push_back(script);
    }
    if (usage)
    {
        std::fprintf(stderr, "usage: %s <bundle folder> [--scenes <count>] [--level0 showcase|game|sprite-check] [--start-level boot|0|1|2|3|menu|select|options|dial-grid|canvas-check|gui|physics-3d] [--resource <path>]... [--realtime-gi on|off] [--analytics-test-url <url>] [--game-behaviours-as <assembly file>:<namespace>.<class>] [--script <assembly file>:<namespace>.<class>[=<namespace>.<class>] [--falling-box|--state-behaviour]]...\n", argv[0]);
        return 2;
    }
    InstallPlayerDrivers();
    SetInternalCallDriver([] {
        RegisterCoreBindings();
        RegisterEngineApiImage();
        RegisterGameImage();
#ifdef QUARN_PLAYER_CHECKS
        RegisterPlayerChecksImage();
#endif
#ifdef QUARN_BENCH_PLAYER_IMAGE
        RegisterBenchPlayerImage();
#endif
    });
    PlayerInitRuntime();
    if (!StartManagedRuntime(""))
    {
        std::fprintf(stderr, "the managed runtime did not start\n");
        PlayerCleanupRuntime();
        return 1;
    }
    InitializeEngineNoGraphics();
    // The art's files stay beside the bundle.
    const std::string bundle = argv[1];
    const size_t slash = bundle.find_last_of('/');
    options.artFolder = (slash == std::string::npos ? std::string(".") : bundle.substr(0, slash)) + "/Art";
    bool written = WritePlayerBundle(argv[1], options);
    if (written)
    {
        // The built-in skin is a script object of the engine's assembly, whose classes a script manager
        // loads until the file is written.
        const BuildScriptManager engineClasses({});
        written = WriteDefaultResources(argv[1], QUARN_SOURCE_ROOT);
    }
    CleanupEngine();
    StopManagedRuntime();
    PlayerCleanupRuntime();
    return written ? 0 : 1;
}
