// The clip stack's pushes and pops, the pointer in local coordinates, and the device set-up of a repaint.
#include "Runtime/IMGUI/Clip/GUIClipStack.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Textures/RenderTexture.h"

namespace guiclip
{
/// The device's built-in matrix "_GUIClipTextureMatrix".
constexpr BuiltinMatrixParam kClipTextureMatrix = BuiltinMatrixParam(13);

// Both values are shared by all stacks: the last SetGUIClipRect call decides them, whichever stack
// it served.
Rectf gClipRect;
Matrix4x4f gClipTextureMatrix;

Vector2f Add(Vector2f a, Vector2f b)
{
    return Vector2f{a.x + b.x, a.y + b.y};
}

Vector2f Sub(Vector2f a, Vector2f b)
{
    return Vector2f{a.x - b.x, a.y - b.y};
}

Vector2f Origin(const Rectf& rect)
{
    return Vector2f{rect.x, rect.y};
}

// The right and bottom edges are open, so a point on the seam of two adjoining rectangles belongs
// to one of them, and a rectangle of zero width or height contains nothing.
bool Contains(const Rectf& rect, Vector2f p)
{
    return p.x >= rect.x && p.x < rect.x + rect.width && p.y >= rect.y && p.y < rect.y + rect.height;
}

/// The size of the active render target, the screen when none.
void RenderTargetSize(float& width, float& height)
{
    if (RenderTexture* target = RenderTexture::GetActive())
    {
        width = float(target->GetWidth());
        height = float(target->GetHeight());
        return;
    }
    const ScreenManager* screen = GetScreenManagerPtr();
    // Without a screen manager the size is 0 x 0, which ComputeGUIClipProjection refuses, so
    // SetupDevice then leaves the device as it was.
    width = screen != nullptr ? float(screen->GetWidth()) : 0.0f;
    height = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
}

void SetupDevice(const GUIClipStack& stack, const GUIClipEntry& e)
{
    if (!IsGfxDeviceCreated())
        return;
    float W = 0.0f, H = 0.0f;
    RenderTargetSize(W, H);
    Matrix4x4f projection;
    if (!ComputeGUIClipProjection(stack, e, W, H, projection))
        return;
    GfxDevice& device = GetGfxDevice();
    // The viewport is the whole target, not the entry's rectangle: the projection moves local
    // coordinates into place, and the clip-texture matrix that ApplyTop sets next describes the
    // visible area.
    device.SetViewport(RectInt{0, 0, int(std::lround(W)), int(std::lround(H))});
    Matrix4x4f identity;
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(identity);
}

/// Re-expresses the event's pointer for the top entry and, on a repaint, sets the device up for it.
void ApplyTop(GUIClipStack& stack, InputEvent& event)
{
    if (stack.entries.empty())
        return;
    const GUIClipEntry& e = stack.entries.back();
    // Starts from the pointer saved at pass begin, not from the event's current one, which an
    // earlier call has already made local. Pushes and pops can therefore follow each other without
    // their offsets adding up.
    const Vector2f mouse = GUIClipClipPoint(stack, stack.savedMouse);
    event.mousePosition[0] = mouse.x;
    event.mousePosition[1] = mouse.y;
    // Compared in absolute coordinates, so only the inverse matrix is applied and no scroll is
    // subtracted.
    stack.mouseInside = Contains(e.absoluteRect, ProjectGUIPoint(stack.inverse, stack.savedMouse));
    // A wheel event carries its scroll amount in delta, which must survive. Other events get the
    // difference of the two saved positions in local units: under a GUI matrix of scale 2, a move
    // of 4 becomes 2.
    if (event.type != kInputEventScrollWheel)
    {
        const Vector2f previous = GUIClipClipPoint(stack, stack.savedPreviousMouse);
        event.delta[0] = mouse.x - previous.x;
        event.delta[1] = mouse.y - previous.y;
    }
    // The rectangle's absolute origin is the local point -scroll: with scroll.x = -5 the visible
    // area starts at local x = 5.
    stack.visibleArea = Rectf{-e.scroll.x, -e.scroll.y, e.absoluteRect.width, e.absoluteRect.height};
    if (event.type == kInputEventRepaint)
    {
        SetupDevice(stack, e);
        SetGUIClipRect(stack.visibleArea);
    }
}
} // namespace guiclip

bool ComputeGUIClipProjection(const GUIClipStack& stack, const GUIClipEntry& e, float W, float H,
                              Matrix4x4f& projection)
{
    // The negated comparisons also turn away NaN, which fails every ordered comparison.
    if (!(W > 0.0f) || !(H > 0.0f) || !std::isfinite(W) || !std::isfinite(H))
        return false;
    const float w = std::max(e.absoluteRect.width, 0.0f), h = std::max(e.absoluteRect.height, 0.0f);
    const float ppp = stack.pixelsPerPoint > 0.0f ? stack.pixelsPerPoint : 1.0f;
    // The points shrink by entry size over target size, while the orthographic range below spreads
    // the entry's size over the full viewport. The two cancel: an entry 400 wide on a target 800
    // wide gives S.x = 0.5, and 400 units then cover 800 pixels, so one unit is again one pixel at
    // one pixel per point.
    const Vector3f S{w / W, h / H, 1.0f};
    const Vector2f P = ProjectGUIPoint(stack.matrix, guiclip::Sub(guiclip::Origin(e.absoluteRect), e.drawOffset));
    const Vector2f Q = ProjectGUIPoint(stack.matrix, Vector2f{-e.scroll.x, -e.scroll.y});
    Matrix4x4f T;
    T.SetTranslate(Vector3f{S.x * P.x, S.y * P.y, 0.0f});
    T.Scale(S);
    const float left = S.x * Q.x, right = left + e.absoluteRect.width / ppp;
    const float top = S.y * Q.y, bottom = top + e.absoluteRect.height / ppp;
    // An orthographic projection divides by both spans, so neither may be zero. This also catches
    // a size too small to change a large left or top in float arithmetic. NaN passes here and is
    // caught by the element check at the end.
    if (!(left != right) || !(top != bottom))
        return false;
    projection.SetOrtho(left, right, bottom, top, -1.0f, 100.0f);
    // With column vectors, as in ProjectGUIPoint, a point meets the GUI matrix first, then T, then
    // the orthographic range; the order of the two products matters.
    projection *= T;
    projection *= stack.matrix;
    // Rectangles and matrices at the ends of the float range give no projection the device could use.
    for (float element : projection.m_Data)
        if (!std::isfinite(element))
            return false;
    return true;
}

GUIClipEntry MakeRootGUIClipEntry()
{
    GUIClipEntry root;
    // Origin and scroll cancel (-10000 + 10000 = 0), which makes local equal absolute while
    // leaving room for negative coordinates. The scroll is not entered in totalScroll, so the sums
    // of nested entries start without it.
    root.absoluteRect = root.pushedRect = Rectf{-10000.0f, -10000.0f, 40000.0f, 40000.0f};
    root.scroll = Vector2f{10000.0f, 10000.0f};
    return root;
}

Vector2f ProjectGUIPoint(const Matrix4x4f& m, Vector2f p)
{
    // The point has z = 0, so the matrix's third column plays no part.
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 3);
    // Written as a negated test so that a NaN w also gives (0, 0).
    if (!(std::fabs(w) > 1e-7f))
        return Vector2f{0.0f, 0.0f};
    return Vector2f{(m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3)) / w,
                    (m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3)) / w};
}

Vector2f GUIClipUnclipPoint(const GUIClipStack& stack, Vector2f point)
{
    if (stack.entries.empty())
        return Vector2f{0.0f, 0.0f};
    const GUIClipEntry& top = stack.entries.back();
    // The matrix acts on the point alone; the entry's scroll and origin are added unscaled. Under
    // the root with a scale of 2, local x = 5 gives 10 + 10000 - 10000 = 10.
    return guiclip::Add(guiclip::Add(ProjectGUIPoint(stack.matrix, point), top.scroll), guiclip::Origin(top.absoluteRect));
}

Vector2f GUIClipClipPoint(const GUIClipStack& stack, Vector2f point)
{
    if (stack.entries.empty())
        return Vector2f{0.0f, 0.0f};
    const GUIClipEntry& top = stack.entries.back();
    return guiclip::Sub(guiclip::Sub(ProjectGUIPoint(stack.inverse, point), top.scroll), guiclip::Origin(top.absoluteRect));
}

void GUIClipBeginPass(GUIClipStack& stack, InputEvent& event)
{
    // Both positions must be taken before ApplyTop, which overwrites the event's pointer and
    // delta.
    stack.savedMouse = Vector2f{event.mousePosition[0], event.mousePosition[1]};
    stack.savedPreviousMouse = Vector2f{event.mousePosition[0] - event.delta[0], event.mousePosition[1] - event.delta[1]};
    stack.matrix.SetIdentity();
    stack.inverse.SetIdentity();
    // Drops whatever an unfinished pass left behind, so that the root is at index 0.
    stack.entries.clear();
    stack.entries.push_back(MakeRootGUIClipEntry());
    guiclip::ApplyTop(stack, event);
}

void GUIClipEndPass(GUIClipStack& stack, InputEvent& event)
{
    if (event.type != kInputEventIgnore && event.type != kInputEventUsed)
    {
        if (stack.entries.empty())
        {
            ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
            return;
        }
        if (stack.entries.size() > 1)
            ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    }
    // Only the top entry goes. After unbalanced pushes the rest stays until GUIClipBeginPass or
    // GUIClipReset clears it.
    if (!stack.entries.empty())
        stack.entries.pop_back();
    event.mousePosition[0] = stack.savedMouse.x;
    event.mousePosition[1] = stack.savedMouse.y;
    // Position minus previous position is the delta at pass begin, for wheel events too: 30 - 28 =
    // 2.
    event.delta[0] = stack.savedMouse.x - stack.savedPreviousMouse.x;
    event.delta[1] = stack.savedMouse.y - stack.savedPreviousMouse.y;
}

void GUIClipPush(GUIClipStack& stack, InputEvent& event, const Rectf& requestedRect, Vector2f scroll,
                 Vector2f drawOffset, bool resetOffset)
{
    if (stack.entries.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    // A value that is not finite (a script's scroll position or area, say) would carry into every rectangle
    // nested inside: it counts as 0, and a sum past the float range stops at its end.
    const auto finite = [](float value) { return std::isfinite(value) ? value : 0.0f; };
    const Rectf pushedRect{finite(requestedRect.x), finite(requestedRect.y), finite(requestedRect.width),
                           finite(requestedRect.height)};
    scroll = Vector2f{finite(scroll.x), finite(scroll.y)};
    drawOffset = Vector2f{finite(drawOffset.x), finite(drawOffset.y)};
    const GUIClipEntry parent = stack.entries.back();
    const Rectf& pr = parent.absoluteRect;
    float x1 = pushedRect.x + pr.x + parent.scroll.x;
    // Cutting the left edge must not move the content, so the part cut off goes into the scroll. A
    // child at x = -5 in a parent at 0 gets x1 = 0 and scroll.x = -5, and its local 0 stays at
    // absolute -5. The top edge works the same way.
    if (x1 < pr.x)
    {
        scroll.x += x1 - pr.x;
        x1 = pr.x;
    }
    float y1 = pushedRect.y + pr.y + parent.scroll.y;
    if (y1 < pr.y)
    {
        scroll.y += y1 - pr.y;
        y1 = pr.y;
    }
    // Measured from the uncut left edge, so a cut on the left also shortens the width: -5 + 20 =
    // 15.
    const float x2 = parent.scroll.x + pr.x + pushedRect.x + pushedRect.width;
    const float y2 = parent.scroll.y + pr.y + pushedRect.y + pushedRect.height;
    // The outer max keeps the width from going negative: a child from 500 to 520 in a parent
    // ending at 100 gets max(500, 100) - 500 = 0.
    const float width = std::max(x1, std::min(x2, pr.x + pr.width)) - x1;
    const float height = std::max(y1, std::min(y2, pr.y + pr.height)) - y1;

    GUIClipEntry entry;
    entry.pushedRect = pushedRect;
    if (!resetOffset)
    {
        entry.absoluteRect = Rectf{x1, y1, width, height};
        entry.scroll = scroll;
        entry.totalScroll = guiclip::Add(parent.totalScroll, scroll);
        entry.drawOffset = guiclip::Add(parent.drawOffset, drawOffset);
    }
    else
    {
        const Matrix4x4f& m = stack.matrix;
        // The reciprocal of the matrix's scale; the small term keeps a scale of 0 from dividing by
        // zero.
        const float ix = 1.0f / (m.Get(0, 0) + 1e-6f), iy = 1.0f / (m.Get(1, 1) + 1e-6f);
        entry.scroll = Vector2f{m.Get(0, 3) * ix, m.Get(1, 3) * iy};
        // Shrinks the rectangle about its centre by the matrix's scale: at scale 2, a width of 100
        // becomes about 50 and starts about 25 further right. The caller's scroll is not used in
        // this branch.
        entry.absoluteRect = Rectf{x1 + width * (1.0f - ix) * 0.5f, y1 + height * (1.0f - iy) * 0.5f, width * ix,
                                   height * iy};
        entry.totalScroll = guiclip::Add(parent.totalScroll, entry.scroll);
        // Starts afresh instead of adding to the parent's offset. ComputeGUIClipProjection
        // subtracts it from the origin, which leaves minus the scroll and the caller's offset.
        entry.drawOffset = guiclip::Add(guiclip::Add(guiclip::Origin(entry.absoluteRect), entry.scroll), drawOffset);
    }
    // Deeply nested scroll offsets of huge but finite values can still add up past the float range.
    for (float* value : {&entry.absoluteRect.x, &entry.absoluteRect.y, &entry.absoluteRect.width,
                         &entry.absoluteRect.height, &entry.scroll.x, &entry.scroll.y, &entry.totalScroll.x,
                         &entry.totalScroll.y, &entry.drawOffset.x, &entry.drawOffset.y})
        *value = std::isnan(*value) ? 0.0f : std::clamp(*value, -FLT_MAX, FLT_MAX);
    stack.entries.push_back(entry);
    guiclip::ApplyTop(stack, event);
}

void GUIClipPop(GUIClipStack& stack, InputEvent& event)
{
    // Refuses both an empty stack and one holding just the root.
    if (stack.entries.size() < 2)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    stack.entries.pop_back();
    // The parent is on top again, so the pointer, the visible area and, on a repaint, the device
    // set-up must return to its coordinates.
    guiclip::ApplyTop(stack, event);
}

void GUIClipReset(GUIClipStack& stack)
{
    // The event and the matrices stay untouched, and GUIClipPush refuses to work until
    // GUIClipBeginPass puts a root back.
    stack.entries.clear();
}

void GUIClipSetMatrix(GUIClipStack& stack, InputEvent& event, const Matrix4x4f& matrix)
{
    // Inverted into a local, so that a failure leaves the stack's matrix and inverse a matching
    // pair.
    Matrix4x4f inverse;
    if (!InvertMatrix4x4GaussJordan(matrix, inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale "
                    "by 0 on Z-axis?");
        return;
    }
    stack.matrix = matrix;
    stack.inverse = inverse;
    guiclip::ApplyTop(stack, event);
}

void SetGUIClipRect(const Rectf& rect)
{
    guiclip::gClipRect = rect;
    Matrix4x4f& m = guiclip::gClipTextureMatrix;
    for (float& element : m.m_Data)
        element = 0.0f;
    m.Get(3, 3) = 1.0f;
    // An empty (or not finite) area maps every point onto the transparent border: an infinite scale would
    // meet a zero coordinate and hand the shader a NaN.
    const float sx = 0.875f / rect.width, sy = 0.875f / rect.height;
    // Solves x * sx + ox = 0.0625 at the left edge. For x = 10 and width 100, sx = 0.00875 and ox
    // = -0.025, so the right edge gives 110 * 0.00875 - 0.025 = 0.9375.
    const float ox = 0.0625f - rect.x * sx, oy = 0.0625f - rect.y * sy;
    const bool usable = rect.width > 0.0f && rect.height > 0.0f && std::isfinite(sx) && std::isfinite(sy) &&
                        std::isfinite(ox) && std::isfinite(oy);
    if (usable)
    {
        m.Get(0, 0) = sx;
        m.Get(0, 3) = ox;
        m.Get(1, 1) = sy;
        m.Get(1, 3) = oy;
    }
    else
    {
        // The scales are still zero from the loop above, so every point lands on (-1, -1).
        m.Get(0, 3) = -1.0f;
        m.Get(1, 3) = -1.0f;
    }
    // Without a device the matrix is still kept for GetGUIClipTextureMatrix.
    if (IsGfxDeviceCreated())
        GetGfxDevice().GetBuiltinParamValues().Matrix(guiclip::kClipTextureMatrix) = m;
}

const Rectf& GetGUIClipRect()
{
    return guiclip::gClipRect;
}

const Matrix4x4f& GetGUIClipTextureMatrix()
{
    return guiclip::gClipTextureMatrix;
}
