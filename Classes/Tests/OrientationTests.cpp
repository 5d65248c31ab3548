// Orientation: the arithmetic of rotations between interface orientations, and the application
// controller's interface following the device under autorotation, the engine's fixed requests, and the
// rendering view's size and content orientation after each rotation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/AppController/QuarnAppController.h"
#include "Classes/AppController/ViewControllers.h"
#include "Classes/Drivers/PlayerDrivers.h"
#include "Classes/Tests/ShellTestSupport.h"
#include "Classes/Views/Orientation.h"
#include "Classes/Views/QuarnView.h"
#include "Classes/Views/RenderingView.h"
#include "Classes/Views/ViewNotifications.h"
#include "Platform/Shell/Application.h"
#include "Platform/Shell/BundlePropertyLists.h"
#include "Platform/Shell/DeviceIdentity.h"
#include "Platform/Shell/ShellSwitches.h"
#include "Platform/Shell/Screen.h"
#include "Platform/Shell/ShellView.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/ShellGlue/Screen/ScreenManagerIPhone.h"

namespace
{
// The first loop runs all 16 pairs, including from equal to to, where the transform must change
// nothing. It would still pass if both functions turned the wrong way together, so the table below
// pins the direction of each turn.
TEST(Orientation, RotationsBetweenOrientationsLeadWhereTheTableSays)
{
    // Row: from; column: to. Going from one orientation to another always arrives there.
    for (int from = 1; from <= 4; ++from)
        for (int to = 1; to <= 4; ++to)
            EXPECT_EQ(OrientationAfterTransform(from, TransformBetweenOrientations(from, to)), to) << from << "->" << to;
    // A row reads: orientation, turned by the rotation that belongs to transformOf, gives
    // expected. The +90 rows form the cycle 1, 3, 2, 4, 1, the -90 rows run it backwards, and the
    // half turn swaps 1 with 2 and 3 with 4. The last row applies the rotation of orientation 1,
    // which leaves 3 as it is.
    struct Case
    {
        int orientation;
        int transformOf;
        int expected;
    };
    // The rotation of orientation 3 (+90), 4 (-90) and 2 (180) applied to each orientation.
    const Case cases[] = {{1, 3, 3}, {2, 3, 4}, {3, 3, 2}, {4, 3, 1}, {1, 4, 4}, {2, 4, 3}, {3, 4, 1},
                          {4, 4, 2}, {1, 2, 2}, {2, 2, 1}, {3, 2, 4}, {4, 2, 3}, {3, 1, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(OrientationAfterTransform(c.orientation, TransformForOrientation(c.transformOf)), c.expected)
            << c.orientation << " by " << c.transformOf;
    // Outside 1..4 with a rotation: unchanged.
    EXPECT_EQ(OrientationAfterTransform(0, TransformForOrientation(3)), 0);
    // With a and b equal the matrix reads as a turn of 45 degrees, which leads to none of the four
    // orientations. The assertion has to stop it; the death test runs the call in a child process,
    // so the test program itself goes on.
    AffineTransform skew;
    skew.a = 0.7;
    skew.b = 0.7;
    EXPECT_DEATH(OrientationAfterTransform(1, skew), "rotDeg == 0");
}

// Each row gives the view a starting transform and size, calls OrientView once, and checks the new
// bounds and where the new transform leads. What decides the bounds is the turn from the old
// transform to the new one, not the new one alone.
TEST(Orientation, OrientViewTurnsByTheChangeOfTransformAndSizesTheBoundsFromIt)
{
    struct Case
    {
        bool osAtLeast80;
        int interface;
        // Here 0 is no orientation: it means the view starts with the very transform the call will
        // ask for.
        int startTransformOf; // the view's transform before
        float width, height;
        int orientation;
        // This differs from orientation when the transform ignores the interface. In the row
        // {false, 3, 1, ...} the transform is the plain +90 of orientation 3, and applied to
        // interface 3 it leads to 2.
        int rotated; // where the new transform takes the interface's orientation
        float expectedWidth, expectedHeight;
    };
    // In the first row the view goes from no rotation to the turn from 3 to 1, which is -90. That
    // is a quarter turn, so 568 by 320 becomes 320 by 568. No change and a half turn both keep
    // width and height in place.
    const Case cases[] = {
        // From 8.0 on the transform is relative to the interface: a landscape interface turned to portrait.
        {true, 3, 1, 568, 320, 1, 1, 320, 568},
        // The view already carries that transform: the bounds keep their size.
        {true, 3, 0, 320, 568, 1, 1, 320, 568},
        {true, 1, 1, 320, 568, 1, 1, 320, 568},
        // Before 8.0 the transform is the orientation's own, whatever the interface.
        {false, 3, 1, 320, 568, 3, 2, 568, 320},
        {false, 1, 1, 320, 568, 2, 2, 320, 568},
        {false, 1, 3, 568, 320, 4, 4, 568, 320}, // +90 to -90 is a half turn
    };
    static ShellClass s_Class("OrientedController", nullptr);
    ShellViewController controller(&s_Class);
    for (const Case& c : cases)
    {
        // The status bar orientation is state of the whole application and stands for the
        // interface's orientation here, so each row sets it before its call.
        Application::SetStatusBarOrientation(c.interface);
        ShellView view(ShellView::Class(), c.width, c.height);
        // This repeats the rule under test: relative to the interface from 8.0 on, absolute
        // before.
        const AffineTransform wanted = c.osAtLeast80 ? TransformBetweenOrientations(c.interface, c.orientation)
                                                     : TransformForOrientation(c.orientation);
        view.SetTransform(c.startTransformOf == 0 ? wanted : TransformForOrientation(c.startTransformOf));
        OrientView(&controller, &view, c.orientation, c.osAtLeast80);
        EXPECT_NEAR(view.GetBoundsWidth(), c.expectedWidth, 1e-3) << c.orientation << " from " << c.interface;
        EXPECT_NEAR(view.GetBoundsHeight(), c.expectedHeight, 1e-3) << c.orientation << " from " << c.interface;
        // The resize must not shift the origin of the bounds.
        EXPECT_EQ(view.GetBounds().x, 0.0f);
        EXPECT_EQ(OrientationAfterTransform(c.interface, view.GetTransform()), c.rotated) << c.orientation;
    }
    OrientView(&controller, nullptr, 3, true); // nothing to turn
    // Puts the shared status bar orientation back, so that later tests do not start from the last
    // row's value.
    Application::SetStatusBarOrientation(0);
}

/// The shell's screen and views without the engine: the screen manager alone answers the controllers.
class ControllerOrientation : public GLContextTest
{
protected:
    // The factory has to be in place before the screen manager is created. The screen is 1136 by
    // 640 pixels at scale 2, which gives the 568 by 320 points the tests expect of the views. API
    // 0 installs no layer class, so the views carry neither a GL nor a Metal layer.
    void SetUp() override
    {
        GLContextTest::SetUp();
        InstallScreenManagerIPhone();
        CreateScreenManager();
        ResetScreens(1136, 640, 2.0f);
        QuarnRenderingView::InitializeForAPI(0);
    }
    // The manager goes first and its factory after it, the reverse of SetUp.
    void TearDown() override
    {
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
    }
};

// The controller starts in landscape, is asked for a rotation that is not enabled and then for one
// that is. After each step the interface, the status bar and the view have to agree.
TEST_F(ControllerOrientation, RotatingTheDeviceUnderAutorotationTurnsTheViewAndItsSurface)
{
    ScreenManager& screen = GetScreenManager();
    screen.EnableOrientation(1, true); // portrait
    screen.EnableOrientation(4, true); // landscape left
    // This request is what puts the root controller under autorotation, as the check of
    // IsAutorotating shows.
    screen.RequestOrientation(5);
    QuarnAppController controller;
    controller.CreateViews();
    controller.CreateUI();
    ASSERT_NE(controller.GetRootController(), nullptr);
    EXPECT_TRUE(controller.GetRootController()->IsAutorotating());
    // The mask has one bit for each interface orientation, at the position of its number: 2 is 1
    // << 1 for portrait and 8 is 1 << 3 for the landscape the interface starts in.
    EXPECT_EQ(controller.GetRootController()->SupportedInterfaceOrientations(), 2 | 8);
    QuarnView* view = controller.GetQuarnView();
    EXPECT_EQ(controller.GetInterfaceOrientation(), 3);
    EXPECT_EQ(Application::GetStatusBarOrientation(), 3);
    EXPECT_EQ(view->GetContentOrientation(), 3);
    EXPECT_EQ(view->GetBoundsWidth(), 568.0f);

    // Landscape right (4) is not enabled: nothing changes.
    controller.RotateDevice(4);
    EXPECT_EQ(controller.GetInterfaceOrientation(), 3);
    EXPECT_EQ(Application::GetStatusBarOrientation(), 3);
    EXPECT_EQ(view->GetBoundsWidth(), 568.0f);
    // A refused rotation must not cost a new surface either.
    EXPECT_FALSE(view->IsSurfaceRecreationPending());

    controller.RotateDevice(1);
    EXPECT_EQ(controller.GetInterfaceOrientation(), 1);
    EXPECT_EQ(Application::GetStatusBarOrientation(), 1);
    EXPECT_EQ(view->GetContentOrientation(), 1);
    EXPECT_EQ(view->GetBoundsWidth(), 320.0f);
    EXPECT_EQ(view->GetBoundsHeight(), 568.0f);
    // The recreation (at once with graphics) asks for the turned size.
    int width = 0, height = 0;
    // The resolution is in pixels: the turned view's 320 by 568 points times the scale of 2 give
    // 640 by 1136.
    QuarnGetRenderingResolution(&width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 1136);
    EXPECT_EQ(screen.GetScreenOrientation(), 1);
}

// A fixed orientation is served by a controller locked to it. Changing the request therefore swaps
// the root controller and hands the same view over, instead of turning the controller that is
// there.
TEST_F(ControllerOrientation, AFixedRequestMovesTheViewToTheLockedControllerBeforeTheFrame)
{
    ScreenManager& screen = GetScreenManager();
    screen.RequestOrientation(3);
    QuarnAppController controller;
    controller.CreateViews();
    controller.CreateUI();
    // Kept to compare with the root after the switch. The checks below still read its view, so it
    // has to outlive its replacement.
    QuarnViewController* landscape = controller.GetRootController();
    ASSERT_NE(landscape, nullptr);
    EXPECT_EQ(landscape->GetLockedOrientation(), 3);
    EXPECT_EQ(landscape->SupportedInterfaceOrientations(), 8);
    EXPECT_TRUE(landscape->WantsFullScreenLayout());
    EXPECT_FALSE(controller.GetWindow()->hidden);

    screen.RequestOrientation(7); // counts as portrait
    // The new request is taken up in this call, without a frame being run.
    controller.CheckOrientationRequest();
    ASSERT_NE(controller.GetRootController(), landscape);
    EXPECT_EQ(controller.GetRootController()->GetLockedOrientation(), 1);
    // The view belongs to one controller at a time: the old one must have let go of it when the
    // new one holds it.
    EXPECT_EQ(landscape->view, nullptr);
    EXPECT_EQ(controller.GetRootController()->view, controller.GetQuarnView());
    EXPECT_EQ(controller.GetQuarnView()->GetBoundsHeight(), 568.0f);
    EXPECT_EQ(Application::GetStatusBarOrientation(), 1);
    EXPECT_EQ(controller.GetWindow()->rootViewController, controller.GetRootController());
    // The top-most controller is the last one presented over the root.
    EXPECT_EQ(controller.TopMostController(), controller.GetRootController());
    static ShellClass s_Presented("PresentedController", nullptr);
    // Both controllers live on the stack, so they are dismissed from the root again before the
    // test ends.
    ShellViewController first(&s_Presented), second(&s_Presented);
    controller.GetRootController()->PresentViewController(&first);
    first.PresentViewController(&second);
    EXPECT_EQ(controller.TopMostController(), &second);
    controller.GetRootController()->DismissViewController();
    // Devices turning do not move a locked interface.
    controller.RotateDevice(3);
    EXPECT_EQ(controller.GetInterfaceOrientation(), 1);
}
} // namespace

namespace
{
// The listeners in the order they were noticed. It is a global because the method installed on the
// class is a plain function that can capture nothing.
std::vector<const ShellObject*> gLaidOut;

/// The first subview to hear the notice leaves its superview while it does.
void LayoutNoticeLeavingFirst(ShellObject* self)
{
    // An empty list marks the first notice, so the list has to be cleared before a test relies on
    // this. The removal changes the superview's children while its layout pass is still going
    // through them.
    if (gLaidOut.empty())
        static_cast<ShellView*>(self)->RemoveFromSuperview();
    gLaidOut.push_back(self);
}

// The pass has to survive a child leaving in the middle of it without skipping the one after, and
// has to pass over a child whose class lacks the method.
TEST_F(ControllerOrientation, TheViewsLayoutPassNoticesEverySubviewThatAnswersIt)
{
    static ShellClass s_Listening("LayoutListener", ShellView::Class());
    s_Listening.ReplaceMethod(kOnQuarnUpdateViewLayout, reinterpret_cast<ShellImplementation>(&LayoutNoticeLeavingFirst), "v8@0:4");
    QuarnView view;
    ShellView leaving(&s_Listening), silent, staying(&s_Listening);
    view.AddSubview(&leaving);
    view.AddSubview(&silent);
    view.AddSubview(&staying);
    gLaidOut.clear();
    view.LayoutSubviews();
    EXPECT_EQ(gLaidOut, (std::vector<const ShellObject*>{&leaving, &staying}));
    view.LayoutSubviews();
    // The second pass adds only staying, as leaving is no longer a subview.
    EXPECT_EQ(gLaidOut, (std::vector<const ShellObject*>{&leaving, &staying, &staying}));
    EXPECT_FALSE(view.IsSurfaceRecreationPending()) << "the size did not change";
}

// Each row installs its layer class over the previous one, then checks the method, its answer and
// the layers of a view made afterwards. The row with API 0 comes last, so no layer class stays
// behind.
TEST(RenderingView, TheLayerClassIsWhatInitializeForAPIInstalled)
{
    const struct
    {
        int api;
        const char* layerClass;
        bool gl, metal;
    } cases[] = {{3, "GLLayer", true, false}, {2, "GLLayer", true, false}, {0, nullptr, false, false}};
    for (const auto& c : cases)
    {
        QuarnRenderingView::InitializeForAPI(c.api);
        // The lookup goes to the metaclass because layerClass is asked of the class, not of a
        // view.
        const ShellMethod* method = QuarnRenderingView::MetaClass()->FindInstanceMethod("layerClass");
        ASSERT_NE(method, nullptr);
        EXPECT_EQ(method->types, "#8@0:4");
        if (c.layerClass == nullptr)
            EXPECT_EQ(QuarnRenderingView::LayerClass(), nullptr);
        else
            EXPECT_STREQ(QuarnRenderingView::LayerClass(), c.layerClass);
        QuarnRenderingView view(10.0f, 10.0f);
        EXPECT_EQ(view.GetGLLayer() != nullptr, c.gl) << c.api;
        EXPECT_EQ(view.GetMetalLayer() != nullptr, c.metal) << c.api;
    }
}
} // namespace

namespace
{
// One word for each notice, in order of arrival, so that a comparison checks both which notices
// came and their sequence.
std::vector<std::string> gNotices;

void NoticeWill(ShellObject*, const void*)
{
    gNotices.push_back("will");
}
void NoticeDid(ShellObject*, const void*)
{
    gNotices.push_back("did");
}
void NoticeLayout(ShellObject*, const void*)
{
    gNotices.push_back("layout");
}

// Built on first use and kept for the whole run, so the methods are added once however many
// listeners are made.
ShellClass* NoticeListenerClass()
{
    static ShellClass* s_Class = [] {
        auto* c = new ShellClass("NoticeListener", nullptr);
        c->AddMethod("interfaceWillChangeOrientation:", reinterpret_cast<ShellImplementation>(&NoticeWill), "v12@0:4@8");
        c->AddMethod("interfaceDidChangeOrientation:", reinterpret_cast<ShellImplementation>(&NoticeDid), "v12@0:4@8");
        c->AddMethod("viewDidLayoutSubviews:", reinterpret_cast<ShellImplementation>(&NoticeLayout), "v12@0:4@8");
        return c;
    }();
    return s_Class;
}

// The same two transitions run under an older and a newer system version. The turned view must
// come out the same; only the installed selector and the notices differ.
TEST_F(ControllerOrientation, RotationHandlersFollowTheSystemVersionAndOnlyTheOlderOnesPostRotationNotices)
{
    const struct
    {
        const char* version;
        const char* className;
        const char* installed;
        const char* absent;
        std::vector<std::string> notices;
    } cases[] = {
        {"7.1", "OldSystemAutorotating", kWillRotateSelector, kSizeTransitionSelector, {"will", "layout", "did"}},
        {"9.1", "NewSystemAutorotating", kSizeTransitionSelector, kWillRotateSelector, {"layout"}},
    };
    ScreenManager& screen = GetScreenManager();
    screen.EnableOrientation(1, true);
    screen.EnableOrientation(3, true);
    screen.RequestOrientation(5);
    for (const auto& c : cases)
    {
        // The switches are derived from the version, so they are written after it, and both come
        // before the controller whose class receives the handlers.
        QuarnSetSystemVersion(c.version);
        QuarnWriteOSVersionSwitches();
        QuarnAppController app;
        app.CreateViews();
        app.CreateUI();
        ASSERT_EQ(app.GetInterfaceOrientation(), 3);
        // Each version gets a class of its own, since the handlers are added to the class itself
        // and those of 7.1 would otherwise still be there under 9.1.
        ShellClass* shellClass = new ShellClass(c.className, QuarnViewController::BaseClass());
        QuarnViewController turning(shellClass, 0);
        turning.view = app.GetQuarnView();
        // The class alone gained the handlers; its bases keep the system's.
        const ShellMethod* own = shellClass->FindInstanceMethod(c.installed);
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, QuarnViewController::SystemClass()->FindInstanceMethod(c.installed)) << c.version;
        // The selector of the other system generation must resolve to whatever the system class
        // answers, which shows that nothing was added for it.
        EXPECT_EQ(shellClass->FindInstanceMethod(c.absent), QuarnViewController::SystemClass()->FindInstanceMethod(c.absent));
        EXPECT_EQ(QuarnViewController::BaseClass()->FindInstanceMethod(c.installed),
                  QuarnViewController::SystemClass()->FindInstanceMethod(c.installed));

        ShellObject listener(NoticeListenerClass());
        QuarnAddViewNotificationListener(&listener);
        gNotices.clear();
        // Landscape left is not enabled: nothing at all happens.
        turning.TransitionToSize(568.0f, 320.0f, TransformBetweenOrientations(3, 4));
        EXPECT_TRUE(gNotices.empty()) << c.version;
        EXPECT_EQ(app.GetInterfaceOrientation(), 3);
        EXPECT_EQ(app.GetQuarnView()->GetBoundsWidth(), 568.0f);

        turning.TransitionToSize(320.0f, 568.0f, TransformBetweenOrientations(3, 1));
        // The listener is a local of this pass and has to be unregistered before it goes away.
        QuarnRemoveViewNotificationListener(&listener);
        EXPECT_EQ(gNotices, c.notices) << c.version;
        EXPECT_EQ(app.GetInterfaceOrientation(), 1);
        EXPECT_EQ(app.GetQuarnView()->GetContentOrientation(), 1);
        EXPECT_EQ(app.GetQuarnView()->GetBoundsHeight(), 568.0f);
    }
    // Version and switches are global, so both are reset for the tests that follow.
    QuarnSetSystemVersion(nullptr);
    QuarnWriteOSVersionSwitches();
}

TEST(ViewControllers, StatusBarAnswersComeFromTheInformationDictionary)
{
    const char* list = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>UIStatusBarHidden</key><false/>"
                       "<key>Name</key><string>x</string></dict></plist>";
    // Starts as true so that the false in the list can only come from a successful read.
    bool hidden = true;
    ASSERT_TRUE(ReadPropertyListBool(list, "UIStatusBarHidden", hidden));
    EXPECT_FALSE(StatusBarHiddenFromInfo(&hidden));
    EXPECT_FALSE(ReadPropertyListBool(list, "Name", hidden)); // a string is no boolean
    EXPECT_FALSE(ReadPropertyListBool(list, "Missing", hidden));
    // Null stands for a missing key, and the answer is then hidden.
    EXPECT_TRUE(StatusBarHiddenFromInfo(nullptr));
    const struct
    {
        const char* style;
        int expected;
    } styles[] = {{"UIStatusBarStyleBlackOpaque", 1}, {"UIStatusBarStyleBlackTranslucent", 1}, {"UIStatusBarStyleDefault", 0}, {nullptr, 0}};
    for (const auto& s : styles)
        EXPECT_EQ(StatusBarStyleFromInfo(s.style), s.expected) << (s.style != nullptr ? s.style : "absent");
}
} // namespace
