// View controllers: the root controller of the main window is either the autorotating one, which supports
// the orientations the engine enables, or one locked to a single orientation. The application controller
// keeps one of each, made on first use, and moves the one rendering view between them. Controllers answer
// the rotation messages through their class's method table: the base class installs its handlers on the
// class at init, the size transition from 8.0 on and the older will-rotate and did-rotate before. Orientations
// are the interface-orientation numbers (1..4, mask bit 1 << orientation). Main thread.
#pragma once

#include <functional>

#include "Classes/Views/Orientation.h"
#include "Platform/Shell/ObjectRuntime.h"
#include "Platform/Shell/ShellView.h"


/// Selectors of the rotation messages.
inline constexpr const char* kWillRotateSelector = "willRotateToInterfaceOrientation:duration:";
inline constexpr const char* kDidRotateSelector = "didRotateFromInterfaceOrientation:";
inline constexpr const char* kSizeTransitionSelector = "viewWillTransitionToSize:withTransitionCoordinator:";

/// The stand-in transition coordinator: the transform the interface turns by, and the completion a handler
/// asked for, which the system runs once the transition is over.
struct TransitionCoordinator
{
    AffineTransform targetTransform;
    std::function<void()> completion;

    void AnimateAlongsideTransition(std::function<void()> whenDone) { completion = std::move(whenDone); }
};

class QuarnViewController;
using WillRotateHandler = void (*)(QuarnViewController* self, int orientation, double duration);
using DidRotateHandler = void (*)(QuarnViewController* self, int fromOrientation);
using SizeTransitionHandler = void (*)(QuarnViewController* self, float width, float height, TransitionCoordinator* coordinator);

class QuarnViewController : public ShellViewController
{
public:
    /// The class of the system's controllers, answering the three rotation messages with the system's own
    /// behaviour; the base class of the engine's controllers under it; the class of each kind (0: the
    /// autorotating controller's, 1..4: the locked ones').
    static ShellClass* SystemClass();
    static ShellClass* BaseClass();
    static ShellClass* ClassFor(int lockedOrientation);

    /// 0: the autorotating controller; 1..4: locked to that orientation. Installs the base class's rotation
    /// handlers on the controller's class.
    explicit QuarnViewController(int lockedOrientation);
    /// A controller of another class under the base (installs the handlers on it as well).
    QuarnViewController(ShellClass* shellClass, int lockedOrientation);

    bool IsAutorotating() const { return m_Locked == 0; }
    int GetLockedOrientation() const { return m_Locked; }
    /// The locked orientation's bit; for the autorotating one the bits of every orientation the engine
    /// enables.
    int SupportedInterfaceOrientations() const;
    bool Supports(int orientation) const { return (SupportedInterfaceOrientations() & (1 << orientation)) != 0; }
    /// The orientation the interface has for the controller (the application controller's).
    int InterfaceOrientation() const override;
    bool ShouldAutorotate() const { return true; }
    /// From the bundle's information dictionary, read once: "UIStatusBarHidden" (YES when absent), and 1
    /// (light content) for a "UIStatusBarStyle" of "UIStatusBarStyleBlackOpaque" or
    /// "UIStatusBarStyleBlackTranslucent", else 0.
    bool PrefersStatusBarHidden() const;
    int PreferredStatusBarStyle() const;

    /// The view laid out, then "kQuarnViewDidLayoutSubviews" posted.
    void ViewDidLayoutSubviews();
    /// The system's turn of the interface to `size` by the coordinator's transform: the message of the
    /// controller's class, then the completion it asked for.
    void TransitionToSize(float width, float height, const AffineTransform& transform);

private:
    int m_Locked;
};

/// Installs the rotation handlers on the class with `ObjCSetKnownInstanceMethod`: the size transition when
/// one is given and the system is 8.0 or later, else the will-rotate and did-rotate handlers.
void AddRotationHandlers(ShellClass* shellClass, WillRotateHandler willRotate, DidRotateHandler didRotate,
                         SizeTransitionHandler sizeTransition);
void AddRotationHandlers(ShellClass* shellClass, WillRotateHandler willRotate, DidRotateHandler didRotate,
                         SizeTransitionHandler sizeTransition, bool osAtLeast80);

/// The base class's handlers.
void QuarnViewControllerWillRotate(QuarnViewController* self, int orientation, double duration);
void QuarnViewControllerDidRotate(QuarnViewController* self, int fromOrientation);
void QuarnViewControllerSizeTransition(QuarnViewController* self, float width, float height, TransitionCoordinator* coordinator);

/// Bundle-dictionary answers behind the status-bar messages (null: the key is absent).
bool StatusBarHiddenFromInfo(const bool* hidden);
int StatusBarStyleFromInfo(const char* style);
