// The player's part of graphics start-up: a GPU below the minimum level stops it with a printed reason, before
// the hardware report starts.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/StartupHooks.h"

namespace
{
std::string s_Printed;
int CapturePlain(int level, const char* format, va_list args)
{
    char buffer[1024];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    // Only the graphics start-up's own verdicts; the version line is printed once per process.
    if (level == kConsolePlain && std::string(buffer).rfind("PlayerInitEngineGraphics", 0) == 0)
        s_Printed += buffer;
    return 0;
}

std::string s_Problem;
std::string Problem()
{
    return s_Problem;
}

int s_Reports = 0;

TEST(PlayerInitEngineGraphics, AnUnsupportedGpuStopsStartupWithItsReasonBeforeTheHardwareReport)
{
    PlayerStartupHooks hooks{};
    hooks.checkGraphicsSupport = &Problem;
    hooks.startHardwareReport = [] { ++s_Reports; };
    SetPlayerStartupHooks(&hooks);
    SetConsolePrintHook(&CapturePlain);
    struct Case
    {
        const char* problem;
        bool passes;
    };
    for (const Case& c : {Case{"", true}, Case{"OpenGL ES 3.1 is required. Your GPU (x) or OpenGL ES drivers only "
                                               "supports OpenGL 3.0",
                                               false}})
    {
        s_Problem = c.problem;
        s_Printed.clear();
        s_Reports = 0;
        EXPECT_EQ(PlayerInitEngineGraphics(), c.passes);
        EXPECT_EQ(s_Reports, c.passes ? 1 : 0);
        EXPECT_EQ(s_Printed, c.passes ? "" : std::string("PlayerInitEngineGraphics: GPU not supported; ") + c.problem + "\n");
    }
    SetPlayerStartupHooks(nullptr);
    EXPECT_TRUE(PlayerInitEngineGraphics()) << "without the check nothing is refused";
    SetConsolePrintHook(nullptr);
}
} // namespace
