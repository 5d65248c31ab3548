// Glyph packing tests: corner order and slides in a cell, the cells' origins in the atlas, a full atlas, and
// the orientation of wide and padded bitmaps.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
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

/// The packing of one cell as its rule states it, sliding one pixel at a time: what the packer must match.
class PixelStepPacker
{
public:
    bool Place(int32_t width, int32_t height, int32_t cell, int32_t& x, int32_t& y)
    {
        for (;;)
        {
            const bool fromFirst = cursor == corners.begin();
            for (auto corner = cursor; corner != corners.end(); ++corner)
            {
                GlyphPacker::Rect rect{corner->first.second, corner->second, width, height};
                if (!Fits(rect, cell))
                    continue;
                while (Fits(GlyphPacker::Rect{rect.x - 1, rect.y, width, height}, cell))
                    --rect.x;
                while (Fits(GlyphPacker::Rect{rect.x, rect.y - 1, width, height}, cell))
                    --rect.y;
                used.push_back(rect);
                cursor = corners.erase(corner);
                corners.insert(Key(rect.x + width, rect.y));
                corners.insert(Key(rect.x, rect.y + height));
                x = rect.x;
                y = rect.y;
                return true;
            }
            if (fromFirst)
                return false;
            cursor = corners.begin();
        }
    }

private:
    // Ordered by x + y, then x: ((sum, x), y).
    using CornerKey = std::pair<std::pair<int64_t, int32_t>, int32_t>;
    static CornerKey Key(int32_t x, int32_t y) { return {{int64_t(x) + y, x}, y}; }
    bool Fits(const GlyphPacker::Rect& r, int32_t cell) const
    {
        if (r.x < 0 || r.y < 0 || r.x + r.width > cell || r.y + r.height > cell)
            return false;
        for (const GlyphPacker::Rect& u : used)
            if (r.x < u.x + u.width && u.x < r.x + r.width && r.y < u.y + u.height && u.y < r.y + r.height)
                return false;
        return true;
    }
    std::vector<GlyphPacker::Rect> used;
    std::set<CornerKey> corners{Key(0, 0)};
    std::set<CornerKey>::iterator cursor = corners.begin();
};

TEST(GlyphPacking, SlidesStopWhereAPixelByPixelSlideStops)
{
    // Random glyph sizes, thin lines and empty ones among them, fill one cell; every placement matches.
    for (uint32_t seed = 1; seed <= 20; ++seed)
    {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        constexpr int32_t kCell = 128;
        GlyphPacker packer;
        packer.Restart(kCell);
        PixelStepPacker reference;
        for (int i = 0; i < 400; ++i)
        {
            const int32_t width = int32_t(random() % 23), height = int32_t(random() % 23);
            int32_t x = -1, y = -1, ex = -1, ey = -1;
            const bool placed = reference.Place(width, height, kCell, ex, ey);
            // One cell only: a refusal moves the packer on to a cell the reference does not have.
            if (!placed)
                break;
            ASSERT_TRUE(packer.Insert(width, height, kCell, kCell, x, y)) << i;
            ASSERT_EQ(x, ex) << i << ": " << width << " x " << height;
            ASSERT_EQ(y, ey) << i << ": " << width << " x " << height;
        }
    }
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
