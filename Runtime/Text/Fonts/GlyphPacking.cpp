// Glyph packing: corner search, slides, cell advance and bitmap orientation.
#include "Runtime/Text/Fonts/GlyphPacking.h"

#include <cstring>
#include <iterator>

namespace TextRenderingPrivate
{
void GlyphPacker::Restart(uint32_t cellSize)
{
    m_CellSize = cellSize;
    m_CellNumber = 0;
    ResetPacking();
}

void GlyphPacker::ResetPacking()
{
    m_FreeCorners.clear();
    m_Used.clear();
    m_FreeCorners.insert(Corner{0, 0});
    m_Cursor = m_FreeCorners.begin();
}

bool GlyphPacker::GlyphFits(const Rect& rect) const
{
    if (rect.x < 0 || rect.y < 0 || int64_t(rect.x) + rect.width > int64_t(m_CellSize) ||
        int64_t(rect.y) + rect.height > int64_t(m_CellSize))
        return false;
    for (const Rect& used : m_Used)
        if (rect.x < used.x + used.width && used.x < rect.x + rect.width && rect.y < used.y + used.height &&
            used.y < rect.y + rect.height)
            return false;
    return true;
}

// A slide moves a fitting rectangle one pixel at a time while it still fits. It stops at the cell's edge or
// one pixel short of overlapping a used rectangle beside it (sharing rows for a slide left, columns for one
// down) whose far edge is at or before the rectangle's near edge: such a neighbour of extent e is met at
// its far edge when e + the rectangle's extent > 1 (a line, e = 0, stops only a rectangle wider than 1).
// One pass over the used rectangles gives that stop.
namespace
{
using PackerRect = GlyphPacker::Rect;

/// The stop of a slide towards 0 along one axis (`at`, `extent`), past neighbours sharing the other (`acrossAt`,
/// `acrossExtent`).
int32_t SlideStop(const std::vector<PackerRect>& used, const PackerRect& rect, int32_t PackerRect::*at,
                  int32_t PackerRect::*extent, int32_t PackerRect::*acrossAt, int32_t PackerRect::*acrossExtent)
{
    int32_t stop = 0;
    for (const PackerRect& u : used)
    {
        const int32_t farEdge = u.*at + u.*extent;
        if (rect.*acrossAt < u.*acrossAt + u.*acrossExtent && u.*acrossAt < rect.*acrossAt + rect.*acrossExtent &&
            farEdge <= rect.*at && int64_t(u.*extent) + rect.*extent > 1 && farEdge > stop)
            stop = farEdge;
    }
    return stop;
}
} // namespace

int32_t GlyphPacker::SlideLeft(const Rect& rect) const
{
    return SlideStop(m_Used, rect, &Rect::x, &Rect::width, &Rect::y, &Rect::height);
}

int32_t GlyphPacker::SlideDown(const Rect& rect) const
{
    return SlideStop(m_Used, rect, &Rect::y, &Rect::height, &Rect::x, &Rect::width);
}

bool GlyphPacker::PlaceInCell(int32_t width, int32_t height, int32_t& x, int32_t& y)
{
    for (;;)
    {
        const bool fromFirst = m_Cursor == m_FreeCorners.begin();
        for (auto corner = m_Cursor; corner != m_FreeCorners.end(); ++corner)
        {
            Rect rect{corner->x, corner->y, width, height};
            if (!GlyphFits(rect))
                continue;
            rect.x = SlideLeft(rect);
            rect.y = SlideDown(rect);
            m_Used.push_back(rect);
            m_Cursor = m_FreeCorners.erase(corner);
            m_FreeCorners.insert(Corner{rect.x + width, rect.y});
            m_FreeCorners.insert(Corner{rect.x, rect.y + height});
            x = rect.x;
            y = rect.y;
            return true;
        }
        if (fromFirst)
            return false;
        m_Cursor = m_FreeCorners.begin();
    }
}

bool GlyphPacker::Insert(int32_t width, int32_t height, uint32_t atlasWidth, uint32_t atlasHeight, int32_t& x,
                         int32_t& y)
{
    if (m_CellSize == 0 || atlasWidth == 0)
        return false;
    for (;;)
    {
        int32_t cellX = 0, cellY = 0;
        if (PlaceInCell(width, height, cellX, cellY))
        {
            const uint64_t k = uint64_t(m_CellNumber) * m_CellSize;
            x = cellX + int32_t(k % atlasWidth);
            y = cellY + int32_t(uint64_t(m_CellSize) * (k / atlasWidth));
            return true;
        }
        const uint64_t cells = uint64_t(atlasHeight / m_CellSize) * uint64_t(atlasWidth / m_CellSize);
        if (uint64_t(m_CellNumber) + 1 >= cells)
            return false;
        ++m_CellNumber;
        ResetPacking();
    }
}

OrientedGlyph OrientGlyph(const uint8_t* bitmap, int32_t width, int32_t rows, int32_t pitch)
{
    OrientedGlyph glyph;
    if (bitmap == nullptr || width <= 0 || rows <= 0)
        return glyph;
    glyph.pixels.resize(size_t(width) * size_t(rows));
    if (width > rows)
    {
        glyph.width = rows;
        glyph.rows = width;
        glyph.flipped = true;
        for (int32_t r = 0; r < glyph.rows; ++r)
            for (int32_t c = 0; c < glyph.width; ++c)
                glyph.pixels[size_t(r) * size_t(glyph.width) + size_t(c)] =
                    bitmap[size_t(rows - 1 - c) * size_t(pitch) + size_t(width - 1 - r)];
        return glyph;
    }
    glyph.width = width;
    glyph.rows = rows;
    for (int32_t r = 0; r < rows; ++r)
        std::memcpy(glyph.pixels.data() + size_t(r) * size_t(width), bitmap + size_t(r) * size_t(pitch),
                    size_t(width));
    return glyph;
}
} // namespace TextRenderingPrivate
