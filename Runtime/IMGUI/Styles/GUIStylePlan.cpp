// Working out what a style draws: state choice, snapping and culling, colours, content placement and clip.
#include "Runtime/IMGUI/Styles/GUIStylePlan.h"

#include <algorithm>
#include <cmath>

#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace
{
// Works out where a style's background, image, text, cursor, selection and underline go, without
// drawing them. PlanGUIStyleDraw is the main path: it snaps the rectangle, stops if that is
// culled, chooses the state, and then derives colours, placement and clip. GUIStyleFlagsForControl
// makes the flags for such a plan from the event and the hot and keyboard controls, and is the one
// function here that writes to the display state. The selection helpers round and inset a
// rectangle in their own way, and the selection quads and the underline are laid out in a content
// rectangle. Backgrounds arrive as a mask in which bit i stands for state i.
bool Has(uint32_t withBackground, int32_t state)
{
    return (withBackground >> state & 1u) != 0;
}

float Round(float value)
{
    // Halves go up for both signs, 2.5 to 3 and -2.5 to -2, where std::round would give -3.
    // Snapping thus behaves the same on both sides of zero.
    return std::floor(value + 0.5f);
}

float Clamp01(float value)
{
    // Not a number reads 0.
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

Vector2f Scaled(Vector2f size, float factor)
{
    // The sides are rounded separately, so the aspect may shift a little: 16 by 9 at 0.5 gives 8
    // by 5. A small factor can round a side to 0.
    return Vector2f{Round(size.x * factor), Round(size.y * factor)};
}

bool Finite(const Rectf& r)
{
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

Rectf Intersect(const Rectf& a, const Rectf& b)
{
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    Rectf r;
    r.x = x0;
    r.y = y0;
    // Rectangles that do not meet get a size of 0 instead of a negative one: 0 to 10 against 20 to
    // 30 gives x 20 and width 0.
    r.width = std::max(0.0f, x1 - x0);
    r.height = std::max(0.0f, y1 - y0);
    return r;
}

} // namespace

// Later tests override earlier ones, so priority rises from hover over focus to pressed, and a
// disabled GUI drops all three.
int32_t ChooseGUIStyleState(uint32_t withBackground, const GUIStyleFlags& flags, bool enabled)
{
    // The on states follow the plain ones in the same order, so one set of offsets serves both: on
    // and pressed is 4 + 2 = 6.
    const int32_t base = flags.on ? kGUIStateOnPlain : kGUIStatePlain;
    const int32_t hover = base + kGUIStateHover, pressed = base + kGUIStatePressed, focus = base + kGUIStateFocus;
    int32_t candidate = -1;
    if (flags.hover && Has(withBackground, hover))
        candidate = hover;
    // A focused control without a focus background borrows the hover background, even when the
    // pointer is elsewhere.
    if (flags.keyboardFocus)
    {
        if (Has(withBackground, focus))
            candidate = focus;
        else if (Has(withBackground, hover))
            candidate = hover;
    }
    if (flags.hover && flags.active && Has(withBackground, pressed))
        candidate = pressed;
    if (!enabled)
        candidate = -1;
    if (candidate >= 0)
        return candidate;
    // The on state needs its own background as well; without one the result is state 0, which is
    // returned without a look at its bit.
    if (flags.on && Has(withBackground, kGUIStateOnPlain))
        return kGUIStateOnPlain;
    return kGUIStatePlain;
}

Rectf SnapGUIStyleRect(const GUIStyle& style, const Rectf& rect)
{
    const float x = Round(rect.x), y = Round(rect.y);
    const float width = style.m_FixedWidth != 0.0f ? style.m_FixedWidth : rect.width;
    const float height = style.m_FixedHeight != 0.0f ? style.m_FixedHeight : rect.height;
    // The far edge is rounded and the size taken as the difference, so neighbours that share an
    // edge still meet. With x 0.5 and width 10.5 the edges are 1 and 11, and the width is 10.
    return Rectf{x, y, Round(rect.x + width) - x, Round(rect.y + height) - y};
}

bool IsGUIStyleRectCulled(const Rectf& snapped, const Rectf& visible)
{
    // Comparisons with a value that is not a number are false, so the test below would let such a
    // rectangle through.
    if (!Finite(snapped))
        return true;
    // The comparisons are strict: a rectangle that just touches the visible area is kept.
    return snapped.y + snapped.height < visible.y || snapped.y > visible.y + visible.height;
}

Rectf GUIStyleContentRect(const GUIStyle& style, const Rectf& rect)
{
    const RectOffset& inset = style.m_Padding;
    // The size is not clamped: an inset larger than the rectangle gives a negative width or
    // height.
    return Rectf{rect.x + static_cast<float>(inset.m_Left), rect.y + static_cast<float>(inset.m_Top),
                    rect.width - static_cast<float>(inset.m_Left) - static_cast<float>(inset.m_Right),
                    rect.height - static_cast<float>(inset.m_Top) - static_cast<float>(inset.m_Bottom)};
}

Vector2f GUIAlignmentFactors(int32_t alignment)
{
    if (alignment < 0 || alignment > 8)
        return Vector2f{0.0f, 0.0f};
    // Codes run row by row through a 3 by 3 grid, the remainder giving the column and the quotient
    // the row. Code 5 is column 2 and row 1, so the factors are 1 and 0.5.
    return Vector2f{0.5f * static_cast<float>(alignment % 3), 0.5f * static_cast<float>(alignment / 3)};
}

// Works in three steps: scale the image to the room there is, align the combined box in the
// content rectangle, then split that box into image and text. The text is never scaled.
GUIContentPlacement LayoutGUIStyleContent(const GUIStyle& style, const Rectf& c, Vector2f textSize,
                                          Vector2f imageSize)
{
    GUIContentPlacement out;
    Vector2f image = imageSize;
    const Vector2f text = textSize;
    // Guards the divisions by the image's sides below.
    const bool hasImage = imageSize.x > 0.0f && imageSize.y > 0.0f;
    switch (style.m_ImagePosition)
    {
    case kGUIImageLeft:
        // The image gets the full height and the width the text leaves, and is never enlarged. In
        // a 40 by 20 rectangle with text 30 wide, a 16 by 16 image has ratios 1.25 and 0.625 and
        // becomes 10 by 10. When the text takes all the width, the factor is 0 and the image
        // vanishes.
        if (hasImage)
            image = Scaled(imageSize, Clamp01(std::min(c.height / imageSize.y, (c.width - text.x) / imageSize.x)));
        out.total = Vector2f{image.x + text.x, std::max(image.y, text.y)};
        break;
    case kGUIImageAbove:
        if (hasImage)
            image = Scaled(imageSize, Clamp01(std::min(c.width / imageSize.x, (c.height - text.y) / imageSize.y)));
        out.total = Vector2f{std::max(image.x, text.x), image.y + text.y};
        break;
    case kGUIImageOnly:
        if (hasImage)
        {
            const float factor = std::min(std::min(c.height / imageSize.y, c.width / imageSize.x), 1.0f);
            image = Scaled(imageSize, std::isfinite(factor) ? factor : 0.0f);
        }
        out.total = image;
        break;
    default:
        out.total = text;
        break;
    }
    const Vector2f factors = GUIAlignmentFactors(style.m_Alignment);
    // The factor shares out the spare room: a total of 40 in a width of 100 starts 30 in at factor
    // 0.5. When the content is too wide the spare room is negative, so centred content sticks out
    // on both sides.
    const float ox = Round(style.m_ContentOffset.x + c.x + factors.x * (c.width - out.total.x));
    const float oy = Round(style.m_ContentOffset.y + c.y + factors.y * (c.height - out.total.y));
    switch (style.m_ImagePosition)
    {
    case kGUIImageLeft:
        out.image = Rectf{ox, oy + (out.total.y - image.y) * 0.5f, image.x, image.y};
        // One point separates the text from an image. It is not part of the total, so the
        // alignment does not count it.
        out.text = Rectf{image.x > 0.0f ? ox + image.x + 1.0f : ox, oy + (out.total.y - text.y) * 0.5f, text.x,
                            text.y};
        out.imagePlaced = image.x > 0.0f;
        out.textPlaced = text.x > 0.0f;
        break;
    case kGUIImageAbove:
        // The narrower part is centred in the total whatever the alignment: an image of 16 over
        // text of 30 starts 7 in.
        out.image = Rectf{Round(ox + (out.total.x - image.x) * 0.5f), oy, image.x, image.y};
        out.text = Rectf{Round(ox + (out.total.x - text.x) * 0.5f), oy + image.y, text.x, text.y};
        out.imagePlaced = image.x > 0.0f;
        out.textPlaced = text.x > 0.0f;
        break;
    case kGUIImageOnly:
        out.image = Rectf{Round(ox + (out.total.x - image.x) * 0.5f), oy, image.x, image.y};
        out.imagePlaced = image.x > 0.0f;
        break;
    default:
        out.text = Rectf{ox, oy, text.x, text.y};
        out.textPlaced = text.x > 0.0f;
        break;
    }
    return out;
}

ColorRGBA32 ToGUIVertexColor(const ColorRGBA& color)
{
    return ColorRGBA32{ColorRGBA32::FromFloatChannel(color.r), ColorRGBA32::FromFloatChannel(color.g),
                       ColorRGBA32::FromFloatChannel(color.b), ColorRGBA32::FromFloatChannel(color.a)};
}

ColorRGBA MultiplyGUIColors(const ColorRGBA& a, const ColorRGBA& b)
{
    return ColorRGBA{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

GUIStyleDrawPlan PlanGUIStyleDraw(const GUIStyle& style, const GUIDisplayState& state, const Rectf& rect,
                                  const GUIStyleContentSizes& content, GUIStyleFlags flags,
                                  uint32_t withBackground, bool hoverAlways)
{
    GUIStyleDrawPlan plan;
    const Rectf& visible = state.clip.visibleArea;
    plan.snapped = SnapGUIStyleRect(style, rect);
    if (IsGUIStyleRectCulled(plan.snapped, visible))
    {
        // The other fields keep their defaults from here on, so a reader must test culled first.
        plan.culled = true;
        return plan;
    }
    // The flags are a copy, so the caller's stay as they were. Without hover the pressed state is
    // ruled out too, because ChooseGUIStyleState asks for both.
    if (!hoverAlways && state.shared != nullptr && state.shared->hoverAllowed == 0)
        flags.hover = false;
    const bool enabled = state.enabled != 0;
    plan.state = ChooseGUIStyleState(withBackground, flags, enabled);
    const float alpha = enabled ? 1.0f : 0.5f;

    const RectOffset& over = style.m_Overflow;
    // Tested again because the plain state can be chosen without having a background.
    plan.drawBackground = Has(withBackground, plan.state);
    // The overhang widens the background alone; the content is placed from the snapped rectangle.
    plan.background = Rectf{plan.snapped.x - static_cast<float>(over.m_Left),
                               plan.snapped.y - static_cast<float>(over.m_Top),
                               plan.snapped.width + static_cast<float>(over.m_Left) + static_cast<float>(over.m_Right),
                               plan.snapped.height + static_cast<float>(over.m_Top) + static_cast<float>(over.m_Bottom)};
    plan.backgroundColor = MultiplyGUIColors(state.color, state.backgroundTint);
    plan.backgroundColor.a *= alpha;

    plan.imageColor = MultiplyGUIColors(state.color, state.contentTint);
    // Taken from the image colour before its alpha is halved. In the other order, the text of a
    // disabled GUI would be halved twice, to 0.25 instead of 0.5.
    plan.textColor = MultiplyGUIColors(plan.imageColor, style.GetState(plan.state).m_TextColor);
    plan.imageColor.a *= alpha;
    plan.textColor.a *= alpha;

    const Vector2f text = style.m_ImagePosition != kGUIImageOnly && content.hasText ? content.textSize : Vector2f{};
    const Vector2f image = style.m_ImagePosition != kGUITextOnly ? content.imageSize : Vector2f{};
    const Rectf c = GUIStyleContentRect(style, plan.snapped);
    plan.placement = LayoutGUIStyleContent(style, c, text, image);
    // Offsets or sizes at the ends of the float range (or not numbers) place nothing the device could draw.
    plan.placement.imagePlaced = plan.placement.imagePlaced && Finite(plan.placement.image);
    plan.placement.textPlaced = plan.placement.textPlaced && Finite(plan.placement.text);

    plan.contentClip = visible;
    // Content that fits keeps the visible area as its clip, even in a clipping style.
    if (style.m_TextClipping != 0 && (plan.placement.total.x > c.width || plan.placement.total.y > c.height))
    {
        const Rectf moved = Rectf{c.x + style.m_ContentOffset.x + style.m_ClipOffset.x,
                                     c.y + style.m_ContentOffset.y + style.m_ClipOffset.y, c.width, c.height};
        // The clip moves with the offsets first and is cut afterwards, so it cannot reach outside
        // the visible area.
        plan.contentClip = Intersect(moved, visible);
        plan.contentClipNarrowed = true;
        plan.contentHidden =
            !(plan.contentClip.width > 0.0f && plan.contentClip.height > 0.0f) || !Finite(plan.contentClip);
    }
    return plan;
}

GUIStyleFlags GUIStyleFlagsForControl(GUIDisplayState& state, const Rectf& rect, int32_t controlID, bool on,
                                      bool* mouseOverInClip)
{
    // The display state must have a current event. The shared state may be null, and the hot
    // control then reads 0.
    const InputEvent& event = *state.currentEvent;
    const int32_t hot = state.shared != nullptr ? state.shared->hotControl : 0;
    const float px = event.mousePosition[0], py = event.mousePosition[1];
    // The right and bottom edges are excluded, so a pointer on the border of two adjoining
    // rectangles is over one of them only.
    const bool mouseOver = px >= rect.x && px < rect.x + rect.width && py >= rect.y && py < rect.y + rect.height;
    const bool enabled = state.enabled != 0;
    GUIStyleFlags flags;
    flags.on = on;
    const bool inClip = mouseOver && state.clip.mouseInside;
    if (inClip)
    {
        state.mouseUsed = 1;
        // While another control is hot this one shows no hover, yet the pointer still counts as
        // used.
        flags.hover = controlID == hot || hot == 0;
    }
    flags.active = controlID == hot && mouseOver && enabled;
    flags.keyboardFocus = controlID == state.keyboardControl && enabled && state.keyboardFocusVisible != 0;
    if (mouseOverInClip != nullptr)
        *mouseOverInClip = inClip;
    return flags;
}

Rectf GUIStyleCursorQuad(Vector2f p, float lineHeight, int32_t index, int32_t length, const Rectf& rect)
{
    float x = p.x;
    // At the end of the text the quad would start on or past the right edge: in a rectangle from 0
    // to 100, x 100 becomes 99.
    if (index == length && x >= rect.x + rect.width)
        x -= 1.0f;
    return Rectf{x, p.y, 1.0f, lineHeight};
}

Rectf SnapGUISelectionRect(const GUIStyle& style, const Rectf& rect)
{
    const float width = style.m_FixedWidth != 0.0f ? style.m_FixedWidth : rect.width;
    const float height = style.m_FixedHeight != 0.0f ? style.m_FixedHeight : rect.height;
    // The size does not depend on the position, unlike in SnapGUIStyleRect: x 0.5 with width 10.5
    // gives width 11 here and 10 there.
    return Rectf{Round(rect.x), Round(rect.y), Round(width), Round(height)};
}

Rectf GUISelectionContentRect(const GUIStyle& style, const Rectf& snapped, const Rectf& visible)
{
    Rectf c = GUIStyleContentRect(style, snapped);
    // Without clipping the rectangle is neither cut nor moved by the offsets.
    if (style.m_TextClipping == 0)
        return c;
    c = Intersect(c, visible);
    c.x += style.m_ContentOffset.x + style.m_ClipOffset.x;
    c.y += style.m_ContentOffset.y + style.m_ClipOffset.y;
    return c;
}

int GUIStyleSelectionQuads(Vector2f p1, Vector2f p2, float lineHeight, const Rectf& c, Rectf out[3])
{
    if (p1.y == p2.y)
    {
        // The extra point takes in the column at p2: from 10 to 30 the quad is 21 wide.
        out[0] = Rectf{p1.x, p1.y, p2.x - p1.x + 1.0f, lineHeight};
        return 1;
    }
    out[0] = Rectf{p1.x, p1.y, c.x + c.width - p1.x, lineHeight};
    // Covers the whole lines between: from y 0 to y 42 with lines of 14 it starts at 14 and is 28
    // high. For two adjacent lines its height is 0, but it still counts as a quad.
    out[1] = Rectf{c.x, p1.y + lineHeight, c.width, p2.y - p1.y - lineHeight};
    if (p2.x == c.x)
        return 2;
    out[2] = Rectf{c.x, p2.y, p2.x - c.x + 1.0f, lineHeight};
    return 3;
}

GUIUnderlineWalk::GUIUnderlineWalk(Vector2f p1, Vector2f p2, float lineHeight, const Rectf& c)
    : m_End(p2), m_Content(c), m_X(p1.x), m_Top(p1.y)
{
    // A line height that is not a number or endless draws as none.
    if (!std::isfinite(lineHeight))
        lineHeight = 0.0f;
    // Steps are whole points, so a line height of 13.5 advances by 14.
    m_Step = std::ceil(lineHeight);
    m_Thickness = std::max(0.03f * lineHeight, 1.0f);
    // The offset leads from the line's top to the quad's top. A line height of 100 gives thickness
    // 3 and offset 92; a height of 14 gives 1 and about 12.3.
    m_Offset = 0.95f * lineHeight - m_Thickness;
    // A line height that does not step underlines the last line alone: the walk could never reach it.
    if (!(m_Step >= 1.0f) || !std::isfinite(m_Top) || !std::isfinite(m_End.y))
        m_Top = m_End.y;
}

bool GUIUnderlineWalk::Next(Rectf& quad)
{
    if (m_Done)
        return false;
    // The small tolerance keeps a rounding remainder in the steps from giving the last line a
    // second quad.
    if (m_Top < m_End.y - 0.01f)
    {
        quad = Rectf{m_X, m_Top + m_Offset, m_Content.x + m_Content.width - m_X + 1.0f, m_Thickness};
        m_Top += m_Step;
        // Lines after the first start at the content's left edge.
        m_X = m_Content.x;
        return true;
    }
    quad = Rectf{m_X, m_Top + m_Offset, m_End.x - m_X + 1.0f, m_Thickness};
    // The last line's quad is handed out before the walk ends, so a walk yields at least one.
    m_Done = true;
    return true;
}
