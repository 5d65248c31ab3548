// The engine entry points of the shell, the settings read for it and the OpenGL ES extension query.
#include "Runtime/ShellGlue/EngineEntryPoints.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Loading/Settings/BuildSettings.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/SceneHousekeeping.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/ShellGlue/Input/TouchTracking.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/ShellGlue/ManagedRuntimeStart.h"
#include "Runtime/ShellGlue/Services/PlayerPreferences.h"

namespace
{
void DefaultExit(int status)
{
    std::exit(status);
}

constexpr ShellGlueServices kDefaultServices{&DefaultExit, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
const ShellGlueServices* gServices = &kDefaultServices;
/// A scripted quit was handed to the shell; the engine shuts down when the shell's run ends.
bool gScriptQuitRequested = false;

[[noreturn]] void Fatal(const char* reason)
{
    ConsolePrintf("   %s\n", reason);
    (gServices->exitProcess != nullptr ? gServices->exitProcess : &DefaultExit)(1);
    std::exit(1);
}

} // namespace

void SetShellGlueServices(const ShellGlueServices* services)
{
    gServices = services != nullptr ? services : &kDefaultServices;
}

void QuarnInitWithCommandLine(int argc, char** argv)
{
    PlayerInitRuntime();
    InitCommandLine(argc, argv);
}

void QuarnStartEngineNoGraphics(const char* bundlePath)
{
    const LabelledString dataFolder = JoinPath(bundlePath != nullptr ? bundlePath : "", "Data");
    if (!StartManagedRuntime(JoinPath(dataFolder, "Managed").c_str()))
        Fatal("TOLLAN intialization failed");
    // The scripts' preferences are read before any script runs.
    OpenPlayerPrefsStorage();
    if (!PlayerInitEngineNoGraphics(dataFolder.c_str(), bundlePath))
        Fatal("engine intialization failed");
    ScreenManager* screen = GetScreenManagerPtr();
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (screen == nullptr || settings == nullptr)
        return;
    screen->EnableOrientationsFromPlayerSettings(*settings);
    // Automatic rotation (4) is the shell's own request; the others map as the settings say.
    if (settings->defaultScreenOrientation == 4)
        screen->RequestOrientation(5);
    else
        screen->RequestOrientationFromPlayerSettings(settings->defaultScreenOrientation);
}

int QuarnGetRenderingAPIs(int capacity, int* out)
{
    // Nothing is written where there is no room, not even the fallback entry.
    if (capacity < 1 || out == nullptr)
        return 0;
    int count = 0;
    if (const BuildSettings* build = GetBuildSettingsPtr())
    {
        const size_t limit = std::min(size_t(capacity), build->graphicsAPIs.size());
        for (size_t i = 0; i < limit; ++i)
        {
            switch (build->graphicsAPIs[i])
            {
            case 16:
                out[count++] = kQuarnRenderingAPIMetal;
                break;
            case 11:
                out[count++] = kQuarnRenderingAPIOpenGLES3;
                break;
            case 8:
                out[count++] = kQuarnRenderingAPIOpenGLES2;
                break;
            default:
                break;
            }
        }
    }
    if (count == 0)
    {
        out[0] = kQuarnRenderingAPIOpenGLES2;
        count = 1;
    }
    return count;
}

void QuarnStartEngineGraphics()
{
    if (InitializeGfxDevice(0) == nullptr)
        Fatal("gfx device intialization failed");
    if (gServices->gfxInited != nullptr)
        gServices->gfxInited();
    if (!PlayerInitEngineGraphics())
        Fatal("gfx intialization failed");
    InitTouches();
}

void QuarnLoadFirstScene()
{
    PlayerLoadFirstScene();
    if (IsGfxDeviceCreated())
        GetGfxDevice().BeginFrameStats();
}

void QuarnPlayerLoop()
{
    QuarnPlayerLoopStep(0);
}

void QuarnPlayerLoopStep(int)
{
    PlayerLoop();
    const InputManager* input = GetInputManager();
    if (input == nullptr || !input->GetShouldQuit())
        return;
    // The shell is still inside the frame's turn: it ends the run after it and shuts the engine down on the
    // way out, so it is asked once. Without a shell to ask, nothing of the frame is left to run.
    if (gServices->requestQuit == nullptr)
    {
        QuarnShutdownEngine();
        return;
    }
    if (!gScriptQuitRequested)
    {
        gScriptQuitRequested = true;
        gServices->requestQuit();
    }
}

void QuarnSetFocus(bool focused)
{
    SendApplicationFocus(focused);
}

void QuarnSetPaused(bool paused)
{
    SetPlayerPause(paused ? 2 : 0, true);
    // A paused application may be ended without another word: what scripts set is saved now.
    PlayerPrefsSave();
}

bool QuarnIsPaused()
{
    return GetPlayerPause() == 2;
}

void QuarnFinishRendering()
{
    if (IsGfxDeviceCreated())
        GetGfxDevice().FlushCommands();
}

void QuarnShutdownEngine()
{
    gScriptQuitRequested = false;
    PlayerCleanup(true);
    ShutdownTouches();
    // After every object is gone, before the memory manager stops.
    StopManagedRuntime();
    PlayerCleanupRuntime();
}

int QuarnGetTargetFrameRate()
{
    const int32_t rate = GetTargetFrameRate();
    return rate < 1 ? 30 : rate > 60 ? 60 : rate;
}

bool QuarnGetDisableDepthAndStencil()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->disableDepthAndStencilBuffers;
}

bool QuarnGetUseOSAutorotation()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->useOSAutorotation;
}

int QuarnGetAccelerometerFrequency()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->accelerometerFrequency : 0;
}

int QuarnGetAppInBackgroundBehavior()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->iosAppInBackgroundBehavior : 0;
}

int QuarnGetAntiAliasing(int defaultValue)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int value = quality != nullptr ? quality->GetCurrent().antiAliasing : defaultValue;
    return std::clamp(value, 0, 4);
}

bool QuarnIsLinearColorSpace()
{
    return GetActiveColorSpace(GetGraphicsCaps().hasSRGBReadWrite) == 1;
}

bool ExtensionListHasWord(const char* extensions, const char* name)
{
    if (extensions == nullptr || name == nullptr || name[0] == '\0')
        return false;
    const size_t length = std::strlen(name);
    // Every occurrence counts when it is a whole word, not only the first.
    for (const char* at = std::strstr(extensions, name); at != nullptr; at = std::strstr(at + 1, name))
    {
        const bool startsWord = at == extensions || at[-1] == ' ';
        const char after = at[length];
        if (startsWord && (after == ' ' || after == '\0'))
            return true;
    }
    return false;
}

bool QuarnGLESExtensionSupported(const char* name)
{
    if (HasCommandLineSwitch(kSwitchNoExtensions) || name == nullptr)
        return false;
    const int version = gServices->glesVersion != nullptr ? gServices->glesVersion() : 0;
    if (version == 2 && gServices->glExtensionString != nullptr)
        return ExtensionListHasWord(gServices->glExtensionString(), name);
    if (version >= 3 && gServices->glExtensionCount != nullptr && gServices->glExtensionAt != nullptr)
    {
        const int count = gServices->glExtensionCount();
        for (int i = 0; i < count; ++i)
            if (const char* extension = gServices->glExtensionAt(i); extension != nullptr && std::strcmp(extension, name) == 0)
                return true;
    }
    return false;
}
