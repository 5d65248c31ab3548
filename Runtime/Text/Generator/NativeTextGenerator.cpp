// The text generator's population: sizes and limits from the script's settings, the best-fit search, the
// kept layout placed by anchor and pivot and flipped to y-up.
#include "Runtime/Text/Generator/NativeTextGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Runtime/Core/Utilities/UTF8.h"
#include "Runtime/Text/Fonts/Font.h"

namespace TextRenderingPrivate
{
namespace
{
using Quarn::UI::UIVertex;

// Turns a script's settings into placed vertices, character records and line records. Populate
// converts the text to UTF-16, tries font sizes when best fit is on, then lays the text out once
// more at the chosen size and keeps that result. The attempts share one layout description and one
// vertex array, so each has to be prepared before its generator runs. Layout coordinates run
// downwards; a single offset from anchor and pivot is added to all three outputs as y is negated.
UIVertex DefaultVertex()
{
    UIVertex vertex;
    vertex.normal = Vector3f{0.0f, 0.0f, -1.0f};
    vertex.color = ColorRGBA32{255, 255, 255, 255};
    vertex.tangent = Vector4f{1.0f, 0.0f, 0.0f, -1.0f};
    return vertex;
}

/// A size scaled for the layout, 0 (the font's own size) to the largest glyph size: a negative size (or scale)
/// is no size, and the best-fit search's bounds stay where their differences cannot overflow.
int32_t ScaledSize(int32_t size, float scale)
{
    return std::clamp(TruncateToInt(std::floor(float(size) * scale)), 0, Font::kMaxGlyphSize);
}

/// 0 left, 1 centre, 2 right; anchors outside 0..8 are left.
int32_t AnchorColumn(int32_t anchor)
{
    // Anchor 5 is column 2 and row 1, the right of the middle row.
    return anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;
}
int32_t AnchorRow(int32_t anchor)
{
    return anchor >= 0 && anchor <= 8 ? anchor / 3 : 0;
}
} // namespace

Vector3f GetAnchorOffset(float width, float height, int32_t anchor, const Vector2f& pivot, float freeHeight)
{
    Vector3f offset;
    const int32_t column = AnchorColumn(anchor), row = AnchorRow(anchor);
    // Computed with y down. For a 100 x 50 rectangle, anchor 4, pivot (0.5, 0.5) and 30 free, x is
    // 50 - 50 = 0 and y is 15 - 25 = -10.
    offset.x = column == 1 ? std::floor(width * 0.5f + 0.5f) : column == 2 ? std::floor(width + 0.5f) : 0.0f;
    offset.x -= pivot.x * width;
    offset.y = row == 1 ? std::floor(freeHeight * 0.5f + 0.5f) : row == 2 ? std::floor(freeHeight + 0.5f) : 0.0f;
    offset.y -= (1.0f - pivot.y) * height;
    return offset;
}

bool NativeTextGenerator::Populate(const TextGeneratorSettings& settings)
{
    // Cleared before anything can fail, so after a false return the vertex and line counts read 0
    // until a later call succeeds.
    m_Populated = false;
    if (settings.font == nullptr)
        return false;
    const int32_t column = AnchorColumn(settings.anchor);
    const float widthLimit = settings.extents.x * settings.scaleFactor + 0.0001f;
    const float heightLimit = settings.extents.y * settings.scaleFactor + 0.0001f;
    const Vector2f layoutLimits{settings.horizontalOverflow == 1 ? FLT_MAX : widthLimit,
                                settings.verticalOverflow == 1 ? FLT_MAX : heightLimit};
    // With both directions unbounded there is no limit for a size to fail against, so the search
    // is left out.
    const bool bestFit = settings.bestFit && !(settings.verticalOverflow == 1 && settings.horizontalOverflow == 1);
    const int32_t size = ScaledSize(settings.fontSize, settings.scaleFactor);
    int32_t lo = ScaledSize(settings.minimumSize, settings.scaleFactor);
    int32_t hi = ScaledSize(std::max(settings.minimumSize, settings.maximumSize), settings.scaleFactor);
    // std::clamp needs a lower bound that is not above the upper one, hence the max here.
    const int32_t start = bestFit ? std::clamp(size, lo, std::max(lo, hi)) : size;
    int32_t current = start;

    dynamic_array<UTF16Char> text(kMemTempAlloc);
    size_t length = 0;
    if (settings.textLength > 0 && text.resize_uninitialized(settings.textLength))
        ConvertUtf8ToUtf16(settings.text, settings.textLength, text.data(), &length);

    TextLayoutSettings layout;
    layout.text = text.data();
    layout.length = length;
    layout.font = settings.font;
    layout.color = ColorRGBA32::FromFloatColor(settings.color);
    // Stays at the starting size through all attempts; the size being tried reaches the layout
    // only as sizeRatio.
    layout.fontSize = start;
    layout.extents = layoutLimits;
    layout.richText = settings.richText;
    layout.fontStyle = settings.fontStyle;
    layout.scaleFactor = settings.scaleFactor;
    layout.lineSpacing = settings.lineSpacing;
    layout.roundingScale = 1.0f;
    layout.alignment = column;
    layout.tabSize = 4;
    layout.pixelRounding = true;
    layout.generateOutOfBounds = settings.generateOutOfBounds;
    layout.alignByGeometry = settings.alignByGeometry;
    layout.vertices = &m_Vertices;

    // Four vertices per UTF-8 byte, which covers the UTF-16 text too, as it never has more units
    // than the source has bytes.
    const size_t vertexCount = settings.textLength * 4 + 4;
    auto prepareAttempt = [&]()
    {
        const size_t before = m_Vertices.size();
        if (!m_Vertices.resize_uninitialized(vertexCount))
            return false;
        // The resize leaves new elements uninitialised, so just those get defaults; elements
        // already there keep their contents.
        for (size_t v = before; v < vertexCount; ++v)
            m_Vertices[v] = DefaultVertex();
        // A start of 20 and a current size of 15 give 0.75. A start of 0 would divide by zero, so
        // the ratio is then 1.
        layout.sizeRatio = start != 0 ? float(current) / float(start) : 1.0f;
        return true;
    };
    // The search narrows lo..hi to the largest size that fits; the layout at the final size is the one kept.
    while (bestFit && lo < hi)
    {
        if (!prepareAttempt())
            return false;
        TextMeshGenerator attempt(layout);
        const bool fits = attempt.Prepare() && attempt.Generate();
        // With 10..20 and a start of 14: 14 fits, 17 does not, 15 and 16 fit, and 16 is left. The
        // step rounds up because with 15..16 rounding down would try 15 forever. If even the
        // minimum fails, hi drops below lo and current comes back to lo.
        if (fits)
            lo = current;
        else
            hi = current - 1;
        current = lo + int32_t(std::ceil(float(hi - lo) / 2.0f));
    }
    if (!prepareAttempt())
        return false;
    TextMeshGenerator generator(layout);
    // The result is not checked: a text that was cut short still counts as populated.
    if (generator.Prepare())
        generator.Generate();
    m_FontSizeUsed = current;
    const TextMeshGenerator* kept = &generator;

    int32_t anchor = settings.anchor;
    // Text higher than the limit goes to the upper row of the same column, 7 becoming 1, because
    // negative free height would otherwise push its start above the rectangle.
    if (kept->GetCurrentLineHeight() > layoutLimits.y && anchor >= 3 && anchor <= 8)
        anchor = anchor % 3;
    const Rectf bounds = kept->GetBounds();
    const float rectWidth = settings.updateBounds && settings.horizontalOverflow == 1 ? bounds.width : widthLimit;
    const float rectHeight = settings.updateBounds && settings.verticalOverflow == 1 ? bounds.height : heightLimit;
    m_RectExtents = Vector2f{rectWidth, rectHeight};
    const Vector3f offset = GetAnchorOffset(rectWidth, rectHeight, anchor, settings.pivot, rectHeight - bounds.height);
    // Characters and lines below take the same offset and flip, so a change here has to be made
    // there as well.
    for (UIVertex& vertex : m_Vertices)
    {
        vertex.position.x += offset.x;
        vertex.position.y = -(vertex.position.y + offset.y);
    }
    const auto& cursors = kept->GetCursorPositions();
    const auto& advances = kept->GetAdvances();
    m_Characters.resize_uninitialized(cursors.size());
    // The advances may be fewer than the cursor positions; entries beyond them get an advance of
    // 0.
    for (size_t i = 0; i < cursors.size(); ++i)
        m_Characters[i] = UICharInfo{Vector2f{cursors[i].x + offset.x, -(cursors[i].y + offset.y)},
                                     i < advances.size() ? advances[i] : 0.0f};
    const auto& lines = kept->GetLines();
    m_Lines.resize_uninitialized(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        m_Lines[i] = UILineInfo{lines[i].startCharIdx, lines[i].height, -(lines[i].topY + offset.y)};
    m_VertexCount = int32_t(kept->GetVertexCount());
    // Drops the spare vertices of the upper-bound allocation, so the array's size matches the
    // reported count.
    m_Vertices.resize_uninitialized(size_t(m_VertexCount));
    m_Populated = true;
    return true;
}
} // namespace TextRenderingPrivate
