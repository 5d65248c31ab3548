// Views of the stand-in: the frame of a turned view and the bounds a frame gives it, the subview list across
// moves and destruction, and the chain of presented controllers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Platform/Shell/ShellView.h"

namespace
{
TEST(ShellView, TheFrameBoxesTheBoundsTurnedAboutTheCentreAndSettingItTurnsBack)
{
    const struct
    {
        double radians;
        ShellRect frame;
    } cases[] = {
        {0.0, {150, 75, 100, 50}},
        {M_PI / 2.0, {175, 50, 50, 100}},
        {-M_PI / 2.0, {175, 50, 50, 100}},
        {M_PI, {150, 75, 100, 50}},
    };
    for (const auto& c : cases)
    {
        ShellView view(ShellView::Class(), 100.0f, 50.0f);
        view.SetCenter(200.0f, 100.0f);
        view.SetTransform(RotationTransform(c.radians));
        const ShellRect frame = view.GetFrame();
        EXPECT_NEAR(frame.x, c.frame.x, 1e-3) << c.radians;
        EXPECT_NEAR(frame.y, c.frame.y, 1e-3) << c.radians;
        EXPECT_NEAR(frame.width, c.frame.width, 1e-3) << c.radians;
        EXPECT_NEAR(frame.height, c.frame.height, 1e-3) << c.radians;
        // The bounds and centre do not turn.
        EXPECT_EQ(view.GetBoundsWidth(), 100.0f);
        EXPECT_EQ(view.GetCenterX(), 200.0f);

        // A frame twice as large doubles the bounds in the view's own axes.
        view.SetFrame(ShellRect{0, 0, c.frame.width * 2.0f, c.frame.height * 2.0f});
        EXPECT_NEAR(view.GetBoundsWidth(), 200.0f, 1e-3) << c.radians;
        EXPECT_NEAR(view.GetBoundsHeight(), 100.0f, 1e-3) << c.radians;
        EXPECT_NEAR(view.GetCenterX(), c.frame.width, 1e-3) << c.radians;
    }
}

TEST(ShellView, SubviewsMoveBetweenSuperviewsAndOutliveOrLeaveThemCleanly)
{
    ShellView first, second;
    auto a = std::make_unique<ShellView>();
    ShellView b, c;
    first.AddSubview(a.get());
    first.AddSubview(&b);
    first.AddSubview(&c);
    first.AddSubview(&first); // itself: ignored
    first.BringSubviewToFront(a.get());
    EXPECT_EQ(first.GetSubviews(), (std::vector<ShellView*>{&b, &c, a.get()}));

    second.AddSubview(&b); // taken from its former superview
    EXPECT_EQ(b.GetSuperview(), &second);
    EXPECT_EQ(first.GetSubviews(), (std::vector<ShellView*>{&c, a.get()}));

    a.reset(); // a destroyed subview leaves its superview's list
    EXPECT_EQ(first.GetSubviews(), (std::vector<ShellView*>{&c}));
    {
        ShellView parent;
        parent.AddSubview(&c);
    }
    EXPECT_EQ(c.GetSuperview(), nullptr); // the superview went first
    c.RemoveFromSuperview();
}

TEST(ShellViewController, PresentationsChainWithoutCyclesAndDismissOverThemselves)
{
    static ShellClass s_Class("PresentingController", nullptr);
    ShellClass* shellClass = &s_Class;
    ShellViewController a(shellClass), b(shellClass), c(shellClass);
    a.PresentViewController(&b);
    b.PresentViewController(&c);
    EXPECT_EQ(a.GetPresentedViewController(), &b);
    EXPECT_EQ(c.GetPresentingViewController(), &b);

    c.PresentViewController(&a); // a is below c: refused
    c.PresentViewController(&c);
    EXPECT_EQ(c.GetPresentedViewController(), nullptr);
    EXPECT_EQ(a.GetPresentingViewController(), nullptr);

    a.DismissViewController(); // with the presentation over it
    EXPECT_EQ(a.GetPresentedViewController(), nullptr);
    EXPECT_EQ(b.GetPresentedViewController(), nullptr);
    EXPECT_EQ(c.GetPresentingViewController(), nullptr);

    {
        ShellViewController shortLived(shellClass);
        a.PresentViewController(&shortLived);
    }
    EXPECT_EQ(a.GetPresentedViewController(), nullptr);
    a.PresentViewController(&b);
    c.PresentViewController(&b); // b leaves a's presentation for c's
    EXPECT_EQ(a.GetPresentedViewController(), nullptr);
    EXPECT_EQ(b.GetPresentingViewController(), &c);
}

TEST(ShellView, APlainViewsSnapshotHasItsBoundsAndNoPixels)
{
    ShellView view(ShellView::Class(), 30.0f, 20.0f);
    const std::unique_ptr<ShellView> snapshot = view.SnapshotView();
    EXPECT_EQ(snapshot->GetBoundsWidth(), 30.0f);
    EXPECT_EQ(snapshot->GetBoundsHeight(), 20.0f);
    EXPECT_TRUE(snapshot->GetImage().pixels.empty());
}
} // namespace
