// The application controller without graphics: the rendering-API choice and its misuse, pausing around the
// application lifecycle, and the notifications and URLs it posts and hands to the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/AppController/QuarnAppController.h"
#include "Classes/Drivers/PlayerDrivers.h"
#include "Classes/Tests/ShellTestSupport.h"
#include "Classes/Views/QuarnView.h"
#include "Platform/Display/GraphicsContext.h"
#include "Platform/Metal/MetalObjects.h"
#include "Platform/Shell/DeviceIdentity.h"
#include "Platform/Shell/DisplayLink.h"
#include "Platform/Shell/NotificationCenter.h"
#include "Platform/Shell/ObjectRuntime.h"
#include "Platform/Shell/ShellSwitches.h"
#include "Platform/Shell/ShellView.h"
#include "Runtime/Audio/Core/Manager/AudioOutputSettings.h"
#include "Runtime/Loading/Settings/BuildSettings.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/ShellGlue/EngineEntryPoints.h"
#include "Runtime/ShellGlue/Events/DeferredShellEvents.h"
#include "Runtime/ShellGlue/Notifications/ReceivedNotifications.h"

namespace
{
/// The engine without graphics, with build and player settings of the test's own.
class AppController : public GLContextTest
{
protected:
    void SetUp() override
    {
        GLContextTest::SetUp();
        InstallPlayerDrivers();
        PlayerInitRuntime();
        InitializeEngineNoGraphics();
        // The settings go straight into the manager slots, so a test changes what the controller
        // reads by writing to m_Build or m_Player, with no project data loaded.
        m_Build = static_cast<BuildSettings*>(
            Object::Produce(BuildSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kBuildSettingsSlot, m_Build);
        m_Player = static_cast<PlayerSettings*>(
            Object::Produce(PlayerSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kPlayerSettingsSlot, m_Player);
        GetShellSwitches() = QuarnShellSwitches{};
    }
    void TearDown() override
    {
        // A test may end paused, as ResigningWhileAlreadyPausedNeitherPausesNorResumes does. The
        // pause outlives the controller, so it is cleared here for the next test.
        QuarnSetPaused(false);
        GetShellSwitches() = QuarnShellSwitches{};
        // The slots are emptied before the engine is cleaned up, so the cleanup does not find this
        // test's settings in them.
        SetManagerInSlot(kBuildSettingsSlot, nullptr);
        SetManagerInSlot(kPlayerSettingsSlot, nullptr);
        CleanupEngine();
        PlayerCleanupRuntime();
        // What the controllers installed goes with them.
        RemoveAppControllerServices();
        MetalSetSystemDefaultDeviceAllowed(false);
        // The chosen API is process-wide and the selection table ends on a row that chooses none,
        // so a definite choice is put back.
        QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIOpenGLES3);
    }
    BuildSettings* m_Build = nullptr;
    PlayerSettings* m_Player = nullptr;
};

TEST_F(AppController, TheFirstPreferredAPIThatCanBeMadeIsSelected)
{
    struct Case
    {
        std::vector<int32_t> buildAPIs;
        bool metalDevice;
        int expected;
    };
    // The list is tried in order and an entry that cannot be made is passed over: {16, 11, 8}
    // without a Metal device skips 16 and takes 11, OpenGL ES 3. With a device, {8, 16} still
    // gives ES 2, because 8 comes first. An empty list falls back to ES 2, but {16} without a
    // device gives none: the fallback is for an empty list, not for one whose entries all fail.
    const Case cases[] = {
        {{16, 11, 8}, false, kQuarnRenderingAPIOpenGLES3}, {{16, 8}, false, kQuarnRenderingAPIOpenGLES2},
        {{16, 11, 8}, true, kQuarnRenderingAPIMetal},      {{8, 16}, true, kQuarnRenderingAPIOpenGLES2},
        {{}, false, kQuarnRenderingAPIOpenGLES2},          {{16}, false, kQuarnRenderingAPINone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        // assign takes a pointer pair; the empty row passes two equal pointers, which leaves the
        // list empty.
        m_Build->graphicsAPIs.assign(c.buildAPIs.data(), c.buildAPIs.data() + c.buildAPIs.size());
        MetalSetSystemDefaultDeviceAllowed(c.metalDevice);
        // Forgets the previous row's choice. The fourth and fifth rows both expect ES 2, so
        // without this the fifth would pass even if the selection did nothing.
        QuarnSetSelectedRenderingAPI(kQuarnRenderingAPINone);
        AssertionCapture assertions;
        QuarnAppController controller;
        controller.SelectRenderingAPI();
        EXPECT_EQ(QuarnSelectedRenderingAPI(), c.expected);
        // In the row that ends with none, the expected message says the getter came before the
        // selection although SelectRenderingAPI() has just run: the report depends on the selected
        // value, not on whether the selection was called.
        EXPECT_EQ(controller.RenderingAPI(), c.expected);
        // The fourth row has a device available yet chooses ES 2, so this also checks that no
        // device is held unless Metal is the choice.
        EXPECT_EQ(QuarnGetMetalDevice() != nullptr, c.expected == kQuarnRenderingAPIMetal);
        const std::vector<std::string> expectedAssertions =
            c.expected == kQuarnRenderingAPINone
                ? std::vector<std::string>{"[QuarnAppController renderingAPI] called before [QuarnAppController "
                                           "selectRenderingApi]"}
                : std::vector<std::string>{};
        EXPECT_EQ(assertions.Messages(), expectedAssertions);
    }
}

TEST_F(AppController, ASecondSelectionIsReportedAndChangesNothing)
{
    const int32_t es3[] = {11};
    m_Build->graphicsAPIs.assign(es3, es3 + 1);
    QuarnSetSelectedRenderingAPI(kQuarnRenderingAPINone);
    AssertionCapture assertions;
    QuarnAppController controller;
    controller.SelectRenderingAPI();
    const int32_t es2[] = {8};
    // The list now names ES 2 alone, so a second selection that took effect would show as ES 2 in
    // place of the ES 3 chosen first.
    m_Build->graphicsAPIs.assign(es2, es2 + 1);
    controller.SelectRenderingAPI();
    EXPECT_EQ(QuarnSelectedRenderingAPI(), kQuarnRenderingAPIOpenGLES3);
    EXPECT_EQ(assertions.Messages(), std::vector<std::string>{"[QuarnAppController selectRenderingApi] called twice"});
}

TEST_F(AppController, ASubclassStillImplementingADeprecatedOverrideIsReportedAtInit)
{
    // Static, so repeating the test in one process does not make a second class of the same name.
    static ShellClass* subclass = new ShellClass("OldAppController", QuarnAppController::Class());
    // The methods only have to exist, because the controller reports them and does not call them;
    // hence the empty body. The unary plus turns the lambda into a plain function pointer, which
    // the cast needs.
    for (const char* selector : {"createQuarnViewImpl", "createViewHierarchyImpl", "createViewHierarchy"})
        subclass->ReplaceMethod(selector, reinterpret_cast<ShellImplementation>(+[] {}), "v@:");
    AssertionCapture assertions;
    {
        // A controller of the base class comes first, to show that the reports come from the
        // subclass's methods and not from every construction.
        QuarnAppController plain;
    }
    EXPECT_TRUE(assertions.Messages().empty());
    {
        QuarnAppController old(subclass);
    }
    EXPECT_EQ(assertions.Messages(),
              (std::vector<std::string>{
                  "createQuarnViewImpl is deprecated and will not be called. Override createQuarnView",
                  "createViewHierarchyImpl is deprecated and will not be called. Override willStartWithViewController",
                  "createViewHierarchy is deprecated and will not be implemented. Use createUI"}));
}

TEST_F(AppController, NotificationsAndURLsArePostedForObserversAndHandedToTheEngine)
{
    QuarnAppController controller;
    // Object and userInfo are kept as bare addresses and compared by identity, so the records
    // posted below must be the test's own variables, alive until the checks are done.
    struct Heard
    {
        std::string name;
        const void* object;
        const void* userInfo;
    };
    std::vector<Heard> heard;
    QuarnOpenURLInfo lastURL;
    int observer = 0;
    // All five handlers are registered under the address of `observer`, the key that
    // RemoveObserver is given later. Each handler holds its own copy of the name it was registered
    // for.
    for (const char* name : {kQuarnDidReceiveLocalNotification, kQuarnDidReceiveRemoteNotification,
                             kQuarnDidRegisterForRemoteNotificationsWithDeviceToken,
                             kQuarnDidFailToRegisterForRemoteNotificationsWithError, kQuarnOnOpenURL})
        NotificationCenter::Default().AddObserver(&observer, name,
                                                  [&heard, &lastURL, name = std::string(name)](const void* object, const void* info) {
                                                      heard.push_back(Heard{name, object, info});
                                                      // The captured name is a std::string, so this
                                                      // compares text, not pointers. The cast holds for
                                                      // this notification alone, as the other four pass
                                                      // different types. The URL's info is copied during
                                                      // the call because the test does not own that
                                                      // object.
                                                      if (name == kQuarnOnOpenURL)
                                                          lastURL = *static_cast<const QuarnOpenURLInfo*>(info);
                                                  });
    LocalNotificationRecord local;
    local.alertBody = "Level 3 is open";
    const NotificationValue remote = NotificationValue::Dictionary(
        {{"aps", NotificationValue::Dictionary({{"alert", NotificationValue::Text("Coins!")}})}});
    const std::vector<uint8_t> token = {0xAB, 0xCD};
    const NotificationErrorRecord error{"no network"};
    // The engine's lists may already hold records from earlier tests, so the checks below look for
    // one more entry and read the last one.
    const size_t localBefore = GetReceivedLocalNotifications().size();
    const size_t remoteBefore = GetReceivedRemoteNotifications().size();
    // Starts at a value other than the expected 1, so a completion that is never called does not
    // look like a finished fetch.
    int fetchResult = -1;
    controller.ApplicationDidReceiveLocalNotification(local);
    controller.ApplicationDidReceiveRemoteNotification(remote, [&](int result) { fetchResult = result; });
    controller.ApplicationDidRegisterForRemoteNotifications(token);
    controller.ApplicationDidFailToRegisterForRemoteNotifications(error);
    const std::string url = "quarn://level/3";
    const std::string annotation = "note";
    EXPECT_TRUE(controller.ApplicationOpenURL(&url, nullptr, &annotation));
    // The handlers refer to `heard` and `lastURL` on this stack. They are removed before the first
    // ASSERT below, which would leave the test at once if it failed.
    NotificationCenter::Default().RemoveObserver(&observer);

    ASSERT_EQ(heard.size(), 5u);
    const std::vector<std::pair<std::string, const void*>> expected = {
        {kQuarnDidReceiveLocalNotification, &local},
        {kQuarnDidReceiveRemoteNotification, &remote},
        {kQuarnDidRegisterForRemoteNotificationsWithDeviceToken, &token},
        {kQuarnDidFailToRegisterForRemoteNotificationsWithError, &error},
    };
    // The handlers have run by the time each call returns, so heard[i] belongs to the i-th call
    // above. The fifth, the URL, is checked separately because its info is not one of the test's
    // variables.
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(heard[i].name, expected[i].first);
        EXPECT_EQ(heard[i].userInfo, expected[i].second);
        EXPECT_EQ(heard[i].object, &controller);
    }
    EXPECT_EQ(fetchResult, 1) << "the fetch completes with no data";
    // The engine received each record too.
    ASSERT_EQ(GetReceivedLocalNotifications().size(), localBefore + 1);
    EXPECT_EQ(GetReceivedLocalNotifications().back().alertBody, "Level 3 is open");
    ASSERT_EQ(GetReceivedRemoteNotifications().size(), remoteBefore + 1);
    // The text was nested under "aps" and then "alert" in the posted dictionary; the engine's
    // record has it flattened into alertBody.
    EXPECT_EQ(GetReceivedRemoteNotifications().back().alertBody, "Coins!");
    EXPECT_EQ(GetRemoteNotificationDeviceToken(), token);
    EXPECT_EQ(GetRemoteNotificationError(), "no network");
    // Spelled out instead of using the constant, so a change to the string that observers register
    // with is noticed.
    EXPECT_EQ(heard[4].name, "kQuarnOnOpenURL");
    EXPECT_EQ(lastURL, (QuarnOpenURLInfo{{"url", url}, {"annotation", annotation}}))
        << "no sourceApplication key without a source application";
}

TEST_F(AppController, ResigningWhileAlreadyPausedNeitherPausesNorResumes)
{
    QuarnAppController controller;
    // No engine start runs in this test, so the switch is set by hand to put the controller in the
    // state of a running game.
    GetShellSwitches().engineStarted = true;
    QuarnSetPaused(true);
    controller.ApplicationWillResignActive();
    EXPECT_TRUE(QuarnIsPaused());
    // This records that the pause was there before the resign. Suspended rendering is tracked
    // apart from it: the return below clears renderingSuspended while the pause stays.
    EXPECT_TRUE(GetShellSwitches().wasPausedOnResign);
    EXPECT_TRUE(GetShellSwitches().renderingSuspended);
    EXPECT_FALSE(IsShellEventPending(kShellEventWillPause)) << "no pause notice for a game already paused";
    controller.ApplicationDidBecomeActive();
    EXPECT_TRUE(QuarnIsPaused()) << "the game paused itself, so coming back does not resume it";
    EXPECT_FALSE(IsShellEventPending(kShellEventResumed));
    EXPECT_FALSE(GetShellSwitches().renderingSuspended);
}

TEST_F(AppController, BackgroundBehaviourTwoKeepsTheEngineRunningButSuspendsRendering)
{
    // This setting is the only difference from
    // ResigningPausesAfterOneMoreFrameAndComingBackResumes, where the same calls end in a pause.
    m_Player->iosAppInBackgroundBehavior = 2;
    QuarnAppController controller;
    GetShellSwitches().engineStarted = true;
    controller.ApplicationWillResignActive();
    EXPECT_FALSE(QuarnIsPaused());
    EXPECT_FALSE(IsShellEventPending(kShellEventWillPause));
    EXPECT_TRUE(GetShellSwitches().renderingSuspended);
    controller.ApplicationDidBecomeActive();
    EXPECT_FALSE(QuarnIsPaused());
    EXPECT_FALSE(GetShellSwitches().renderingSuspended);
}

TEST_F(AppController, FrameRateChangesSetTheDisplayLinkInterval)
{
    QuarnAppController controller;
    controller.CreateDisplayLink();
    ASSERT_NE(controller.GetDisplayLink(), nullptr);
    EXPECT_EQ(controller.GetDisplayLink()->GetFrameInterval(), 2) << "the default 30 frames per second";
    // The interval is the number of refreshes per tick, 60 divided by the rate in whole numbers
    // and never below 1: 20 gives 3 and 1 gives 60, while 45 gives 1, so the link then ticks at
    // 60. Zero and negative rates also give 1.
    const struct
    {
        int fps;
        int interval;
    } cases[] = {{0, 1}, {-5, 1}, {45, 1}, {20, 3}, {60, 1}, {1, 60}};
    for (const auto& c : cases)
    {
        controller.CallbackFramerateChange(c.fps);
        EXPECT_EQ(controller.GetDisplayLink()->GetFrameInterval(), c.interval) << c.fps;
    }
}

// Each tick hands the audio module the rate the link ticks at, so that a frame's sound lasts the frame's time:
// 60 refreshes per frame interval, or the process's tick rate when one is set.
TEST_F(AppController, EachTickHandsTheAudioModuleTheRateTheDisplayLinkTicksAt)
{
    QuarnAppController controller;
    controller.CreateDisplayLink();
    ASSERT_NE(controller.GetDisplayLink(), nullptr);
    // The rate is a fraction, frames over seconds, in lowest terms. At 20 fps the interval is 3,
    // and 60/3 becomes 20/1. At 8 fps the interval is 60 / 8 cut to 7, so the rate stays 60/7, not
    // 8. A set tick rate wins over the interval: 29.97 becomes 2997/100. The last row repeats the
    // first to show that a tick rate of 0 gives the interval its say again.
    const struct
    {
        int fps;
        double tickRate;
        int frames;
        int seconds;
    } cases[] = {{30, 0.0, 30, 1}, {20, 0.0, 20, 1}, {8, 0.0, 60, 7}, {45, 0.0, 60, 1},
                 {30, 60.0, 60, 1}, {30, 29.97, 2997, 100}, {30, 0.0, 30, 1}};
    for (const auto& c : cases)
    {
        SetDisplayLinkFrameRate(c.tickRate);
        controller.CallbackFramerateChange(c.fps);
        // Called directly in place of a tick, after both the tick rate and the interval have been
        // set for this row.
        controller.HandAudioFrameRate();
        EXPECT_EQ(GetAudioOutputSettings().frames, c.frames) << c.fps << " fps, tick rate " << c.tickRate;
        EXPECT_EQ(GetAudioOutputSettings().seconds, c.seconds) << c.fps << " fps, tick rate " << c.tickRate;
    }
    // TearDown resets neither the tick rate nor the audio rate, so both are put back here.
    SetDisplayLinkFrameRate(0.0);
    SetAudioOutputFrameRate(60, 1);
}
} // namespace

namespace
{
TEST_F(AppController, ResigningPausesAfterOneMoreFrameAndComingBackResumes)
{
    QuarnAppController controller;
    GetShellSwitches().engineStarted = true;
    // Nothing else runs frames in this test, so the extra frame that delivers the pause notice has
    // to happen inside this call.
    controller.ApplicationWillResignActive();
    EXPECT_TRUE(QuarnIsPaused());
    EXPECT_FALSE(IsShellEventPending(kShellEventWillPause)) << "the extra frame delivered the pause notice";
    EXPECT_TRUE(GetShellSwitches().renderingSuspended);
    controller.ApplicationDidBecomeActive();
    EXPECT_FALSE(QuarnIsPaused());
    EXPECT_TRUE(IsShellEventPending(kShellEventResumed)) << "the next frame tells scripts";
    // Delivers the resume notice still waiting, so that it is not found pending by a later test
    // that expects none.
    QuarnProcessPendingShellEvents();
}
} // namespace

namespace
{
TEST_F(AppController, APausingResignShowsASnapshotOverTheViewFromSystem80OnUntilTheReturn)
{
    // One version on each side of 8.0: the first must show a snapshot, the second must pause
    // without one.
    const struct
    {
        const char* version;
        bool snapshot;
    } cases[] = {{"9.1", true}, {"7.1", false}};
    QuarnRenderingView::InitializeForAPI(0);
    for (const auto& c : cases)
    {
        QuarnSetSystemVersion(c.version);
        // The switches are worked out from the version by this call, so it has to follow every
        // change of version and come before the controller is used.
        QuarnWriteOSVersionSwitches();
        QuarnAppController controller;
        controller.CreateViews();
        QuarnView* view = controller.GetQuarnView();
        ASSERT_NE(view, nullptr);
        GetShellSwitches().engineStarted = true;
        controller.ApplicationWillResignActive();
        ASSERT_TRUE(QuarnIsPaused());
        ShellView* snapshot = controller.GetSnapshotView();
        EXPECT_EQ(snapshot != nullptr, c.snapshot) << c.version;
        // Compares the whole list of subviews, so the snapshot must be the view's only child, and
        // without a snapshot nothing may be added.
        EXPECT_EQ(view->GetSubviews(), c.snapshot ? std::vector<ShellView*>{snapshot} : std::vector<ShellView*>{});
        if (snapshot != nullptr)
        {
            EXPECT_EQ(snapshot->GetBoundsWidth(), view->GetBoundsWidth());
        }
        controller.ApplicationDidBecomeActive();
        EXPECT_EQ(controller.GetSnapshotView(), nullptr);
        EXPECT_TRUE(view->GetSubviews().empty());
        QuarnProcessPendingShellEvents();
        // The second row must start from the same switches as the first, not from what the pause
        // and return left set.
        GetShellSwitches() = QuarnShellSwitches{};
    }
    // The version is process-wide and TearDown leaves it alone, so the override is dropped here
    // and the switches are written again to match.
    QuarnSetSystemVersion(nullptr);
    QuarnWriteOSVersionSwitches();
}
} // namespace
