// CanvasDepthGrid: the cells of 120 canvas units that give flat canvas items their draw depths, so that an
// item lands above the overlapping items placed before it (on the same depth when it can batch with the top
// one) while items that do not overlap are free to share depths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Serialize/Transfer/References/ObjectIdentity.h"

namespace Quarn::UI
{
/// What the grid knows of a placed item, and what batch compatibility compares.
struct CanvasGridEntry
{
    /// (xmin, ymin, -xmax, -ymax) and (xmax, ymax, -xmin, -ymin) of the item's canvas rectangle.
    Vector4f rects[2];
    int32_t itemIndex = 0;
    int32_t depth = 0;
    InstanceID material = kInstanceIDNone;
    int32_t texture = 0;
    bool alphaTexture = false;
    bool clipEnabled = false;
    Rectf clipRect{};
};

class CanvasDepthGrid
{
public:
    static constexpr float kCellSize = 120.0f;
    /// The most cells an item may cover; a larger (or non-finite) rectangle is not placed in the grid.
    static constexpr int64_t kMaxCoveredCells = 4096;

    /// Whether the rectangle (xmin, ymin, xmax, ymax) is finite and covers at most kMaxCoveredCells cells.
    static bool CanPlace(const Vector4f& rect);
    /// The item's grid depth (0 when it overlaps nothing), then the item is added to every covered cell.
    /// Only for rectangles CanPlace accepts.
    int32_t Place(const CanvasGridEntry& entry);
    /// Empties every cell; the cells and their storage stay for the next placements.
    void Clear()
    {
        for (auto& cell : m_Cells)
            cell.second.Clear();
    }

private:
    struct CellKey
    {
        int32_t x, y;
        bool operator==(const CellKey& other) const { return x == other.x && y == other.y; }
    };
    struct CellHash
    {
        size_t operator()(const CellKey& key) const
        {
            return size_t(uint64_t(uint32_t(key.x)) * 0x9E3779B97F4A7C15ull ^ uint32_t(key.y));
        }
    };
    /// A cell's placed entries in placement order, with their first rectangle form and depth apart (what the
    /// overlap test reads), and their positions ordered by left edge: only those whose left edge lies within
    /// the widest placed entry's width of the new one's can overlap it.
    struct Cell
    {
        std::vector<Vector4f> lower; ///< (xmin, ymin, -xmax, -ymax)
        std::vector<int32_t> depths;
        std::vector<CanvasGridEntry> entries;
        std::vector<int32_t> byLeft;
        float widest = 0.0f;
        void Clear()
        {
            lower.clear();
            depths.clear();
            entries.clear();
            byLeft.clear();
            widest = 0.0f;
        }
    };
    /// The position in `cell` of its top entry that overlaps `entry` (the deepest, the first placed of equal
    /// depths); -1 when none does.
    static int32_t TopOverlap(const Cell& cell, const CanvasGridEntry& entry);
    static void Add(Cell& cell, const CanvasGridEntry& stored);

    std::unordered_map<CellKey, Cell, CellHash> m_Cells;
};

/// Whether `next` can draw in one batch with `placed`: the same item, or a flat one of the same material,
/// texture, alpha-texture and clip flags, and clip rect within 1e-6 per value when clipping.
bool AreBatchCompatible(const CanvasGridEntry& placed, const CanvasGridEntry& next);
/// The clip rects within 1e-6 per value.
bool SameClipRect(const Rectf& a, const Rectf& b);
} // namespace Quarn::UI
