// ShellView: the stand-in of the platform's view. Bounds are in the view's own points, the centre in its
// superview's; the transform turns the view about its centre, and the frame is the box around the turned
// bounds. A view shows its subviews in order (the last on top; not owned) and lays them out in its layout
// pass. A snapshot is a new view that shows the pixels this view showed last. ShellWindow: the view at the
// top of a screen, with its root view controller. ShellViewController: a controller's view and the
// controller it presents. Views and controllers answer messages through their class's method table. Main
// thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Shell/AffineTransform.h"
#include "Platform/Shell/ObjectRuntime.h"

class Screen;

struct ShellRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

/// RGBA8 pixels, rows from the top, packed.
struct ShellImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

class ShellView : public ShellObject
{
public:
    /// The class of plain views ("UIView").
    static ShellClass* Class();

    /// A view of the class with bounds (0, 0, width, height) centred on (width / 2, height / 2).
    explicit ShellView(ShellClass* shellClass = Class(), float width = 0.0f, float height = 0.0f);
    /// Leaves its superview; its subviews are left without one.
    ~ShellView() override;
    ShellView(const ShellView&) = delete;
    ShellView& operator=(const ShellView&) = delete;

    const ShellRect& GetBounds() const { return m_Bounds; }
    float GetBoundsWidth() const { return m_Bounds.width; }
    float GetBoundsHeight() const { return m_Bounds.height; }
    void SetBounds(const ShellRect& bounds);
    /// Keeps the bounds' origin.
    void SetBounds(float width, float height);
    float GetCenterX() const { return m_CenterX; }
    float GetCenterY() const { return m_CenterY; }
    void SetCenter(float x, float y);
    const AffineTransform& GetTransform() const { return m_Transform; }
    /// Turns the view about its centre; bounds and centre stay.
    void SetTransform(const AffineTransform& transform);
    /// The box around the transformed bounds, in the superview's points.
    ShellRect GetFrame() const;
    /// The centre goes to the frame's, and the bounds size becomes the one whose transformed box is the
    /// frame's size (the frame's size itself for an untransformed view or one turned by a half turn).
    void SetFrame(const ShellRect& frame);
    float GetContentScaleFactor() const { return m_ContentScale; }
    void SetContentScaleFactor(float scale);

    /// Adds the view on top of the others, taking it from its former superview; itself or null is ignored.
    void AddSubview(ShellView* view);
    void RemoveFromSuperview();
    /// A subview moves on top of the others.
    void BringSubviewToFront(ShellView* view);
    const std::vector<ShellView*>& GetSubviews() const { return m_Subviews; }
    ShellView* GetSuperview() const { return m_Superview; }

    /// The layout pass; a plain view has nothing to lay out.
    virtual void LayoutSubviews() {}

    /// A new view of this view's bounds that shows the pixels this view showed last (no pixels when it has
    /// shown none).
    std::unique_ptr<ShellView> SnapshotView() const;
    /// What a snapshot view shows.
    const ShellImage& GetImage() const { return m_Image; }

protected:
    virtual void BoundsDidChange() {}
    virtual void ContentScaleDidChange() {}
    /// The pixels the view showed last; false when it has shown none.
    virtual bool CopyShownPixels(ShellImage& image) const;

private:
    ShellRect m_Bounds;
    float m_CenterX = 0.0f;
    float m_CenterY = 0.0f;
    AffineTransform m_Transform;
    float m_ContentScale = 1.0f;
    ShellView* m_Superview = nullptr;
    std::vector<ShellView*> m_Subviews;
    ShellImage m_Image;
};

class ShellViewController;

/// A window: the screen it shows on (null: none), whether it is hidden or the key window, the root view
/// (not owned) and the root view controller (not owned).
class ShellWindow : public ShellView
{
public:
    static ShellClass* Class();
    ShellWindow();

    void MakeKeyAndVisible();

    Screen* screen = nullptr;
    bool hidden = true;
    bool keyWindow = false;
    ShellView* rootView = nullptr;
    ShellViewController* rootViewController = nullptr;
};

class ShellViewController : public ShellObject
{
public:
    explicit ShellViewController(ShellClass* shellClass) : ShellObject(shellClass) {}
    ~ShellViewController() override;

    /// Presents `controller` over this one (the one this presents already is dismissed first, and the
    /// controller leaves a presentation it was in); null, this one or one this is presented over is ignored.
    void PresentViewController(ShellViewController* controller);
    /// Ends the presentation this controller makes (with every presentation over it).
    void DismissViewController();
    ShellViewController* GetPresentedViewController() const { return m_Presented; }
    ShellViewController* GetPresentingViewController() const { return m_Presenting; }
    /// The orientation of the interface (the application's status-bar orientation).
    virtual int InterfaceOrientation() const;
    void SetWantsFullScreenLayout(bool wants) { m_WantsFullScreenLayout = wants; }
    bool WantsFullScreenLayout() const { return m_WantsFullScreenLayout; }

    ShellView* view = nullptr;

private:
    ShellViewController* m_Presented = nullptr;
    ShellViewController* m_Presenting = nullptr;
    bool m_WantsFullScreenLayout = false;
};
