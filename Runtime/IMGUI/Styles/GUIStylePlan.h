// GUIStylePlan: what drawing a GUI style in a rectangle puts on the screen, worked out without the device:
// the snapped rectangle and whether it is culled, the state shown (a state without a background never is),
// the background quad with its overhang, the colours (half alpha while the GUI is disabled), the places of
// image and text inside the content inset, and the clip rectangle of the content. The device draw follows it.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"

struct GUIStyle;
struct GUIDisplayState;

/// The style's states in stored order.
enum GUIStyleStateIndex : int32_t
{
    kGUIStatePlain = 0,
    kGUIStateHover = 1,
    kGUIStatePressed = 2,
    kGUIStateFocus = 3,
    kGUIStateOnPlain = 4,
    kGUIStateOnHover = 5,
    kGUIStateOnPressed = 6,
    kGUIStateOnFocus = 7,
};

/// Image positions of a style.
enum GUIImagePosition : int32_t
{
    kGUIImageLeft = 0,
    kGUIImageAbove = 1,
    kGUIImageOnly = 2,
    kGUITextOnly = 3,
};

/// The flags a style is drawn with.
struct GUIStyleFlags
{
    bool hover = false;
    bool active = false;
    bool on = false;
    bool keyboardFocus = false;
};

/// The state shown: bit i of `withBackground` says state i has a background that resolves to a texture.
int32_t ChooseGUIStyleState(uint32_t withBackground, const GUIStyleFlags& flags, bool enabled);

/// The rectangle snapped to whole points, the fixed sizes replacing the rectangle's when set.
Rectf SnapGUIStyleRect(const GUIStyle& style, const Rectf& rect);
/// True when the snapped rectangle lies wholly above or below the visible area (never culled sideways).
bool IsGUIStyleRectCulled(const Rectf& snapped, const Rectf& visible);
/// The rectangle less the style's content inset.
Rectf GUIStyleContentRect(const GUIStyle& style, const Rectf& rect);

/// Horizontal and vertical factors of an alignment code (0, 0 outside 0..8).
Vector2f GUIAlignmentFactors(int32_t alignment);

/// Where image and text sit in content rectangle `content` for text and image of the given sizes.
struct GUIContentPlacement
{
    Vector2f total;
    Rectf image;
    Rectf text;
    bool imagePlaced = false;
    bool textPlaced = false;
};
GUIContentPlacement LayoutGUIStyleContent(const GUIStyle& style, const Rectf& content, Vector2f textSize,
                                          Vector2f imageSize);

/// A colour as 8-bit channels: each clamped to 0..1 (not a number reads 0), × 255 + 0.5, truncated.
ColorRGBA32 ToGUIVertexColor(const ColorRGBA& color);
ColorRGBA MultiplyGUIColors(const ColorRGBA& a, const ColorRGBA& b);

/// What the content to draw offers: whether it has text, the measured text size and the image's size
/// ((0, 0) when it has none or it does not resolve).
struct GUIStyleContentSizes
{
    bool hasText = false;
    Vector2f textSize;
    Vector2f imageSize;
};

struct GUIStyleDrawPlan
{
    /// Nothing at all is drawn.
    bool culled = false;
    Rectf snapped;
    int32_t state = kGUIStatePlain;
    /// The background quad (with overhang) and its colour; drawn only when the state has a background.
    bool drawBackground = false;
    Rectf background;
    ColorRGBA backgroundColor;
    ColorRGBA textColor;
    ColorRGBA imageColor;
    GUIContentPlacement placement;
    /// The clip of the content: the visible area unless the content overflows a clipping style.
    Rectf contentClip;
    bool contentClipNarrowed = false;
    /// The narrowed clip is empty: no content is drawn.
    bool contentHidden = false;
};

/// The plan of drawing `style` with `flags` in `rect` on the display state's current clip; the hover flag
/// counts only while the GUI allows hover unless `hoverAlways` is set (a text field's selection draw).
GUIStyleDrawPlan PlanGUIStyleDraw(const GUIStyle& style, const GUIDisplayState& state, const Rectf& rect,
                                  const GUIStyleContentSizes& content, GUIStyleFlags flags,
                                  uint32_t withBackground, bool hoverAlways = false);

/// The flags `GUIStyleDraw` derives for control `controlID` from the display state (hover only while the
/// pointer is inside the rectangle and the clip area, marking the pointer used); `mouseOverInClip` tells
/// whether the pointer was over it inside the clip area.
GUIStyleFlags GUIStyleFlagsForControl(GUIDisplayState& state, const Rectf& rect, int32_t controlID, bool on,
                                      bool* mouseOverInClip);

/// The cursor's quad at index `index` of a text of `length` characters, its position `p` (after the clip
/// offset is taken off): one point wide, a line high, moved a point left when it follows the last character
/// at or past the rectangle's right edge.
Rectf GUIStyleCursorQuad(Vector2f p, float lineHeight, int32_t index, int32_t length, const Rectf& rect);

/// The rectangle a text selection is drawn over: x and y rounded to whole points, and the width and height
/// (the fixed sizes when set) rounded on their own.
Rectf SnapGUISelectionRect(const GUIStyle& style, const Rectf& rect);

/// The content rectangle a text field's cursor, selection and underline lie in: the content rectangle of
/// `snapped`, and for a clipping style cut to `visible` and then moved by the content and clip offsets.
Rectf GUISelectionContentRect(const GUIStyle& style, const Rectf& snapped, const Rectf& visible);

/// The selection's quads between cursor positions `p1` (the lower index) and `p2` (the higher) in content
/// rectangle `c`: one on a single line; on several, the rest of the first line, the whole lines between and
/// the last line up to `p2` (none when `p2` starts its line). Returns how many of `out` it filled.
int GUIStyleSelectionQuads(Vector2f p1, Vector2f p2, float lineHeight, const Rectf& c, Rectf out[3]);

/// The composition underline from `p1` to `p2` in content rectangle `c`, one quad per line: a line's quad
/// runs from its start (`p1` on the first line, the content's left edge after) to the content's right edge,
/// the last line's to `p2`; max(3 % of the line height, 1) thick, its bottom at 95 % of the line.
class GUIUnderlineWalk
{
public:
    GUIUnderlineWalk(Vector2f p1, Vector2f p2, float lineHeight, const Rectf& c);
    /// The next line's quad; false once the last line's was given.
    bool Next(Rectf& quad);

private:
    Vector2f m_End;
    Rectf m_Content;
    float m_X, m_Top, m_Step, m_Offset, m_Thickness;
    bool m_Done = false;
};
