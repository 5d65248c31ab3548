/*
 * Turns pixel alpha into closed contours along pixel corners. Trace marks the corners of the
 * solid, extruded pixels and stores the grid twice: m_Reference stays as built, while m_Working is
 * used up. TraceNextContour repeatedly finds a set corner, walks its contour and flips the
 * enclosed corners, so solid area is cleared and holes become set and are found in turn. Trace
 * then filters the contours, settles the detail, simplifies each outline and rounds its points.
 */
#include "Runtime/Meshes/Sprites/Outline/SpriteOutlineTracer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace SpriteOutlineTracing
{
// The steps go round in a circle, so adding 1 modulo 8 gives the neighbouring direction.
// FindNextContourPoint depends on this order.
constexpr int kDirections[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

/// The sum over kept outlines that the automatic detail divides the traced area by.
constexpr float kAutomaticDetailScale = 0.00040690103f;
} // namespace SpriteOutlineTracing

OutlineCornerGrid BuildCornerGrid(const ColorRGBA32* pixels, int w, int h, int alphaTolerance, int extrude)
{
    if (w <= 0 || h <= 0)
        return OutlineCornerGrid(0, 0);
    const size_t count = size_t(w) * size_t(h);
    std::vector<bool> mask(count, false);
    bool any = false;
    for (size_t i = 0; i < count; ++i)
    {
        // The comparison is strict, so a pixel whose alpha equals the tolerance is not solid.
        mask[i] = uint32_t(pixels[i].a) > uint32_t(alphaTolerance);
        any = any || mask[i];
    }
    // Grow by city-block distance. With no solid pixel there is nothing to grow from: the distances would
    // only hold the w + h stand-in for "none", which a large extrusion would otherwise reach.
    if (extrude > 0 && any)
    {
        std::vector<int32_t> distance(count);
        const int32_t none = int32_t(w) + int32_t(h);
        // The first pass carries distances from above and from the left, the second from below and
        // from the right. In a single row of three with only the last pixel solid, the first pass
        // gives 4, 4, 0 and the second 2, 1, 0, so an extrusion of 1 adds the middle pixel.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const size_t i = size_t(x) + size_t(y) * size_t(w);
                if (mask[i])
                {
                    distance[i] = 0;
                    continue;
                }
                int32_t d = none;
                if (y > 0)
                    d = std::min(d, distance[i - size_t(w)] + 1);
                if (x > 0)
                    d = std::min(d, distance[i - 1] + 1);
                distance[i] = d;
            }
        for (int y = h - 1; y >= 0; --y)
            for (int x = w - 1; x >= 0; --x)
            {
                const size_t i = size_t(x) + size_t(y) * size_t(w);
                if (y + 1 < h)
                    distance[i] = std::min(distance[i], distance[i + size_t(w)] + 1);
                if (x + 1 < w)
                    distance[i] = std::min(distance[i], distance[i + 1] + 1);
            }
        for (size_t i = 0; i < count; ++i)
            mask[i] = distance[i] <= extrude;
    }
    OutlineCornerGrid grid(w + 1, h + 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (mask[size_t(x) + size_t(y) * size_t(w)])
            {
                grid.Set(x, y);
                grid.Set(x + 1, y + 1);
                grid.Set(x, y + 1);
                grid.Set(x + 1, y);
            }
    return grid;
}

bool FindNextContourPoint(const OutlineCornerGrid& grid, const OutlineCorner& prev, const OutlineCorner& cur,
                          OutlineCorner& next)
{
    using SpriteOutlineTracing::kDirections;
    const int dx = SpriteOutlineTracing::Sign(prev.x - cur.x), dy = SpriteOutlineTracing::Sign(prev.y - cur.y);
    // Without a direction back to prev the search for k below would never end.
    if (dx == 0 && dy == 0)
        return false;
    int k = 0;
    while (kDirections[k][0] != dx || kDirections[k][1] != dy)
        ++k;
    // The search starts one step past the direction of prev and tries prev last, so a dead end
    // turns back the way it came. Coming from the left, direction 0, the first corner tried is
    // (-1,-1).
    for (int i = 0; i < 8; ++i)
    {
        const int* step = kDirections[(k + 1 + i) % 8];
        if (grid.Get(cur.x + step[0], cur.y + step[1]))
        {
            next = {cur.x + step[0], cur.y + step[1]};
            return true;
        }
    }
    return false;
}

// Flips, for each row the contour crosses, the corners between the crossing and the column of the
// first point. Corners flipped an even number of times keep their state, so only the enclosed ones
// change.
void FillContourInterior(OutlineCornerGrid& grid, const std::vector<OutlinePoint>& points)
{
    const size_t n = points.size();
    if (n < 1)
        return;
    const int ref = int(points[0].x);
    float prevY = points[n - 1].y;
    size_t j = 0;
    for (;;)
    {
        OutlinePoint cur = points[j];
        ++j;
        bool crossed = false;
        for (; j < n; ++j)
        {
            const OutlinePoint& p = points[j];
            if (p.y != cur.y)
            {
                crossed = true;
                break;
            }
            // Points in one row form a single crossing, represented by the rightmost when the
            // contour came from a smaller y and by the leftmost when it came from a larger one.
            if ((p.x > cur.x && prevY < cur.y) || (p.x < cur.x && prevY > cur.y))
                cur = p;
        }
        const int x = int(cur.x), y = int(cur.y);
        const int lo = std::min(x, ref), hi = std::max(x, ref);
        for (int m = lo; m < hi; ++m)
            grid.Toggle(m, y);
        // The contour touched this row and went back: the row is not crossed here.
        if (crossed && prevY != cur.y && points[j].y == prevY && lo < hi)
            for (int m = lo; m < hi; ++m)
                grid.Toggle(m, y);
        if (j >= n)
            break;
        prevY = cur.y;
    }
    for (const OutlinePoint& point : points)
        grid.Clear(int(point.x), int(point.y));
}

void SpriteOutlineTracer::SetGrid(const OutlineCornerGrid& grid)
{
    m_Reference = grid;
    m_Working = grid;
    m_SearchFrom = 0;
}

bool SpriteOutlineTracer::TraceNextContour(std::vector<OutlinePoint>& points, int& type, float& area)
{
    // A contour cannot visit a corner from more directions than it has neighbours; the bound only guards
    // the loop.
    const size_t maxSteps = 8 * size_t(m_Working.GetWidth()) * size_t(m_Working.GetHeight()) + 1;
    for (;;)
    {
        points.clear();
        OutlineCorner start;
        if (!m_Working.FindFirstSet(m_SearchFrom, start.x, start.y))
            return false;
        m_SearchFrom = size_t(start.x) + size_t(start.y) * size_t(m_Working.GetWidth());
        // A corner set in the working grid but clear in the reference was set by an earlier fill,
        // so it belongs to a hole.
        type = m_Reference.Get(start.x, start.y) ? SpriteOutline::kOuter : SpriteOutline::kHole;
        area = 0.0f;
        // The start is the first set corner in row order, so the place to its left is clear and
        // serves as the direction to search from.
        OutlineCorner cur = start, prev{start.x - 1, start.y};
        for (size_t step = 0; step < maxSteps; ++step)
        {
            OutlinePoint point;
            point.x = float(cur.x);
            point.y = float(cur.y);
            points.push_back(point);
            OutlineCorner next;
            if (!FindNextContourPoint(m_Working, prev, cur, next))
                break;
            // Each step adds half a cross product, so the sum is the enclosed area and its sign
            // gives the direction of the walk.
            area += (float(cur.x) * float(next.y) - float(cur.y) * float(next.x)) * 0.5f;
            if (next == start)
                break;
            prev = cur;
            cur = next;
        }
        // Small contours have to be filled as well, or the next search would find the same start
        // again. The fill also needs the points in walking order, so it comes before the reversal.
        FillContourInterior(m_Working, points);
        // The outline of a lone pixel has area 1 and is dropped; that of two by two pixels has
        // area 4 and is kept.
        if (std::fabs(area) < 4.0f)
        {
            area = 0.0f;
            continue;
        }
        // Outer contours leave with positive area and holes with negative area, whichever way they
        // were walked.
        if ((area < 0.0f && type == SpriteOutline::kOuter) || (area > 0.0f && type == SpriteOutline::kHole))
            std::reverse(points.begin(), points.end());
        area = std::fabs(area);
        return true;
    }
}

void SpriteOutlineTracer::Trace(const ColorRGBA32* pixels, int w, int h, int alphaTolerance, bool holeDetection,
                                int extrude, int simplifyMode, float detail, float offset)
{
    m_Outlines.clear();
    if (w <= 0 || h <= 0 || pixels == nullptr)
        return;
    SetGrid(BuildCornerGrid(pixels, w, h, alphaTolerance, extrude));
    const float regionArea = float(int64_t(w) * int64_t(h));
    float total = 0.0f;
    std::vector<OutlinePoint> points;
    int type = 0;
    float area = 0.0f;
    while (TraceNextContour(points, type, area))
    {
        if (type == SpriteOutline::kHole && !holeDetection)
            continue;
        // With automatic detail a hole must cover a quarter of the region: in 100 by 100 pixels,
        // one below 2500 is dropped.
        if (detail < 0.0f && type == SpriteOutline::kHole && area < regionArea * 0.25f)
            continue;
        m_Outlines.emplace_back(points, w, h, type, area, offset);
        total += type == SpriteOutline::kOuter ? area : -area;
    }
    if (detail < 0.0f)
    {
        int64_t sum = 0;
        for (const SpriteOutline& outline : m_Outlines)
            sum += outline.GetType() == SpriteOutline::kHole ? 2 : int64_t(outline.GetPoints().size()) - 2;
        // More area per counted point means less simplification. A total of 10000 with a sum of 10
        // gives 1 - 0.407, an amount of about 0.593.
        const float automatic = 1.0f - (SpriteOutlineTracing::kAutomaticDetailScale * total) / float(sum);
        detail = std::min(1.0f, std::max(0.0f, automatic));
    }
    for (SpriteOutline& outline : m_Outlines)
    {
        outline.Simplify(simplifyMode, detail);
        // Simplifying can leave points at fractional positions, so rounding to whole pixels comes
        // last.
        for (OutlinePoint& point : outline.GetPoints())
        {
            point.x = std::floor(point.x + 0.5f);
            point.y = std::floor(point.y + 0.5f);
        }
    }
}
