// Combining measured text and image into a style's sizes.
#include "Runtime/IMGUI/Styles/GUIStyleMeasure.h"

#include <algorithm>

#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/IMGUI/Styles/GUIStylePlan.h"

namespace
{
// Turns measured text and image sizes into the size, the height and the width range that a style
// asks for. Text and image are combined along the axis the image position sets, and the content
// inset is added last. A fixed size replaces the computed one on its axis, inset included. The
// size calculation alone fits the image into a maximum; the height and the width range take the
// image as measured. Nothing is kept between calls, so results depend on the arguments alone.
constexpr float kWrappedMinimumWidth = 32.0f;

float HorizontalInset(const GUIStyle& style)
{
    // Added to computed widths only, since a fixed width already is the outer width.
    return static_cast<float>(style.m_Padding.m_Left) + static_cast<float>(style.m_Padding.m_Right);
}

float VerticalInset(const GUIStyle& style)
{
    return static_cast<float>(style.m_Padding.m_Top) + static_cast<float>(style.m_Padding.m_Bottom);
}

/// The image with image left, fitted into the maximum size beside the text.
Vector2f FitImageLeft(Vector2f image, Vector2f text, Vector2f maxSize)
{
    // A maximum of 0 means no limit on that axis, so the limit must be positive before it is
    // compared.
    const bool tooTall = maxSize.y > 0.0f && image.y > maxSize.y;
    // The text keeps its width, so the pair has to fit: text 30 and image 16 exceed a maximum of
    // 40.
    const bool tooWide = maxSize.x > 0.0f && text.x + image.x > maxSize.x;
    const auto byHeight = [&] { return Vector2f{image.x * maxSize.y / image.y, maxSize.y}; };
    // The image gets the width the text leaves: 40 - 30 = 10, so a 16 by 16 image becomes 10 by
    // 10.
    const auto byWidth = [&] {
        const float width = maxSize.x - text.x;
        return Vector2f{width, image.y * width / image.x};
    };
    if (tooTall && tooWide)
        return maxSize.y / image.y < maxSize.x / image.x ? byHeight() : byWidth();
    if (tooTall)
        return byHeight();
    if (tooWide)
        return byWidth();
    return image;
}

/// The image with image above, fitted into the maximum size over the text.
Vector2f FitImageAbove(Vector2f image, Vector2f text, Vector2f maxSize)
{
    // Text and image are stacked here, so their heights add up: 10 and 16 exceed a maximum of 20,
    // and the image is left 10.
    const bool tooTall = maxSize.y > 0.0f && text.y + image.y > maxSize.y;
    const bool tooWide = maxSize.x > 0.0f && image.x > maxSize.x;
    const auto byHeight = [&] {
        const float height = maxSize.y - text.y;
        return Vector2f{image.x * height / image.y, height};
    };
    const auto byWidth = [&] { return Vector2f{maxSize.x, image.y * maxSize.x / image.x}; };
    if (tooTall && tooWide)
        return maxSize.y / image.y < maxSize.x / image.x ? byHeight() : byWidth();
    if (tooTall)
        return byHeight();
    if (maxSize.x > 0.0f && text.x > maxSize.x)
        return byWidth();
    return image;
}
} // namespace

// The maximum steers the image fit and does not cap the result: text 30 and a 16 point icon under
// a maximum width of 40 fill 40, and padding of 4 on both sides makes 48.
Vector2f CombineGUIStyleSize(const GUIStyle& style, const GUIMeasuredContent& content, float lineHeight,
                             Vector2f maxSize)
{
    // Both sizes must be fixed to skip the content; with one fixed, the other axis still has to be
    // computed.
    if (style.m_FixedWidth != 0.0f && style.m_FixedHeight != 0.0f)
        return Vector2f{style.m_FixedWidth, style.m_FixedHeight};
    // A part that the image position hides becomes (0, 0), so the sums and maxima below need no
    // further test for it.
    const Vector2f text = content.hasText && style.m_ImagePosition != kGUIImageOnly ? content.textSize : Vector2f{};
    Vector2f image = content.hasImage && style.m_ImagePosition != kGUITextOnly ? content.imageSize : Vector2f{};
    Vector2f size;
    switch (style.m_ImagePosition)
    {
    case kGUIImageLeft:
        // Both sides must be positive because the fit divides by them.
        if (image.x > 0.0f && image.y > 0.0f)
            image = FitImageLeft(image, text, maxSize);
        size = Vector2f{text.x + image.x, std::max(text.y, image.y)};
        break;
    case kGUIImageAbove:
        if (image.y > 0.0f && image.x > 0.0f)
            image = FitImageAbove(image, text, maxSize);
        size = Vector2f{std::max(text.x, image.x), text.y + image.y};
        break;
    case kGUIImageOnly:
        size = image;
        break;
    case kGUITextOnly:
        size = text;
        break;
    // An unknown image position counts no content, which leaves just the inset.
    default:
        break;
    }
    if (style.m_ImagePosition != kGUIImageOnly && !content.hasText && !content.hasImage)
        size.y = lineHeight;
    // The inset is not added to a fixed width: 100 stays 100, also with padding of 4 on both
    // sides.
    size.x = style.m_FixedWidth != 0.0f ? style.m_FixedWidth : size.x + HorizontalInset(style);
    size.y = style.m_FixedHeight != 0.0f ? style.m_FixedHeight : size.y + VerticalInset(style);
    return size;
}

float CombineGUIStyleHeight(const GUIStyle& style, const GUIMeasuredContent& content)
{
    if (style.m_FixedHeight != 0.0f)
        return style.m_FixedHeight;
    // No width comes in here, so the caller must have measured the text height at the width it
    // wants.
    const float text = content.hasText ? content.textSize.y : 0.0f;
    const float image = content.hasImage ? content.imageSize.y : 0.0f;
    float height = 0.0f;
    switch (style.m_ImagePosition)
    {
    case kGUIImageLeft:
        height = std::max(text, image);
        break;
    case kGUIImageAbove:
        height = text + image;
        break;
    case kGUIImageOnly:
        height = image;
        break;
    case kGUITextOnly:
        height = text;
        break;
    default:
        break;
    }
    return height + VerticalInset(style);
}

bool CombineGUIStyleMinMaxWidth(const GUIStyle& style, const GUIMeasuredContent& content, bool textMeasured,
                                float& minWidth, float& maxWidth)
{
    // Tested before textMeasured, because a fixed width holds even when the text could not be
    // measured.
    if (style.m_FixedWidth != 0.0f)
    {
        minWidth = maxWidth = style.m_FixedWidth;
        return true;
    }
    if (!textMeasured)
        return false;
    float high = content.hasText ? content.textSize.x : 0.0f;
    // Wrapping may shrink the text to 32 but does not widen it: 100 gives a minimum of 32, while
    // 20 stays 20.
    float low = style.m_WordWrap ? std::min(high, kWrappedMinimumWidth) : high;
    if (content.hasImage)
    {
        const float image = content.imageSize.x;
        switch (style.m_ImagePosition)
        {
        case kGUIImageOnly:
            low = high = image;
            break;
        case kGUIImageAbove:
            // The wider part decides: text from 32 to 100 under an image of 150 gives 150 for
            // both.
            low = std::max(low, image);
            high = std::max(high, image);
            break;
        case kGUIImageLeft:
            // An image does not wrap, so both ends grow by it: 32 and 100 become 48 and 116 with a
            // 16 point image.
            low += image;
            high += image;
            break;
        default:
            break;
        }
    }
    minWidth = low + HorizontalInset(style);
    maxWidth = high + HorizontalInset(style);
    return true;
}
