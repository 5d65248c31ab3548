// GUIStyleMeasure: the size a style gives content, from the measured text and the image: image and text
// combined by image position (the image scaled into a maximum size keeping its aspect), an empty content a line
// high, the content inset added and the fixed sizes taking precedence; the height at a width; and the minimum
// and maximum widths a layout may give it.
#pragma once

#include "Runtime/Core/Math/Vector2f.h"

struct GUIStyle;

/// What was measured of a content: its text's size (when it has text and the style shows it) and its image's
/// size (when the image resolves and the style shows it).
struct GUIMeasuredContent
{
    bool hasText = false;
    Vector2f textSize;
    bool hasImage = false;
    Vector2f imageSize;
};

/// The size of the content in the style; `maxSize` (0, 0) leaves it unconstrained. `lineHeight` is the
/// style's line height (the height of content with neither text nor image).
Vector2f CombineGUIStyleSize(const GUIStyle& style, const GUIMeasuredContent& content, float lineHeight,
                             Vector2f maxSize);
/// The height of the content at the text height measured for a width (the fixed height when set).
float CombineGUIStyleHeight(const GUIStyle& style, const GUIMeasuredContent& content);
/// The minimum and maximum widths from the text's unwrapped width; false (outputs untouched) when the text
/// could not be measured and the style has no fixed width.
bool CombineGUIStyleMinMaxWidth(const GUIStyle& style, const GUIMeasuredContent& content, bool textMeasured,
                                float& minWidth, float& maxWidth);
