// NativeTextGenerator: the native side of the scripts' text generator. A population lays a text out (with an
// optional search for the largest font size that fits), places the block in a rectangle by anchor and pivot,
// flips it to y-up, and keeps the vertices and the character and line records for the scripts to read.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/UIVertex.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Text/Layout/TextMeshGenerator.h"

namespace TextRenderingPrivate
{
class Font;

/// What a script asks of one population, in the internal call's order after the generator.
struct TextGeneratorSettings
{
    const char* text = ""; ///< UTF-8
    size_t textLength = 0;
    Font* font = nullptr;
    ColorRGBA color{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t fontSize = 0;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    int32_t fontStyle = 0;
    bool richText = false;
    bool bestFit = false;
    int32_t minimumSize = 0;
    int32_t maximumSize = 0;
    int32_t verticalOverflow = 0;   ///< 1: the height is unbounded
    int32_t horizontalOverflow = 0; ///< 1: no wrapping
    bool updateBounds = false;
    int32_t anchor = 0; ///< 0..8: upper, middle, lower rows of left, centre, right
    Vector2f extents;
    Vector2f pivot;
    bool generateOutOfBounds = false;
    bool alignByGeometry = false;
};

/// Where the block's top-left goes in the rectangle (w × h, pivot as a fraction of it), `freeHeight` being the
/// height the text leaves free.
Vector3f GetAnchorOffset(float width, float height, int32_t anchor, const Vector2f& pivot, float freeHeight);

class NativeTextGenerator
{
public:
    /// Lays the text out; false without a font (the last result is kept), true otherwise (cut or not).
    bool Populate(const TextGeneratorSettings& settings);

    bool IsPopulated() const { return m_Populated; }
    Vector2f GetRectExtents() const { return m_RectExtents; }
    int32_t GetVertexCount() const { return m_Populated ? m_VertexCount : 0; }
    int32_t GetLineCount() const { return m_Populated ? int32_t(m_Lines.size()) : 0; }
    /// The size the kept layout was made at.
    int32_t GetFontSizeUsed() const { return m_FontSizeUsed; }
    const dynamic_array<Quarn::UI::UIVertex>& GetVertices() const { return m_Vertices; }
    const dynamic_array<UICharInfo>& GetCharacters() const { return m_Characters; }
    const dynamic_array<UILineInfo>& GetLines() const { return m_Lines; }

private:
    dynamic_array<Quarn::UI::UIVertex> m_Vertices{kMemDynamicArray};
    dynamic_array<UICharInfo> m_Characters{kMemDynamicArray};
    dynamic_array<UILineInfo> m_Lines{kMemDynamicArray};
    bool m_Populated = false;
    Vector2f m_RectExtents;
    int32_t m_VertexCount = 0;
    int32_t m_FontSizeUsed = 0;
};
} // namespace TextRenderingPrivate
