// Glyph packing tests: corner order and slides in a cell, the cells' origins in the atlas, a full atlas, and
// the orientation of wide and padded bitmaps.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Text/Fonts/GlyphPacking.h"

namespace GlyphPackingTests
{
using TextRenderingPrivate::GlyphPacker;

TEST(GlyphPacking, GlyphsTakeTheFirstFittingCornerInSumThenXOrderAndSlideTowardsTheOrigin)
{
    GlyphPacker packer;
    packer.Restart(256);
    // Three 10 × 10 glyphs at spacing 1.
    const struct
    {
        int32_t x, y;
    } expected[] = {{0, 0}, {0, 11}, {11, 0}};
    for (const auto& e : expected)
    {
        int32_t x = -1, y = -1;
        ASSERT_TRUE(packer.Insert(11, 11, 256, 256, x, y));
        EXPECT_EQ(x, e.x);
        EXPECT_EQ(y, e.y);
    }
    // The free corners are now (0, 22), (11, 11) and (22, 0), the cursor on the first; a glyph there cannot
    // slide down into the second glyph.
    int32_t x = -1, y = -1;
    ASSERT_TRUE(packer.Insert(5, 5, 256, 256, x, y));
    EXPECT_TRUE(x == 0 && y == 22) << x << ", " << y;
    // The cursor moved on to (11, 11), between the glyphs, where the glyph can slide neither left nor down.
    ASSERT_TRUE(packer.Insert(3, 3, 256, 256, x, y));
    EXPECT_TRUE(x == 11 && y == 11) << x << ", " << y;

    EXPECT_FALSE(packer.GlyphFits({0, 0, 1, 1}));
    EXPECT_TRUE(packer.GlyphFits({11, 16, 11, 11})) << "touching edges do not overlap";
    EXPECT_FALSE(packer.GlyphFits({250, 0, 7, 1})) << "past the cell";
    EXPECT_FALSE(packer.GlyphFits({-1, 100, 1, 1}));
}

TEST(GlyphPacking, CellsFillTheAtlasRowByRowAndAFullAtlasRefuses)
{
    GlyphPacker packer;
    packer.Restart(128);
    const struct
    {
        int32_t x, y;
    } origins[] = {{0, 0}, {128, 0}, {0, 128}, {128, 128}};
    for (const auto& origin : origins)
    {
        int32_t x = -1, y = -1;
        ASSERT_TRUE(packer.Insert(128, 128, 256, 256, x, y));
        EXPECT_EQ(x, origin.x);
        EXPECT_EQ(y, origin.y);
    }
    EXPECT_EQ(packer.GetCellNumber(), 3u);
    int32_t x = 0, y = 0;
    EXPECT_FALSE(packer.Insert(1, 1, 256, 256, x, y)) << "the fourth cell is full";
    EXPECT_FALSE(packer.Insert(300, 2, 256, 256, x, y));

    // A glyph larger than the free corners allow moves on to the next cell.
    packer.Restart(64);
    ASSERT_TRUE(packer.Insert(40, 40, 256, 128, x, y));
    ASSERT_TRUE(packer.Insert(40, 40, 256, 128, x, y));
    EXPECT_EQ(x, 64);
    EXPECT_EQ(y, 0);
}

TEST(GlyphPacking, AWideBitmapIsStoredRotatedAndAPaddedOneTightly)
{
    // 20 wide, 8 rows, each pixel its own value.
    std::vector<uint8_t> wide(20 * 8);
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = uint8_t(i);
    const TextRenderingPrivate::OrientedGlyph rotated = TextRenderingPrivate::OrientGlyph(wide.data(), 20, 8, 20);
    EXPECT_TRUE(rotated.flipped);
    EXPECT_EQ(rotated.width, 8);
    EXPECT_EQ(rotated.rows, 20);
    for (int32_t r = 0; r < 20; ++r)
        for (int32_t c = 0; c < 8; ++c)
            ASSERT_EQ(rotated.pixels[size_t(r * 8 + c)], wide[size_t((8 - 1 - c) * 20 + (20 - 1 - r))]) << r << c;

    // 3 wide, 4 rows, rows 5 bytes apart.
    std::vector<uint8_t> padded(5 * 4, 0xEE);
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 3; ++c)
            padded[size_t(r * 5 + c)] = uint8_t(r * 3 + c);
    const TextRenderingPrivate::OrientedGlyph tight = TextRenderingPrivate::OrientGlyph(padded.data(), 3, 4, 5);
    EXPECT_FALSE(tight.flipped);
    EXPECT_EQ(tight.width, 3);
    EXPECT_EQ(tight.rows, 4);
    EXPECT_EQ(tight.pixels, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_TRUE(TextRenderingPrivate::OrientGlyph(nullptr, 0, 0, 0).pixels.empty());
}
} // namespace GlyphPackingTests
