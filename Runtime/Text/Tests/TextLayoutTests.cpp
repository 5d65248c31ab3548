// Text layout tests over a DejaVu dynamic font: the empty text, lines, markup (bold, colours, quads, materials,
// unbalanced and unknown tags), the character budget, pixel rounding, wrapping, alignment, the height limit and
// tabs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Text/Layout/TextMarkup.h"
#include "Runtime/Text/Layout/TextMeshGenerator.h"
#include "Runtime/Text/Tests/FontTestSupport.h"

namespace TextLayoutTests
{
using ObjectTests::CapturedConsole;
using Quarn::UI::UIVertex;
using TextRenderingPrivate::TextLayoutSettings;
using TextRenderingPrivate::TextMeshGenerator;

// Widens one char to one char16_t, so the input has to be plain ASCII: a multi-byte UTF-8
// character would turn into several wrong units and shift the character indices.
std::u16string U(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// Lays out short strings with TextMeshGenerator and checks the quads, cursors, advances and lines
// that come out. A test calls Settings(), constructs a generator, then runs Prepare() and
// Generate() in that order and reads the quads back from the fixture's vertices. Quad i belongs to
// character i, tag characters and line feeds included, and one end quad follows the text.
// Settings() overwrites text and vertices, so quads of an earlier generator must be read before
// the next call.
class TextLayout : public TextTests::FontFixture
{
protected:
    void SetUp() override
    {
        TextTests::FontFixture::SetUp();
        font = NewDynamicFont(TextTests::kRegularFontPath, 16);
        // The wrapping and tab tests read the advances of these two characters before a generator
        // has requested anything, so they are requested here.
        const uint16_t common[] = {' ', 'a'};
        font->RequestCharacters(common, 2, 0, 0, nullptr, 0, 1.0f);
    }

    /// Settings for `text` with room for every character and no limits.
    TextLayoutSettings Settings(const std::u16string& value, bool rich = false)
    {
        text = value;
        // Four vertices per character and four for the end quad: three characters get 3 * 4 + 4 =
        // 16. The resize leaves memory uninitialised, hence the fill.
        vertices.resize_uninitialized(text.size() * 4 + 4);
        std::fill(vertices.begin(), vertices.end(), UIVertex());
        TextLayoutSettings settings;
        settings.text = reinterpret_cast<const UTF16Char*>(text.data());
        settings.length = text.size();
        settings.font = font;
        // A width of 0 turns wrapping off, while the height is merely too large to reach.
        settings.extents = Vector2f{0.0f, 1.0e30f};
        settings.richText = rich;
        settings.vertices = &vertices;
        return settings;
    }

    /// Indices of the characters with triangles in list `material`.
    static std::vector<int> Drawn(const TextMeshGenerator& generator, int material = 0)
    {
        std::vector<int> drawn;
        const auto& list = generator.GetTriangles(material);
        // A quad takes six indices that point into its own four vertices, so dividing one by 4
        // gives the character: 12 to 15 mean character 3. The list length has to be a multiple of
        // six, because k + 2 is read unchecked.
        for (size_t k = 0; k < list.size(); k += 6)
            drawn.push_back(list[k + 2] / 4);
        return drawn;
    }
    const UIVertex* Quad(int i) const { return vertices.data() + 4 * i; }

    TextRendering::Font* font = nullptr;
    std::u16string text;
    dynamic_array<UIVertex> vertices{kMemDynamicArray};
};

TEST_F(TextLayout, AnEmptyTextGivesTheEndQuadOneCursorAndOneLine)
{
    TextMeshGenerator generator(Settings(u""));
    ASSERT_TRUE(generator.Prepare());
    ASSERT_TRUE(generator.Generate());
    EXPECT_EQ(generator.GetVertexCount(), 4u);
    ASSERT_EQ(generator.GetCursorPositions().size(), 1u);
    EXPECT_EQ(generator.GetCursorPositions()[0].x, 0.0f);
    EXPECT_EQ(generator.GetCursorPositions()[0].y, 0.0f);
    ASSERT_EQ(generator.GetLines().size(), 1u);
    EXPECT_EQ(generator.GetLines()[0].startCharIdx, 0);
    EXPECT_EQ(generator.GetLines()[0].height, int32_t(font->GetLineSpacing()));
    EXPECT_EQ(generator.GetLines()[0].topY, 0.0f);
    EXPECT_EQ(generator.GetMaterialCount(), 1);
}

TEST_F(TextLayout, ALineFeedStartsALineOneLineHeightAndGapLower)
{
    TextLayoutSettings settings = Settings(u"a\nb");
    settings.lineSpacing = 1.5f;
    settings.pixelRounding = true;
    TextMeshGenerator generator(settings);
    ASSERT_TRUE(generator.Prepare());
    ASSERT_TRUE(generator.Generate());
    EXPECT_EQ(generator.GetVertexCount(), 16u);
    ASSERT_EQ(generator.GetLines().size(), 2u);
    const float height = font->GetLineSpacing();
    // Line height and extra gap are rounded separately, not as a sum. A height of 18.4 gives 18 +
    // floor(9.7) = 27, whereas rounding 27.6 in one go would give 28.
    const float expectedTop = std::floor(height + 0.5f) + std::floor(height * 0.5f + 0.5f);
    EXPECT_EQ(generator.GetLines()[1].topY, expectedTop);
    EXPECT_EQ(generator.GetLines()[1].startCharIdx, 2);
    EXPECT_EQ(generator.GetCursorPositions()[2].y, expectedTop);
    EXPECT_EQ(generator.GetCursorPositions()[2].x, 0.0f);
    // The line feed at index 1 keeps its quad slot and cursor but has no triangles, so b stays
    // character 2.
    EXPECT_EQ(Drawn(generator), (std::vector<int>{0, 2}));
    EXPECT_GT(Quad(2)[3].position.y, expectedTop) << "b hangs below its line's top";
}

TEST_F(TextLayout, BoldMarkupLaysOutOnlyTheTaggedTextInBoldAndTagCharactersDegenerate)
{
    TextMeshGenerator generator(Settings(u"<b>x</b>", true));
    ASSERT_TRUE(generator.Prepare());
    ASSERT_TRUE(generator.Generate());
    EXPECT_EQ(Drawn(generator), (std::vector<int>{3}));
    // The last argument selects the style, 1 being bold. SetUp() requested no x, so the record
    // exists only through the generator's own request, and the lookup has to follow the layout.
    const TextRenderingPrivate::CharacterInfo* bold = font->FindCharacter('x', 0, 1);
    ASSERT_NE(bold, nullptr) << "the request covers the tag's style";
    EXPECT_FLOAT_EQ(Quad(3)[3].uv0.x, bold->uv.x);
    EXPECT_FLOAT_EQ(Quad(3)[3].uv0.y, bold->uv.y);
    for (int i : {0, 1, 2, 4, 5, 6, 7})
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(generator.GetAdvances()[i], 0.0f);
        // Coinciding opposite corners leave the quad without area; it stays in the buffer at the
        // pen position that the cursor reports.
        EXPECT_EQ(Quad(i)[0].position.x, Quad(i)[2].position.x);
        EXPECT_EQ(Quad(i)[0].position.y, Quad(i)[2].position.y);
        EXPECT_EQ(generator.GetCursorPositions()[i].x, Quad(i)[0].position.x);
    }
    EXPECT_EQ(generator.GetCursorPositions()[4].x, bold->advance);
}

TEST_F(TextLayout, UnbalancedOrUnknownTagsLayTheTextOutLiterally)
{
    // The field tags counts parsed records: two for a pair, and two for a lone quad tag, which
    // needs no closing tag. One unmatched or crossed tag discards the records of the whole text,
    // while the unfinished piece at the end of the fifth case counts as plain text and leaves the
    // pair before it intact. Names match in either case.
    const struct
    {
        const char* text;
        size_t tags;
    } cases[] = {{"<b>x", 0},       {"<b>x</i>", 0},     {"<x>y</x>", 0},        {"<bold>x</bold>", 0},
                 {"<i>a</i><b", 2}, {"</b><b>", 0},      {"<b><i>x</b></i>", 0}, {"<size=20>x</size>", 2},
                 {"<quad>", 2},     {"<color=red>x", 0}, {"<BoLd>", 0},          {"<B>x</b>", 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        TextMeshGenerator generator(Settings(U(c.text), true));
        ASSERT_TRUE(generator.Prepare());
        ASSERT_TRUE(generator.Generate());
        EXPECT_EQ(generator.GetTags().size(), c.tags);
        if (c.tags == 0)
        {
            // Without tags the brackets and names are drawn like other characters. Spaces have no
            // triangles and are subtracted.
            EXPECT_EQ(Drawn(generator).size(), text.size() - std::count(text.begin(), text.end(), u' '));
        }
    }
}

TEST_F(TextLayout, ColourValuesColourTheirGlyphs)
{
    // Three digits are doubled per channel and leave alpha at 255; with eight digits the last two
    // are alpha, 80 hex being 128. An unrecognised name gives white, not the colour of the
    // settings.
    const struct
    {
        const char* text;
        ColorRGBA32 color;
    } cases[] = {{"<color=red>x</color>", {255, 0, 0, 255}},
                 {"<color=#0f0>x</color>", {0, 255, 0, 255}},
                 {"<color='#0000ff80'>x</color>", {0, 0, 255, 128}},
                 {"<color=nonsense>x</color>", {255, 255, 255, 255}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        TextLayoutSettings settings = Settings(U(c.text), true);
        settings.color = ColorRGBA32{1, 2, 3, 4};
        TextMeshGenerator generator(settings);
        ASSERT_TRUE(generator.Prepare());
        ASSERT_TRUE(generator.Generate());
        const std::vector<int> drawn = Drawn(generator);
        ASSERT_EQ(drawn.size(), 1u);
        const ColorRGBA32 got = Quad(drawn[0])[0].color;
        EXPECT_EQ(got.r, c.color.r);
        EXPECT_EQ(got.g, c.color.g);
        EXPECT_EQ(got.b, c.color.b);
        EXPECT_EQ(got.a, c.color.a);
    }
}

TEST_F(TextLayout, AQuadTagDrawsItsOwnQuadInItsMaterialAndBadMaterialsWarn)
{
    // Width and height are multiples of size: 20 * 0.5 = 10 wide and 20 * 1 = 20 high. The tag's
    // first character, index 1, carries the quad and the rest of the tag has no width, so b starts
    // 10 further on.
    TextMeshGenerator generator(Settings(u"a<quad material=1 size=20 x=0.5 y=0 width=0.5 height=1>b", true));
    ASSERT_TRUE(generator.Prepare());
    ASSERT_TRUE(generator.Generate());
    EXPECT_EQ(generator.GetMaterialCount(), 2);
    EXPECT_EQ(Drawn(generator, 1), (std::vector<int>{1}));
    EXPECT_EQ(Drawn(generator, 0).size(), 2u) << "a and b";
    const UIVertex* quad = Quad(1);
    EXPECT_FLOAT_EQ(quad[1].position.x - quad[0].position.x, 10.0f);
    EXPECT_FLOAT_EQ(quad[3].position.y - quad[0].position.y, 20.0f);
    EXPECT_FLOAT_EQ(quad[0].uv0.x, 0.5f);
    // Corner 0 takes v = y + height = 0 + 1, and corner 2 takes u = x + width = 0.5 + 0.5.
    EXPECT_FLOAT_EQ(quad[0].uv0.y, 1.0f);
    EXPECT_FLOAT_EQ(quad[2].uv0.x, 1.0f);
    EXPECT_FLOAT_EQ(generator.GetAdvances()[1], 10.0f);
    EXPECT_FLOAT_EQ(generator.GetCursorPositions()[text.size() - 1].x - generator.GetCursorPositions()[1].x, 10.0f)
        << "b follows the quad";

    CapturedConsole().clear();
    TextMeshGenerator bad(Settings(u"<material=9>x</material>", true));
    ASSERT_TRUE(bad.Prepare());
    ASSERT_TRUE(bad.Generate());
    EXPECT_EQ(TextTests::CountWarnings("Only 8 materials are allowed per TextMesh."), 1);
    // The rejected index adds no material; x falls back to list 0 and is still drawn.
    EXPECT_EQ(bad.GetMaterialCount(), 1);
    EXPECT_EQ(Drawn(bad, 0).size(), 1u);
}

TEST_F(TextLayout, MarkupParsingReadsValuesQuotesAndTagEnds)
{
    // Flag 0x8 is set where a size is given and 0x20 for a quad, so the third case has both, 0x28.
    // A size is read up to its first non-digit, 12px giving 12, and is 0 without digits. Length
    // includes brackets and quotes; a quad tag without its closing bracket reaches to the end of
    // the text, 23 characters here.
    const struct
    {
        const char* text;
        int32_t flags, start, length, size;
        float width;
    } cases[] = {{"<size=12px>", 0x8, 0, 11, 12, 1.0f},
                 {"ab<SIZE=\"30\">", 0x8, 2, 11, 30, 1.0f},
                 {"<quad width=0.25 size=7", 0x28, 0, 23, 7, 0.25f},
                 {"<quad x=nan>", 0x20, 0, 12, 0, 1.0f},
                 {"<size=abc>", 0x8, 0, 10, 0, 1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::u16string value = U(c.text);
        dynamic_array<TextRenderingPrivate::TextTag> tags(kMemTempAlloc);
        TextRenderingPrivate::ParseTextMarkup(reinterpret_cast<const UTF16Char*>(value.data()), value.size(), tags);
        // An unclosed opening tag is dropped by the balance check; read the raw record through a closed copy.
        std::u16string closed = value + (c.flags & 0x20 ? u"" : u"</size>");
        // Emptied so that tags[0] can come only from the closed copy. The closing tag is appended
        // at the end, which leaves start and length of the first tag unchanged.
        tags.clear();
        TextRenderingPrivate::ParseTextMarkup(reinterpret_cast<const UTF16Char*>(closed.data()), closed.size(), tags);
        ASSERT_GE(tags.size(), 1u);
        EXPECT_EQ(tags[0].flags, c.flags);
        EXPECT_EQ(tags[0].start, c.start);
        EXPECT_EQ(tags[0].length, c.length);
        EXPECT_EQ(tags[0].size, c.size);
        EXPECT_EQ(tags[0].width, c.width);
    }
}

TEST_F(TextLayout, TooLongATextIsCutToTheIndexRangeLoggedOnce)
{
    // The buffer gets 65536 vertices, room for all 16383 characters and the end quad, so the cut
    // does not come from the buffer. What remains is 16382 characters plus the end quad, 16383 * 4
    // = 65532 vertices.
    TextLayoutSettings settings = Settings(std::u16string(16383, u'a'));
    settings.extents.x = 0.0f;
    TextMeshGenerator generator(settings);
    ASSERT_TRUE(generator.Prepare());
    EXPECT_EQ(ObjectTests::CountCaptured("String too long for TextMeshGenerator. Cutting off characters."), 1);
    EXPECT_EQ(generator.GetCharacterCount(), 16382u);
    ASSERT_TRUE(generator.Generate());
    EXPECT_EQ(generator.GetVertexCount(), 4u * 16383u);
    EXPECT_EQ(Drawn(generator).size(), 16382u);

    // A buffer smaller than the text bounds the characters.
    TextLayoutSettings small = Settings(u"abcdef");
    // The settings hold a pointer to vertices, so a resize after Settings() still counts. Sixteen
    // vertices are four quads; one is kept for the end, which leaves three of the six characters.
    vertices.resize_uninitialized(4 * 3 + 4);
    TextMeshGenerator bounded(small);
    ASSERT_TRUE(bounded.Prepare());
    ASSERT_TRUE(bounded.Generate());
    EXPECT_EQ(bounded.GetVertexCount(), 16u);
    // Three vertices cannot hold even the end quad, so Prepare() fails and Generate() produces
    // nothing.
    vertices.resize_uninitialized(3);
    TextMeshGenerator none(small);
    EXPECT_FALSE(none.Prepare());
    EXPECT_FALSE(none.Generate());
    EXPECT_EQ(none.GetVertexCount(), 0u);
}

TEST_F(TextLayout, PixelRoundingPutsEveryPositionOnTheGrid)
{
    // Kerning, size ratio, line spacing and centred lines all bring in fractions; a step that
    // skipped rounding would leave one in the results.
    font->SetKerningValues({{{'A', 'V'}, -1.3f}});
    for (int alignment : {0, 1, 2})
    {
        SCOPED_TRACE(alignment);
        TextLayoutSettings settings = Settings(u"AV fit\tw<size=13>ij</size> q\nQ a b c d e", true);
        settings.fontSize = 13;
        settings.sizeRatio = 1.1f;
        settings.lineSpacing = 1.3f;
        settings.extents.x = 60.0f;
        settings.alignment = alignment;
        settings.pixelRounding = true;
        TextMeshGenerator generator(settings);
        ASSERT_TRUE(generator.Prepare());
        generator.Generate();
        for (size_t v = 0; v < generator.GetVertexCount(); ++v)
        {
            EXPECT_EQ(vertices[v].position.x, std::floor(vertices[v].position.x)) << v;
            EXPECT_EQ(vertices[v].position.y, std::floor(vertices[v].position.y)) << v;
        }
        for (size_t i = 0; i < generator.GetCursorPositions().size(); ++i)
        {
            EXPECT_EQ(generator.GetCursorPositions()[i].x, std::floor(generator.GetCursorPositions()[i].x)) << i;
            EXPECT_EQ(generator.GetCursorPositions()[i].y, std::floor(generator.GetCursorPositions()[i].y)) << i;
            EXPECT_EQ(generator.GetAdvances()[i], std::floor(generator.GetAdvances()[i])) << i;
        }
        for (const auto& line : generator.GetLines())
            EXPECT_EQ(line.topY, std::floor(line.topY));
        // The text has a single line feed, so a third line proves that wrapping took place.
        EXPECT_GE(generator.GetLines().size(), 3u);
    }
}

TEST_F(TextLayout, WrappingBreaksBeforeTheWordAndAlignmentPlacesEachLine)
{
    const float space = font->GetCharacterAdvance(' ', 0, 0);
    const float a = font->GetCharacterAdvance('a', 0, 0);
    for (int alignment : {0, 1, 2})
    {
        SCOPED_TRACE(alignment);
        TextLayoutSettings settings = Settings(u"aaaa   aaaa");
        // Indices 0 to 3 are the first word, 4 to 6 the spaces and 7 to 10 the second word. The
        // words alone need 8 a, more than the 6 a allowed, so the second line starts at 7.
        settings.extents.x = 6.0f * a;
        settings.alignment = alignment;
        TextMeshGenerator generator(settings);
        ASSERT_TRUE(generator.Prepare());
        ASSERT_TRUE(generator.Generate());
        ASSERT_EQ(generator.GetLines().size(), 2u);
        EXPECT_EQ(generator.GetLines()[1].startCharIdx, 7);
        const auto& cursors = generator.GetCursorPositions();
        const float width = 4.0f * a;
        // Lines start at x = 0, are centred on it or end at it, so a word 4 a wide starts at 0, -2
        // a or -4 a.
        const float expectedLeft = alignment == 0 ? 0.0f : alignment == 1 ? -width * 0.5f : -width;
        EXPECT_NEAR(cursors[0].x, expectedLeft, 1e-4f) << "trailing spaces of a wrapped line do not count";
        EXPECT_NEAR(cursors[7].x, expectedLeft, 1e-4f);
        EXPECT_GT(cursors[7].y, 0.0f);
        const Rectf bounds = generator.GetBounds();
        EXPECT_NEAR(bounds.width, 4.0f * a + 3.0f * space, 1e-4f) << "the widest line runs to the break mark";
    }

    // A word wider than the limit breaks before the character that crosses it and clears fits.
    TextLayoutSettings settings = Settings(u"aaaaaaaa");
    // Three characters fit in 3.5 a and a fourth would end at 4 a, so lines start at 0, 3 and 6.
    // Generate() returns false for the split word, yet the lines are laid out.
    settings.extents.x = 3.5f * a;
    TextMeshGenerator generator(settings);
    ASSERT_TRUE(generator.Prepare());
    EXPECT_FALSE(generator.Generate());
    ASSERT_EQ(generator.GetLines().size(), 3u);
    EXPECT_EQ(generator.GetLines()[1].startCharIdx, 3);
    EXPECT_EQ(generator.GetLines()[2].startCharIdx, 6);
    EXPECT_FLOAT_EQ(generator.GetCursorPositions()[3].x, 0.0f);
}

TEST_F(TextLayout, TheHeightLimitCutsTheLayout)
{
    const float height = font->GetLineSpacing();
    // A second line that only half fits under 1.5 line heights is kept, a third is cut and makes
    // the result false, and half a line height keeps nothing. The first case succeeds with 12
    // vertices, one quad fewer than the 3 * 4 + 4 = 16 of the unlimited text. With outOfBounds
    // set, the limit cuts nothing: 5 * 4 + 4 = 24.
    const struct
    {
        const char* text;
        float limit;
        bool outOfBounds, result;
        size_t lines, vertices;
    } cases[] = {{"a\nb", height * 1.5f, false, true, 2, 12},
                 {"a\nb\nc", height * 1.5f, false, false, 2, 12},
                 {"a\nb\nc", height * 1.5f, true, true, 3, 24},
                 {"a\nb\nc", height * 0.5f, false, false, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.limit);
        TextLayoutSettings settings = Settings(U(c.text));
        settings.extents.y = c.limit;
        settings.generateOutOfBounds = c.outOfBounds;
        TextMeshGenerator generator(settings);
        if (generator.Prepare())
            EXPECT_EQ(generator.Generate(), c.result);
        else
            EXPECT_FALSE(c.result);
        EXPECT_EQ(generator.GetLines().size(), c.lines);
        EXPECT_EQ(generator.GetVertexCount(), c.vertices);
    }
}

TEST_F(TextLayout, TabsMoveToTheNextStopStrictlyRightOfThePen)
{
    // A stop is four space advances cut to a whole number: a space of 5.3 would give trunc(21.2) =
    // 21.
    const float stop = std::trunc(4.0f * font->GetCharacterAdvance(' ', 0, 0));
    TextLayoutSettings settings = Settings(u"\t\ta\tb");
    TextMeshGenerator generator(settings);
    ASSERT_TRUE(generator.Prepare());
    ASSERT_TRUE(generator.Generate());
    const auto& cursors = generator.GetCursorPositions();
    // From 0 the pen moves to the first stop, and standing exactly on that stop it moves to the
    // second. After a it lies between the second and third, so the last tab ends at the third.
    EXPECT_FLOAT_EQ(cursors[1].x, stop);
    EXPECT_FLOAT_EQ(cursors[2].x, 2.0f * stop);
    EXPECT_FLOAT_EQ(cursors[4].x, 3.0f * stop);
    TextLayoutSettings zero = Settings(u"ab\tc");
    // With a tab size of 0 the tab puts the pen back at 0, so c lands on the start of ab.
    zero.tabSize = 0;
    TextMeshGenerator back(zero);
    ASSERT_TRUE(back.Prepare());
    ASSERT_TRUE(back.Generate());
    EXPECT_FLOAT_EQ(back.GetCursorPositions()[3].x, 0.0f);
}
} // namespace TextLayoutTests
