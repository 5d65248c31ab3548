// GUIStyleText: a content in a style as the text module lays it out: the content record the native GUI reads,
// the cached generator request of a style (font fall-back, alignment, wrap width, size and style, pixels per
// point), the line height, the cursor position of a character, and the sizes measuring gives content: its size
// (optionally within a maximum), its height at a width and its minimum and maximum widths. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"

class Texture;
struct GUIStyle;
struct GUIDisplayState;
namespace TextRenderingPrivate
{
class Font;
struct CachedTextMesh;
} // namespace TextRenderingPrivate

/// A content as the native drawing reads it: its text and tooltip (UTF-16) and its image (0 for none).
struct GUIContentNative
{
    std::u16string_view text;
    std::u16string_view tooltip;
    InstanceID image = kInstanceIDNone;
};

/// The font the style's text is drawn with (its own, the skin's default, the built-in one); null for none.
TextRenderingPrivate::Font* GUIStyleTextFont(const GUIStyle& style);
/// The texture of instance ID `id`; null for 0 or another kind of object.
Texture* ResolveGUITexture(InstanceID id);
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

/// The generator of the content's text with an explicit wrap width (0: none) and vertex colour; null without a
/// text module.
TextRenderingPrivate::CachedTextMesh* GUIStyleRequestText(const GUIStyle& style, const GUIDisplayState& state,
                                                          const GUIContentNative& content, float wrapWidth,
                                                          ColorRGBA32 color);
/// The cursor position of character `index` of the content laid out in the content rectangle of `rect`, plus
/// the content and clip offsets; (0, 0) without a generator.
Vector2f GUIStyleGetCursorPixelPosition(const GUIStyle& style, const GUIDisplayState& state, const Rectf& rect,
                                        const GUIContentNative& content, int32_t index);
/// The character index the text module finds at `point` (less the content and clip offsets) of the content
/// laid out in the content rectangle of `rect`; 0 without a generator.
int32_t GUIStyleGetCursorStringIndex(const GUIStyle& style, const GUIDisplayState& state, const Rectf& rect,
                                     const GUIContentNative& content, Vector2f point);
/// The size the style gives the content (`maxSize` (0, 0): unconstrained): fixed sizes first, the text as laid
/// out unwrapped in a zero rectangle, the image fitted into the maximum, the line height for empty content, the
/// content inset added.
Vector2f GUIStyleCalcSize(const GUIStyle& style, const GUIDisplayState& state, const GUIContentNative& content,
                          Vector2f maxSize);
/// The height of the content at `width` (the fixed height when set).
float GUIStyleCalcHeight(const GUIStyle& style, const GUIDisplayState& state, const GUIContentNative& content,
                         float width);
/// The minimum and maximum widths a layout may give the content; untouched without a text module.
void GUIStyleCalcMinMaxWidth(const GUIStyle& style, const GUIDisplayState& state, const GUIContentNative& content,
                             float& minWidth, float& maxWidth);
