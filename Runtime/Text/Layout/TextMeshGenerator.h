// TextMeshGenerator: lays out one UTF-16 string with one font into quads (four UI vertices per character, the
// end of text included), triangles sorted into up to eight material lists, a cursor position, advance and line
// height per character and a record per line, with rich-text markup, wrapping at a width, a height limit,
// horizontal alignment and pixel rounding. Works y-down: the first line's top is at 0. One generator per layout.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/UIVertex.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utilities/UTF8.h"
#include "Runtime/Text/Layout/TextFormat.h"

namespace TextRenderingPrivate
{
class Font;

/// A character as scripts see it: the pen before it and its advance.
struct UICharInfo
{
    Vector2f cursorPos;
    float charWidth = 0.0f;
};

/// A line as scripts see it: its first character, height (truncated) and top.
struct UILineInfo
{
    int32_t startCharIdx = 0;
    int32_t height = 0;
    float topY = 0.0f;
};

/// What a layout is given.
struct TextLayoutSettings
{
    const UTF16Char* text = nullptr;
    size_t length = 0;
    Font* font = nullptr;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t fontSize = 0; ///< 0: the font's own size
    Vector2f extents;     ///< width limit (≤ 0 no wrapping), height limit
    bool richText = false;
    int32_t fontStyle = 0;    ///< bit 0 bold, bit 1 italic
    float scaleFactor = 1.0f; ///< multiplies the sizes of size tags
    float lineSpacing = 1.0f;
    float roundingScale = 1.0f;
    float sizeRatio = 1.0f;
    int32_t alignment = 0; ///< 0 left, 1 centre, 2 right
    int32_t tabSize = 4;
    bool pixelRounding = false;
    bool generateOutOfBounds = false;
    bool alignByGeometry = false;
    /// Pre-sized by the caller; its size bounds the characters laid out (4 per character and 4 more).
    dynamic_array<Quarn::UI::UIVertex>* vertices = nullptr;
};

class TextMeshGenerator
{
public:
    static constexpr int32_t kMaxMaterials = 8;
    static constexpr int32_t kMaxCharacters = 16382;

    explicit TextMeshGenerator(const TextLayoutSettings& settings);

    /// Parses the markup, requests the glyphs and sizes the outputs; true when the first line fits.
    bool Prepare();
    /// Lays the characters out; true when the text fits the limits.
    bool Generate();
    /// The block: x of its left edge, width and height (y is 0).
    Rectf GetBounds() const;

    size_t GetVertexCount() const { return m_Write; }
    size_t GetCharacterCount() const { return m_Count; }
    const dynamic_array<Vector2f>& GetCursorPositions() const { return m_Cursors; }
    const dynamic_array<float>& GetAdvances() const { return m_Advances; }
    const dynamic_array<float>& GetLineHeights() const { return m_LineHeights; }
    const dynamic_array<UILineInfo>& GetLines() const { return m_Lines; }
    const dynamic_array<uint16_t>& GetTriangles(int32_t material) const { return m_Triangles[material]; }
    dynamic_array<uint16_t>& GetTriangles(int32_t material) { return m_Triangles[material]; }
    int32_t GetMaterialCount() const { return m_MaterialCount; }
    const dynamic_array<TextTag>& GetTags() const { return m_Tags; }
    int32_t GetEffectiveSize() const { return m_EffectiveSize; }
    /// The height of the line being laid out (after the last line end, the base line height).
    float GetCurrentLineHeight() const { return m_LineHeight; }

private:
    float Snap(float value) const;
    float LineHeightOf(int32_t size) const;
    Quarn::UI::UIVertex* Quad(size_t index) { return m_Vertices->data() + index * 4; }
    void WriteQuad(const float x[4], const float y[4]);
    void Degenerate();
    void AddTriangles(int32_t material);
    void Offset(size_t first, size_t last, float dx, float dy, bool cursors);
    bool ProcessTags();
    void AddQuad(const TextTag& tag);
    bool AddGlyph(UTF16Char c);
    void AddSpace();
    bool AddTab();
    bool WrapLine();
    bool EndLine();
    void AlignLine(int64_t first, int64_t lastMeasured, int64_t lastMoved);
    void Cut(size_t keep);
    /// Word start, wrap test and pen advance of a glyph or quad of advance `a`.
    bool Advance(float a);
    const TextFormat& Top() const { return m_Stack[m_Stack.size() - 1]; }
    /// The line height of the format on top, kept as tags push and pop it.
    float m_TopLineHeight = 0.0f;

    TextLayoutSettings m_Settings;
    Font& m_Font;
    // A layout's own lists live as long as the layout, on the thread's temporary stack; callers copy what
    // they keep.
    dynamic_array<UTF16Char> m_Text{kMemTempAlloc};
    dynamic_array<TextTag> m_Tags{kMemTempAlloc};
    dynamic_array<TextFormat> m_Stack{kMemTempAlloc};
    dynamic_array<Vector2f> m_Cursors{kMemTempAlloc};
    dynamic_array<float> m_Advances{kMemTempAlloc};
    dynamic_array<float> m_LineHeights{kMemTempAlloc};
    dynamic_array<UILineInfo> m_Lines{kMemTempAlloc};
    dynamic_array<uint16_t> m_Triangles[kMaxMaterials];
    dynamic_array<Quarn::UI::UIVertex>* m_Vertices = nullptr;

    int32_t m_EffectiveSize = 0;
    float m_TabWidth = 0.0f;
    size_t m_Index = 0;
    size_t m_NextTag = 0;
    int32_t m_Previous = -1;
    size_t m_LineFirst = 0;
    size_t m_Mark = 0;
    float m_PenXAtMark = 0.0f;
    int64_t m_LastMeasured = 0;
    size_t m_Count = 0;
    int32_t m_MaterialCount = 1;
    float m_BaseLineHeight = 0.0f;
    float m_ExtraGap = 0.0f;
    float m_LineHeight = 0.0f;
    float m_LineWidth = 0.0f;
    float m_WordWidth = 0.0f;
    int32_t m_SpaceRun = 0;
    float m_Widest = 0.0f;
    float m_PenX = 0.0f;
    float m_LineTop = 0.0f;
    bool m_Fits = false;
    bool m_Prepared = false;
    bool m_Stopped = false;
    size_t m_Write = 0;
};

/// A float truncated toward zero as an int32: NaN gives 0, values past the range the nearest end.
int32_t TruncateToInt(float value);
} // namespace TextRenderingPrivate
