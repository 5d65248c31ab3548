// The screen manager's request bookkeeping: resolution requests applied once, orientation bits with the
// shell asked each time, the settings' default orientation and the cursor switches.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Player/Screen/ScreenManager.h"

namespace
{
// Tests the screen manager's bookkeeping without a real display. RecordingScreen reports a fixed
// 1136 x 640 screen at 60 and notes each resolution it is asked to apply, while gRefreshes counts
// how often the orientation refresh callback runs. The fixture installs that callback and removes
// it again. The last test does without the recording class and goes through the global create, get
// and release functions.
int gRefreshes = 0;

/// Records what the base class asks of a platform subclass.
class RecordingScreen : public ScreenManager
{
public:
    // Only notes the request and reports success. The size getters keep returning 1136 x 640, so
    // values filled in for unset ones stay predictable.
    bool SetResolutionImmediate(int32_t width, int32_t height, int32_t fullscreen, int32_t refreshRate) override
    {
        applied.push_back({width, height, fullscreen, refreshRate});
        return true;
    }
    ScreenResolution GetCurrentResolution() const override { return {1136, 640, 60}; }
    int32_t GetWidth() const override { return 1136; }
    int32_t GetHeight() const override { return 640; }
    int32_t GetLockCursor() const override { return lock; }
    void SetLockCursor(int32_t value) override { lock = value; }

    struct Applied
    {
        int32_t width, height, fullscreen, refreshRate;
    };
    std::vector<Applied> applied;
    // Starts locked, so that an unlock can be seen.
    int32_t lock = 1;
};

class ScreenManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gRefreshes = 0;
        SetOrientationRefreshCallback([] { ++gRefreshes; });
    }
    void TearDown() override { SetOrientationRefreshCallback(nullptr); }
};

TEST_F(ScreenManagerTest, PendingResolutionFillsUnsetValuesFromTheScreenAndAppliesOnce)
{
    RecordingScreen screen;
    // With no request pending, applying returns false and never reaches the platform call.
    EXPECT_FALSE(screen.ApplyPendingResolution());
    EXPECT_TRUE(screen.applied.empty());

    // -1 means unset. The width becomes 1136 and the rate 60 from the current screen, fullscreen
    // becomes 0, and the given height of 800 is kept although the screen has 640.
    screen.RequestResolution(-1, 800, -1, -1);
    EXPECT_TRUE(screen.ApplyPendingResolution());
    ASSERT_EQ(screen.applied.size(), 1u);
    EXPECT_EQ(screen.applied[0].width, 1136);
    EXPECT_EQ(screen.applied[0].height, 800);
    EXPECT_EQ(screen.applied[0].fullscreen, 0);
    EXPECT_EQ(screen.applied[0].refreshRate, 60);
    // The first apply used up the request, so a second one does nothing.
    EXPECT_FALSE(screen.ApplyPendingResolution());
    EXPECT_EQ(screen.applied.size(), 1u);
}

TEST_F(ScreenManagerTest, EnablingThenDisablingABitRestoresTheMaskAndAsksTheShellEachTime)
{
    RecordingScreen screen;
    // This call counts as well: with the two below it makes three refreshes, since switching a bit
    // off asks the shell just like switching it on.
    screen.EnableOrientation(1, true);
    const int32_t before = screen.GetEnabledOrientations();
    screen.EnableOrientation(4, true);
    EXPECT_EQ(screen.GetEnabledOrientations(), before | 4);
    screen.EnableOrientation(4, false);
    EXPECT_EQ(screen.GetEnabledOrientations(), before);
    EXPECT_EQ(gRefreshes, 3);
}

TEST_F(ScreenManagerTest, DefaultOrientationOfTheSettingsMapsToARequest)
{
    // Pairs of setting and expected request. The mapping is no plain offset: 2 gives 4 but 3 gives
    // 3. Both 4 and the out-of-range -1 give 0.
    const int32_t cases[][2] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}, {4, 0}, {-1, 0}};
    for (const auto& c : cases)
    {
        RecordingScreen screen;
        screen.RequestOrientationFromPlayerSettings(c[0]);
        EXPECT_EQ(screen.GetRequestedOrientation(), c[1]) << c[0];
    }
}

TEST_F(ScreenManagerTest, DisallowingCursorLockUnlocksAllowingLeavesTheLock)
{
    RecordingScreen screen;
    screen.SetAllowCursorLock(true);
    EXPECT_EQ(screen.lock, 1);
    screen.SetAllowCursorLock(false);
    EXPECT_EQ(screen.lock, 0);
    EXPECT_FALSE(screen.GetAllowCursorLock());
}

TEST_F(ScreenManagerTest, WithoutAPlatformFactoryTheStandaloneScreenAppliesRequests)
{
    // No factory means the built-in standalone screen, whose size does follow the request, unlike
    // that of RecordingScreen.
    SetScreenManagerFactory(nullptr);
    CreateScreenManager();
    ScreenManager& screen = GetScreenManager();
    screen.RequestResolution(640, 1136, 1, -1);
    EXPECT_TRUE(screen.ApplyPendingResolution());
    EXPECT_EQ(screen.GetWidth(), 640);
    EXPECT_EQ(screen.GetHeight(), 1136);
    EXPECT_TRUE(screen.IsFullscreen());
    // Ends the life of the object behind the reference above, so screen must not be used from here
    // on.
    ReleaseScreenManager();
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
}
} // namespace
