// GUIClipStack: the clip rectangles of one display's GUI pass (groups, scroll views, windows) as absolute
// entries with their scroll and draw offsets, the GUI matrix and its inverse, and the current event's pointer
// re-expressed in the local coordinates of the top entry. On a repaint each change of the top entry also sets
// the device's viewport and projection so that drawing in local coordinates lands in place. Misuse is logged
// and refused; the stack stays usable. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"

struct InputEvent;

struct GUIClipEntry
{
    /// The absolute clip rectangle, already cut to the parent.
    Rectf absoluteRect;
    /// The rectangle as pushed, in the parent's local coordinates.
    Rectf pushedRect;
    /// Added to local coordinates to reach the entry's origin.
    Vector2f scroll;
    /// Sum of the scroll offsets from the root.
    Vector2f totalScroll;
    /// Offset between local coordinates and render coordinates.
    Vector2f drawOffset;
};

struct GUIClipStack
{
    std::vector<GUIClipEntry> entries;
    Matrix4x4f matrix;
    Matrix4x4f inverse;
    /// The event's absolute pointer at pass begin, and that position minus the event's delta.
    Vector2f savedMouse;
    Vector2f savedPreviousMouse;
    /// The top entry's visible area in its local coordinates: (-scroll.x, -scroll.y, width, height).
    Rectf visibleArea;
    /// Whether the saved pointer, through the inverse matrix, lies in the top entry (right and bottom open).
    bool mouseInside = false;
    /// Pixels per point of the owning display state; divides the rectangle sizes of the device set-up.
    float pixelsPerPoint = 1.0f;
};

/// The root entry of every pass: local coordinates equal absolute ones over (-10000, -10000, 40000, 40000).
GUIClipEntry MakeRootGUIClipEntry();

/// Saves the event's pointer, sets both matrices to identity, and leaves the root entry alone on the stack.
void GUIClipBeginPass(GUIClipStack& stack, InputEvent& event);
/// Checks the balance (not for ignored or used events), removes the root and restores the event's pointer
/// and delta as they were at pass begin.
void GUIClipEndPass(GUIClipStack& stack, InputEvent& event);
/// Pushes a rectangle given in the top entry's coordinates; `resetOffset` takes the offset from the matrix.
void GUIClipPush(GUIClipStack& stack, InputEvent& event, const Rectf& pushedRect, Vector2f scroll,
                 Vector2f drawOffset, bool resetOffset);
/// Pops the top entry; the root is never popped.
void GUIClipPop(GUIClipStack& stack, InputEvent& event);
/// Empties the stack (a pass that ended through an exception).
void GUIClipReset(GUIClipStack& stack);
/// Makes `matrix` the GUI matrix; a matrix without inverse is refused and the old one stays.
void GUIClipSetMatrix(GUIClipStack& stack, InputEvent& event, const Matrix4x4f& matrix);
/// A local point of the top entry in absolute coordinates, and back; (0, 0) on an empty stack.
Vector2f GUIClipUnclipPoint(const GUIClipStack& stack, Vector2f point);
Vector2f GUIClipClipPoint(const GUIClipStack& stack, Vector2f point);

/// The device projection that maps the entry's local coordinates onto a W x H target; false (nothing to set)
/// when the target or the rectangle is empty or a result is not finite.
bool ComputeGUIClipProjection(const GUIClipStack& stack, const GUIClipEntry& entry, float W, float H,
                              Matrix4x4f& projection);

/// The 2-D point through the matrix with its perspective divide; (0, 0) when w is about zero.
Vector2f ProjectGUIPoint(const Matrix4x4f& matrix, Vector2f point);

/// Makes `rect` the active GUI clip rectangle and sets the device's GUI clip-texture matrix from it: the
/// rectangle lands on texture coordinates 0.0625..0.9375; a rectangle of no width or height (or not finite)
/// maps every point onto the transparent border, so that nothing is drawn.
void SetGUIClipRect(const Rectf& rect);
const Rectf& GetGUIClipRect();
/// The clip-texture matrix SetGUIClipRect last made.
const Matrix4x4f& GetGUIClipTextureMatrix();
