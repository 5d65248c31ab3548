// Dynamic glyph atlas tests: placement and upload of glyphs, the rebuild's clear and cell size, growth, the
// size limit, requests that rebuild (with one managed notice), size folding and real rasterization.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Text/Fonts/FontTextureRebuilt.h"
#include "Runtime/Text/Tests/FontTestSupport.h"

namespace FontAtlasTests
{
using ObjectTests::CapturedConsole;
using TextRenderingPrivate::GlyphBitmap;
using TextTests::kRegularFontPath;

// The notice is a plain function pointer without user data, so the count has to be a global. SetUp
// sets it back to zero for each test.
int gNotices = 0;
bool CountNotice(TextRendering::Font&)
{
    ++gNotices;
    return true;
}

class FontAtlas : public TextTests::FontFixture
{
protected:
    void SetUp() override
    {
        TextTests::FontFixture::SetUp();
        gNotices = 0;
        TextRendering::SetFontRebuiltNotice(&CountNotice);
    }
    void TearDown() override
    {
        // The hook is global, so it is removed before the base fixture tears down; otherwise fonts
        // of other suites would still call the counter.
        TextRendering::SetFontRebuiltNotice(nullptr);
        TextTests::FontFixture::TearDown();
    }

    // Widens each char to one UTF-16 unit, which is right for ASCII only.
    static std::u16string Text(const char* ascii)
    {
        return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii));
    }
    // Size 0 asks for the font's own size. The cast only changes the unit type: char16_t and
    // uint16_t have the same width.
    static bool Request(TextRendering::Font& font, const std::u16string& text, int32_t size = 0, int32_t style = 0)
    {
        return font.RequestCharacters(reinterpret_cast<const uint16_t*>(text.data()), text.size(), size, style, nullptr,
                                      0, 1.0f);
    }
};

// Places hand-made bitmaps, so no font file is needed and each pixel, position and uv can be
// worked out exactly.
TEST_F(FontAtlas, GlyphsArePackedUploadedAndDescribedWhereTheyLand)
{
    TextRendering::Font* font = NewDynamicFont(nullptr, 16);
    font->SetCharacterSpacing(1);
    font->SetCharacterPadding(0);
    // Making the font already uploads a cleared texture. It is dropped here so that upload number
    // i + 1 belongs to glyph i.
    device.uploads.clear();
    std::vector<uint8_t> square(100, 200);
    GlyphBitmap bitmap;
    bitmap.pixels = square.data();
    bitmap.width = bitmap.rows = bitmap.pitch = 10;
    bitmap.vert = Rectf{1.0f, 9.0f, 10.0f, -10.0f};
    bitmap.advance = 11.0f;
    // Ten pixels plus one of spacing put neighbours 11 apart: the second square lands below the
    // first, the third to the right.
    const int expected[3][2] = {{0, 0}, {0, 11}, {11, 0}};
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(font->PlaceGlyph(uint32_t('a' + i), 0, 0, bitmap));
        ASSERT_EQ(device.uploads.size(), size_t(i + 1));
        const auto& upload = device.uploads.back();
        EXPECT_EQ(upload.x, expected[i][0]);
        EXPECT_EQ(upload.y, expected[i][1]);
        EXPECT_EQ(upload.width, 10);
        EXPECT_EQ(upload.format, 1);
        Rectf vert, uv;
        // The flag starts as the opposite of the expected answer, so the check proves that the
        // call sets it.
        bool flipped = true;
        font->GetCharacterRenderInfo(uint32_t('a' + i), 0, 0, vert, uv, flipped);
        EXPECT_FLOAT_EQ(uv.x, float(expected[i][0]) / 256.0f);
        // The uv starts at the far edge of the box and runs back with a negative height: the first
        // square has y = 10/256 and height -10/256.
        EXPECT_FLOAT_EQ(uv.y, float(expected[i][1] + 10) / 256.0f);
        EXPECT_FLOAT_EQ(uv.height, -10.0f / 256.0f);
        EXPECT_FALSE(flipped);
        EXPECT_EQ(vert.x, 1.0f);
        EXPECT_EQ(font->GetCharacterAdvance(uint32_t('a' + i), 0, 0), 11.0f);
    }

    // A wide bitmap is stored rotated; the padding widens its box, its quad and its uv.
    font->SetCharacterPadding(2);
    // The 160 pixels hold the values 0 to 159, all different, so a single pixel tells where in the
    // source it came from.
    std::vector<uint8_t> wide(20 * 8);
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = uint8_t(i);
    bitmap.pixels = wide.data();
    bitmap.width = bitmap.pitch = 20;
    bitmap.rows = 8;
    bitmap.vert = Rectf{0.0f, 8.0f, 20.0f, -8.0f};
    ASSERT_TRUE(font->PlaceGlyph('W', 0, 0, bitmap));
    const auto& upload = device.uploads.back();
    EXPECT_EQ(upload.width, 8);
    EXPECT_EQ(upload.height, 20);
    EXPECT_EQ(upload.pixels[0], wide[7 * 20 + 19]) << "row 0, column 0 is the source's last row, last column";
    Rectf vert, uv;
    bool flipped = false;
    font->GetCharacterRenderInfo('W', 0, 0, vert, uv, flipped);
    EXPECT_TRUE(flipped);
    // The rotated box is 8 wide and 20 high. Padding of 2 on both sides makes it 8 + 4 = 12 by 20
    // + 4 = 24.
    EXPECT_FLOAT_EQ(uv.width, 12.0f / 256.0f);
    EXPECT_FLOAT_EQ(uv.height, -24.0f / 256.0f);
    // The quad stays unrotated and grows by the same padding: x is 0 - 2, y is 8 + 2, the width 20
    // + 4, and the height -(8 + 4).
    EXPECT_EQ(vert.x, -2.0f);
    EXPECT_EQ(vert.y, 10.0f);
    EXPECT_EQ(vert.width, 24.0f);
    EXPECT_EQ(vert.height, -12.0f);
    EXPECT_EQ(upload.x, int(uv.x * 256.0f) + 2) << "the pixels go inside the padding";
    EXPECT_EQ(font->GetCharacterRects().size(), 4u);
}

TEST_F(FontAtlas, RebuildsClearTheTextureAndSizeCellsFromTheFontSizeAndGrowthDoublesOneSide)
{
    TextRendering::Font* font = NewDynamicFont(nullptr, 16);
    EXPECT_EQ(font->GetPacker().GetCellSize(), 128u);
    // A new dynamic font has already cleared its first 256 x 256 atlas, before any glyph is
    // requested.
    EXPECT_EQ(device.Clears(256, 256), 1);
    const Texture2D* texture = PPtr<Texture2D>(font->GetTextureID());
    EXPECT_EQ(texture->GetDataWidth(), 256);
    EXPECT_EQ(texture->GetTextureFormat(), 1);
    EXPECT_TRUE(std::all_of(device.uploads.back().pixels.begin(), device.uploads.back().pixels.end(),
                            [](uint8_t v) { return v == 0; }));

    // Each step continues from the size the previous one left, so the order counts. Equal sides
    // double the height, otherwise the width doubles: 256 x 256, 256 x 512, 512 x 512, 512 x 1024,
    // 1024 x 1024.
    const struct
    {
        int32_t largest;
        uint32_t width, height, cell;
    } steps[] = {{0, 256, 512, 128}, {20, 512, 512, 128}, {40, 512, 1024, 256}, {300, 1024, 1024, 1024}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.largest);
        font->GrowAtlas(step.largest);
        EXPECT_EQ(font->GetAtlasWidth(), step.width);
        EXPECT_EQ(font->GetAtlasHeight(), step.height);
        EXPECT_EQ(font->GetPacker().GetCellSize(), step.cell);
    }
    ASSERT_TRUE(font->RebuildGlyphAtlas());
    EXPECT_EQ(device.Clears(1024, 1024), 1);
    // The pointer was taken before the growth, so this also shows that the same texture object is
    // resized and not replaced; materials that refer to it stay valid.
    EXPECT_EQ(texture->GetDataHeight(), 1024);
    EXPECT_EQ(font->GetPacker().GetCellNumber(), 0u);
}

TEST_F(FontAtlas, AnAtlasPastTheLimitIsRefusedLoggedAndClamped)
{
    TextRendering::Font* font = NewDynamicFont(kRegularFontPath, 16);
    font->SetName("Big");
    // The limit is lowered only after the 256 x 256 atlas exists, so the next growth, to 256 x
    // 512, is the first to pass it.
    GetGraphicsCaps().maxTextureSize = 256;
    font->GrowAtlas(0);
    EXPECT_FALSE(font->RebuildGlyphAtlas());
    EXPECT_EQ(ObjectTests::CountCaptured("Failed to update dynamic font (Big) texture; all the needed characters "
                                         "do not fit onto a single texture (max size 256)."),
              1);
    EXPECT_EQ(font->GetAtlasHeight(), 256u);

    // A request that needs more than the limit fails.
    CapturedConsole().clear();
    // This succeeds only because the refused rebuild set the height back to 256. Without that
    // clamp every later rebuild would fail as well.
    ASSERT_TRUE(font->RebuildGlyphAtlas());
    EXPECT_FALSE(Request(*font, Text("ABCDEFGHIJKLMNOP"), 200));
    EXPECT_EQ(ObjectTests::CountCaptured("Failed to update dynamic font (Big)"), 1);
    // The notice tells listeners that glyphs have moved in a new atlas, so a failed request must
    // not send it.
    EXPECT_EQ(gNotices, 0);

    // Without a device the capabilities hold no device's answer: the same request grows the atlas, which
    // stops only at its own bound; nothing is uploaded and the texture keeps the size it had.
    auto* texture = static_cast<Texture2D*>(PPtr<Texture2D>(font->GetTextureID()));
    // The size is noted here to show later that growing the atlas without a device leaves the
    // texture alone.
    ASSERT_NE(texture, nullptr);
    const int textureWidth = texture->GetDataWidth(), textureHeight = texture->GetDataHeight();
    SetRealGfxDevice(nullptr);
    SetGfxDevice(nullptr);
    CapturedConsole().clear();
    device.uploads.clear();
    ASSERT_TRUE(font->RebuildGlyphAtlas());
    EXPECT_TRUE(Request(*font, Text("ABCDEFGHIJKLMNOP"), 200));
    EXPECT_GT(font->GetAtlasWidth() * font->GetAtlasHeight(), 256u * 256u);
    EXPECT_EQ(ObjectTests::CountCaptured("Failed to update"), 0);
    EXPECT_TRUE(device.uploads.empty());
    EXPECT_EQ(texture->GetDataWidth(), textureWidth);
    EXPECT_EQ(texture->GetDataHeight(), textureHeight);
    // The height doubles first, so once the width has passed the bound both sides are too large,
    // and the refusal must name the font's own bound.
    while (font->GetAtlasWidth() <= TextRendering::Font::kMaxAtlasSide)
        font->GrowAtlas(0);
    EXPECT_FALSE(font->RebuildGlyphAtlas());
    EXPECT_EQ(ObjectTests::CountCaptured("(max size 4096)"), 1);
}

TEST_F(FontAtlas, ARequestRasterizesMissingGlyphsOnceAndRebuildsWithOneNotice)
{
    TextRendering::Font* font = NewDynamicFont(kRegularFontPath, 16);
    device.uploads.clear();
    ASSERT_TRUE(Request(*font, Text("Hello world\n\t")));
    EXPECT_EQ(font->GetCharacterRects().size(), 8u) << "H e l o space w r d; control codes are skipped";
    EXPECT_EQ(device.uploads.size(), 7u) << "one upload per glyph with pixels";
    EXPECT_GT(font->GetCharacterAdvance('H', 0, 0), 0.0f);
    EXPECT_FALSE(font->MarkCharacterUsed('\n', 0, 0));
    const size_t uploads = device.uploads.size();
    ASSERT_TRUE(Request(*font, Text("Hello world")));
    EXPECT_EQ(device.uploads.size(), uploads) << "cached glyphs are not made again";
    EXPECT_EQ(gNotices, 0);

    // Sizes above 500 fold to 500: a glyph too big for any cell rebuilds, grows and rebuilds again, and the
    // managed notice goes out once.
    ASSERT_TRUE(Request(*font, Text("A"), 600));
    EXPECT_EQ(device.AnyClears(), 2);
    EXPECT_EQ(gNotices, 1);
    EXPECT_TRUE(font->MarkCharacterUsed('A', 500, 0));
    EXPECT_EQ(font->FindCharacter('A', 600, 0), font->FindCharacter('A', 500, 0));
    EXPECT_TRUE(font->MarkCharacterUsed('H', 0, 0)) << "the frame's earlier glyphs are requested again";
    // Getting from 256 x 256 to 512 x 512 takes two doublings, by way of 256 x 512.
    EXPECT_EQ(font->GetAtlasWidth(), 512u);
    EXPECT_EQ(font->GetAtlasHeight(), 512u);
    // The font's own size shares the size-0 records.
    ASSERT_TRUE(Request(*font, Text("Z"), 16));
    EXPECT_NE(font->FindCharacter('Z', 0, 0), nullptr);
    EXPECT_EQ(font->FindCharacter('Z', 16, 0), font->FindCharacter('Z', 0, 0));

    // Many big glyphs fill the cell: one rebuild, one more notice, every glyph there afterwards.
    device.uploads.clear();
    ASSERT_TRUE(Request(*font, Text("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 120));
    EXPECT_GE(device.AnyClears(), 1);
    EXPECT_EQ(gNotices, 2);
    for (char c = 'A'; c <= 'Z'; ++c)
        EXPECT_TRUE(font->MarkCharacterUsed(uint32_t(c), 120, 0)) << c;
    EXPECT_TRUE(font->MarkCharacterUsed('H', 0, 0)) << "the frame's earlier glyphs are requested again";
    // No time manager advances the frame in this test, so all earlier requests count as used in
    // this frame, and even the 500-size glyph must come back after the rebuild.
    EXPECT_TRUE(font->MarkCharacterUsed('A', 500, 0));
}

TEST_F(FontAtlas, RenderingModesHintOrThresholdAndSyntheticBoldWidens)
{
    TextRendering::Font* font = NewDynamicFont(kRegularFontPath, 24);
    // Mode 2 alone gives pixels of just 0 and 255; the others have grey edges. 7 is no known mode:
    // it is logged and still renders with grey edges.
    const struct
    {
        int32_t mode;
        bool onlyTwoLevels;
        int logged;
    } modes[] = {{0, false, 0}, {1, false, 0}, {2, true, 0}, {3, false, 0}, {7, false, 1}};
    for (const auto& mode : modes)
    {
        SCOPED_TRACE(mode.mode);
        CapturedConsole().clear();
        font->SetFontRenderingMode(mode.mode);
        GlyphBitmap bitmap;
        ASSERT_TRUE(font->RenderGlyphBitmap('O', 0, 0, 1.0f, bitmap));
        EXPECT_GT(bitmap.width, 5);
        EXPECT_GT(bitmap.advance, 5.0f);
        bool twoLevels = true;
        for (int r = 0; r < bitmap.rows; ++r)
            for (int c = 0; c < bitmap.width; ++c)
            {
                // Rows lie pitch bytes apart, which can be more than the width, so stepping by the
                // width could read the wrong pixels.
                const uint8_t v = bitmap.pixels[r * bitmap.pitch + c];
                twoLevels = twoLevels && (v == 0 || v == 255);
            }
        EXPECT_EQ(twoLevels, mode.onlyTwoLevels);
        EXPECT_EQ(ObjectTests::CountCaptured("Unknown font rendering mode."), mode.logged);
    }
    font->SetFontRenderingMode(0);
    GlyphBitmap regular, bold, small;
    ASSERT_TRUE(font->RenderGlyphBitmap('M', 0, 0, 1.0f, regular));
    const int32_t regularWidth = regular.width;
    // Style 1 asks for bold, but the font's data holds only the regular face, so the extra width
    // has to be made from it.
    ASSERT_TRUE(font->RenderGlyphBitmap('M', 0, 1, 1.0f, bold));
    EXPECT_GT(bold.width, regularWidth + 2) << "a regular face is widened by a quarter";
    ASSERT_TRUE(font->RenderGlyphBitmap('M', 0, 0, 2.0f, small));
    // The bitmap has about twice the pixels, while the quad is divided by the scale again. The
    // tolerance of 2 covers rounding to whole pixels.
    EXPECT_NEAR(small.vert.width, float(regularWidth), 2.0f) << "a pixel scale of 2 renders twice as fine";
    GlyphBitmap none;
    // False here means that there are no pixels to place, not that the glyph is missing; the
    // advance is filled in all the same.
    EXPECT_FALSE(font->RenderGlyphBitmap(' ', 0, 0, 1.0f, none));
    EXPECT_GT(none.advance, 0.0f) << "an empty glyph still advances";
}
} // namespace FontAtlasTests

namespace FontAtlasTests
{
TEST_F(FontAtlas, ARebuildRequestsAgainOnlyTheGlyphsUsedThisFrame)
{
    auto* time =
        static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // With its own time manager in the slot the test decides which frame it is; the glyph records
    // take their stamps from it.
    SetManagerInSlot(kTimeManagerSlot, time);
    TextRendering::Font* font = NewDynamicFont(kRegularFontPath, 16);
    time->SetFrameCount(1);
    ASSERT_TRUE(Request(*font, Text("ab")));
    time->SetFrameCount(2);
    // Only 'c' is new in frame 2. 'b' is already cached, so it just gets the new stamp, while 'a'
    // stays at 1.
    ASSERT_TRUE(Request(*font, Text("cb")));
    EXPECT_EQ(font->FindCharacter('b', 0, 0)->lastUsedFrame, 2) << "a hit stamps the frame";
    EXPECT_EQ(font->FindCharacter('a', 0, 0)->lastUsedFrame, 1);
    // A glyph too big for any cell forces the rebuild.
    ASSERT_TRUE(Request(*font, Text("W"), 400));
    EXPECT_EQ(gNotices, 1);
    EXPECT_NE(font->FindCharacter('c', 0, 0), nullptr);
    EXPECT_NE(font->FindCharacter('b', 0, 0), nullptr);
    EXPECT_FALSE(font->MarkCharacterUsed('a', 0, 0)) << "not used this frame: dropped with the old atlas";
    // The slot is global, so it is emptied to keep later tests from finding this test's manager.
    SetManagerInSlot(kTimeManagerSlot, nullptr);
}
} // namespace FontAtlasTests
