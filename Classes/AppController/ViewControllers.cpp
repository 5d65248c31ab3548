/*
 * Builds the view controllers' classes and carries an interface rotation through them.
 * TransitionToSize starts a turn: it calls the class's own size transition if there is one,
 * otherwise the will-rotate and did-rotate pair around a resize. The engine's handlers tell the
 * application controller and the keyboard about the turn, then hand over to the system class's
 * implementation, as a super call would. Class objects and status-bar answers are created once and
 * kept in static locals.
 */
#include "Classes/AppController/ViewControllers.h"

#include <cmath>
#include <string>

#include "Classes/AppController/QuarnAppController.h"
#include "Classes/Views/QuarnView.h"
#include "Classes/Views/ViewNotifications.h"
#include "Platform/Shell/BundlePropertyLists.h"
#include "Platform/Shell/Keyboard.h"
#include "Platform/Shell/ShellSwitches.h"
#include "Runtime/ShellGlue/Screen/ScreenManagerIPhone.h"

namespace
{
// The system's own answers to the rotation messages. The size transition sizes the view; the older pair
// does nothing of its own.
void SystemWillRotate(QuarnViewController*, int, double)
{
}

void SystemDidRotate(QuarnViewController*, int)
{
}

// The coordinator is ignored, which is why TransitionToSize can pass null for it.
void SystemSizeTransition(QuarnViewController* self, float width, float height, TransitionCoordinator*)
{
    if (self->view != nullptr)
        self->view->SetBounds(width, height);
}

void PostToRoot(const char* name)
{
    // Without an application controller the notification is still posted, with a null object.
    const QuarnAppController* app = GetAppController();
    QuarnPostViewNotification(name, app != nullptr ? app->GetRootController() : nullptr);
}

template <class Signature> Signature SystemMethod(const char* selector)
{
    // Searches the system class rather than the controller's own, where the engine's handler would
    // find itself and recurse. The result is dereferenced unchecked, so the selector must be one
    // that SystemClass registers.
    const ShellMethod* method = QuarnViewController::SystemClass()->FindInstanceMethod(selector);
    return reinterpret_cast<Signature>(method->implementation);
}
} // namespace

ShellClass* QuarnViewController::SystemClass()
{
    static ShellClass* s_Class = [] {
        ShellClass* c = new ShellClass("UIViewController", nullptr);
        c->AddMethod(kWillRotateSelector, reinterpret_cast<ShellImplementation>(&SystemWillRotate), "v24@0:8q16d20");
        c->AddMethod(kDidRotateSelector, reinterpret_cast<ShellImplementation>(&SystemDidRotate), "v20@0:8q16");
        c->AddMethod(kSizeTransitionSelector, reinterpret_cast<ShellImplementation>(&SystemSizeTransition), "v32@0:8{CGSize=dd}16@24");
        return c;
    }();
    return s_Class;
}

ShellClass* QuarnViewController::BaseClass()
{
    static ShellClass* s_Class = new ShellClass("QuarnViewControllerBase", SystemClass());
    return s_Class;
}

ShellClass* QuarnViewController::ClassFor(int lockedOrientation)
{
    // The index is the orientation number, so 3 gives the landscape-right class and 0 the
    // autorotating one. All five are created together on the first call.
    static ShellClass* s_Classes[5] = {
        new ShellClass("QuarnDefaultViewController", BaseClass()),
        new ShellClass("QuarnPortraitOnlyViewController", BaseClass()),
        new ShellClass("QuarnPortraitUpsideDownOnlyViewController", BaseClass()),
        new ShellClass("QuarnLandscapeRightOnlyViewController", BaseClass()),
        new ShellClass("QuarnLandscapeLeftOnlyViewController", BaseClass()),
    };
    // A number outside 0 to 4, such as 5, gets the shared base class.
    return lockedOrientation >= 0 && lockedOrientation <= 4 ? s_Classes[lockedOrientation] : BaseClass();
}

QuarnViewController::QuarnViewController(int lockedOrientation) : QuarnViewController(ClassFor(lockedOrientation), lockedOrientation)
{
}

QuarnViewController::QuarnViewController(ShellClass* shellClass, int lockedOrientation)
    : ShellViewController(shellClass), m_Locked(lockedOrientation)
{
    // This changes the class, not the single object, so controllers sharing a class share its
    // handlers.
    AddRotationHandlers(shellClass, &QuarnViewControllerWillRotate, &QuarnViewControllerDidRotate, &QuarnViewControllerSizeTransition);
}

int QuarnViewController::SupportedInterfaceOrientations() const
{
    if (m_Locked != 0)
        return 1 << m_Locked;
    // With orientations 1 and 3 enabled the mask is 2 | 8 = 10. Bit 0 stays clear, so Supports(0)
    // is false.
    int mask = 0;
    for (int orientation = 1; orientation <= 4; ++orientation)
        if (QuarnIsOrientationEnabled(orientation))
            mask |= 1 << orientation;
    return mask;
}

int QuarnViewController::InterfaceOrientation() const
{
    const QuarnAppController* app = GetAppController();
    return app != nullptr ? app->GetInterfaceOrientation() : 0;
}

bool StatusBarHiddenFromInfo(const bool* hidden)
{
    return hidden == nullptr || *hidden;
}

int StatusBarStyleFromInfo(const char* style)
{
    if (style == nullptr)
        return 0;
    const std::string text = style;
    return text == "UIStatusBarStyleBlackOpaque" || text == "UIStatusBarStyleBlackTranslucent" ? 1 : 0;
}

bool QuarnViewController::PrefersStatusBarHidden() const
{
    static const bool s_Hidden = [] {
        bool value = false;
        // The lookup's return value tells an absent key from a stored false: absent passes null
        // and hides the bar, while a stored false shows it.
        return StatusBarHiddenFromInfo(QuarnGetInfoBool("UIStatusBarHidden", value) ? &value : nullptr);
    }();
    return s_Hidden;
}

int QuarnViewController::PreferredStatusBarStyle() const
{
    static const int s_Style = [] {
        std::string value;
        return StatusBarStyleFromInfo(QuarnGetInfoString("UIStatusBarStyle", value) ? value.c_str() : nullptr);
    }();
    return s_Style;
}

void QuarnViewController::ViewDidLayoutSubviews()
{
    // Layout comes first so that observers of the notification find the subviews already placed.
    // The notification goes out even when there is no view.
    if (view != nullptr)
        view->LayoutSubviews();
    PostToRoot(kQuarnViewDidLayoutSubviews);
}

void QuarnViewController::TransitionToSize(float width, float height, const AffineTransform& transform)
{
    // An implementation other than the system's means the controller's class has its own size
    // transition.
    if (auto sizeTransition = Method<SizeTransitionHandler>(kSizeTransitionSelector);
        sizeTransition != SystemMethod<SizeTransitionHandler>(kSizeTransitionSelector))
    {
        TransitionCoordinator coordinator;
        coordinator.targetTransform = transform;
        sizeTransition(this, width, height, &coordinator);
        // Runs after the handler has returned, standing for the end of the transition. It is empty
        // when the handler declined the turn.
        if (coordinator.completion)
            coordinator.completion();
        return;
    }
    // A controller without its own size transition hears the older pair around the resize, for an
    // orientation it supports.
    const int current = InterfaceOrientation();
    const int target = OrientationAfterTransform(current, transform);
    // An unsupported target drops the whole turn: no messages and no resize.
    if (!Supports(target))
        return;
    // The order matters: will-rotate hears the new orientation before the bounds change,
    // did-rotate the old one afterwards. The old one was read before either handler ran.
    Method<WillRotateHandler>(kWillRotateSelector)(this, target, 0.0);
    SystemSizeTransition(this, width, height, nullptr);
    Method<DidRotateHandler>(kDidRotateSelector)(this, current);
}

void AddRotationHandlers(ShellClass* shellClass, WillRotateHandler willRotate, DidRotateHandler didRotate, SizeTransitionHandler sizeTransition)
{
    AddRotationHandlers(shellClass, willRotate, didRotate, sizeTransition, QuarnGetOSVersionSwitches().atLeast80);
}

void AddRotationHandlers(ShellClass* shellClass, WillRotateHandler willRotate, DidRotateHandler didRotate, SizeTransitionHandler sizeTransition,
                         bool osAtLeast80)
{
    // One call installs one style: the size transition alone, or the older pair. Passing a null
    // size transition selects the pair even from 8.0 on.
    if (sizeTransition != nullptr && osAtLeast80)
    {
        ObjCSetKnownInstanceMethod(shellClass, kSizeTransitionSelector, reinterpret_cast<ShellImplementation>(sizeTransition));
        return;
    }
    ObjCSetKnownInstanceMethod(shellClass, kWillRotateSelector, reinterpret_cast<ShellImplementation>(willRotate));
    ObjCSetKnownInstanceMethod(shellClass, kDidRotateSelector, reinterpret_cast<ShellImplementation>(didRotate));
}

void QuarnViewControllerWillRotate(QuarnViewController* self, int orientation, double duration)
{
    if (QuarnAppController* app = GetAppController())
        app->InterfaceWillChangeOrientationTo(orientation);
    KeyboardDelegate::StartReorientation();
    PostToRoot(kQuarnInterfaceWillChangeOrientation);
    // The system's implementation is called last, after the application controller, the keyboard
    // and the observers have heard of the turn.
    SystemMethod<WillRotateHandler>(kWillRotateSelector)(self, orientation, duration);
}

void QuarnViewControllerDidRotate(QuarnViewController* self, int fromOrientation)
{
    // TransitionToSize has already resized the view, so laying out first lets everything notified
    // below see the new layout.
    self->ViewDidLayoutSubviews();
    if (QuarnAppController* app = GetAppController())
        app->InterfaceDidChangeOrientationFrom(fromOrientation);
    KeyboardDelegate::FinishReorientation();
    PostToRoot(kQuarnInterfaceDidChangeOrientation);
    SystemMethod<DidRotateHandler>(kDidRotateSelector)(self, fromOrientation);
}

void QuarnViewControllerSizeTransition(QuarnViewController* self, float width, float height, TransitionCoordinator* coordinator)
{
    const int current = self->InterfaceOrientation();
    const int target = OrientationAfterTransform(current, coordinator != nullptr ? coordinator->targetTransform : AffineTransform{0, 0, 0, 0, 0, 0});
    // Returning here skips the system's implementation too, so the view keeps its bounds and no
    // completion is set.
    if (!self->Supports(target))
        return;
    KeyboardDelegate::StartReorientation();
    if (QuarnAppController* app = GetAppController())
        app->InterfaceWillChangeOrientationTo(target);
    // Only stored here. It runs after the system call below has set the new bounds, so the layout
    // uses the new size. The captured current is the orientation being left, and self must outlive
    // the transition.
    if (coordinator != nullptr)
        coordinator->AnimateAlongsideTransition([self, current] {
            self->ViewDidLayoutSubviews();
            if (QuarnAppController* app = GetAppController())
                app->InterfaceDidChangeOrientationFrom(current);
            KeyboardDelegate::FinishReorientation();
        });
    // This call is what resizes the view; a handler that left it out would keep the old bounds.
    SystemMethod<SizeTransitionHandler>(kSizeTransitionSelector)(self, width, height, coordinator);
}
