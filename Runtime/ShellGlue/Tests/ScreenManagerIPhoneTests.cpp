// The shell's screen manager: surface reports corrected to their shape, requests of rendering size and
// orientation re-oriented, and what the shell reads back.
#include <gtest/gtest.h>

#include "Platform/Shell/IdleTimer.h"
#include "Runtime/ShellGlue/Screen/ScreenManagerIPhone.h"

namespace
{
// Gives each test a new screen manager of the shell's kind. The factory has to be installed before
// CreateScreenManager, which takes no argument to choose one, and is removed once the manager is
// released. The idle timer is switched back on because the sleep timeout test changes process-wide
// state.
class ScreenManagerIPhoneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallScreenManagerIPhone();
        CreateScreenManager();
        screen = &GetScreenManager();
    }
    void TearDown() override
    {
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        QuarnSetIdleTimerDisabled(false);
    }
    // Not owned: it points at the manager that TearDown releases.
    ScreenManager* screen = nullptr;
};

TEST_F(ScreenManagerIPhoneTest, ReportedOrientationIsCorrectedToTheSurfaceShape)
{
    struct Case
    {
        int32_t width, height, reported, current;
    };
    // Orientations 1 and 2 fit a tall surface, 3 and 4 a wide one. A report that does not fit is
    // turned to one that does: 1 to 3, 2 to 4, 3 to 2 and 4 to 1. This is not a plain swap, as 1
    // gives 3 but 3 gives 2. A square surface fits all four, so the report stands.
    const Case cases[] = {
        {1136, 640, 1, 3}, {1136, 640, 2, 4}, {640, 1136, 3, 2}, {640, 1136, 4, 1},
        {640, 1136, 1, 1}, {1136, 640, 4, 4}, {768, 768, 1, 1}, {768, 768, 3, 3},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(QuarnUpdateSurfaceSize(c.width, c.height, c.reported), c.current) << c.width << " " << c.reported;
        EXPECT_EQ(screen->GetScreenOrientation(), c.current);
        EXPECT_EQ(screen->GetWidth(), c.width);
        EXPECT_EQ(screen->GetHeight(), c.height);
    }
}

TEST_F(ScreenManagerIPhoneTest, AReportWithoutOrientationKeepsTheScreenSizeAndThePendingOrientation)
{
    QuarnUpdateSurfaceSize(1136, 640, 3);
    screen->RequestOrientation(4);
    // Orientation 0 is stored as reported, but the new size is ignored and the request for 4 stays
    // pending.
    EXPECT_EQ(QuarnUpdateSurfaceSize(640, 1136, 0), 0);
    EXPECT_EQ(screen->GetWidth(), 1136);
    EXPECT_EQ(screen->GetHeight(), 640);
    EXPECT_EQ(screen->GetScreenOrientation(), 0);
    EXPECT_EQ(QuarnRequestedOrientation(), 4);
}

TEST_F(ScreenManagerIPhoneTest, RenderingRequestFollowsTheOrientation)
{
    QuarnUpdateSurfaceSize(640, 1136, 1);
    // Asked for as wide while the screen is upright, so the sides are exchanged: 1024 by 768
    // becomes 768 by 1024.
    screen->RequestResolution(1024, 768, -1, -1);
    int width = 0, height = 0;
    // The shell sees the requested size at once, whereas the screen's own width and height change
    // with the next surface report.
    QuarnGetRenderingResolution(&width, &height);
    EXPECT_EQ(width, 768);
    EXPECT_EQ(height, 1024);
    EXPECT_EQ(screen->GetWidth(), 640); // until the next report
    // The same report as before now yields the rendering size, not the 640 by 1136 of the surface.
    QuarnUpdateSurfaceSize(640, 1136, 1);
    EXPECT_EQ(screen->GetWidth(), 768);
    EXPECT_EQ(screen->GetHeight(), 1024);

    // The request outlives the turn: on a wide surface the same 1024 by 768 applies without being
    // exchanged.
    QuarnUpdateSurfaceSize(1136, 640, 3);
    EXPECT_EQ(screen->GetWidth(), 1024);
    EXPECT_EQ(screen->GetHeight(), 768);
    EXPECT_TRUE(screen->ApplyPendingResolution()); // accepted, changes nothing
    EXPECT_EQ(screen->GetWidth(), 1024);
}

TEST_F(ScreenManagerIPhoneTest, AutomaticRotationFollowsReportsAnExplicitRequestHoldsUntilTheNextReport)
{
    // 5 asks for automatic rotation. It is a mode, not a position, so the requested orientation
    // reads as whatever was last reported.
    screen->RequestOrientation(5);
    EXPECT_TRUE(QuarnShouldAutorotate());
    QuarnUpdateSurfaceSize(1136, 640, 4);
    EXPECT_EQ(QuarnRequestedOrientation(), 4);
    QuarnUpdateSurfaceSize(640, 1136, 2);
    EXPECT_EQ(QuarnRequestedOrientation(), 2);
    EXPECT_TRUE(QuarnShouldAutorotate());

    screen->RequestOrientation(3);
    EXPECT_FALSE(QuarnShouldAutorotate());
    EXPECT_EQ(QuarnRequestedOrientation(), 3);
    // The report overrides the explicit 3, and the shell is then asked for 1.
    QuarnUpdateSurfaceSize(640, 1136, 1);
    EXPECT_EQ(QuarnRequestedOrientation(), 1);
}

TEST_F(ScreenManagerIPhoneTest, EnabledOrientationsSleepTimeoutAndTheCurrentResolution)
{
    EXPECT_FALSE(QuarnIsOrientationEnabled(3));
    // The two wide orientations are exchanged between engine and shell: enabling the engine's 4
    // enables the shell's 3 and not its 4. Values outside 1 to 4 answer false.
    screen->EnableOrientation(4, true);
    EXPECT_TRUE(QuarnIsOrientationEnabled(3));
    EXPECT_FALSE(QuarnIsOrientationEnabled(4));
    EXPECT_FALSE(QuarnIsOrientationEnabled(0));
    EXPECT_FALSE(QuarnIsOrientationEnabled(9));

    EXPECT_EQ(screen->GetSleepTimeout(), 15);
    screen->SetSleepTimeout(-1);
    EXPECT_EQ(screen->GetSleepTimeout(), -1);
    // The duration is not kept. The timeout reads back as -1 for never or 15 for anything else
    // tried here, so 30 becomes 15.
    screen->SetSleepTimeout(30);
    EXPECT_EQ(screen->GetSleepTimeout(), 15);

    QuarnSetScreenSize(320, 480);
    const ScreenResolution current = screen->GetCurrentResolution();
    EXPECT_EQ(current.width, 320);
    EXPECT_EQ(current.height, 480);
    EXPECT_EQ(current.refreshRate, 60);
    screen->SetScreenOrientation(2); // refused: the shell owns it
    // No surface was reported in this test, so the orientation is still the initial 0.
    EXPECT_EQ(screen->GetScreenOrientation(), 0);
}
} // namespace
