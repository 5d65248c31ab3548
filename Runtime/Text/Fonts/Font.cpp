// Font: defaults, the stored layout with its version conversions, the awake, the character-index conversion,
// the texture lookup and the glyph lookup tables.
#include "Runtime/Text/Fonts/Font.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Objects/Registry/NamedObjectTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Serialize/Transfer/Tolerant/RenamedFieldRegistry.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Text/Fonts/FontTextureRebuilt.h"
#include "Runtime/Textures/Texture.h"

namespace TextRenderingPrivate
{
namespace
{

// Loads a font's stored fields, converts older layouts, and answers glyph queries from two tables
// built out of the glyph records. Reading fills `m_CharacterRects`; `AwakeAfterLoad` then converts
// grid fonts marked by a negative `m_PixelScale` and files the records. The tables hold copies, so
// a changed record stays invisible to queries until it is filed again. A query turns its code into
// an index, normalizes size and style, and reads either a direct slot or the list kept sorted in
// `KeyLess` order.
bool KeyLess(const CharacterInfo& a, const CharacterInfo& b)
{
    return std::tie(a.index, a.size, a.style) < std::tie(b.index, b.size, b.style);
}

const FastPropertyName& MainTexName()
{
    static const FastPropertyName name = [] {
        FastPropertyName n;
        n.Init("_MainTex");
        return n;
    }();
    return name;
}
} // namespace

template <class TransferFunction> void CharacterInfo::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    // The index travels as an unsigned value, so the -1 of a blank record is stored as 4294967295
    // and the cast brings it back.
    uint32_t storedIndex = uint32_t(index);
    transfer.Transfer(storedIndex, "index");
    index = int32_t(storedIndex);
    transfer.Transfer(uv, "uv");
    transfer.Transfer(vert, "vert");
    transfer.Transfer(advance, "advance");
    transfer.Transfer(flipped, "flipped");
    transfer.Align();
    if constexpr (TransferFunction::kIsTolerantReading)
    {
        // Records of another version take the quad's width as their advance, replacing whatever
        // the field read gave, so this has to follow the reading of `vert`.
        if (!transfer.IsCurrentVersion())
            advance = vert.width;
    }
}

Font::Font(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_FontData(label)
{
    // The resize leaves raw memory, so the slots need an explicit fill. A blank has index -1 and
    // advance 0, the two values by which other methods recognize an empty slot.
    CharacterInfo blank;
    m_AsciiTable.resize_uninitialized(kAsciiTableSize);
    std::fill(m_AsciiTable.begin(), m_AsciiTable.end(), blank);
}

Font::~Font()
{
    // The body runs before the members are destroyed, so `m_FontData`, which the font's own faces
    // are opened from, still exists while they close.
    CloseFaces(m_Faces);
}

void Font::Reset()
{
    NamedObject::Reset();
    m_Tracking = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

template <class TransferFunction> void Font::TransferFontSize(TransferFunction& transfer)
{
    // Stored as a float, held as an integer truncated toward zero.
    float stored = float(m_FontSize);
    transfer.Transfer(stored, "m_FontSize", kHideInEditorMask);
    if constexpr (TransferFunction::kIsReading)
    {
        // The range is tested before the cast because converting a NaN or an out-of-range float to
        // an integer is undefined. A stored 13.9 becomes 13, while 3e9 is logged and becomes 0.
        if (std::isfinite(stored) && stored > -2147483648.0f && stored < 2147483648.0f)
            m_FontSize = int32_t(stored);
        else
        {
            ErrorStringObject(FormatString("Font '%s' has an invalid stored size (%f); using 0", GetName(),
                                           double(stored)),
                              GetInstanceID());
            m_FontSize = 0;
        }
    }
}

template <class TransferFunction> void Font::TransferOldGridFont(TransferFunction& transfer)
{
    bool gridFont = false;
    transfer.Transfer(gridFont, "m_GridFont");
    if (!gridFont)
        return;
    int32_t countX = 0, countY = 0;
    transfer.Transfer(countX, "m_FontCountX");
    transfer.Transfer(countY, "m_FontCountY");
    std::vector<std::pair<int32_t, float>> kerning;
    transfer.Transfer(kerning, "m_PerCharacterKerning");
    // The product is formed in 64 bits, so 70000 x 70000 is compared as 4900000000 instead of
    // wrapping. Passing this test also keeps the 32-bit product below from overflowing and every
    // column and row within 16 bits.
    if (countX <= 0 || countY <= 0 || int64_t(countX) * int64_t(countY) > kMaxGridCells)
    {
        ErrorStringObject(FormatString("Font '%s' has an invalid stored grid of %d x %d cells; the grid is ignored",
                                       GetName(), countX, countY),
                          GetInstanceID());
        return;
    }
    // The negative scale marks the conversion as pending and carries the column count to
    // `ConvertGridFont`, which looks up the texture's width only at the awake. A grid of 16
    // columns gives -16.
    m_PixelScale = -float(countX);
    const int32_t cells = countX * countY;
    const float stepX = 1.0f / float(countX), stepY = 1.0f / float(countY);
    for (int32_t i = 0; i < cells; ++i)
    {
        CharacterInfo info;
        info.index = i;
        // Rows count downward from v = 1. In a 16 x 16 grid cell 33 is column 1, row 2: x is
        // 0.0625, the top edge 0.875 and y 0.8125.
        const uint16_t column = uint16_t(i % countX), row = uint16_t(i / countX);
        info.uv.x = float(column) / float(countX);
        info.uv.width = (info.uv.x + stepX) - info.uv.x;
        const float top = 1.0f - float(row) / float(countY);
        info.uv.y = top - stepY;
        info.uv.height = top - info.uv.y;
        // Quad and advance are in units of one cell here; `ConvertGridFont` scales both to texels.
        info.vert = Rectf{0.0f, 0.0f, 1.0f, -1.0f};
        info.advance = 1.0f;
        // The pairs are keyed by character code, so the start offset comes off first: with an
        // offset of 32, key 65 sets the advance of cell 33. The last pair for a cell wins.
        for (const std::pair<int32_t, float>& pair : kerning)
            if (int64_t(pair.first) - int64_t(m_AsciiStartOffset) == int64_t(i))
                info.advance = pair.second;
        if (!m_CharacterRects.push_back(info))
            return;
    }
}

template <class TransferFunction> void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Tracking, "m_Tracking");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    if constexpr (TransferFunction::kIsReading)
    {
        // A dynamic font's glyphs belong to its atlas, which is never stored: read and drop them.
        dynamic_array<CharacterInfo> stored(kMemTempAlloc);
        transfer.Transfer(stored, "m_CharacterRects");
        m_CharacterRects.clear();
        // `IsDynamic` reads `m_ConvertCase`, so that field must be transferred before the records.
        if (!IsDynamic())
            m_CharacterRects.assign(stored.begin(), stored.end());
    }
    else if (IsDynamic() && !TransferFunction::kIsRemapping)
    {
        // An empty list is written under the same name, which keeps the stored layout equal for
        // both kinds of font.
        dynamic_array<CharacterInfo> none(kMemTempAlloc);
        transfer.Transfer(none, "m_CharacterRects");
    }
    else
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    transfer.Transfer(m_Texture, "m_Texture", kHideInEditorMask);
    transfer.Transfer(m_KerningValues, "m_KerningValues", kHideInEditorMask);
    if constexpr (TransferFunction::kIsTolerantReading)
    {
        if (transfer.IsVersion(1))
            m_LineSpacing += 1.0f;
    }
    transfer.Transfer(m_PixelScale, "m_PixelScale", kHideInEditorMask);
    transfer.Align();
    if constexpr (TransferFunction::kIsTolerantReading)
    {
        // The grid has to be read after the records and the scale: it appends to the list filled
        // above, and an earlier place would let the stored scale overwrite the negative mark.
        if (transfer.IsVersionAtMost(3))
            TransferOldGridFont(transfer);
    }
    transfer.Transfer(m_FontData, "m_FontData", kHideInEditorMask);
    transfer.Align();
    TransferFontSize(transfer);
    transfer.Transfer(m_Ascent, "m_Ascent", kHideInEditorMask);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", kHideInEditorMask);
    transfer.Transfer(m_FontNames, "m_FontNames", kHideInEditorMask);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", kHideInEditorMask);
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
}

void Font::ConvertGridFont()
{
    const Texture* texture = PPtr<Texture>(GetTexture());
    const int32_t width = texture != nullptr ? texture->GetDataWidth() : 0;
    // With 16 columns and a texture 256 texels wide the scale is 16 / 256 = 0.0625, so a quad
    // becomes 16 by -16 and an advance of 1 becomes 16. Without a width the scale is 1 and the
    // sizes stay. The result is positive either way, so a second awake does not convert again.
    const float scale = width > 0 ? -m_PixelScale / float(width) : 1.0f;
    m_PixelScale = scale;
    for (CharacterInfo& info : m_CharacterRects)
    {
        info.vert = Rectf{0.0f, 0.0f, 1.0f / scale, -1.0f / scale};
        info.advance /= scale;
    }
    m_LineSpacing /= scale;
}

void Font::AwakeAfterLoad(int32_t mode)
{
    NamedObject::AwakeAfterLoad(mode);
    // Conversion precedes filing, or the tables would keep copies with quads in cell units.
    if (m_PixelScale < 0.0f)
        ConvertGridFont();
    RebuildLookupTables();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            ErrorStringObject("Font does not contain font names!", GetInstanceID());
            m_FontNames.push_back("Arial");
        }
        LoadFontFaces();
        RebuildGlyphAtlas();
        // Listeners hear of the new atlas for mode 0 or a mode with bit 0 set; mode 2, for
        // example, rebuilds without a notice.
        if (mode == 0 || (mode & 1) != 0)
            TextRendering::InvokeFontTextureRebuilt(static_cast<TextRendering::Font&>(*this));
    }
}

int32_t Font::ConvertCharacterIndex(uint32_t code) const
{
    int32_t converted = int32_t(code);
    if (m_ConvertCase == 1)
    {
        // Only the low byte counts in this mode: 0x161 is taken as 'a' and becomes 'A', and 0xE9
        // becomes -23.
        const int32_t byte = int8_t(uint8_t(code));
        converted = byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte;
    }
    else if (m_ConvertCase == 2 && converted >= 'A' && converted <= 'Z')
        converted += 'a' - 'A';
    // Unsigned subtraction wraps at the extremes, where signed overflow would be undefined. 'A'
    // with a start offset of 32 gives index 33.
    return int32_t(uint32_t(converted) - uint32_t(m_AsciiStartOffset));
}

InstanceID Font::GetTexture() const
{
    // The condition resolves the reference, so a set ID whose object cannot be found also falls
    // through to the material.
    if (Texture* texture = m_Texture)
        return texture->GetInstanceID();
    if (Quarn::Material* material = m_DefaultMaterial)
        if (material->HasProperty(MainTexName()))
            if (Texture* texture = material->GetTexture(MainTexName()))
                return texture->GetInstanceID();
    return kInstanceIDNone;
}

void Font::FileCharacter(const CharacterInfo& info)
{
    // The unsigned comparison also turns away negative indices, which become huge values.
    if (uint32_t(info.index) < uint32_t(kAsciiTableSize) && info.size == 0 && info.style == 0)
    {
        m_AsciiTable[size_t(info.index)] = info;
        return;
    }
    // The search gives the first record not less than the new one; if the new one is not less
    // either, the keys are equal and the earlier record stays.
    CharacterInfo* at = std::lower_bound(m_SortedGlyphs.begin(), m_SortedGlyphs.end(), info, &KeyLess);
    if (at != m_SortedGlyphs.end() && !KeyLess(info, *at))
        return;
    // The position is kept as an offset because the append may reallocate and leave `at` dangling.
    // The rotation then moves the record from the end to its place, keeping the order the binary
    // searches need.
    const size_t position = size_t(at - m_SortedGlyphs.begin());
    if (!m_SortedGlyphs.push_back(info))
        return;
    std::rotate(m_SortedGlyphs.begin() + position, m_SortedGlyphs.end() - 1, m_SortedGlyphs.end());
}

void Font::RebuildLookupTables()
{
    std::fill(m_AsciiTable.begin(), m_AsciiTable.end(), CharacterInfo());
    m_SortedGlyphs.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        // A record without an index takes its list position, written back into the stored record:
        // the sixth one gets index 5.
        if (m_CharacterRects[i].index == -1)
            m_CharacterRects[i].index = int32_t(i);
        FileCharacter(m_CharacterRects[i]);
    }
}

void Font::SetCharacterRects(const CharacterInfo* records, size_t count)
{
    m_CharacterRects.assign(records, records + count);
    RebuildLookupTables();
}

void Font::SetFontData(const char* bytes, size_t count)
{
    m_FontData.assign(bytes, bytes + count);
}

void Font::NormalizeKey(uint32_t code, int32_t& index, int32_t& size, int32_t& style) const
{
    index = ConvertCharacterIndex(code);
    // Glyphs of the font's own size are filed under 0, so in a font of size 16 requests for 16 and
    // 0 meet the same record. This test precedes the cap: in a font of size 600, 600 folds to 0
    // while 700 becomes 500.
    if (size == m_FontSize)
        size = 0;
    if (size > Font::kMaxGlyphSize)
        size = Font::kMaxGlyphSize;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ErrorStringObject("Font size and style overrides are only supported for dynamic fonts.", GetInstanceID());
        size = 0;
        style = 0;
    }
}

CharacterInfo* Font::FindRecord(int32_t index, int32_t size, int32_t style)
{
    // The slot is returned even when blank, so a non-null result alone does not prove that a glyph
    // is cached.
    if (uint32_t(index) < uint32_t(kAsciiTableSize) && size == 0 && style == 0)
        return &m_AsciiTable[size_t(index)];
    CharacterInfo key;
    key.index = index;
    key.size = size;
    key.style = style;
    CharacterInfo* at = std::lower_bound(m_SortedGlyphs.begin(), m_SortedGlyphs.end(), key, &KeyLess);
    return at != m_SortedGlyphs.end() && !KeyLess(key, *at) ? at : nullptr;
}

const CharacterInfo* Font::FindCharacter(uint32_t code, int32_t size, int32_t style) const
{
    int32_t index = 0;
    NormalizeKey(code, index, size, style);
    // The result points into the lookup tables and is good only until they are next filed into or
    // cleared.
    return const_cast<Font*>(this)->FindRecord(index, size, style);
}

bool Font::MarkCharacterUsed(uint32_t code, int32_t size, int32_t style)
{
    return MarkCharacterUsedAt(code, size, style, CurrentGlyphFrame());
}

bool Font::MarkCharacterUsedAt(uint32_t code, int32_t size, int32_t style, int32_t frame)
{
    int32_t index = 0;
    NormalizeKey(code, index, size, style);
    CharacterInfo* record = FindRecord(index, size, style);
    // A direct slot counts as filled by its advance, whereas a record in the sorted list is
    // accepted with any advance.
    const bool asciiSlot = record >= m_AsciiTable.begin() && record < m_AsciiTable.end();
    if (record == nullptr || (asciiSlot && record->advance == 0.0f))
        return false;
    record->lastUsedFrame = frame;
    return true;
}

bool Font::HasCharacter(uint32_t code, int32_t size, int32_t style)
{
    // A dynamic font answers from the code alone, without making or stamping a glyph; for other
    // fonts a positive answer also stamps the record.
    if (IsDynamic())
        return code >= 32;
    return MarkCharacterUsed(code, size, style);
}

QUARN_DEFINE_OBJECT_TRANSFERS(Font)
} // namespace TextRenderingPrivate

namespace
{
void InitializeFontClass()
{
    RegisterRenamedField("CharacterInfo", "width", "advance");
    TextRenderingPrivate::StartFontLibrary();
}

void CleanupFontClass()
{
    TextRenderingPrivate::EndFontLibrary();
}
} // namespace

QUARN_REGISTER_CLASS(TextRendering::Font, Font, &InitializeFontClass, nullptr, &CleanupFontClass)
