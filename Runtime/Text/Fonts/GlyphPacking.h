// Glyph packing of a dynamic font's atlas: the atlas is cut into square cells worked one at a time; in the
// current cell each glyph rectangle goes to the first free corner (corners ordered by x + y, then x) from a
// cursor on where it fits, slid left and then down while it still fits. Also the orientation of a glyph
// bitmap: one wider than high is stored rotated, one with padded rows is copied tightly.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

namespace TextRenderingPrivate
{
class GlyphPacker
{
public:
    struct Rect
    {
        int32_t x, y, width, height;
    };

    GlyphPacker() { ResetPacking(); }

    /// Starts over with cells of `cellSize`, at the first cell.
    void Restart(uint32_t cellSize);
    /// Changes the cell size, keeping the cell number and what the cell holds.
    void SetCellSize(uint32_t cellSize) { m_CellSize = cellSize; }
    /// Empties the current cell: no used rectangles, one free corner (0, 0).
    void ResetPacking();
    /// Places a rectangle of width × height in the atlas (moving on to the next cell when the current one is
    /// full) and gives its position in atlas pixels; false when no cell of the atlas has room.
    bool Insert(int32_t width, int32_t height, uint32_t atlasWidth, uint32_t atlasHeight, int32_t& x, int32_t& y);
    /// Whether the rectangle lies in the cell and overlaps no used rectangle (touching edges do not overlap).
    bool GlyphFits(const Rect& rect) const;

    uint32_t GetCellSize() const { return m_CellSize; }
    uint32_t GetCellNumber() const { return m_CellNumber; }

private:
    struct Corner
    {
        int32_t x, y;
        bool operator<(const Corner& other) const
        {
            const int64_t sum = int64_t(x) + y, otherSum = int64_t(other.x) + other.y;
            return sum != otherSum ? sum < otherSum : x < other.x;
        }
    };

    /// Where a fitting rectangle ends when slid left (its x) or down (its y) while it fits.
    int32_t SlideLeft(const Rect& rect) const;
    int32_t SlideDown(const Rect& rect) const;
    /// Places the rectangle in the current cell, in cell coordinates; false when the cell is full.
    bool PlaceInCell(int32_t width, int32_t height, int32_t& x, int32_t& y);

    uint32_t m_CellSize = 1;
    uint32_t m_CellNumber = 0;
    std::vector<Rect> m_Used;
    std::set<Corner> m_FreeCorners;
    std::set<Corner>::iterator m_Cursor;
};

/// A glyph bitmap as the atlas stores it: rotated when wider than high (flipped), else rows `pitch` apart
/// copied tightly: rows rows of width bytes each.
struct OrientedGlyph
{
    std::vector<uint8_t> pixels;
    int32_t width = 0, rows = 0;
    bool flipped = false;
};
OrientedGlyph OrientGlyph(const uint8_t* bitmap, int32_t width, int32_t rows, int32_t pitch);
} // namespace TextRenderingPrivate
