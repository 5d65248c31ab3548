// The platform answers of the glue: internet reachability from the system's path flags, the screen-sleep
// switch over the shell's idle timer, and the store of the latest sensor values.
#include <gtest/gtest.h>

#include <cstdint>

#include "Platform/Shell/IdleTimer.h"
#include "Platform/Shell/Reachability.h"
#include "Runtime/ShellGlue/PlatformAnswers.h"
#include "Runtime/ShellGlue/SensorValues.h"

namespace
{
// The fake's answer. Each case fills gFlags and gReadable before it asks, and FakeFlags hands both
// back.
uint32_t gFlags = 0;
bool gReadable = true;

bool FakeFlags(uint32_t& flags)
{
    // The flags are written even when the answer is false, so the unreadable case offers a
    // reachable path and still expects 0: the return value decides before the flags do.
    flags = gFlags;
    return gReadable;
}

TEST(PlatformAnswers, ReachabilityFollowsThePathFlags)
{
    QuarnSetReachabilityFlagsProvider(&FakeFlags);
    // Answers: 0 for no connection, 1 for cellular, 2 for a reachable path that is not cellular. A
    // required connection turns 2 into 0 but leaves a cellular 1 as it is, which the last case
    // pins down.
    const struct
    {
        const char* what;
        bool readable;
        uint32_t flags;
        int answer;
    } cases[] = {
        {"flags unreadable", false, kReachabilityReachable, 0},
        {"flight mode: not reachable", true, 0, 0},
        {"cellular alone without reachable", true, kReachabilityCellular, 0},
        {"local network", true, kReachabilityReachable, 2},
        {"a connection must be made first", true, kReachabilityReachable | kReachabilityConnectionRequired, 0},
        {"cellular", true, kReachabilityReachable | kReachabilityCellular, 1},
        {"cellular that needs a connection first", true,
         kReachabilityReachable | kReachabilityCellular | kReachabilityConnectionRequired, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        gReadable = c.readable;
        gFlags = c.flags;
        EXPECT_EQ(GetInternetReachability(), c.answer);
    }
    // Null takes the fake out. Left in place, it would still hold the last case's flags and answer
    // 1, which the check below does not accept.
    QuarnSetReachabilityFlagsProvider(nullptr);
    // The routing table gives an answer of its own; whatever it is, it is one of the three.
    const int fromRoutes = GetInternetReachability();
    EXPECT_TRUE(fromRoutes == 0 || fromRoutes == 2) << fromRoutes;
}

TEST(PlatformAnswers, TheScreenMaySleepUnlessTheIdleTimerIsOff)
{
    // Relies on the idle timer being on when the test starts, and leaves it on again. The two
    // switches are inverse: sleep allowed means timer not disabled.
    EXPECT_TRUE(GetScreenCanSleep());
    SetScreenCanSleep(false);
    EXPECT_TRUE(QuarnIsIdleTimerDisabled());
    EXPECT_FALSE(GetScreenCanSleep());
    SetScreenCanSleep(true);
    EXPECT_FALSE(QuarnIsIdleTimerDisabled());
    EXPECT_TRUE(GetScreenCanSleep());
}

TEST(PlatformAnswers, TheLatestSensorValuesAreKeptUntilTheNextReport)
{
    // A copy taken before any report, so no earlier test in the process may leave values behind;
    // the reset at the end keeps that true for later ones.
    const LatestSensorValues start = GetLatestSensorValues();
    EXPECT_EQ(start.attitude[3], 1.0f) << "the identity attitude before any report";
    EXPECT_EQ(start.gravity.z, 0.0f);
    QuarnSetGyroRotationRate(1, 2, 3);
    QuarnSetGyroRotationRateUnbiased(4, 5, 6);
    QuarnSetGyroGravity(0, 0, -1);
    QuarnSetGyroUserAcceleration(0.5f, 0, 0);
    QuarnSetGyroAttitude(0, 0.5f, 0, 0.5f);
    QuarnSetLastLocation(1.5e9, 48.1f, 11.5f, 520, 5, 10);
    QuarnSetLastHeading(90, 92, 1, 2, 3, 1.6e9);
    // Only the rotation rate is reported twice. The unbiased rate must still read 6 afterwards,
    // since a setter replaces its own value and no other.
    QuarnSetGyroRotationRate(7, 8, 9);
    const LatestSensorValues v = GetLatestSensorValues();
    EXPECT_EQ(v.rotationRate.x, 7.0f) << "the later report replaces the earlier";
    EXPECT_EQ(v.rotationRateUnbiased.z, 6.0f);
    EXPECT_EQ(v.gravity.z, -1.0f);
    EXPECT_EQ(v.userAcceleration.x, 0.5f);
    EXPECT_EQ(v.attitude[1], 0.5f);
    EXPECT_EQ(v.attitude[3], 0.5f);
    EXPECT_EQ(v.location.timestamp, 1.5e9);
    EXPECT_EQ(v.location.verticalAccuracy, 10.0f);
    EXPECT_EQ(v.heading.trueHeading, 92.0f);
    EXPECT_EQ(v.heading.timestamp, 1.6e9);
    ResetLatestSensorValues();
    EXPECT_EQ(GetLatestSensorValues().rotationRate.x, 0.0f);
}
} // namespace
