/*
 * Turns a traced pixel contour into a polygon of few corners. The contour is first cut where its
 * step direction stops looking like a straight line, each piece is then split at its farthest
 * point until the chords fit, and the remaining points are pushed along their normals. Bounds and
 * snapshot are taken last, so both describe the pushed polygon. Points that are given ready-made
 * skip the reduction and the push.
 */
#include "Runtime/Meshes/Sprites/Outline/SpriteOutline.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace SpriteOutlineCorners
{
/// The eight neighbour steps, counter-clockwise from the left.
constexpr int kDirections[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};

int Sign(float v)
{
    return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0);
}

/// The number of the direction of the step (dx, dy) (taken by its signs); -1 for no step.
int DirectionOf(float dx, float dy)
{
    const int sx = Sign(dx), sy = Sign(dy);
    // A step of (3, -2) has the signs (1, -1) and gives 3. Neighbouring numbers, modulo 8, are
    // directions 45 degrees apart, which ReduceToCorners depends on.
    for (int c = 0; c < 8; ++c)
        if (kDirections[c][0] == sx && kDirections[c][1] == sy)
            return c;
    return -1;
}

int PopCount(unsigned bits)
{
    int count = 0;
    // Each round clears the lowest set bit: 1100 becomes 1000, then 0, which counts 2.
    for (; bits != 0; bits &= bits - 1)
        ++count;
    return count;
}
} // namespace SpriteOutlineCorners

SpriteOutline::SpriteOutline(int width, int height, int32_t type, float area)
    : m_Width(width), m_Height(height), m_Type(type), m_Area(area)
{
}

SpriteOutline::SpriteOutline(const std::vector<OutlinePoint>& points, int width, int height, int32_t type,
                             float area, float offset)
    : SpriteOutline(width, height, type, area)
{
    m_Points = points;
    ReduceToCorners(offset);
    UpdateBounds();
    // Simplify starts again from this copy, so it must be taken after the reduction and the push.
    m_Snapshot = m_Points;
}

SpriteOutline SpriteOutline::FromGivenPoints(std::vector<OutlinePoint> points, int width, int height, int32_t type)
{
    SpriteOutline outline(width, height, type, 0.0f);
    outline.m_Points = std::move(points);
    outline.UpdateBounds();
    outline.m_Snapshot = outline.m_Points;
    return outline;
}

const OutlinePoint& SpriteOutline::At(int i) const
{
    const int n = int(m_Points.size());
    // Wraps in both directions; the second modulo handles the negative remainder of C++, so with 4
    // points -1 gives 3. The outline must not be empty.
    return m_Points[size_t(((i % n) + n) % n)];
}

void SplitOutlineSegment(const std::vector<OutlinePoint>& points, int from, int to, std::vector<int>& selected)
{
    const int n = int(points.size());
    if (n == 0)
        return;
    // Splits run as an explicit stack rather than by recursion: a long staircase nests deeply.
    std::vector<std::pair<int, int>> pending{{from, to}};
    while (!pending.empty())
    {
        auto [first, last] = pending.back();
        pending.pop_back();
        // Neighbouring points have nothing between them to split. Only the end is stored, because
        // the start was stored as the end of the piece before it.
        if (last == (first + 1) % n || last == first)
        {
            selected.push_back(last);
            continue;
        }
        const OutlinePoint& p = points[size_t(first)];
        const OutlinePoint& q = points[size_t(last)];
        // Line through p and q as a * x + b * y + c = 0, left unnormalised: the deviation is the
        // distance times the chord length, which saves a square root.
        const float a = p.y - q.y;
        const float b = q.x - p.x;
        const float c = -(p.x * a) - p.y * b;
        auto deviation = [&](const OutlinePoint& point) { return std::fabs(c + (a * point.x + b * point.y)); };
        int best = first;
        float bestDeviation = deviation(p);
        for (int k = first;;)
        {
            k = (k + 1) % n;
            const float d = deviation(points[size_t(k)]);
            // The strict comparison keeps the first of equally distant points.
            if (d > bestDeviation)
            {
                best = k;
                bestDeviation = d;
            }
            if (k == last)
                break;
        }
        // The limit is scaled like the deviation and amounts to half a pixel measured along x or
        // y, whichever is the chord's shorter extent. For a chord from (0, 0) to (4, 2) it is 2;
        // the point (2, 2) deviates by 4 and forces a split.
        if (bestDeviation <= std::max(std::fabs(a) * 0.5f, std::fabs(b) * 0.5f))
        {
            selected.push_back(last);
            continue;
        }
        // The second half is pushed first so that the first half is popped first, which keeps the
        // selected indices in contour order.
        pending.push_back({best, last});
        pending.push_back({first, best});
    }
}

void SpriteOutline::ReduceToCorners(float offset)
{
    using namespace SpriteOutlineCorners;
    const int n = int(m_Points.size());
    if (n < 3)
        return;
    // Point 0 starts the first piece and also ends the last one, which wraps around, so it is
    // always kept.
    std::vector<int> breakpoints{0};
    int run = -1;
    unsigned seen = 0;
    for (int i = 0; i < n; ++i)
    {
        const OutlinePoint& p = m_Points[size_t(i)];
        const OutlinePoint& q = m_Points[size_t((i + 1) % n)];
        const int c = DirectionOf(p.x - q.x, p.y - q.y);
        if (c < 0)
            continue;
        seen |= 1u << c;
        if (run < 0)
        {
            run = c;
            continue;
        }
        // A digital straight line uses at most two step directions, 45 degrees apart. After a run
        // begun with 4, a 5 is accepted, but a following 3 makes three distinct directions and
        // ends the piece at this point.
        if ((c == (run + 7) % 8 || c == run || c == (run + 1) % 8) && PopCount(seen) < 3)
            continue;
        seen = 0;
        breakpoints.push_back(i);
        run = -1;
    }
    std::vector<int> selected;
    for (size_t j = 0; j < breakpoints.size(); ++j)
        SplitOutlineSegment(m_Points, breakpoints[j], breakpoints[(j + 1) % breakpoints.size()], selected);
    std::vector<OutlinePoint> reduced;
    reduced.reserve(selected.size());
    for (int index : selected)
        reduced.push_back(m_Points[size_t(index)]);
    m_Points = std::move(reduced);
    // All normals are computed before a point moves, because each one depends on the positions of
    // both neighbours.
    for (int i = 0; i < int(m_Points.size()); ++i)
        ComputeNormal(i);
    for (OutlinePoint& point : m_Points)
    {
        point.x += point.normalX * offset;
        point.y += point.normalY * offset;
    }
}

void SpriteOutline::ComputeNormal(int i)
{
    const int n = int(m_Points.size());
    if (n < 3)
        return;
    const OutlinePoint& previous = At(i - 1);
    OutlinePoint& point = m_Points[size_t(i)];
    const OutlinePoint& next = At(i + 1);
    // Unit vector at a right angle to the edge, or zero for an edge too short to have a direction.
    auto quarterTurn = [](float ex, float ey, float& tx, float& ty) {
        const float length = std::sqrt(ex * ex + ey * ey);
        if (length <= 1e-5f)
            tx = ty = 0.0f;
        else
        {
            tx = -ey / length;
            ty = ex / length;
        }
    };
    float t1x, t1y, t2x, t2y;
    quarterTurn(previous.x - point.x, previous.y - point.y, t1x, t1y);
    quarterTurn(point.x - next.x, point.y - next.y, t2x, t2y);
    // The normal is the normalised sum of both edge normals. In the counter-clockwise square (0,
    // 0), (4, 0), (4, 4), (0, 4), the corner (4, 0) gets (0, -1) + (1, 0), about (0.71, -0.71),
    // which points outwards.
    const float sx = t1x + t2x, sy = t1y + t2y;
    const float length = std::sqrt(sx * sx + sy * sy);
    // Where the contour folds back on itself the two normals cancel, and the zero normal leaves
    // the point in place during the push.
    if (length <= 1e-5f)
        point.normalX = point.normalY = 0.0f;
    else
    {
        point.normalX = sx / length;
        point.normalY = sy / length;
    }
}

void SpriteOutline::UpdateBounds()
{
    m_MinX = m_MinY = FLT_MAX;
    m_MaxX = m_MaxY = FLT_MIN;
    for (const OutlinePoint& point : m_Points)
    {
        m_MinX = std::min(m_MinX, point.x);
        m_MinY = std::min(m_MinY, point.y);
        m_MaxX = std::max(m_MaxX, point.x);
        m_MaxY = std::max(m_MaxY, point.y);
    }
    // The push can carry points out of the region. Only the box is limited here, not the points:
    // at width 32 a largest x of 33 is recorded as 32.
    auto clamp = [](float v, float high) { return v < 0.0f ? 0.0f : (v > high ? high : v); };
    m_MinX = clamp(m_MinX, float(m_Width));
    m_MaxX = clamp(m_MaxX, float(m_Width));
    m_MinY = clamp(m_MinY, float(m_Height));
    m_MaxY = clamp(m_MaxY, float(m_Height));
}
