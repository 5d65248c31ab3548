// What program entry sets up in the shell: the OS-version switches under numeric comparison, the autorelease
// pool scope, and the uncaught-exception hook that logs and then hands over to the handler before it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <thread>

#include "Platform/Shell/AutoreleasePool.h"
#include "Platform/Shell/DeviceIdentity.h"
#include "Platform/Shell/ShellSwitches.h"
#include "Platform/Shell/UncaughtExceptionHook.h"

namespace
{
TEST(ShellSwitches, VersionsCompareNumberByNumber)
{
    // Parts compare as numbers, so 9.10 is above 9.9 because 10 > 9, where a text comparison would
    // say the opposite. A missing part counts as 0, which makes "8" equal to "8.0", and the letter
    // in "9.1b" changes nothing.
    const struct
    {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"9.1", "9.1", 0},  {"9.10", "9.9", 1}, {"10.0", "9.1", 1},  {"8", "8.0", 0},
        {"8.0.2", "8.1", -1}, {"7.1.2", "7.0", 1}, {"", "7.0", -1}, {"9.1b", "9.1", 0},
    };
    for (const auto& c : cases)
    {
        const int result = CompareVersionTexts(c.a, c.b);
        // Brings the result down to -1, 0 or 1, so the test relies on the sign alone and not on
        // the size of the difference.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " against " << c.b;
    }

    const struct
    {
        const char* version;
        OSVersionSwitches expected;
    } versions[] = {
        {"6.1.3", {false, false, false, false, false}},
        {"8.0", {true, true, false, false, false}},
        {"8.4.1", {true, true, true, false, false}},
        {"9.1", {true, true, true, true, true}},
        {"10.2", {true, true, true, true, true}},
    };
    for (const auto& v : versions)
    {
        QuarnSetSystemVersion(v.version);
        // The switches are worked out from the version set just before, so the two calls must stay
        // in this order.
        QuarnWriteOSVersionSwitches();
        const OSVersionSwitches& s = QuarnGetOSVersionSwitches();
        EXPECT_EQ(s.atLeast70, v.expected.atLeast70) << v.version;
        EXPECT_EQ(s.atLeast80, v.expected.atLeast80) << v.version;
        EXPECT_EQ(s.atLeast81, v.expected.atLeast81) << v.version;
        EXPECT_EQ(s.atLeast90, v.expected.atLeast90) << v.version;
        EXPECT_EQ(s.atLeast91, v.expected.atLeast91) << v.version;
    }
    // The version outlives the test; without this call the last row's 10.2 would remain for the
    // tests that follow.
    QuarnSetSystemVersion(nullptr);
}

TEST(AutoreleasePool, ScopesNest)
{
    // Depths are compared with the one found here, so the test holds even when a pool is already
    // open around it.
    const int outside = QuarnAutoreleasePoolDepth();
    {
        QuarnAutoreleasePool outer;
        {
            QuarnAutoreleasePool inner;
            EXPECT_EQ(QuarnAutoreleasePoolDepth(), outside + 2);
        }
        EXPECT_EQ(QuarnAutoreleasePoolDepth(), outside + 1);
    }
    EXPECT_EQ(QuarnAutoreleasePoolDepth(), outside);
}

void PreviousHandler()
{
    std::fputs("previous handler ran\n", stderr);
    // A terminate handler must not return. Leaving with code 3 also sets this ending apart from an
    // abort, which ends the process by a signal.
    std::_Exit(3);
}

TEST(UncaughtExceptionHookDeathTest, LogsTheExceptionThenRunsTheHandlerBeforeIt)
{
    // This style starts the test program afresh for the child instead of only forking it, which
    // matters because the statements below start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Without a handler of our own before it, the standard one ends the process after the log line.
    EXPECT_DEATH(
        {
            QuarnInstallUncaughtExceptionHandler();
            // An exception escaping a thread's function is uncaught.
            std::thread([] { throw std::runtime_error("the bridge is out"); }).join();
        },
        "Uncaught exception: std::runtime_error: the bridge is out\n\\(");
    // The handler has to be set before the hook is installed, or it would not be the one that runs
    // after the log line. Installing twice must not make the hook its own predecessor, as
    // PreviousHandler would then never be reached. All of this happens in the child, so the test
    // process keeps its own terminate handler.
    EXPECT_EXIT(
        {
            std::set_terminate(&PreviousHandler);
            QuarnInstallUncaughtExceptionHandler();
            QuarnInstallUncaughtExceptionHandler();
            std::thread([] { throw std::logic_error("no way across"); }).join();
        },
        testing::ExitedWithCode(3), "Uncaught exception: std::logic_error: no way across(.|\n)*previous handler ran");
}
} // namespace
