// Text generator population tests: placement by anchor and pivot with the y-up flip, the best-fit search,
// reported bounds, the vertex array's size from the UTF-8 text and a population without a font.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Text/Generator/NativeTextGenerator.h"
#include "Runtime/Text/Tests/FontTestSupport.h"

namespace TextGeneratorTests
{
using TextRenderingPrivate::NativeTextGenerator;
using TextRenderingPrivate::TextGeneratorSettings;

class TextGenerator : public TextTests::FontFixture
{
protected:
    void SetUp() override
    {
        TextTests::FontFixture::SetUp();
        font = NewDynamicFont(TextTests::kRegularFontPath, 16);
    }
    TextGeneratorSettings Settings(const char* text)
    {
        TextGeneratorSettings settings;
        settings.text = text;
        settings.textLength = std::strlen(text);
        settings.font = font;
        settings.extents = Vector2f{100.0f, 50.0f};
        return settings;
    }
    TextRendering::Font* font = nullptr;
};

TEST_F(TextGenerator, AnchorsAndPivotsPlaceTheBlockInTheRectangleYUp)
{
    // Line spacing 20 at the font's own size: one line of height 20.
    font->SetLineSpacing(20.0f);
    TextGeneratorSettings settings = Settings("Hi");
    settings.anchor = 4;
    settings.pivot = Vector2f{0.5f, 0.5f};
    NativeTextGenerator generator;
    ASSERT_TRUE(generator.Populate(settings));
    ASSERT_EQ(generator.GetLineCount(), 1);
    EXPECT_NEAR(generator.GetLines()[0].topY, 10.0f, 1e-3f);
    EXPECT_NEAR(generator.GetLines()[0].topY - float(generator.GetLines()[0].height), -10.0f, 1e-3f);
    const float left = generator.GetCharacters()[0].cursorPos.x;
    const float right = generator.GetCharacters()[2].cursorPos.x;
    EXPECT_NEAR(left + right, 0.0f, 1.0f + 1e-3f) << "centred on x = 0 within the pixel rounding";
    EXPECT_EQ(generator.GetVertexCount(), 12);
    EXPECT_EQ(generator.GetVertices().size(), 12u);

    const struct
    {
        int32_t anchor;
        Vector2f pivot;
        float x, y;
    } cases[] = {{0, {0.0f, 1.0f}, 0.0f, 0.0f}, {0, {0.0f, 0.0f}, 0.0f, 50.0f},  {-3, {0.0f, 1.0f}, 0.0f, 0.0f},
                 {9, {0.0f, 1.0f}, 0.0f, 0.0f}, {6, {0.0f, 1.0f}, 0.0f, -30.0f}, {8, {1.0f, 1.0f}, -1.0f, -30.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.anchor);
        settings.anchor = c.anchor;
        settings.pivot = c.pivot;
        ASSERT_TRUE(generator.Populate(settings));
        const auto& first = generator.GetCharacters()[0].cursorPos;
        if (c.x >= 0.0f)
            EXPECT_NEAR(first.x, c.x, 1e-3f);
        else
            EXPECT_NEAR(generator.GetCharacters()[2].cursorPos.x, 0.0f, 1e-3f) << "right-aligned to the right edge";
        EXPECT_NEAR(first.y, c.y, 1e-3f);
    }
}

TEST_F(TextGenerator, BestFitKeepsTheLargestSizeThatFits)
{
    TextGeneratorSettings settings = Settings("Wrap these words");
    settings.extents = Vector2f{60.0f, 40.0f};
    settings.fontSize = 30;
    settings.bestFit = true;
    settings.minimumSize = 10;
    settings.maximumSize = 20;
    NativeTextGenerator generator;
    ASSERT_TRUE(generator.Populate(settings));
    const int32_t used = generator.GetFontSizeUsed();
    EXPECT_GE(used, 10);
    EXPECT_LE(used, 20);
    // The kept layout fits, one size larger does not.
    // The layout the population runs, at one fixed size.
    auto fitsAt = [&](int32_t size)
    {
        const std::u16string text(settings.text, settings.text + settings.textLength);
        dynamic_array<Quarn::UI::UIVertex> vertices(kMemTempAlloc);
        vertices.resize_uninitialized(text.size() * 4 + 4);
        TextRenderingPrivate::TextLayoutSettings layout;
        layout.text = reinterpret_cast<const UTF16Char*>(text.data());
        layout.length = text.size();
        layout.font = font;
        layout.fontSize = size;
        layout.extents = Vector2f{60.0001f, 40.0001f};
        layout.pixelRounding = true;
        layout.vertices = &vertices;
        TextRenderingPrivate::TextMeshGenerator probe(layout);
        return probe.Prepare() && probe.Generate();
    };
    EXPECT_LT(used, 20) << "the text does not fit at the start size";
    EXPECT_TRUE(fitsAt(used));
    if (used < 20)
    {
        EXPECT_FALSE(fitsAt(used + 1));
    }

    // Both overflows on: best fit is off and the requested size is used as it is.
    settings.verticalOverflow = settings.horizontalOverflow = 1;
    ASSERT_TRUE(generator.Populate(settings));
    EXPECT_EQ(generator.GetFontSizeUsed(), 30);
    settings.bestFit = false;
    settings.fontSize = 600;
    ASSERT_TRUE(generator.Populate(settings));
    EXPECT_EQ(generator.GetFontSizeUsed(), 500);

    // Sizes a script may pass: a negative size or scale is no size (the font's own), and the search between
    // the extreme bounds ends within the glyph sizes.
    const struct
    {
        int32_t size, minimum, maximum;
        float scale;
        int32_t lowest, highest;
    } hostile[] = {{-5, 10, 20, 1.0f, 10, 20},
                   {INT32_MIN, INT32_MIN, INT32_MAX, 1.0f, 0, 500},
                   {INT32_MAX, INT32_MIN, -1, 1.0f, 0, 0},
                   {20, 10, 30, -2.0f, 0, 0},
                   {1000000000, 1000000000, 1000000000, 1e9f, 500, 500}};
    settings.verticalOverflow = settings.horizontalOverflow = 0;
    settings.bestFit = true;
    for (const auto& c : hostile)
    {
        SCOPED_TRACE(c.size);
        settings.fontSize = c.size;
        settings.minimumSize = c.minimum;
        settings.maximumSize = c.maximum;
        settings.scaleFactor = c.scale;
        ASSERT_TRUE(generator.Populate(settings));
        EXPECT_GE(generator.GetFontSizeUsed(), c.lowest);
        EXPECT_LE(generator.GetFontSizeUsed(), c.highest);
    }
}

TEST_F(TextGenerator, OverflowingBoundsReportTheTextsOwnSizeAndTheArraySizesFollowTheUtf8Text)
{
    TextGeneratorSettings settings = Settings("One long line of text here");
    settings.horizontalOverflow = settings.verticalOverflow = 1;
    settings.updateBounds = true;
    settings.extents = Vector2f{10.0f, 10.0f};
    NativeTextGenerator generator;
    ASSERT_TRUE(generator.Populate(settings));
    EXPECT_EQ(generator.GetLineCount(), 1);
    EXPECT_GT(generator.GetRectExtents().x, 100.0f);
    EXPECT_NEAR(generator.GetRectExtents().y, font->GetLineSpacing(), 1.0f);

    // Ten characters, three of them two bytes long in UTF-8: 13 bytes, room for 4 × 13 + 4 vertices; the layout
    // writes 4 × 10 + 4 of them.
    const char* accented = "caf\xC3\xA9 na\xC3\xAFv\xC3\xA0";
    settings = Settings(accented);
    ASSERT_EQ(settings.textLength, 13u);
    ASSERT_TRUE(generator.Populate(settings));
    EXPECT_EQ(generator.GetVertexCount(), 4 * 10 + 4);
    EXPECT_EQ(generator.GetCharacters().size(), 11u);

    settings.font = nullptr;
    EXPECT_FALSE(generator.Populate(settings));
    EXPECT_FALSE(generator.IsPopulated());
    EXPECT_EQ(generator.GetVertexCount(), 0);
    EXPECT_EQ(generator.GetLineCount(), 0);
    EXPECT_EQ(generator.GetCharacters().size(), 11u) << "the last result stays";
}
} // namespace TextGeneratorTests
