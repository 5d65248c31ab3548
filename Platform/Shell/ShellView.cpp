/*
 * Keeps the geometry and the tree of views, and the chain of controllers presented over each
 * other. A view stores bounds, centre and transform; the frame is derived from these three on
 * reading and solved back into centre and bounds on writing. Superview and subview pointers, like
 * presenting and presented ones, are non-owning pairs that are changed together, and the
 * destructors unlink both sides so that no neighbour keeps a pointer to a dead object.
 */
#include "Platform/Shell/ShellView.h"

#include <algorithm>
#include <cmath>

#include "Platform/Shell/Application.h"

ShellClass* ShellView::Class()
{
    // Made on first use and not deleted here, so objects destroyed late during exit can still
    // refer to it.
    static ShellClass* s_Class = new ShellClass("UIView", nullptr);
    return s_Class;
}

// The bounds are set directly, so BoundsDidChange is not called during construction.
ShellView::ShellView(ShellClass* shellClass, float width, float height)
    : ShellObject(shellClass), m_Bounds{0.0f, 0.0f, width, height}, m_CenterX(width / 2.0f), m_CenterY(height / 2.0f)
{
}

ShellView::~ShellView()
{
    RemoveFromSuperview();
    for (ShellView* subview : m_Subviews)
        subview->m_Superview = nullptr;
}

// The hook runs after the new bounds are stored, and also when they equal the old ones.
void ShellView::SetBounds(const ShellRect& bounds)
{
    m_Bounds = bounds;
    BoundsDidChange();
}

void ShellView::SetBounds(float width, float height)
{
    SetBounds(ShellRect{m_Bounds.x, m_Bounds.y, width, height});
}

void ShellView::SetCenter(float x, float y)
{
    m_CenterX = x;
    m_CenterY = y;
}

void ShellView::SetTransform(const AffineTransform& transform)
{
    m_Transform = transform;
}

ShellRect ShellView::GetFrame() const
{
    double width = 0.0, height = 0.0;
    TransformedSize(m_Transform, m_Bounds.width, m_Bounds.height, width, height);
    // The translation moves the box along with the centre: a centre x of 50, a tx of 10 and a box
    // 100 wide give x = 10.
    const double x = m_CenterX + m_Transform.tx - width / 2.0;
    const double y = m_CenterY + m_Transform.ty - height / 2.0;
    return ShellRect{float(x), float(y), float(width), float(height)};
}

void ShellView::SetFrame(const ShellRect& frame)
{
    // Solve |a| w + |c| h = W, |b| w + |d| h = H for the bounds size; a transform without a solution (a
    // diagonal turn) keeps the size.
    const double a = std::fabs(m_Transform.a), b = std::fabs(m_Transform.b);
    const double c = std::fabs(m_Transform.c), d = std::fabs(m_Transform.d);
    // For a quarter turn a = d = 0 and b = c = 1, so the determinant is -1; a frame of 100 x 50
    // then gives bounds of 50 x 100.
    const double determinant = a * d - c * b;
    // The centre is set before the early return, so a frame that cannot be solved for a size still
    // moves the view.
    m_CenterX = frame.x + frame.width / 2.0f - float(m_Transform.tx);
    m_CenterY = frame.y + frame.height / 2.0f - float(m_Transform.ty);
    if (std::fabs(determinant) < 1e-9)
        return;
    const double width = (double(frame.width) * d - double(frame.height) * c) / determinant;
    const double height = (double(frame.height) * a - double(frame.width) * b) / determinant;
    SetBounds(float(width), float(height));
}

void ShellView::SetContentScaleFactor(float scale)
{
    m_ContentScale = scale;
    ContentScaleDidChange();
}

void ShellView::AddSubview(ShellView* view)
{
    if (view == nullptr || view == this)
        return;
    // Leaving the former superview first keeps a view in one list only; adding a view again to the
    // same superview just moves it to the top.
    view->RemoveFromSuperview();
    view->m_Superview = this;
    m_Subviews.push_back(view);
}

void ShellView::RemoveFromSuperview()
{
    if (m_Superview == nullptr)
        return;
    std::vector<ShellView*>& siblings = m_Superview->m_Subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Superview = nullptr;
}

void ShellView::BringSubviewToFront(ShellView* view)
{
    const auto found = std::find(m_Subviews.begin(), m_Subviews.end(), view);
    // The rotation keeps the order of the others: bringing a to the front of [a, b, c] gives [b,
    // c, a].
    if (found != m_Subviews.end())
        std::rotate(found, found + 1, m_Subviews.end());
}

std::unique_ptr<ShellView> ShellView::SnapshotView() const
{
    // The copy is a plain view whatever this view's class; the virtual CopyShownPixels lets a
    // subclass supply its own pixels.
    auto snapshot = std::make_unique<ShellView>(Class(), m_Bounds.width, m_Bounds.height);
    snapshot->SetContentScaleFactor(m_ContentScale);
    if (!CopyShownPixels(snapshot->m_Image))
        snapshot->m_Image = ShellImage{};
    return snapshot;
}

bool ShellView::CopyShownPixels(ShellImage& image) const
{
    if (m_Image.pixels.empty())
        return false;
    image = m_Image;
    return true;
}

ShellClass* ShellWindow::Class()
{
    static ShellClass* s_Class = new ShellClass("UIWindow", ShellView::Class());
    return s_Class;
}

ShellWindow::ShellWindow() : ShellView(Class())
{
}

void ShellWindow::MakeKeyAndVisible()
{
    keyWindow = true;
    hidden = false;
}

ShellViewController::~ShellViewController()
{
    DismissViewController();
    if (m_Presenting != nullptr)
        m_Presenting->m_Presented = nullptr;
}

void ShellViewController::PresentViewController(ShellViewController* controller)
{
    if (controller == nullptr)
        return;
    // A controller of this one's presenting chain (itself included) cannot be presented over it.
    for (const ShellViewController* below = this; below != nullptr; below = below->m_Presenting)
        if (below == controller)
            return;
    // Clears this controller's slot first, then takes the new one out of its former presentation,
    // so both links are free before they are set.
    DismissViewController();
    if (controller->m_Presenting != nullptr)
        controller->m_Presenting->DismissViewController();
    m_Presented = controller;
    controller->m_Presenting = this;
}

void ShellViewController::DismissViewController()
{
    if (m_Presented == nullptr)
        return;
    // Unlinks from the far end: with A over B over C in presenting order, dismissing from A frees
    // C from B, then B from A.
    m_Presented->DismissViewController();
    m_Presented->m_Presenting = nullptr;
    m_Presented = nullptr;
}

int ShellViewController::InterfaceOrientation() const
{
    return Application::GetStatusBarOrientation();
}
