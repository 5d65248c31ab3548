// The application controller's view handling of the orientation: the root view controller for the engine's
// request, transitions between controllers and the rotations of the interface, with the rendering view
// following each one.
#include <algorithm>

#include "Classes/AppController/QuarnAppController.h"
#include "Classes/AppController/ViewControllers.h"
#include "Classes/Display/DisplayConnection.h"
#include "Classes/Support/ShellAssertions.h"
#include "Classes/Views/Orientation.h"
#include "Classes/Views/QuarnView.h"
#include "Classes/Views/ViewNotifications.h"
#include "Platform/Shell/Application.h"
#include "Platform/Shell/Keyboard.h"
#include "Platform/Shell/Screen.h"
#include "Platform/Shell/ShellView.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/ShellGlue/EngineEntryPoints.h"
#include "Runtime/ShellGlue/Screen/ScreenManagerIPhone.h"

namespace
{
/// The stand-in device starts in the orientation of the screen's shape.
int ScreenShapeOrientation()
{
    // Only a width strictly greater than the height gives 3: 1024x768 starts in 3, while 768x1024,
    // a square screen or no screen at all starts in 1.
    const Screen* screen = GetMainScreen();
    return screen != nullptr && screen->GetBoundsWidth() > screen->GetBoundsHeight() ? 3 : 1;
}
} // namespace

QuarnViewController* QuarnAppController::CreateRootViewControllerForOrientation(int orientation)
{
    // Slot 0 of m_ViewControllers belongs to the autorotating controller, so a rejected
    // orientation (0 after sanitizing) must not get as far as the lookup below.
    orientation = SanitizeOrientation(orientation);
    if (orientation == 0)
    {
        ReportShellAssertion("Bad UIInterfaceOrientation provided");
        return nullptr;
    }
    // Each locked controller is built on first request and then reused. The array keeps ownership;
    // callers get a plain pointer that holds until ReleaseShellObjects.
    if (m_ViewControllers[orientation] == nullptr)
        m_ViewControllers[orientation] = std::make_unique<QuarnViewController>(orientation);
    return m_ViewControllers[orientation].get();
}

QuarnViewController* QuarnAppController::CreateRootViewController()
{
    QuarnViewController* controller = nullptr;
    if (QuarnShouldAutorotate())
    {
        if (m_ViewControllers[0] == nullptr)
            m_ViewControllers[0] = std::make_unique<QuarnViewController>(0);
        controller = m_ViewControllers[0].get();
    }
    else
        controller = CreateRootViewControllerForOrientation(QuarnRequestedOrientation());
    // An orientation of 0 means the interface was never oriented, so only the first root
    // controller sets it. Later calls leave m_CurOrientation alone, and the change goes through
    // OrientInterface or the rotation to the device's orientation.
    if (controller != nullptr && m_CurOrientation == 0)
    {
        const int device = m_DeviceOrientation != 0 ? m_DeviceOrientation : ScreenShapeOrientation();
        // An autorotating controller starts as the device is held, a locked one in its own
        // orientation whatever the device says.
        UpdateAppOrientation(controller->IsAutorotating() ? device : controller->GetLockedOrientation());
    }
    return controller;
}

void QuarnAppController::CreateUI()
{
    // Set before the root controller is chosen, so that later rotation attempts have a device
    // orientation to compare with; 0 would make them do nothing.
    if (m_DeviceOrientation == 0)
        m_DeviceOrientation = ScreenShapeOrientation();
    m_RootController = CreateRootViewController();
    if (m_RootController != nullptr)
        WillStartWithViewController(m_RootController);
    // The stand-in system launches with its status bar in the interface's orientation.
    Application::SetStatusBarOrientation(m_CurOrientation);
    if (m_Window != nullptr)
        m_Window->MakeKeyAndVisible();
    // The callback looks the controller up when it runs instead of capturing this, so it does
    // nothing once no controller exists.
    SetOrientationRefreshCallback([] {
        if (QuarnAppController* controller = GetAppController())
            controller->AttemptRotationToDeviceOrientation();
    });
}

void QuarnAppController::WillStartWithViewController(QuarnViewController* controller)
{
    // A missing screen falls back to a scale of 1.
    if (m_QuarnView != nullptr)
    {
        const Screen* screen = GetMainScreen();
        m_QuarnView->SetContentScaleFactor(screen != nullptr ? ScreenScaleOf(*screen) : 1.0f);
    }
    controller->view = m_QuarnView.get();
    controller->SetWantsFullScreenLayout(true);
}

void QuarnAppController::TransitionToViewController(QuarnViewController* controller)
{
    if (controller == nullptr)
        return;
    // The outgoing controller gives the view up before the new one takes it, so two controllers
    // never hold the one rendering view together.
    if (m_RootController != nullptr && m_RootController != controller)
        m_RootController->view = nullptr;
    controller->view = m_QuarnView.get();
    m_RootController = controller;
    if (m_Window != nullptr)
        m_Window->rootViewController = controller;
    // Observers hear of the appearance on both sides of the layout: at the first notification the
    // controller already holds the view, at the second its subviews are laid out.
    QuarnPostViewNotification(kQuarnViewWillAppear, controller);
    if (m_QuarnView != nullptr)
        m_QuarnView->LayoutSubviews();
    QuarnPostViewNotification(kQuarnViewDidAppear, controller);
}

void QuarnAppController::ViewSizeForOrientation(int orientation, float& width, float& height) const
{
    const Screen* screen = GetMainScreen();
    // The outputs stay as the caller set them, so callers must initialise both.
    if (screen == nullptr)
        return;
    const float longSide = std::max(screen->GetBoundsWidth(), screen->GetBoundsHeight());
    const float shortSide = std::min(screen->GetBoundsWidth(), screen->GetBoundsHeight());
    // The screen's bounds are reduced to a long and a short side first, so the result does not
    // depend on how the screen itself is turned. With 1024x768, orientation 1 gives 768x1024 and
    // orientation 3 gives 1024x768.
    const bool portrait = orientation == 1 || orientation == 2;
    width = portrait ? shortSide : longSide;
    height = portrait ? longSide : shortSide;
}

void QuarnAppController::ResizeViewForOrientation(int orientation)
{
    // The screen is checked here as well because ViewSizeForOrientation would leave the zeros
    // below in place, and the view would shrink to 0x0.
    if (m_QuarnView == nullptr || GetMainScreen() == nullptr)
        return;
    float width = 0.0f, height = 0.0f;
    ViewSizeForOrientation(orientation, width, height);
    m_QuarnView->SetBounds(width, height);
}

void QuarnAppController::InterfaceWillChangeOrientationTo(int orientation)
{
    // The new orientation is stored before the view is told, so code that asks the controller
    // during the call already sees it; the old one travels as an argument.
    const int old = m_CurOrientation;
    m_CurOrientation = orientation;
    if (m_QuarnView != nullptr)
        m_QuarnView->WillRotateToOrientation(orientation, old);
}

void QuarnAppController::InterfaceDidChangeOrientationFrom(int)
{
    if (m_QuarnView != nullptr)
        m_QuarnView->DidRotate();
}

ShellViewController* QuarnAppController::TopMostController() const
{
    ShellViewController* top = m_Window != nullptr ? m_Window->rootViewController : nullptr;
    while (top != nullptr && top->GetPresentedViewController() != nullptr)
        top = top->GetPresentedViewController();
    return top;
}

void QuarnAppController::UpdateAppOrientation(int orientation)
{
    m_CurOrientation = orientation;
    if (m_QuarnView != nullptr)
    {
        // Passes 0 as the old orientation, since this sets an orientation outright and does not
        // turn from a previous one. The view still gets the full sequence of will rotate, new
        // bounds, layout and did rotate.
        m_QuarnView->WillRotateToOrientation(orientation, 0);
        ResizeViewForOrientation(orientation);
        m_QuarnView->LayoutSubviews();
        m_QuarnView->DidRotate();
    }
}

void QuarnAppController::OrientInterface(int orientation)
{
    orientation = SanitizeOrientation(orientation);
    // CheckOrientationRequest comes here before every frame while the orientation is locked, so
    // the settled case must return early. An autorotating root goes on even when the orientation
    // matches: at 3 with a lock to 3 requested, the view still has to move from the controller in
    // slot 0 to the one in slot 3.
    if (orientation == 0 || (orientation == m_CurOrientation && m_RootController != nullptr && !m_RootController->IsAutorotating()))
        return;
    // Rendering is finished before the view changes its bounds; before the engine has started
    // there is nothing to finish.
    if (GetShellSwitches().engineStarted)
        QuarnFinishRendering();
    KeyboardDelegate::StartReorientation();
    const int old = m_CurOrientation;
    InterfaceWillChangeOrientationTo(orientation);
    ResizeViewForOrientation(orientation);
    TransitionToViewController(CreateRootViewControllerForOrientation(orientation));
    InterfaceDidChangeOrientationFrom(old);
    Application::SetStatusBarOrientation(orientation);
    KeyboardDelegate::FinishReorientation();
}

void QuarnAppController::CheckOrientationRequest()
{
    // Without a screen manager there is no orientation request to read yet.
    if (m_RootController == nullptr || GetScreenManagerPtr() == nullptr)
        return;
    if (QuarnShouldAutorotate())
    {
        if (m_RootController->IsAutorotating())
            return;
        // Autorotation was switched on under a locked controller. The view moves to the controller
        // in slot 0 with the interface orientation unchanged, and the next call then turns it to
        // the device's orientation.
        TransitionToViewController(CreateRootViewController());
        AttemptRotationToDeviceOrientation();
        return;
    }
    OrientInterface(QuarnRequestedOrientation());
}

void QuarnAppController::AttemptRotationToDeviceOrientation()
{
    // Only an autorotating root follows the device, and only when the device's orientation is
    // known and differs from the interface's.
    if (m_RootController == nullptr || !m_RootController->IsAutorotating() || m_DeviceOrientation == m_CurOrientation ||
        m_DeviceOrientation == 0)
        return;
    // The system turns the interface by the rotation to the device's orientation; the controller's
    // handlers decide whether it follows.
    float width = 0.0f, height = 0.0f;
    ViewSizeForOrientation(m_DeviceOrientation, width, height);
    m_RootController->TransitionToSize(width, height, TransformBetweenOrientations(m_CurOrientation, m_DeviceOrientation));
    // The system turns its status bar with an interface that followed.
    if (m_CurOrientation == m_DeviceOrientation)
        Application::SetStatusBarOrientation(m_CurOrientation);
}

void QuarnAppController::RotateDevice(int orientation)
{
    // The orientation is recorded even under a locked controller, so the interface can catch up
    // when autorotation is switched on later. An invalid one is stored as 0, which the attempt
    // below ignores.
    m_DeviceOrientation = SanitizeOrientation(orientation);
    // The size transition of the autorotating controller: an unsupported orientation changes nothing.
    AttemptRotationToDeviceOrientation();
}
