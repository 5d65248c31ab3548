// The text layout: preparation (markup, glyph requests, metrics, the character budget) and the walk over the
// characters with tags, glyphs, quads, spaces, tabs, wraps, line ends, alignment and the cut at the height
// limit.
#include "Runtime/Text/Layout/TextMeshGenerator.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Text/Layout/TextMarkup.h"

namespace TextRenderingPrivate
{
using Quarn::UI::UIVertex;

// Lays out one string in a single pass over its characters, writing one quad for each into the
// caller's vertex buffer. Prepare must run first: it parses the tags, requests the glyphs and sets
// the character budget, and Generate returns false without it. Generate then applies the tags at
// m_Index and hands the character to the step for a glyph, space, tab or line end. Quads are first
// placed against the line's top and moved down to the baseline only when the line is finished,
// because its height depends on the tallest character in it.
int32_t TruncateToInt(float value)
{
    // NaN is the one value unequal to itself, and converting it to an integer would be undefined.
    if (!(value == value))
        return 0;
    // As a float this limit is 2147483648, the first value that no longer fits; the largest float
    // below it, 2147483520, converts normally.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(value);
}

TextMeshGenerator::TextMeshGenerator(const TextLayoutSettings& settings)
    : m_Settings(settings), m_Font(*settings.font), m_Vertices(settings.vertices)
{
    // The text is copied and the settings are pointed at the copy, so the caller's buffer need not
    // outlive the constructor.
    m_Text.assign(settings.text, settings.text + settings.length);
    m_Settings.text = m_Text.data();
    const int32_t ownSize = settings.fontSize != 0 ? settings.fontSize : m_Font.GetFontSize();
    // Rounds to the nearest whole size with halves going up: 13 at a ratio of 1.5 is 19.5 and
    // becomes 20.
    m_EffectiveSize = TruncateToInt(std::floor(float(ownSize) * settings.sizeRatio + 0.5f));
    TextFormat bottom;
    bottom.style = settings.fontStyle;
    bottom.color = settings.color;
    bottom.size = m_EffectiveSize;
    // This bottom format stays on the stack for the whole layout, so Top() has an entry even when
    // the text has no tags.
    m_Stack.push_back(bottom);
    for (dynamic_array<uint16_t>& triangles : m_Triangles)
        triangles = dynamic_array<uint16_t>(kMemTempAlloc);
}

// Rounds to the nearest multiple of 1 / roundingScale, halves upward: at a scale of 2, 3.3 becomes
// floor(7.1) / 2 = 3.5. The scale must not be 0 while pixel rounding is on.
float TextMeshGenerator::Snap(float value) const
{
    if (!m_Settings.pixelRounding)
        return value;
    const float k = m_Settings.roundingScale;
    return std::floor(value * k + 0.5f) / k;
}

// Scales the font's line spacing in proportion to the size, up to kMaxGlyphSize: a spacing of 20
// at font size 16 gives 30 for size 24. A zero size, or a font without a size of its own, takes
// the spacing unscaled, which also avoids dividing by zero.
float TextMeshGenerator::LineHeightOf(int32_t size) const
{
    const int32_t fontSize = m_Font.GetFontSize();
    if (size == 0 || fontSize == 0)
        return m_Font.GetLineSpacing();
    return m_Font.GetLineSpacing() * float(std::min(size, Font::kMaxGlyphSize)) / float(fontSize);
}

// The order matters: tag sizes are scaled before the glyph request that reads them, and the glyphs
// are requested before their advances are measured.
bool TextMeshGenerator::Prepare()
{
    m_Prepared = true;
    if (m_Settings.richText)
        ParseTextMarkup(m_Text.data(), m_Text.size(), m_Tags);
    m_MaterialCount = 1;
    for (TextTag& tag : m_Tags)
    {
        // A size tag without a size starts from m_EffectiveSize, which already contains sizeRatio,
        // so only scaleFactor is applied to it.
        if ((tag.flags & kTagSize) != 0)
            tag.size = tag.size != 0 ? TruncateToInt(float(tag.size) * m_Settings.scaleFactor * m_Settings.sizeRatio)
                                     : TruncateToInt(float(m_EffectiveSize) * m_Settings.scaleFactor);
        if ((tag.flags & (kTagMaterial | kTagQuad)) != 0)
        {
            // An index outside the material lists falls back to the first one. The count is the
            // highest index used plus one, so a single tag with material 3 gives 4.
            if (tag.material < 0 || tag.material >= kMaxMaterials)
            {
                WarningString(FormatString("Only %d materials are allowed per TextMesh.", kMaxMaterials));
                tag.material = 0;
            }
            m_MaterialCount = std::max(m_MaterialCount, tag.material + 1);
        }
    }

    // The previous setting is kept and put back, so a caller that had already forbidden immediate
    // destruction still has it forbidden afterwards.
    const bool forbidden = IsImmediateDestroyForbidden();
    SetImmediateDestroyForbidden(true);
    // The space is requested by itself because the tab width is measured from it, even in a text
    // that contains none.
    const uint16_t space = ' ';
    m_Font.RequestCharacters(&space, 1, m_EffectiveSize, m_Settings.fontStyle, nullptr, 0, m_Settings.roundingScale);
    m_Font.RequestCharacters(m_Text.data(), m_Text.size(), m_EffectiveSize, m_Settings.fontStyle, m_Tags.data(),
                             m_Tags.size(), m_Settings.roundingScale);
    SetImmediateDestroyForbidden(forbidden);

    float spaceAdvance = m_Font.GetCharacterAdvance(' ', m_EffectiveSize, m_Settings.fontStyle);
    if (spaceAdvance == 0.0f)
        spaceAdvance = 4.0f;
    m_TabWidth = float(TruncateToInt(float(m_Settings.tabSize) * spaceAdvance));
    m_BaseLineHeight =
        m_EffectiveSize != 0 && m_Font.GetFontSize() != 0 ? LineHeightOf(m_EffectiveSize) : m_Font.GetLineSpacing();
    m_LineHeight = m_BaseLineHeight;
    m_TopLineHeight = LineHeightOf(Top().size);
    // The extra gap is negative for a line spacing below 1: a base height of 20 gives 10 at 1.5
    // and -4 at 0.8.
    m_ExtraGap = m_BaseLineHeight * (m_Settings.lineSpacing - 1.0f);
    m_PenX = m_LineWidth = m_Widest = 0.0f;

    const int64_t bufferSize = m_Vertices != nullptr ? int64_t(m_Vertices->size()) : 0;
    // One quad is set aside for the end of the text: 44 vertices leave room for (44 - 4) / 4 = 10
    // characters.
    int64_t count = std::min<int64_t>((bufferSize - 4) / 4, int64_t(m_Text.size()));
    if (count < 0)
        count = 0;
    // Triangle indices are 16 bits wide, so the vertices, end quad included, must stay below
    // 65536. 16382 characters need 65532 vertices; one more would need 65536.
    if (4 * count + 4 >= 65536)
    {
        ErrorString("String too long for TextMeshGenerator. Cutting off characters.");
        count = kMaxCharacters;
    }
    m_Count = size_t(count);
    // The extra entry belongs to the end of the text. The resize leaves the memory unset, hence
    // the fills that follow.
    m_Cursors.resize_uninitialized(m_Count + 1);
    m_Advances.resize_uninitialized(m_Count + 1);
    m_LineHeights.resize_uninitialized(m_Count + 1);
    std::fill(m_Cursors.begin(), m_Cursors.end(), Vector2f());
    std::fill(m_Advances.begin(), m_Advances.end(), 0.0f);
    std::fill(m_LineHeights.begin(), m_LineHeights.end(), 0.0f);
    m_Write = 0;
    // The common single-material text appends its indices without growing the list.
    m_Triangles[0].reserve(m_Count * 6);
    // Without room for the end-of-text quad nothing can be laid out.
    m_Fits = bufferSize >= 4 && Snap(m_BaseLineHeight) <= m_Settings.extents.y;
    return m_Fits;
}

// Corners run top left, top right, bottom right, bottom left. Only positions are written. The
// vertex count is derived from m_Index, so writing the same character twice does not count it
// twice.
void TextMeshGenerator::WriteQuad(const float x[4], const float y[4])
{
    UIVertex* quad = Quad(m_Index);
    for (int k = 0; k < 4; ++k)
        quad[k].position = Vector3f{x[k], y[k], 0.0f};
    m_Write = (m_Index + 1) * 4;
}

// Gives a character that draws nothing a quad without area, so that the quad of character i still
// starts at vertex 4 * i.
void TextMeshGenerator::Degenerate()
{
    const float x[4] = {m_PenX, m_PenX, m_PenX, m_PenX}, y[4] = {m_LineTop, m_LineTop, m_LineTop, m_LineTop};
    WriteQuad(x, y);
}

// Splits the quad into two triangles that share corners 0 and 2: character 2 has base 8 and adds
// 9, 10, 8 and 10, 11, 8. The mask works because kMaxMaterials is a power of two. If the list
// cannot grow, the character gets no triangles.
void TextMeshGenerator::AddTriangles(int32_t material)
{
    dynamic_array<uint16_t>& list = m_Triangles[material & (kMaxMaterials - 1)];
    const uint16_t base = uint16_t(m_Index * 4);
    const size_t at = list.size();
    if (!list.resize_uninitialized(at + 6))
        return;
    uint16_t* out = list.data() + at;
    out[0] = uint16_t(base + 1);
    out[1] = uint16_t(base + 2);
    out[2] = base;
    out[3] = uint16_t(base + 2);
    out[4] = uint16_t(base + 3);
    out[5] = base;
}

// Moves the characters from first to last, both included. Cursors are optional because the shift
// down to the baseline applies to the quads only; the cursors stay at the line's top.
void TextMeshGenerator::Offset(size_t first, size_t last, float dx, float dy, bool cursors)
{
    if (dx == 0.0f && dy == 0.0f)
        return;
    for (size_t i = first; i <= last && i <= m_Count; ++i)
    {
        UIVertex* quad = Quad(i);
        for (int k = 0; k < 4; ++k)
        {
            quad[k].position.x += dx;
            quad[k].position.y += dy;
        }
        if (cursors)
        {
            m_Cursors[i].x += dx;
            m_Cursors[i].y += dy;
        }
    }
}

// Applies each tag that starts at or before m_Index and steps over its characters. Since that
// moves m_Index, a tag directly behind is taken in the same call: in "<b><i>x" the index goes from
// 0 to 3 to 6. Returns false only when a quad could not be placed.
bool TextMeshGenerator::ProcessTags()
{
    while (m_NextTag < m_Tags.size() && size_t(m_Tags[m_NextTag].start) <= m_Index)
    {
        const TextTag& tag = m_Tags[m_NextTag++];
        if ((tag.flags & kTagClosing) != 0)
        {
            if (m_Stack.size() > 1)
                m_Stack.pop_back();
        }
        else
            m_Stack.push_back(Top().With(tag));
        // The quad takes the place of the tag's first character and AddQuad steps past it; the
        // loop below flattens the rest. A quad tag of 20 characters at 5 draws at 5 and leaves 6
        // to 24 without area.
        if ((tag.flags & (kTagClosing | kTagQuad)) == kTagQuad && m_Index < m_Count)
        {
            m_Cursors[m_Index] = Vector2f{m_PenX, m_LineTop};
            AddQuad(tag);
            if (m_Stopped)
                return false;
        }
        // The budget can end inside a tag, so the end is limited to m_Count.
        const size_t end = std::min(size_t(tag.start) + size_t(tag.length), m_Count);
        for (; m_Index < end; ++m_Index)
        {
            Degenerate();
            m_LineHeights[m_Index] = 0.0f;
            m_Cursors[m_Index] = Vector2f{m_PenX, m_LineTop};
            m_Advances[m_Index] = 0.0f;
        }
    }
    // Until the first tag the format is the bottom one, whose line height Prepare took.
    if (m_NextTag != 0)
        m_TopLineHeight = LineHeightOf(Top().size);
    m_LineHeights[m_Index] = m_TopLineHeight;
    return true;
}

bool TextMeshGenerator::Generate()
{
    if (!m_Prepared || !m_Fits)
        return false;
    // The pass at m_Count closes the last line. The index is compared again after ProcessTags,
    // which may have moved it to the end.
    for (m_Index = 0; m_Index <= m_Count; ++m_Index)
    {
        if (!ProcessTags())
            return false;
        m_Cursors[m_Index] = Vector2f{m_PenX, m_LineTop};
        if (m_Index == m_Count)
        {
            if (!EndLine())
                return m_Fits && m_Index == m_Count;
            continue;
        }
        const UTF16Char c = m_Text[m_Index];
        bool ok = true;
        switch (c)
        {
        case '\t':
            ok = AddTab();
            break;
        case ' ':
            AddSpace();
            break;
        case '\n':
            if (!EndLine())
            {
                m_Fits = false;
                return false;
            }
            break;
        default:
            ok = AddGlyph(c);
            break;
        }
        if (!ok)
            return false;
    }
    return m_Fits;
}

// The first glyph or quad after a run of spaces or tabs starts a word, and m_Mark remembers it as
// the place to break: in "ab cd" the mark moves to 3. An advance that exactly fills the width does
// not wrap. After a wrap m_PenX already belongs to the new line, so the advance is added there.
bool TextMeshGenerator::Advance(float a)
{
    if (m_SpaceRun > 0)
    {
        m_SpaceRun = 0;
        m_Mark = m_Index;
        m_PenXAtMark = m_PenX;
    }
    if (m_Settings.extents.x > 0.0f && m_PenX + a > m_Settings.extents.x && !WrapLine())
    {
        // AddQuad returns nothing, so this flag is how ProcessTags learns that the layout has
        // ended.
        m_Stopped = true;
        return false;
    }
    m_WordWidth += a;
    m_PenX += a;
    m_LineWidth += a;
    return true;
}

void TextMeshGenerator::AddQuad(const TextTag& tag)
{
    const float fontSize = float(m_Font.GetFontSize());
    float h = Snap(float(Top().size));
    if (h == 0.0f)
        h = Snap(fontSize != 0.0f ? fontSize : m_Font.GetAscent());
    const float s = Snap(fontSize - m_Font.GetAscent());
    // The height follows the text size and the width follows the uv rectangle's proportions:
    // height 20 with a rectangle of 1 by 0.5 gives a width of 40.
    float w = Snap(h * tag.width / tag.height);
    // A uv rectangle without height (or a value that is no number) gives no width rather than an endless one.
    if (!std::isfinite(w))
        w = 0.0f;
    const float x = m_PenX, top = m_LineTop;
    const float xs[4] = {x, x + w, x + w, x}, ys[4] = {top + s - h, top + s - h, top + s, top + s};
    WriteQuad(xs, ys);
    UIVertex* quad = Quad(m_Index);
    const Vector2f uvs[4] = {{tag.x, tag.y + tag.height},
                             {tag.x + tag.width, tag.y + tag.height},
                             {tag.x + tag.width, tag.y},
                             {tag.x, tag.y}};
    for (int k = 0; k < 4; ++k)
    {
        quad[k].uv0 = uvs[k];
        quad[k].color = Top().color;
    }
    AddTriangles(Top().material);
    const float q = LineHeightOf(TruncateToInt(h));
    m_LineHeight = std::max(m_LineHeight, q);
    m_LineHeights[m_Index] = q;
    m_Advances[m_Index] = w;
    if (!Advance(w))
        return;
    // Keeps the next glyph from being paired for kerning with the glyph before the quad.
    m_Previous = 0;
    ++m_Index;
}

// A character the font does not find gets an empty box and no advance, but still takes its quad
// and its triangles.
bool TextMeshGenerator::AddGlyph(UTF16Char c)
{
    const TextFormat& format = Top();
    // One lookup gives both the render data and the advance.
    const CharacterInfo* info = m_Font.FindCharacter(c, format.size, format.style);
    Rectf vert = info != nullptr ? info->vert : Rectf();
    const Rectf uv = info != nullptr ? info->uv : Rectf();
    const bool flipped = info != nullptr && info->flipped;
    const float a = Snap(info != nullptr ? info->advance * m_Font.GetTracking() : 0.0f);
    m_Advances[m_Index] = a;
    // A glyph without a box gets one as wide as its advance and without height, so alignment by
    // geometry still has edges to read.
    if (vert.width == 0.0f)
    {
        vert.width = a;
        vert.height = 0.0f;
    }
    // Glyph boxes count upward from the baseline while the layout counts downward, hence the
    // signs: y 12 with height -15 spans from -12 to 3.
    float top = -vert.y, bottom = -(vert.y + vert.height), left = vert.x, right = vert.x + vert.width;
    if (m_Settings.pixelRounding)
    {
        // Rounding comes after the change of sign, which matters for halves: at scale 1 a y of 2.5
        // gives floor(-2) = -2, whereas negating the rounded value would give -3.
        const float k = m_Settings.roundingScale;
        top = std::floor(-vert.y * k + 0.5f) / k;
        bottom = std::floor(0.5f - (vert.y + vert.height) * k) / k;
        left = Snap(left);
        right = Snap(right);
    }
    const KerningValues& kerning = m_Font.GetKerningValues();
    // Kerning moves the pen before the quad is placed, but after Generate stored the cursor, so
    // the cursor shows the pen without it. Amounts are scaled with the size: -2 at font size 16 is
    // -4 at size 32. m_Previous is negative until a first glyph or quad is placed.
    if (!kerning.empty() && m_Previous >= 0)
    {
        const auto found = kerning.find(KerningPair{uint16_t(m_Previous), c});
        if (found != kerning.end())
        {
            float amount = found->second;
            if (m_EffectiveSize != 0)
                amount = m_Font.GetFontSize() != 0 ? amount * float(format.size) / float(m_Font.GetFontSize()) : 0.0f;
            amount = Snap(amount);
            m_PenX += amount;
            m_LineWidth += amount;
            m_WordWidth += amount;
        }
    }
    const float x = m_PenX;
    const float xs[4] = {x + left, x + right, x + right, x + left};
    const float ys[4] = {m_LineTop + top, m_LineTop + top, m_LineTop + bottom, m_LineTop + bottom};
    WriteQuad(xs, ys);
    UIVertex* quad = Quad(m_Index);
    const Vector2f topLeft{uv.x, uv.y + uv.height}, bottomRight{uv.x + uv.width, uv.y};
    // A flipped glyph swaps two opposite uv corners and keeps the other two, which exchanges the
    // axes of its image.
    quad[0].uv0 = flipped ? bottomRight : topLeft;
    quad[1].uv0 = Vector2f{uv.x + uv.width, uv.y + uv.height};
    quad[2].uv0 = flipped ? topLeft : bottomRight;
    quad[3].uv0 = Vector2f{uv.x, uv.y};
    for (int k = 0; k < 4; ++k)
        quad[k].color = format.color;
    AddTriangles(format.material);
    m_LineHeight = std::max(m_LineHeight, m_LineHeights[m_Index]);
    // The quad must be written before this call, because a wrap moves everything from the mark up
    // to and including this character to the next line.
    if (!Advance(a))
        return false;
    m_Previous = c;
    return true;
}

// A space never wraps, even past the width limit; the next glyph makes that test. m_LastMeasured
// stays on the character before the run, so spaces at a wrapped line's end do not affect its
// alignment.
void TextMeshGenerator::AddSpace()
{
    const float a = Snap(m_Font.GetCharacterAdvance(' ', Top().size, Top().style));
    const float xs[4] = {m_PenX, m_PenX + a, m_PenX + a, m_PenX};
    const float ys[4] = {m_LineTop, m_LineTop, m_LineTop, m_LineTop};
    WriteQuad(xs, ys);
    m_Advances[m_Index] = a;
    if (m_SpaceRun == 0)
        m_LastMeasured = int64_t(m_Index) - 1;
    ++m_SpaceRun;
    m_LineWidth += a;
    m_WordWidth = 0.0f;
    m_PenX += a;
}

bool TextMeshGenerator::AddTab()
{
    if (m_SpaceRun == 0)
        m_LastMeasured = int64_t(m_Index);
    ++m_SpaceRun;
    // Moves to the next stop even from a stop: with a tab width of 18, a pen at 20 or at 18 goes
    // to 36.
    const float stop = m_TabWidth != 0.0f ? (std::floor(m_PenX / m_TabWidth) + 1.0f) * m_TabWidth : 0.0f;
    const float before = m_PenX;
    m_PenX = Snap(stop);
    m_LineWidth = m_PenX;
    // The tab's width is the distance it moves the pen.
    m_Advances[m_Index] = m_PenX - before;
    Degenerate();
    m_WordWidth = 0.0f;
    if (m_Settings.extents.x > 0.0f && stop > m_Settings.extents.x)
        return WrapLine();
    return true;
}

// Breaks the line at m_Mark: finishes what lies before it, then carries the characters from the
// mark to m_Index over to the next line. Returns false when the next line passes the height limit
// and the layout must stop there.
bool TextMeshGenerator::WrapLine()
{
    // No word start lies behind the line's first character, so the word itself is split at the
    // current one. The layout goes on, but the text no longer counts as fitting.
    if (m_Mark == m_LineFirst)
    {
        m_Mark = m_Index;
        m_WordWidth = 0.0f;
        m_PenXAtMark = m_PenX;
        m_LastMeasured = int64_t(m_Index) - 1;
        m_Fits = false;
    }
    // Both heights are taken again from the characters, because m_LineHeight may already include a
    // tall glyph of the word that is moving down.
    float finished = m_LineHeights[m_LineFirst];
    for (size_t i = m_LineFirst; i < m_Mark; ++i)
        finished = std::max(finished, m_LineHeights[i]);
    float next = m_BaseLineHeight;
    for (size_t i = m_Mark; i <= m_Index; ++i)
        next = std::max(next, m_LineHeights[i]);
    const float spacing = m_Font.GetLineSpacing();
    const float shift = spacing != 0.0f ? Snap(finished / spacing * m_Font.GetAscent()) : 0.0f;
    // A first character wider than the limit leaves an empty line here, and m_Mark - 1 would wrap
    // round at 0.
    if (m_Mark > m_LineFirst)
        Offset(m_LineFirst, m_Mark - 1, 0.0f, shift, false);
    m_Lines.push_back(UILineInfo{int32_t(m_LineFirst), TruncateToInt(finished), m_LineTop});
    AlignLine(int64_t(m_LineFirst), m_LastMeasured, int64_t(m_Mark) - 1);
    m_Widest = std::max(m_Widest, m_PenXAtMark);
    const float step = Snap(finished) + Snap(m_ExtraGap);
    m_LineTop += step;
    m_LineHeight = next;
    if (m_LineTop + Snap(next) > m_Settings.extents.y)
    {
        m_Fits = false;
        if (!m_Settings.generateOutOfBounds)
        {
            Cut(m_Mark);
            return false;
        }
    }
    // The carried word goes back to the line's start and down by one line: with the pen at 95 and
    // the mark at 80, it continues at 15.
    Offset(m_Mark, m_Index, -m_PenXAtMark, step, true);
    m_PenX -= m_PenXAtMark;
    m_LineWidth = m_WordWidth;
    m_LineFirst = m_Mark;
    m_LastMeasured = int64_t(m_Mark);
    m_PenXAtMark = 0.0f;
    return true;
}

// Closes a line at a line feed or at the end of the text. The character that ends it gets a quad
// without area and no advance.
bool TextMeshGenerator::EndLine()
{
    Degenerate();
    m_Advances[m_Index] = 0.0f;
    // Unlike at a wrap, spaces at the end count in the measured width. The ending character is
    // moved too, so its cursor stays behind the text.
    AlignLine(int64_t(m_LineFirst), int64_t(m_Index) - 1, int64_t(m_Index));
    const float spacing = m_Font.GetLineSpacing();
    // Baseline distance grows with the line's height: height 40 with spacing 20 and ascent 15 puts
    // it 30 below the top.
    const float shift = spacing != 0.0f ? Snap(m_LineHeight / spacing * m_Font.GetAscent()) : 0.0f;
    Offset(m_LineFirst, m_Index, 0.0f, shift, false);
    m_Lines.push_back(UILineInfo{int32_t(m_LineFirst), TruncateToInt(m_LineHeight), m_LineTop});
    m_Widest = std::max(m_Widest, m_LineWidth);
    if (m_LineTop + Snap(m_LineHeight) > m_Settings.extents.y && !m_Settings.generateOutOfBounds)
    {
        Cut(m_LineFirst);
        return false;
    }
    m_LineTop += Snap(m_LineHeight) + Snap(m_ExtraGap);
    m_LineHeight = m_BaseLineHeight;
    m_PenX = m_LineWidth = m_PenXAtMark = 0.0f;
    m_SpaceRun = 0;
    m_LineFirst = m_Mark = m_Index + 1;
    m_LastMeasured = int64_t(m_Index) + 1;
    return true;
}

// Aligns around x = 0, not inside the width limit: a line from 0 to 50 ends up at -25 to 25
// centred and at -50 to 0 on the right. An empty measured range moves nothing.
void TextMeshGenerator::AlignLine(int64_t first, int64_t lastMeasured, int64_t lastMoved)
{
    if (lastMeasured < first || first < 0 || lastMeasured > int64_t(m_Count))
        return;
    float right, left;
    // Geometry measures the drawn edges of the outer quads; otherwise the pen positions and the
    // last advance count, including the space around the glyphs.
    if (m_Settings.alignByGeometry)
    {
        right = Quad(size_t(lastMeasured))[1].position.x;
        left = Quad(size_t(first))[0].position.x;
    }
    else
    {
        right = m_Cursors[size_t(lastMeasured)].x + m_Advances[size_t(lastMeasured)];
        left = m_Cursors[size_t(first)].x;
    }
    float dx;
    switch (m_Settings.alignment)
    {
    case 0:
        dx = -Snap(left);
        break;
    case 1:
        dx = -Snap((left + right) * 0.5f);
        break;
    case 2:
        dx = -Snap(right);
        break;
    default:
        return;
    }
    if (lastMoved >= first)
        Offset(size_t(first), size_t(lastMoved), dx, 0.0f, true);
}

// Keeps the characters before keep, and one more quad in the vertex count: a cut at 10 leaves 44
// vertices but 10 cursors, advances and heights.
void TextMeshGenerator::Cut(size_t keep)
{
    m_Write = (keep + 1) * 4;
    m_Cursors.resize_uninitialized(keep);
    m_Advances.resize_uninitialized(keep);
    m_LineHeights.resize_uninitialized(keep);
}

Rectf TextMeshGenerator::GetBounds() const
{
    const float gap = Snap(m_ExtraGap), widest = Snap(m_Widest);
    Rectf bounds;
    switch (m_Settings.alignment)
    {
    case 2:
        bounds.x = -widest;
        bounds.width = std::fabs(widest);
        break;
    case 1:
        bounds.x = -Snap(m_Widest * 0.5f);
        bounds.width = widest;
        break;
    case 0:
        bounds.width = widest;
        break;
    default:
        break;
    }
    // EndLine adds the gap after the last line as well, so it is taken off: two lines of 20 with a
    // gap of 10 leave m_LineTop at 60 and a height of 50.
    bounds.height = m_LineTop - gap;
    return bounds;
}
} // namespace TextRenderingPrivate
