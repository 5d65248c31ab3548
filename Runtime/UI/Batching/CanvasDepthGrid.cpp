#include "Runtime/UI/Batching/CanvasDepthGrid.h"

#include <algorithm>
#include <cmath>

namespace Quarn::UI
{
namespace
{
constexpr float kClipTolerance = 1e-6f;

struct CellSpan
{
    int64_t x0, x1, y0, y1; ///< inclusive-exclusive
};

CellSpan SpanOf(const Vector4f& rect)
{
    const float s = CanvasDepthGrid::kCellSize;
    return {int64_t(std::floor(rect.x / s)), int64_t(std::ceil(rect.z / s)), int64_t(std::floor(rect.y / s)),
            int64_t(std::ceil(rect.w / s))};
}

} // namespace

bool SameClipRect(const Rectf& a, const Rectf& b)
{
    return std::fabs(a.x - b.x) <= kClipTolerance && std::fabs(a.y - b.y) <= kClipTolerance &&
           std::fabs(a.width - b.width) <= kClipTolerance && std::fabs(a.height - b.height) <= kClipTolerance;
}

bool AreBatchCompatible(const CanvasGridEntry& placed, const CanvasGridEntry& next)
{
    if (placed.itemIndex == next.itemIndex)
        return true;
    if (placed.material != next.material || placed.clipEnabled != next.clipEnabled || placed.texture != next.texture ||
        placed.alphaTexture != next.alphaTexture)
        return false;
    return !next.clipEnabled || SameClipRect(placed.clipRect, next.clipRect);
}

bool CanvasDepthGrid::CanPlace(const Vector4f& rect)
{
    // A limit of a million cells per axis keeps the span arithmetic in range before the product is taken.
    constexpr float kAxisLimit = kCellSize * 1e6f;
    for (float v : {rect.x, rect.y, rect.z, rect.w})
        if (!std::isfinite(v) || std::fabs(v) > kAxisLimit)
            return false;
    const CellSpan span = SpanOf(rect);
    const int64_t w = span.x1 - span.x0, h = span.y1 - span.y0;
    return w <= kMaxCoveredCells && h <= kMaxCoveredCells && (w <= 0 || h <= 0 || w * h <= kMaxCoveredCells);
}

int32_t CanvasDepthGrid::TopOverlap(const Cell& cell, const CanvasGridEntry& entry)
{
    // Candidates: left edge below the entry's right edge and above its left edge less the widest width (with
    // a margin for the rounding of the widths; a candidate too many only costs its test).
    const float left = -entry.rects[1].z, right = entry.rects[1].x;
    const float reach = cell.widest + (std::fabs(left) + cell.widest) * 1e-6f + 1.0f;
    const auto leftOf = [&cell](int32_t k) { return cell.lower[size_t(k)].x; };
    const auto first = std::upper_bound(cell.byLeft.begin(), cell.byLeft.end(), left - reach,
                                        [&](float value, int32_t k) { return value < leftOf(k); });
    const auto last = std::lower_bound(first, cell.byLeft.end(), right,
                                       [&](int32_t k, float value) { return leftOf(k) < value; });
    // Strict overlap on all four sides, from the two negated forms.
    const Vector4f& upper = entry.rects[1];
    int32_t top = -1;
    for (auto it = first; it != last; ++it)
    {
        const int32_t k = *it;
        const Vector4f& r = cell.lower[size_t(k)];
        if (!(upper.x > r.x && upper.y > r.y && upper.z > r.z && upper.w > r.w))
            continue;
        const int32_t d = cell.depths[size_t(k)];
        if (top < 0 || d > cell.depths[size_t(top)] || (d == cell.depths[size_t(top)] && k < top))
            top = k;
    }
    return top;
}

void CanvasDepthGrid::Add(Cell& cell, const CanvasGridEntry& stored)
{
    const int32_t k = int32_t(cell.entries.size());
    const float left = stored.rects[0].x;
    cell.lower.push_back(stored.rects[0]);
    cell.depths.push_back(stored.depth);
    cell.entries.push_back(stored);
    // After the entries of an equal left edge, so that the index stays in placement order among them.
    const auto at = std::upper_bound(cell.byLeft.begin(), cell.byLeft.end(), left,
                                     [&cell](float value, int32_t j) { return value < cell.lower[size_t(j)].x; });
    cell.byLeft.insert(at, k);
    cell.widest = std::max(cell.widest, -stored.rects[0].z - left);
}

int32_t CanvasDepthGrid::Place(const CanvasGridEntry& entry)
{
    // (xmin, ymin, xmax, ymax) from the first negated form.
    const Vector4f rect{entry.rects[0].x, entry.rects[0].y, -entry.rects[0].z, -entry.rects[0].w};
    const CellSpan span = SpanOf(rect);
    int32_t depth = 0;
    for (int64_t x = span.x0; x < span.x1; ++x)
        for (int64_t y = span.y0; y < span.y1; ++y)
        {
            auto found = m_Cells.find(CellKey{int32_t(x), int32_t(y)});
            if (found == m_Cells.end())
                continue;
            const int32_t top = TopOverlap(found->second, entry);
            if (top >= 0)
            {
                const CanvasGridEntry& placed = found->second.entries[size_t(top)];
                const int32_t answer = AreBatchCompatible(placed, entry) ? placed.depth : placed.depth + 1;
                depth = answer > depth ? answer : depth;
            }
        }
    CanvasGridEntry stored = entry;
    stored.depth = depth;
    for (int64_t x = span.x0; x < span.x1; ++x)
        for (int64_t y = span.y0; y < span.y1; ++y)
            Add(m_Cells[CellKey{int32_t(x), int32_t(y)}], stored);
    return depth;
}
} // namespace Quarn::UI
