// Application bindings: the player's constants and state, the bundle's texts, the advertising-identifier
// request and the network reachability.
#include "Runtime/Scripting/Bindings/Application/ApplicationBindings.h"

#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/PlayerIdentity.h"
#include "Runtime/Files/DirectoryHelpers.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Scripting/Bindings/Application/AdvertisingIdRequests.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"
#include "Runtime/ShellGlue/PlatformAnswers.h"
#include "Runtime/ShellGlue/Services/ApplicationInfo.h"

namespace
{
// Only raises a flag on the input manager, so control returns to the calling script. Without an
// input manager the request has no effect.
void Quit()
{
    if (InputManager* input = GetInputManager())
        input->SetShouldQuit(true);
}
ScriptingBool get_isPlaying()
{
    return IsInPlayMode();
}
// A constant answer, so script branches that test for the editor are not taken in this player.
ScriptingBool get_isEditor()
{
    return false;
}
ScriptingBool get_isWebPlayer()
{
    // The code is read once and compared twice; 3 and 5 are the two values that answer true.
    const int32_t platform = GetRuntimePlatform();
    return platform == 3 || platform == 5;
}
int32_t get_platform()
{
    return GetRuntimePlatform();
}
ScriptingBool get_isHumanControllingUs()
{
    return IsHumanControllingUs();
}
ScriptingStringPtr get_persistentDataPath()
{
    // The c_str() pointer is used only within this expression, so even a string returned by value
    // is still alive during the call.
    return CreateScriptingString(GetDocumentsFolder().c_str());
}
ScriptingStringPtr get_quarnVersion()
{
    return CreateScriptingString(kQuarnVersion);
}
ScriptingStringPtr get_version()
{
    return CreateScriptingString(GetApplicationVersion().c_str());
}
ScriptingStringPtr get_bundleIdentifier()
{
    return CreateScriptingString(GetBundleIdentifier().c_str());
}
int32_t get_installMode()
{
    return GetInstallMode();
}
// Scripts get an empty string rather than a null one when no player settings are loaded.
ScriptingStringPtr get_cloudProjectId()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return CreateScriptingString(settings != nullptr ? settings->cloudProjectId.c_str() : "");
}
// The suffix matters: under the plain name, the call inside would find this function first and
// recurse. The delegate is invoked before this returns, and the result is always true.
ScriptingBool RequestAdvertisingIdentifierAsyncBinding(ScriptingObjectPtr delegate)
{
    return RequestAdvertisingIdentifierAsync(delegate);
}
int32_t get_internetReachability()
{
    return GetInternetReachability();
}
} // namespace

// Entry point for the whole family; of the four groups it registers, the Application class's own
// table follows below.
void RegisterApplicationBindings()
{
    RegisterApplicationClassBindings();
    RegisterSystemInfoBindings();
    RegisterPlayerPrefsBindings();
    RegisterScreenBindings();
}

// Each string pairs a script method with its native function, so it must match the script
// declaration exactly, property getters with their get_ prefix. The C++ names may differ from it.
void RegisterApplicationClassBindings()
{
    RegisterBinding("QuarnEngine.Application::Quit", &Quit);
    RegisterBinding("QuarnEngine.Application::get_isPlaying", &get_isPlaying);
    RegisterBinding("QuarnEngine.Application::get_isEditor", &get_isEditor);
    RegisterBinding("QuarnEngine.Application::get_isWebPlayer", &get_isWebPlayer);
    RegisterBinding("QuarnEngine.Application::get_platform", &get_platform);
    RegisterBinding("QuarnEngine.Application::get_isHumanControllingUs", &get_isHumanControllingUs);
    RegisterBinding("QuarnEngine.Application::get_persistentDataPath", &get_persistentDataPath);
    RegisterBinding("QuarnEngine.Application::get_quarnVersion", &get_quarnVersion);
    RegisterBinding("QuarnEngine.Application::get_version", &get_version);
    RegisterBinding("QuarnEngine.Application::get_bundleIdentifier", &get_bundleIdentifier);
    RegisterBinding("QuarnEngine.Application::get_installMode", &get_installMode);
    RegisterBinding("QuarnEngine.Application::get_cloudProjectId", &get_cloudProjectId);
    // Registered under the script's name, without the suffix the native wrapper carries.
    RegisterBinding("QuarnEngine.Application::RequestAdvertisingIdentifierAsync",
                    &RequestAdvertisingIdentifierAsyncBinding);
    RegisterBinding("QuarnEngine.Application::get_internetReachability", &get_internetReachability);
}
