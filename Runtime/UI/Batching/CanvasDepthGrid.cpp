#include "Runtime/UI/Batching/CanvasDepthGrid.h"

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

/// Strict overlap on all four sides, from the two negated forms.
bool Overlaps(const CanvasGridEntry& a, const CanvasGridEntry& b)
{
    return a.rects[1].x > b.rects[0].x && a.rects[1].y > b.rects[0].y && a.rects[1].z > b.rects[0].z &&
           a.rects[1].w > b.rects[0].w;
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
            const CanvasGridEntry* top = nullptr;
            for (const CanvasGridEntry& placed : found->second)
                if (Overlaps(entry, placed) && (top == nullptr || placed.depth > top->depth))
                    top = &placed;
            if (top != nullptr)
            {
                const int32_t answer = AreBatchCompatible(*top, entry) ? top->depth : top->depth + 1;
                depth = answer > depth ? answer : depth;
            }
        }
    CanvasGridEntry stored = entry;
    stored.depth = depth;
    for (int64_t x = span.x0; x < span.x1; ++x)
        for (int64_t y = span.y0; y < span.y1; ++y)
            m_Cells[CellKey{int32_t(x), int32_t(y)}].push_back(stored);
    return depth;
}
} // namespace Quarn::UI
