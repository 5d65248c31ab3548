// The style's text requests, line height, cursor position and measured sizes over the text module.
#include "Runtime/IMGUI/Drawing/GUIStyleText.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/IMGUI/Drawing/GUIDefaults.h"
#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/IMGUI/Styles/GUIStyleMeasure.h"
#include "Runtime/IMGUI/Styles/GUIStylePlan.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Text/Cache/GeneratedTextMeshCache.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Textures/Texture.h"

namespace
{
/// The two request values the GUI's text passes unchanged: the tab size and the line spacing.
constexpr float kGUITabSize = 16.0f;
constexpr float kGUILineSpacing = 1.0f;
/// The height of the rectangle text is laid out in to measure its height at a width.
constexpr float kMeasuredHeight = 1000.0f;

float Round(float value)
{
    // Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, where std::round would
    // give -3.
    return std::floor(value + 0.5f);
}

/// The wrap width of the request: 0 without word wrap; the content width less a left image's fitted width.
float WrapWidth(const GUIStyle& style, const Rectf& content, const GUIContentNative& native)
{
    if (!style.m_WordWrap)
        return 0.0f;
    float width = content.width;
    if (style.m_ImagePosition == kGUIImageLeft)
    {
        const Vector2f image = GUIContentImageSize(native);
        // Both sides must be positive, as each is divided by below. An image that does not resolve
        // has size (0, 0) and takes no width.
        if (image.x > 0.0f && image.y > 0.0f)
        {
            // The image is fitted inside the content with its proportions kept. Content of 200 x
            // 20 and an image of 64 x 32 give min(0.625, 3.125) = 0.625, so the image takes 40 and
            // the text wraps at 160.
            const float factor = std::min(content.height / image.y, content.width / image.x);
            // The limit of 1 keeps a small image from being enlarged. Content with no height or
            // width gives a factor of 0 or less, which becomes 0, so the image then takes nothing
            // from the width.
            const float clamped = factor > 0.0f ? std::min(factor, 1.0f) : 0.0f;
            width -= Round(image.x * clamped);
        }
    }
    return width;
}

/// What measuring knows of the content: its text size laid out in `rect`, its image size.
GUIMeasuredContent Measure(const GUIStyle& style, const GUIDisplayState& state, const GUIContentNative& content,
                           const Rectf& rect)
{
    GUIMeasuredContent measured;
    if (style.m_ImagePosition != kGUIImageOnly && !content.text.empty())
    {
        // The request goes through the same function as drawing, so wrapping is worked out by the
        // same rules. Only the size of the result is read here.
        const TextRenderingPrivate::CachedTextMesh* generator =
            GUIStyleGetTextGenerator(style, state, rect, content, GUIStyleMeasureColor(style, state));
        measured.hasText = generator != nullptr;
        measured.textSize = GUIStyleTextSize(generator);
    }
    if (style.m_ImagePosition != kGUITextOnly)
    {
        measured.imageSize = GUIContentImageSize(content);
        // An image with one side of 0 counts as none.
        measured.hasImage = measured.imageSize.x > 0.0f && measured.imageSize.y > 0.0f;
    }
    return measured;
}
} // namespace

TextRenderingPrivate::Font* GUIStyleTextFont(const GUIStyle& style)
{
    // An object that is not a font of the text module turns into null here, so callers need only
    // the null check.
    return dynamic_cast<TextRenderingPrivate::Font*>(GetGUIStyleFont(style));
}

Texture* ResolveGUITexture(InstanceID id)
{
    // The cast matters as much as the lookup: an ID that names some other kind of object also
    // gives null.
    return id != kInstanceIDNone ? dynamic_cast<Texture*>(Object::IDToPointer(id)) : nullptr;
}

Vector2f GUIContentImageSize(const GUIContentNative& content)
{
    const Texture* image = ResolveGUITexture(content.image);
    return image != nullptr ? Vector2f{float(image->GetDataWidth()), float(image->GetDataHeight())} : Vector2f{};
}

ColorRGBA32 GUIStyleMeasureColor(const GUIStyle& style, const GUIDisplayState& state)
{
    ColorRGBA color = MultiplyGUIColors(MultiplyGUIColors(state.color, state.contentTint), style.m_Normal.m_TextColor);
    // Halved on the local copy and before the conversion to 8 bits, so the display state is
    // unchanged and the rounding happens once. An alpha of 0.8 becomes 0.4.
    if (state.enabled == 0)
        color.a *= 0.5f;
    return ToGUIVertexColor(color);
}

TextRenderingPrivate::CachedTextMesh* GUIStyleRequestText(const GUIStyle& style, const GUIDisplayState& state,
                                                          const GUIContentNative& content, float wrapWidth,
                                                          ColorRGBA32 color)
{
    TextRendering::ITextRendering* text = GetITextRendering();
    if (text == nullptr)
        return nullptr;
    // An alignment outside 0 to 8 falls back to 0, which keeps the anchor and the remainder passed
    // below within range. The remainder folds the nine anchors into three alignments: 5 gives 2
    // and 6 gives 0.
    const int32_t anchor = style.m_Alignment >= 0 && style.m_Alignment <= 8 ? style.m_Alignment : 0;
    // Only a finite width above 0 wraps. NaN, infinity, zero and negative widths all become 0,
    // which asks for no wrapping.
    const float width = std::isfinite(wrapWidth) && wrapWidth > 0.0f ? wrapWidth : 0.0f;
    // A scale that is not finite or not positive is replaced by 1, so the text module is never
    // handed one.
    const float pixelsPerPoint =
        std::isfinite(state.pixelsPerPoint) && state.pixelsPerPoint > 0.0f ? state.pixelsPerPoint : 1.0f;
    // The text goes over as a pointer and a length, so the view needs no terminating zero. The
    // cast relies on UTF16Char having the same size and layout as char16_t.
    return text->GetGeneratedTextMesh(reinterpret_cast<const UTF16Char*>(content.text.data()), content.text.size(),
                                      GUIStyleTextFont(style), anchor, anchor % 3, style.m_RichText, true, color,
                                      style.m_FontSize, width, kGUITabSize, kGUILineSpacing, pixelsPerPoint,
                                      style.m_FontStyle);
}

TextRenderingPrivate::CachedTextMesh* GUIStyleGetTextGenerator(const GUIStyle& style, const GUIDisplayState& state,
                                                               const Rectf& rect, const GUIContentNative& content,
                                                               ColorRGBA32 color)
{
    if (style.m_WordWrap && style.m_ImagePosition == kGUIImageOnly)
        return nullptr;
    // The wrap width depends on `rect`, so drawing, cursor and index queries agree on line breaks
    // only when they are given the same rectangle.
    return GUIStyleRequestText(style, state, content, WrapWidth(style, GUIStyleContentRect(style, rect), content),
                               color);
}

float GUIStyleGetLineHeight(const GUIStyle& style)
{
    const TextRenderingPrivate::Font* font = GUIStyleTextFont(style);
    if (font == nullptr)
        return 0.0f;
    constexpr int32_t kLargestFontSize = 500;
    // With a font of size 16 and line spacing 18, a style size of 32 gives 32 * 18 / 16 = 36. A
    // style size of 600 counts as 500 and gives 562.5. The test for 0 also keeps the font's size
    // from being a zero divisor.
    if (style.m_FontSize != 0 && font->GetFontSize() != 0)
        return float(std::min(style.m_FontSize, kLargestFontSize)) * font->GetLineSpacing() /
               float(font->GetFontSize());
    return font->GetLineSpacing();
}

Vector2f GUIStyleTextSize(const TextRenderingPrivate::CachedTextMesh* generator)
{
    return generator != nullptr ? Vector2f{generator->bounds.width, generator->bounds.height} : Vector2f{};
}

Vector2f GUIStyleGetCursorPixelPosition(const GUIStyle& style, const GUIDisplayState& state, const Rectf& rect,
                                        const GUIContentNative& content, int32_t index)
{
    TextRendering::ITextRendering* text = GetITextRendering();
    const TextRenderingPrivate::CachedTextMesh* generator =
        GUIStyleGetTextGenerator(style, state, rect, content, GUIStyleMeasureColor(style, state));
    // Both must exist: the generator holds the laid-out text, and the module is what can read
    // positions from it.
    if (text == nullptr || generator == nullptr)
        return Vector2f{};
    // The module places the character in the content rectangle, without the style's offsets, which
    // are added to the result. Drawing code takes the clip offset off again.
    const Vector2f p = text->GetCursorPosition(*generator, GUIStyleContentRect(style, rect), index);
    return Vector2f{p.x + style.m_ContentOffset.x + style.m_ClipOffset.x,
                    p.y + style.m_ContentOffset.y + style.m_ClipOffset.y};
}

int32_t GUIStyleGetCursorStringIndex(const GUIStyle& style, const GUIDisplayState& state, const Rectf& rect,
                                     const GUIContentNative& content, Vector2f point)
{
    TextRendering::ITextRendering* text = GetITextRendering();
    const TextRenderingPrivate::CachedTextMesh* generator =
        GUIStyleGetTextGenerator(style, state, rect, content, GUIStyleMeasureColor(style, state));
    if (text == nullptr || generator == nullptr)
        return 0;
    // Undoes the offsets that GUIStyleGetCursorPixelPosition adds, so the two functions must
    // change together. With a content offset of 4 and a clip offset of -10, a point at x 50 is
    // looked up at 50 - 4 + 10 = 56.
    const Vector2f local{point.x - style.m_ContentOffset.x - style.m_ClipOffset.x,
                         point.y - style.m_ContentOffset.y - style.m_ClipOffset.y};
    return text->GetCharacterIndexAtPosition(*generator, GUIStyleContentRect(style, rect), local);
}

Vector2f GUIStyleCalcSize(const GUIStyle& style, const GUIDisplayState& state, const GUIContentNative& content,
                          Vector2f maxSize)
{
    // With both sides fixed no text is requested at all. If just one is fixed, the content is
    // still measured, and CombineGUIStyleSize receives the style with it.
    if (style.m_FixedWidth != 0.0f && style.m_FixedHeight != 0.0f)
        return Vector2f{style.m_FixedWidth, style.m_FixedHeight};
    const GUIMeasuredContent measured = Measure(style, state, content, Rectf{});
    return CombineGUIStyleSize(style, measured, GUIStyleGetLineHeight(style), maxSize);
}

float GUIStyleCalcHeight(const GUIStyle& style, const GUIDisplayState& state, const GUIContentNative& content,
                         float width)
{
    // Returns before any measuring, so `width` and the content play no part when the height is
    // fixed.
    if (style.m_FixedHeight != 0.0f)
        return style.m_FixedHeight;
    // `width` is the style's outer width, from which the content rectangle is taken. The great
    // height also keeps a left image from being shrunk to a short line: at a content width of 200,
    // a 64 x 32 image keeps its full 64 and leaves 136 for the text.
    const GUIMeasuredContent measured = Measure(style, state, content, Rectf{0.0f, 0.0f, width, kMeasuredHeight});
    return CombineGUIStyleHeight(style, measured);
}

void GUIStyleCalcMinMaxWidth(const GUIStyle& style, const GUIDisplayState& state, const GUIContentNative& content,
                             float& minWidth, float& maxWidth)
{
    // Stays empty when the width is fixed or there is no text module, so
    // CombineGUIStyleMinMaxWidth then works from the style alone.
    GUIMeasuredContent measured;
    const bool textModule = GetITextRendering() != nullptr;
    if (style.m_FixedWidth == 0.0f && textModule)
    {
        if (style.m_ImagePosition != kGUIImageOnly && !content.text.empty())
        {
            // Asks with a wrap width of 0 even for a word-wrapping style, because what is wanted
            // is the text's full unwrapped width. The colour has no bearing on the result, as only
            // the bounds are read.
            const TextRenderingPrivate::CachedTextMesh* generator =
                GUIStyleRequestText(style, state, content, 0.0f, ColorRGBA32{255, 255, 255, 255});
            measured.hasText = generator != nullptr;
            measured.textSize = GUIStyleTextSize(generator);
        }
        if (style.m_ImagePosition != kGUITextOnly)
        {
            measured.imageSize = GUIContentImageSize(content);
            measured.hasImage = measured.imageSize.x > 0.0f && measured.imageSize.y > 0.0f;
        }
    }
    CombineGUIStyleMinMaxWidth(style, measured, textModule, minWidth, maxWidth);
}
