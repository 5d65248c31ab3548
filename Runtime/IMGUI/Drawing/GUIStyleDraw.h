// GUIStyleDraw: a style drawn on the device. The plan (Runtime/IMGUI/Styles) says what shows; this draws it:
// the background through the clip material with the slice border, the text through the text module's cached
// generator (its mesh translated by the module's placement offset, drawn with the text material), the image,
// and the cursor's quad. Also the text queries measuring shares: the generator of a content in a style and
// the size of its text. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/IMGUI/Styles/GUIStylePlan.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"

struct GUIStyle;
struct GUIDisplayState;
namespace TextRenderingPrivate
{
struct CachedTextMesh;
}

/// A content as the native drawing reads it: its text and tooltip (UTF-16) and its image (0 for none).
struct GUIContentNative
{
    std::u16string_view text;
    std::u16string_view tooltip;
    InstanceID image = kInstanceIDNone;
};

/// Bit i set when state i's background resolves to a texture.
uint32_t GUIStyleBackgroundMask(const GUIStyle& style);
/// The width and height of the content's image when it resolves to a texture; (0, 0) otherwise.
Vector2f GUIContentImageSize(const GUIContentNative& content);

/// The vertex colour of measuring and text queries: GUI colour × content tint × the plain state's text colour,
/// alpha halved while the GUI is disabled, as 8-bit channels.
ColorRGBA32 GUIStyleMeasureColor(const GUIStyle& style, const GUIDisplayState& state);
/// The text module's cached generator of the content's text laid out in `rect`'s content rectangle with the
/// style's settings and `color`; null without a text module, without text, or wrapping an image-only style.
TextRenderingPrivate::CachedTextMesh* GUIStyleGetTextGenerator(const GUIStyle& style, const GUIDisplayState& state,
                                                               const Rectf& rect, const GUIContentNative& content,
                                                               ColorRGBA32 color);
/// The height of a line of the style's text: 0 without a font; the font's line spacing scaled from its size to
/// the style's size (at most 500) when both are set; else the font's line spacing.
float GUIStyleGetLineHeight(const GUIStyle& style);
/// The size of the generator's text ((0, 0) without one).
Vector2f GUIStyleTextSize(const TextRenderingPrivate::CachedTextMesh* generator);

/// Draws the style in `rect` with the given flags: snapped, culled above and below the visible area, the state
/// shown, the background, then text and image (clipped to the content when it overflows a clipping style).
void GUIStyleDrawWithFlags(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect,
                           const GUIContentNative& content, GUIStyleFlags flags);
/// Draws with the flags of control `controlID` taken from the display state, then takes the content's tooltip
/// as the hover tooltip (the hot control, or the pointer over it in the clip area) and the focus tooltip.
void GUIStyleDraw(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect, const GUIContentNative& content,
                  int32_t controlID, bool on);
/// The cursor's quad at character `index` in `cursorColour` × the GUI colour (the clip rectangle untouched);
/// nothing while the GUI is disabled.
void GUIStyleDrawCursor(const GUIStyle& style, GUIDisplayState& state, const Rectf& rect,
                        const GUIContentNative& content, int32_t index, const ColorRGBA& cursorColour);
/// The cursor position of character `index` of the content in the style at `rect` (the content rectangle's
/// origin without a generator).
Vector2f GUIStyleGetCursorPixelPosition(const GUIStyle& style, const GUIDisplayState& state, const Rectf& rect,
                                       const GUIContentNative& content, int32_t index);
