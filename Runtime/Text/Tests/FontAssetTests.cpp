// Font asset tests: the stored layout in every traversal, the version conversions of older fonts, refusal of
// hostile stored values, the awake and the glyph lookup tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "Runtime/Text/Fonts/Font.h"

namespace FontAssetTests
{
using ObjectTests::CapturedConsole;
using TextRenderingPrivate::CharacterInfo;

/// The stored form of a font of any version, written field by field so that tests choose every value.
struct StoredFont
{
    static const char* GetTypeString() { return "Font"; }

    // Version 4 is the font's own current version. Tests lower it to produce older data: 3 or less
    // also stores the grid block, and 1 carries the smaller line spacing.
    int32_t version = 4;
    std::string name = "stored";
    int32_t asciiStartOffset = 0;
    float lineSpacing = 2.0f;
    int32_t convertCase = 0;
    std::vector<CharacterInfo> rects;
    bool gridFont = false;
    int32_t countX = 0, countY = 0;
    std::vector<std::pair<int32_t, float>> perCharacterKerning;
    float fontSize = 0.0f;
    std::vector<std::string> fontNames;

    // One method describes the layout for the writer, the streamed reader and the type tree
    // builder. The streamed reader goes by position alone, so for version 4 the order and the
    // aligns here must match the font's own transfer exactly.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version ends up in the type tree, and that is how the tolerant reader learns which
        // conversions an older font needs.
        transfer.SetVersion(version);
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        // These locals stand for fields no test chooses. They are written with fixed values, and
        // when the structure is read they take up their bytes and are dropped.
        float tracking = 1.0f;
        int32_t spacing = 1, padding = 0, renderingMode = 0;
        PPtr<Object> none;
        TextRenderingPrivate::KerningValues kerning;
        float pixelScale = 0.1f, ascent = 0.0f;
        uint32_t style = 0;
        std::vector<char> data;
        std::vector<PPtr<Object>> fallbacks;
        transfer.Transfer(asciiStartOffset, "m_AsciiStartOffset");
        transfer.Transfer(tracking, "m_Tracking");
        transfer.Transfer(lineSpacing, "m_LineSpacing");
        transfer.Transfer(spacing, "m_CharacterSpacing");
        transfer.Transfer(padding, "m_CharacterPadding");
        transfer.Transfer(convertCase, "m_ConvertCase");
        // The null pointer is typed PPtr<Object> here, while the font's own tree says
        // PPtr<Material> and PPtr<Texture>. Only the type names differ; the stored shape has to be
        // the same.
        transfer.Transfer(none, "m_DefaultMaterial");
        transfer.Transfer(rects, "m_CharacterRects");
        transfer.Transfer(none, "m_Texture");
        transfer.Transfer(kerning, "m_KerningValues");
        transfer.Transfer(pixelScale, "m_PixelScale");
        transfer.Align();
        // The block sits between the pixel scale and the font data, so a reader that goes by
        // position and expects version 4 would lose its place here. Tests of older versions
        // therefore go through ReadTolerant.
        if (version <= 3)
        {
            transfer.Transfer(gridFont, "m_GridFont");
            // The flag takes a single byte, so without this align the two counts would start at an
            // odd offset.
            transfer.Align();
            transfer.Transfer(countX, "m_FontCountX");
            transfer.Transfer(countY, "m_FontCountY");
            transfer.Transfer(perCharacterKerning, "m_PerCharacterKerning");
        }
        transfer.Transfer(data, "m_FontData");
        transfer.Align();
        transfer.Transfer(fontSize, "m_FontSize");
        transfer.Transfer(ascent, "m_Ascent");
        transfer.Transfer(style, "m_DefaultStyle");
        transfer.Transfer(fontNames, "m_FontNames");
        transfer.Transfer(fallbacks, "m_FallbackFonts");
        transfer.Align();
        transfer.Transfer(renderingMode, "m_FontRenderingMode");
    }
};

// Serializes a real font or a StoredFont into bytes, so that either one can be read back as the
// other.
template <class T> std::vector<uint8_t> Write(T& value)
{
    TransferTests::VectorSink sink(256);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    // The choice is made at compile time because StoredFont has no TransferWrite and an object is
    // not transferred as a plain value. A plain value becomes the root node "Base".
    if constexpr (std::is_base_of_v<Object, T>)
        value.TransferWrite(writer);
    else
        writer.Transfer(value, "Base");
    // Finishing comes before the bytes are taken, since the writer may still be holding the tail
    // of the data.
    EXPECT_TRUE(writer.FinishWriting());
    return sink.Bytes();
}

class FontAsset : public ObjectTests::ObjectFixture
{
protected:
    // Neither Reset nor AwakeAfterLoad runs here. Each test calls the ones it needs, so it can
    // look at a font between the read and the awake.
    static TextRendering::Font* NewFont()
    {
        return static_cast<TextRendering::Font*>(
            Object::Produce(TextRendering::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    /// Reads with the streamed reader; returns whether it failed.
    static bool Read(const std::vector<uint8_t>& bytes, TextRendering::Font& font)
    {
        TransferTests::VectorSource source(bytes, 256);
        StreamBinaryReader reader(0, kMemTempAlloc);
        reader.InitRead(source, 0, bytes.size());
        font.TransferRead(reader);
        // The failure state is asked for before End closes the read.
        const bool failed = reader.HasFailed();
        reader.End();
        return failed;
    }

    /// Reads a stored font through the tolerant reader with its own type tree.
    static TextRendering::Font* ReadTolerant(StoredFont& stored)
    {
        // The tree and the bytes both come from StoredFont::Transfer, so they agree for any
        // version, including the extra grid fields of version 3 and below.
        TypeTree tree;
        {
            // The scope ends the builder before the tree it fills is used.
            TypeTreeBuilder builder(tree, 0);
            builder.Transfer(stored, "Base");
        }
        const std::vector<uint8_t> bytes = Write(stored);
        TextRendering::Font* font = NewFont();
        TransferTests::VectorSource source(bytes, 256);
        TolerantBinaryReader reader(0, kMemTempAlloc);
        // The tolerant reader needs two set-ups: the tree that describes the stored layout, then
        // the byte source on its inner cached reader.
        reader.Init(tree.Root(), 0, bytes.size(), 0, kMemTempAlloc);
        reader.GetCachedReader().InitRead(source, 0, bytes.size());
        font->TransferTolerantRead(reader);
        EXPECT_FALSE(reader.HasFailed());
        reader.End();
        return font;
    }
};

// The rectangles use fractions that a float holds exactly, so the tests can compare them with
// plain equality after a round trip. Size and style keep their defaults.
CharacterInfo Glyph(int32_t index, float advance)
{
    CharacterInfo info;
    info.index = index;
    info.uv = Rectf{0.25f, 0.5f, 0.125f, -0.0625f};
    info.vert = Rectf{1.0f, 2.0f, 3.0f, -4.0f};
    info.advance = advance;
    return info;
}

// Writes one bitmap font, checks the raw layout and the type tree, then reads it with both readers
// and expects the same font from each.
TEST_F(FontAsset, EveryReaderKeepsABitmapFontsFieldsAndTheSizeIsStoredAsAFloat)
{
    TextRendering::Font* font = NewFont();
    font->Reset();
    font->SetName("bitmap");
    font->SetFontSize(13);
    font->SetAsciiStartOffset(32);
    // The second glyph has the blank index -1. It sits at position 1, so it must load as index 1.
    const CharacterInfo glyphs[] = {Glyph(1, 7.0f), Glyph(-1, 8.0f)};
    font->SetCharacterRects(glyphs, 2);
    font->SetKerningValues({{{65, 86}, -1.5f}, {{84, 111}, -2.0f}});
    font->SetFontNames({"Alpha", "Beta"});
    const std::vector<uint8_t> bytes = Write(*font);

    // Reading the font's bytes into StoredFont checks the real layout by position: one missing or
    // extra field would shift the size and the names checked below.
    StoredFont stored;
    {
        TransferTests::VectorSource source(bytes, 256);
        StreamBinaryReader reader(0, kMemTempAlloc);
        reader.InitRead(source, 0, bytes.size());
        reader.Transfer(stored, "Base");
        EXPECT_FALSE(reader.HasFailed());
        reader.End();
    }
    EXPECT_EQ(stored.fontSize, 13.0f) << "13 is written as 13.0";
    EXPECT_EQ(stored.fontNames, (std::vector<std::string>{"Alpha", "Beta"}));

    TypeTree tree;
    {
        TypeTreeBuilder builder(tree, 0);
        font->TransferTypeTree(builder);
    }
    // The font and its character records carry separate versions, 4 and 2. The tolerant reader
    // sees both in the tree, so a layout change needs the matching number raised.
    EXPECT_EQ(tree.Root().Version(), 4);
    EXPECT_STREQ(TypeTree::FindNodeByPath(tree.Root(), "m_FontSize").Type(), "float");
    EXPECT_STREQ(TypeTree::FindNodeByPath(tree.Root(), "m_DefaultMaterial").Type(), "PPtr<Material>");
    EXPECT_STREQ(TypeTree::FindNodeByPath(tree.Root(), "m_Texture").Type(), "PPtr<Texture>");
    EXPECT_EQ(TypeTree::FindNodeByPath(tree.Root(), "m_CharacterRects.Array.data").Version(), 2);

    for (bool tolerant : {false, true})
    {
        SCOPED_TRACE(tolerant);
        TextRendering::Font* read = NewFont();
        if (tolerant)
        {
            TransferTests::VectorSource source(bytes, 256);
            TolerantBinaryReader reader(0, kMemTempAlloc);
            reader.Init(tree.Root(), 0, bytes.size(), 0, kMemTempAlloc);
            reader.GetCachedReader().InitRead(source, 0, bytes.size());
            read->TransferTolerantRead(reader);
            EXPECT_FALSE(reader.HasFailed());
            reader.End();
        }
        else
            EXPECT_FALSE(Read(bytes, *read));
        // The indices and lookups below are checked only after the awake, as they would be for a
        // loaded font.
        read->AwakeAfterLoad(0);
        EXPECT_STREQ(read->GetName(), "bitmap");
        EXPECT_EQ(read->GetFontSize(), 13);
        EXPECT_EQ(read->GetAsciiStartOffset(), 32);
        ASSERT_EQ(read->GetCharacterRects().size(), 2u);
        EXPECT_EQ(read->GetCharacterRects()[1].index, 1) << "a blank index becomes the record's position";
        EXPECT_EQ(read->GetCharacterRects()[0].uv, glyphs[0].uv);
        EXPECT_EQ(read->GetCharacterRects()[0].vert, glyphs[0].vert);
        EXPECT_EQ(read->GetKerningValues(), font->GetKerningValues());
        EXPECT_EQ(read->GetFontNames(), font->GetFontNames());
        // With a start offset of 32, code 33 becomes index 33 - 32 = 1, which has a record, and
        // code 34 becomes index 2, which has none.
        EXPECT_TRUE(read->HasCharacter(33));
        EXPECT_FALSE(read->HasCharacter(34));
    }
}

// Sizes are cut towards zero, so 13.9 gives 13 and -2.5 gives -2, not -3. Converting NaN, infinity
// or a value beyond the 32-bit range, such as 3.0e9, to an integer is undefined in C++, so these
// must be caught before the cast.
TEST_F(FontAsset, StoredSizesTruncateAndUnusableOnesLoadAsZeroLogged)
{
    const struct
    {
        float stored;
        int32_t read;
        bool logged;
    } cases[] = {{13.9f, 13, false},
                 {-2.5f, -2, false},
                 {std::numeric_limits<float>::quiet_NaN(), 0, true},
                 {std::numeric_limits<float>::infinity(), 0, true},
                 {3.0e9f, 0, true},
                 {-3.0e9f, 0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        // The log is emptied for each case, so that the count below belongs to this size alone.
        CapturedConsole().clear();
        StoredFont stored;
        stored.fontSize = c.stored;
        TextRendering::Font* font = NewFont();
        // An unusable size does not fail the read: the rest of the font still loads.
        EXPECT_FALSE(Read(Write(stored), *font));
        EXPECT_EQ(font->GetFontSize(), c.read);
        EXPECT_EQ(ObjectTests::CountCaptured("has an invalid stored size"), c.logged ? 1 : 0);
    }
}

// A dynamic font makes its glyphs at run time, so stored records would point into an atlas that
// does not exist after loading. They must be dropped both on writing and on reading.
TEST_F(FontAsset, ADynamicFontNeverStoresItsAtlasGlyphsAndWithoutNamesSearchesArial)
{
    TextRendering::Font* font = NewFont();
    font->Reset();
    font->SetConvertCase(TextRendering::Font::kDynamicFontConvertCase);
    const CharacterInfo glyphs[] = {Glyph(65, 9.0f)};
    font->SetCharacterRects(glyphs, 1);
    // Five bytes is not a multiple of four, so the fields after the data load correctly only if
    // writer and reader align in the same way.
    const char data[] = {1, 2, 3, 4, 5};
    font->SetFontData(data, sizeof(data));
    const std::vector<uint8_t> written = Write(*font);

    // Glyphs stored by an older writer are dropped as well.
    StoredFont stored;
    stored.convertCase = TextRendering::Font::kDynamicFontConvertCase;
    stored.rects = {Glyph(65, 9.0f), Glyph(66, 9.0f)};
    // The first bytes come from a font that held a glyph when written, the second from a
    // StoredFont that really contains two records. Both must load with none.
    for (const std::vector<uint8_t>& bytes : {written, Write(stored)})
    {
        TextRendering::Font* read = NewFont();
        EXPECT_FALSE(Read(bytes, *read));
        EXPECT_TRUE(read->IsDynamic());
        EXPECT_TRUE(read->GetCharacterRects().empty());
        CapturedConsole().clear();
        read->AwakeAfterLoad(0);
        EXPECT_EQ(ObjectTests::CountCaptured("Font does not contain font names!"), 1);
        EXPECT_EQ(read->GetFontNames(), std::vector<std::string>{"Arial"});
    }
    // A fresh font without the awake shows that the font data itself survives byte for byte,
    // although the glyphs are dropped.
    TextRendering::Font* read = NewFont();
    EXPECT_FALSE(Read(written, *read));
    EXPECT_EQ(std::vector<char>(read->GetFontData().begin(), read->GetFontData().end()),
              std::vector<char>(data, data + sizeof(data)));
}

// Covers two conversions: the line spacing of version 1 and the fixed grid of version 3, which
// becomes ordinary character records.
TEST_F(FontAsset, OlderVersionsAreConverted)
{
    StoredFont first;
    first.version = 1;
    first.lineSpacing = 2.5f;
    EXPECT_EQ(ReadTolerant(first)->GetLineSpacing(), 3.5f) << "version 1 stored the spacing one smaller";
    StoredFont fourth;
    fourth.lineSpacing = 2.5f;
    EXPECT_EQ(ReadTolerant(fourth)->GetLineSpacing(), 2.5f);

    StoredFont grid;
    grid.version = 3;
    grid.gridFont = true;
    grid.countX = 16;
    grid.countY = 8;
    grid.asciiStartOffset = 32;
    // The keys are character codes, and the start offset is taken off to find the cell. 49 - 32 =
    // 17 appears twice, so 0.75 replaces 0.5; 232 - 32 = 200 lies past the 128 cells and must be
    // ignored.
    grid.perCharacterKerning = {{32 + 17, 0.5f}, {32 + 17, 0.75f}, {32 + 200, 3.0f}};
    TextRendering::Font* font = ReadTolerant(grid);
    // Until the awake the pixel scale holds the negated column count, here -16. The awake below
    // replaces it with a real scale.
    EXPECT_EQ(font->GetPixelScale(), -16.0f);
    ASSERT_EQ(font->GetCharacterRects().size(), 128u);
    const CharacterInfo& record = font->GetCharacterRects()[17];
    EXPECT_EQ(record.index, 17);
    // Cell 17 of 16 columns is column 1, row 1. Rows count from the top while uv counts from the
    // bottom, so with 8 rows y is 1 - 2/8 = 0.75 and the cell reaches up to 0.875.
    EXPECT_NEAR(record.uv.x, 1.0f / 16.0f, 1e-6f);
    EXPECT_NEAR(record.uv.y, 0.75f, 1e-6f);
    EXPECT_NEAR(record.uv.width, 1.0f / 16.0f, 1e-6f);
    EXPECT_NEAR(record.uv.height, 1.0f / 8.0f, 1e-6f);
    EXPECT_EQ(record.vert, (Rectf{0.0f, 0.0f, 1.0f, -1.0f}));
    EXPECT_EQ(record.advance, 0.75f) << "the last kerning pair of the cell wins";
    // A cell without a kerning pair keeps the full cell width of 1 as its advance.
    EXPECT_EQ(font->GetCharacterRects()[18].advance, 1.0f);

    // Without a texture the awake converts at scale 1.
    font->AwakeAfterLoad(0);
    EXPECT_EQ(font->GetPixelScale(), 1.0f);
    // At scale 1 the unit quad keeps its numbers, so the same rectangle is expected before and
    // after the awake.
    EXPECT_EQ(font->GetCharacterRects()[17].vert, (Rectf{0.0f, 0.0f, 1.0f, -1.0f}));
    EXPECT_TRUE(font->HasCharacter(32 + 17));
}

TEST_F(FontAsset, HostileGridsAreRefusedLogged)
{
    const struct
    {
        int32_t x, y;
    } cases[] = {{0, 8}, {16, 0}, {-4, 8}, {16, -8}, {65536, 65536}, {2147483647, 2}, {300, 300}};
    // Besides zero and negative sides, the cases aim at the product: 65536 x 65536 is 2^32, which
    // wraps to 0 in 32 bits, and 2147483647 x 2 overflows a signed int. 300 x 300 is only 90000
    // and is refused too, so a check for overflow alone is not enough.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + " x " + std::to_string(c.y));
        CapturedConsole().clear();
        StoredFont grid;
        grid.version = 3;
        grid.gridFont = true;
        grid.countX = c.x;
        grid.countY = c.y;
        TextRendering::Font* font = ReadTolerant(grid);
        EXPECT_TRUE(font->GetCharacterRects().empty());
        // A refused grid leaves the stored pixel scale of 0.1 alone, so the awake finds no
        // negative scale to convert.
        EXPECT_EQ(font->GetPixelScale(), 0.1f);
        EXPECT_EQ(ObjectTests::CountCaptured("has an invalid stored grid"), 1);
    }
}

TEST_F(FontAsset, TruncatedStoredFontsFailTheReadWithoutReadingPastTheData)
{
    StoredFont stored;
    stored.rects = {Glyph(1, 2.0f), Glyph(2, 3.0f)};
    stored.fontNames = {"Some Family"};
    const std::vector<uint8_t> bytes = Write(stored);
    // Tries every proper prefix, from no bytes to one short. The rendering mode is the last field,
    // so even the longest prefix cuts into a value and must fail.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        SCOPED_TRACE(length);
        TextRendering::Font* font = NewFont();
        EXPECT_TRUE(Read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(length)), *font));
        // One font is made per prefix, so each is deleted at once instead of piling up over the
        // loop.
        Object::DeleteObject(font);
    }
    // A glyph count far past the data is refused before anything is allocated for it.
    std::vector<uint8_t> hostile = bytes;
    // This is the glyph count 2 followed by the first index 1, both little-endian. No field before
    // the count contains this run, so the first match is the count itself.
    const uint8_t countAndFirstIndex[] = {2, 0, 0, 0, 1, 0, 0, 0};
    const auto found = std::search(hostile.begin(), hostile.end(), std::begin(countAndFirstIndex),
                                   std::end(countAndFirstIndex));
    ASSERT_NE(found, hostile.end());
    const size_t countAt = size_t(found - hostile.begin());
    // The fourth byte is the highest of the count, so 2 becomes 0x7F000002, more than two billion
    // records.
    hostile[countAt + 3] = 0x7F;
    TextRendering::Font* font = NewFont();
    EXPECT_TRUE(Read(hostile, *font));
    EXPECT_TRUE(font->GetCharacterRects().size() <= 2u);
}

// The case is changed first and the offset taken off afterwards. Mode 1 turns 'a' (97) into 'A'
// (65), and 65 - 32 = 33; mode 2 turns 'A' into 97, giving 65. Code 0xC1 in mode 1 passes through
// a signed byte: 193 - 256 = -63. In mode 0, 0x141 keeps its full value.
TEST_F(FontAsset, CharacterIndicesConvertCaseThenTheStartOffset)
{
    TextRendering::Font* font = NewFont();
    const struct
    {
        int32_t convertCase, offset;
        uint32_t code;
        int32_t index;
    } cases[] = {{1, 32, 'a', 33},  {1, 32, 'A', 33},  {2, 32, 'A', 65},  {2, 32, 'a', 65}, {0, 32, 'a', 65},
                 {1, 0, 0xC1, -63}, {0, 0, 0x141, 0x141}, {-2, 0, 'a', 'a'}, {1, 0, '[', '['}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.convertCase) + " " + std::to_string(c.code));
        font->SetConvertCase(c.convertCase);
        font->SetAsciiStartOffset(c.offset);
        EXPECT_EQ(font->ConvertCharacterIndex(c.code), c.index);
    }
}

TEST_F(FontAsset, LookupTablesFileAsciiAndSizedRecordsAndRefuseOverridesOnBitmapFonts)
{
    TextRendering::Font* font = NewFont();
    CharacterInfo sized = Glyph(70, 4.0f);
    sized.size = 20;
    CharacterInfo wide = Glyph(0x141, 6.0f);
    CharacterInfo later = Glyph(65, 5.0f);
    CharacterInfo blankAdvance = Glyph(66, 0.0f);
    // The order matters: two records share index 65, and the second one, with advance 5, must win.
    const CharacterInfo glyphs[] = {Glyph(65, 3.0f), later, sized, wide, blankAdvance};
    // The lookups follow directly, so setting the records must also file them; no awake or
    // explicit rebuild comes between.
    font->SetCharacterRects(glyphs, 5);
    ASSERT_NE(font->FindCharacter(65, 0, 0), nullptr);
    EXPECT_EQ(font->FindCharacter(65, 0, 0)->advance, 5.0f) << "later ASCII records overwrite earlier ones";
    EXPECT_TRUE(font->HasCharacter(0x141));
    EXPECT_FALSE(font->HasCharacter(66)) << "an ASCII slot without advance is not cached";
    EXPECT_FALSE(font->HasCharacter(67));

    CapturedConsole().clear();
    EXPECT_TRUE(font->HasCharacter(65, 20, 1)) << "a bitmap font answers from size 0, style 0";
    EXPECT_EQ(ObjectTests::CountCaptured("Font size and style overrides are only supported for dynamic fonts."), 1);

    font->SetConvertCase(TextRendering::Font::kDynamicFontConvertCase);
    font->SetFontSize(16);
    // Filing depends on the font being dynamic and on its own size, and both have just changed, so
    // the tables are filled anew before the lookups.
    font->RebuildLookupTables();
    ASSERT_NE(font->FindCharacter(70, 20, 0), nullptr);
    EXPECT_EQ(font->FindCharacter(70, 20, 0)->advance, 4.0f);
    EXPECT_EQ(font->FindCharacter(70, 16, 0), font->FindCharacter(70, 0, 0)) << "the font's own size is size 0";
    CharacterInfo largest = Glyph(71, 2.0f);
    largest.size = 500;
    // Files one more record without a rebuild. Sizes above 500 fold to 500, so a lookup at 600
    // must find it.
    font->FileCharacter(largest);
    EXPECT_EQ(font->FindCharacter(71, 600, 0), font->FindCharacter(71, 500, 0));
    EXPECT_NE(font->FindCharacter(71, 600, 0), nullptr);
    // No record for code 32 was ever filed. The dynamic font answers from the code alone, since it
    // can make the glyph when asked.
    EXPECT_TRUE(font->HasCharacter(32));
    EXPECT_FALSE(font->HasCharacter(10)) << "a dynamic font has every code from 32 on";
}
} // namespace FontAssetTests
