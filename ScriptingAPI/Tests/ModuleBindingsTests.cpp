// The optional modules' internal calls are their own: the managed runtime's start runs the program's module
// registration before it seals the engine API's image, so a program with the 2D physics and audio modules
// binds their calls, and one without them leaves a script calling one with the missing method. Each program
// runs in a child process of its own, since an image is sealed once per process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"
#include "Runtime/Scripting/Bindings/CoreBindings.h"
#include "Runtime/Scripting/Core/InternalCalls.h"
#include "Runtime/Scripting/Core/ScriptingRuntime.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/QuarnEngineImage.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

using namespace EngineApiTests;

namespace
{
namespace QE = QuarnEngine;

/// Starts the managed runtime as the player does, with the module list or without one, then calls a member
/// of each module from managed code; ends the process with 0 when each raised `expected` (or nothing, for
/// ""), else with 1 after saying what it got.
[[noreturn]] void StartAndCallTheModules(bool withModules, const std::string& expected)
{
    if (withModules)
        InstallPlayerDrivers();
    else
        SetStartupRegistration(nullptr);
    SetInternalCallDriver([] {
        RegisterCoreBindings();
        RegisterEngineApiImage();
    });
    const char* const arguments[] = {""};
    InitializeScriptingRuntime("", "", 1, arguments);
    const std::string gravity = RaisedClass([] { (void)QE::Physics2D::get_gravity(); });
    const std::string volume = RaisedClass([] { (void)QE::AudioListener::get_volume(); });
    std::fprintf(stderr, "gravity: '%s', volume: '%s'\n", gravity.c_str(), volume.c_str());
    std::_Exit(gravity == expected && volume == expected ? 0 : 1);
}
} // namespace

TEST(ModuleBindingsDeathTest, TheModulesCallsAreMissingWithoutTheModulesAndBoundWithThem)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartAndCallTheModules(false, "System.MissingMethodException"), testing::ExitedWithCode(0),
                "gravity: 'System.MissingMethodException', volume: 'System.MissingMethodException'");
    EXPECT_EXIT(StartAndCallTheModules(true, ""), testing::ExitedWithCode(0), "gravity: '', volume: ''");
}
