// The simplification of a sprite outline: the area-based removal of its cheapest points, the clip to its
// bounds and the point-budget split.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/SegmentDistance.h"
#include "Runtime/Meshes/Sprites/Outline/SpriteOutline.h"

namespace SpriteOutlineSimplification
{
/// The float's bits as an integer that orders like the float (-0 and +0 both map to 0).
int64_t OrderedBits(float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int64_t wide = bits;
    // Negative floats have integer bits that grow with magnitude, so they are mirrored below zero:
    // the bits of -0 become 0 and those of the smallest negative float become -1. The 64-bit type
    // keeps the subtraction in WithinUlps from overflowing.
    return wide < 0 ? int64_t(INT32_MIN) - wide : wide;
}

bool WithinUlps(float a, float b, int64_t ulps)
{
    const int64_t difference = OrderedBits(a) - OrderedBits(b);
    return (difference < 0 ? -difference : difference) <= ulps;
}

/// Clamps to 0..1; NaN keeps everything.
float ClampAmount(float amount)
{
    return amount > 0.0f ? (amount < 1.0f ? amount : 1.0f) : 0.0f;
}

float DistanceToSegment(const OutlinePoint& p, const OutlinePoint& a, const OutlinePoint& b)
{
    return PointSegmentDistance2D(p.x, p.y, a.x, a.y, b.x, b.y);
}

// A stretch of the closed contour, walked upwards from one index to the other with wrap-around.
// The point is the one farthest from the chord, or -1 when the stretch is empty, and walked is the
// number of points passed, which sets its rank in the heap.
struct Span
{
    int from;
    int to;
    int point;
    int walked;
};

bool FewerWalked(const Span& a, const Span& b)
{
    return a.walked < b.walked;
}
} // namespace SpriteOutlineSimplification

void SpriteOutline::Simplify(int mode, float amount)
{
    using namespace SpriteOutlineSimplification;
    // Each call restarts from the snapshot, so repeated calls with different amounts do not build
    // on each other.
    m_Points = m_Snapshot;
    const int n = int(m_Points.size());
    if (n >= 5)
    {
        // The product is truncated: 10 points with an amount of 0.25 give 7.5, so the target is 7.
        int target = int(float(n) * (1.0f - ClampAmount(amount)));
        if (mode == kSimplifyByArea)
        {
            target = std::max(target, 5);
            // The first round computes all points; later rounds only those RemoveCheapestPoint put
            // on the list.
            m_WorkList.clear();
            for (int i = 0; i < n; ++i)
                m_WorkList.push_back(uint32_t(i));
            for (;;)
            {
                const int count = int(m_Points.size());
                // This loop has to finish before costs are computed, because an outward cost reads
                // the normals of both neighbours.
                for (uint32_t index : m_WorkList)
                {
                    ComputeNormal(int(index));
                    ComputeConvexity(int(index));
                }
                for (uint32_t index : m_WorkList)
                {
                    if (m_Points[index].convexity >= 1)
                        ComputeInwardRemovalCost(int(index));
                    else
                        ComputeOutwardRemovalCost(int(index));
                }
                m_WorkList.clear();
                const bool removed = RemoveCheapestPoint();
                // The count was taken before the removal, so the round that starts at the target
                // size still removes one point.
                if (count <= target || !removed)
                    break;
            }
        }
        else
            SimplifyByBudget(target);
    }
    // Removal by area can push points outwards past the bounds, whereas the budget split only
    // selects existing points.
    if (mode == kSimplifyByArea && m_Type == kOuter)
        ClipToBounds();
}

void SpriteOutline::ComputeConvexity(int i)
{
    if (m_Points.size() < 3)
        return;
    const OutlinePoint& a = At(i - 1);
    OutlinePoint& q = m_Points[size_t(i)];
    const OutlinePoint& b = At(i + 1);
    const float dy = a.y - b.y;
    const float dx = b.x - a.x;
    // Cross product of a to b with a to q, positive when q lies to the left of that line. From
    // (0,0) to (4,0), q = (2,1) gives 4 and is inward, and q = (2,-1) gives -4 and is outward.
    const float v = (q.x - a.x) * dy + (q.y - a.y) * dx;
    // A point exactly on the line has no side, so the direction decides: it counts as inward when
    // b is higher than a or, at equal height, further left.
    const bool inward = v > 0.0f || (v == 0.0f && (dy == 0.0f ? dx < 0.0f : dy < 0.0f));
    q.convexity = inward ? 1 : -1;
}

void SpriteOutline::ComputeInwardRemovalCost(int i)
{
    if (m_Points.size() < 3)
        return;
    const OutlinePoint& a = At(i - 1);
    OutlinePoint& q = m_Points[size_t(i)];
    const OutlinePoint& b = At(i + 1);
    // Twice the area of the triangle that joining the neighbours adds: for (0,0), (2,1), (4,0) it
    // is 4. A negative cost marks the point as not removable.
    const float c = (b.x - a.x) * (q.y - a.y) - (a.y - b.y) * (a.x - q.x);
    q.removalCost = c >= 0.0f ? c : -1.0f;
    q.displacement = 0.0f;
}

// Dropping an outward corner would cut into the shape, so both neighbours are pushed along their
// normals until the edge between them passes through the corner. The cost is the area gained that
// way. Two neighbours on each side are needed, hence at least five points.
void SpriteOutline::ComputeOutwardRemovalCost(int i)
{
    using namespace SpriteOutlineSimplification;
    if (m_Points.size() < 5)
        return;
    const OutlinePoint& A = At(i - 1);
    const OutlinePoint& B = At(i + 1);
    const OutlinePoint& A2 = At(i - 2);
    const OutlinePoint& B2 = At(i + 2);
    OutlinePoint& Q = m_Points[size_t(i)];
    auto refuse = [&Q] {
        Q.removalCost = -1.0f;
        Q.displacement = 0.0f;
    };
    const float ax = A.normalX, ay = A.normalY, bx = B.normalX, by = B.normalY;
    const float d = ax * bx + ay * by;
    // Refuses neighbours whose normals are at a right angle or more, or practically parallel.
    if (d < 0.0f || WithinUlps(d, 0.0f, 10) || WithinUlps(d, 1.0f, 10))
        return refuse();

    // The push J >= 0 along both normals after which the segment between the pushed neighbours passes Q.
    const float F = ay * bx - by * ax;
    const float G = ay * (A.x - B.x) - (A.y - B.y) * ax + ((bx - ax) * (Q.y - A.y) - (by - ay) * (Q.x - A.x));
    const float H = (A.x - B.x) * (Q.y - A.y) - (A.y - B.y) * (Q.x - A.x);
    float J;
    // J solves F*J*J - G*J + H = 0, which is linear when F is almost zero. For A = (0,0), B =
    // (4,0), Q = (2,-1) and normals (-0.6,-0.8) and (0.6,-0.8), F is -0.96, G is 2 and H is 4. The
    // roots are about -3.33 and 1.25, and a push of 1.25 brings both neighbours to y = -1, level
    // with Q.
    if (std::fabs(F) < 1e-5f)
    {
        if (std::fabs(G) <= 1e-5f)
            return refuse();
        J = H / G;
    }
    else
    {
        const float discriminant = G * G + F * -4.0f * H;
        if (discriminant < 0.0f)
            return refuse();
        const float root = std::sqrt(discriminant);
        const float J1 = (0.5f / F) * (G + root);
        const float J2 = (0.5f / F) * (G - root);
        // Of two positive roots the smaller push is enough; otherwise the larger root is the only
        // one that can be usable.
        if (J1 > 0.0f && J2 > 0.0f)
            J = J1 < J2 ? J1 : J2;
        else
            J = J1 > J2 ? J1 : J2;
    }
    // Phrased as a positive test so that a NaN is refused as well.
    if (!(J > 0.0f || J == 0.0f))
        return refuse();

    const float apx = A.x + J * ax, apy = A.y + J * ay;
    const float bpx = B.x + J * bx, bpy = B.y + J * by;
    // The four terms are doubled triangle areas between the old and the pushed edges, the same
    // unit as the inward cost, so both kinds of removal compete on equal terms.
    const float T2 = (Q.x - apx) * (A.y - apy) - (apx - A.x) * (apy - Q.y);
    const float T3 = (apx - A2.x) * (A.y - A2.y) - (A2.x - A.x) * (A2.y - apy);
    const float T1 = (B.y - Q.y) * (bpx - Q.x) - (Q.x - B.x) * (Q.y - bpy);
    const float T4 = (B.y - bpy) * (B2.x - bpx) - (bpx - B.x) * (bpy - B2.y);
    Q.removalCost = ((T2 + T3) + T1) + T4;
    Q.displacement = J;
}

int SpriteOutline::FindCheapestPoint() const
{
    int cheapest = -1;
    float best = FLT_MAX;
    for (size_t i = 0; i < m_Points.size(); ++i)
    {
        const OutlinePoint& point = m_Points[i];
        if (point.removalCost < 0.0f)
            continue;
        // The accumulated part makes points beside earlier removals dearer, which spreads the
        // simplification along the contour. The strict comparison lets the lowest index win a tie.
        const float cost = point.accumulatedCost + point.removalCost;
        if (cost < best)
        {
            best = cost;
            cheapest = int(i);
        }
    }
    return cheapest;
}

bool SpriteOutline::RemoveCheapestPoint()
{
    const int n = int(m_Points.size());
    if (n < 5)
        return false;
    auto wrap = [n](int i) { return ((i % n) + n) % n; };
    int removed = -1;
    // A candidate whose new edges would cross the outline gets a negative cost and the next
    // cheapest is tried. Each failure rules out one point, so n + 1 attempts are enough.
    for (int attempt = 0; attempt <= n && removed < 0; ++attempt)
    {
        const int c = FindCheapestPoint();
        if (c < 0)
            return false;
        const int a = wrap(c - 1), b = wrap(c + 1), a2 = wrap(c - 2), b2 = wrap(c + 2);
        OutlinePoint& point = m_Points[size_t(c)];
        const float cost = point.removalCost;
        OutlinePoint& pa = m_Points[size_t(a)];
        OutlinePoint& pb = m_Points[size_t(b)];
        if (!(point.convexity > 0))
        {
            const float j = point.displacement;
            const float apx = pa.x + j * pa.normalX, apy = pa.y + j * pa.normalY;
            const float bpx = pb.x + j * pb.normalX, bpy = pb.y + j * pb.normalY;
            const OutlinePoint& pa2 = m_Points[size_t(a2)];
            const OutlinePoint& pb2 = m_Points[size_t(b2)];
            // All three replacement edges are tested before either neighbour is moved, so a
            // rejected candidate leaves the positions unchanged.
            if (SegmentIntersectsOutline(pa2.x, pa2.y, apx, apy) || SegmentIntersectsOutline(apx, apy, bpx, bpy) ||
                SegmentIntersectsOutline(bpx, bpy, pb2.x, pb2.y))
            {
                point.removalCost = -1.0f;
                continue;
            }
            pa.x = apx;
            pa.y = apy;
            pb.x = bpx;
            pb.y = bpy;
            pa.accumulatedCost += cost;
            pb.accumulatedCost += cost;
            // Moving the neighbours also changes the edges of the points beyond them, so four
            // points need new values here, against two for an inward removal.
            m_WorkList.insert(m_WorkList.end(), {uint32_t(a2), uint32_t(a), uint32_t(b), uint32_t(b2)});
        }
        else
        {
            if (SegmentIntersectsOutline(pa.x, pa.y, pb.x, pb.y))
            {
                point.removalCost = -1.0f;
                continue;
            }
            pa.accumulatedCost += cost;
            pb.accumulatedCost += cost;
            m_WorkList.insert(m_WorkList.end(), {uint32_t(a), uint32_t(b)});
        }
        removed = c;
    }
    if (removed < 0)
        return false;
    m_Points.erase(m_Points.begin() + removed);
    // The indices were recorded before the erase, so those behind the gap move down: removing 3
    // turns 1, 2, 4, 5 into 1, 2, 3, 4.
    for (uint32_t& index : m_WorkList)
        if (index > uint32_t(removed))
            --index;
    return true;
}

bool SpriteOutline::SegmentIntersectsOutline(float ax, float ay, float bx, float by) const
{
    const size_t n = m_Points.size();
    for (size_t i = 1; i <= n; ++i)
    {
        const OutlinePoint& e0 = m_Points[i - 1];
        const OutlinePoint& e1 = m_Points[i % n];
        // Edges that share an exact end point with the segment touch it by construction and must
        // not count as crossings.
        if ((ax == e0.x && ay == e0.y) || (e1.x == bx && e1.y == by) || (e0.x == bx && e0.y == by) ||
            (ax == e1.x && ay == e1.y))
            continue;
        const float den = (e1.y - e0.y) * (bx - ax) - (e1.x - e0.x) * (by - ay);
        if (std::fabs(den) < 1e-5f)
            continue;
        // s is the position along the outline edge and u along the tested segment. Both ranges
        // include their ends, so a mere touch counts as an intersection.
        const double s = double((ay - e0.y) * (bx - ax) - (ax - e0.x) * (by - ay)) / double(den);
        const double u = double((e1.x - e0.x) * (ay - e0.y) - (e1.y - e0.y) * (ax - e0.x)) / double(den);
        if (s >= 0.0 && s <= 1.0 && u >= 0.0 && u <= 1.0)
            return true;
    }
    return false;
}

// Clips against one side at a time, each pass working on the result of the previous one. An
// outline that lies wholly outside a side becomes empty and ends the loop.
void SpriteOutline::ClipToBounds()
{
    // Sides: x >= minX, x <= maxX, y >= minY, y <= maxY.
    for (int side = 0; side < 4; ++side)
    {
        const size_t n = m_Points.size();
        if (n == 0)
            return;
        const bool vertical = side < 2;
        const float limit = side == 0 ? m_MinX : side == 1 ? m_MaxX : side == 2 ? m_MinY : m_MaxY;
        auto inside = [&](const OutlinePoint& p) {
            const float v = vertical ? p.x : p.y;
            return (side % 2 == 0) ? v >= limit : v <= limit;
        };
        auto crossing = [&](const OutlinePoint& p, const OutlinePoint& q) {
            const float k = (q.y - p.y) / (q.x - p.x);
            const double e = double(p.y) - double(p.x) * double(k);
            OutlinePoint point;
            if (vertical)
            {
                point.x = limit;
                point.y = float(e + double(k) * double(limit));
            }
            else
            {
                // A vertical edge has an infinite slope, and its crossing with a horizontal side
                // simply keeps the edge's x.
                point.x = std::isfinite(k) ? float((double(limit) - e) / double(k)) : p.x;
                point.y = limit;
            }
            return point;
        };
        std::vector<OutlinePoint> clipped;
        clipped.reserve(n + 4);
        for (size_t k = 0; k < n; ++k)
        {
            const OutlinePoint& s = m_Points[k];
            const OutlinePoint& e = m_Points[(k + 1) % n];
            // An edge that enters adds its crossing and its end, one that stays inside adds its
            // end, one that leaves adds its crossing, and one wholly outside adds nothing.
            if (inside(e))
            {
                if (!inside(s))
                    clipped.push_back(crossing(e, s));
                clipped.push_back(e);
            }
            else if (inside(s))
                clipped.push_back(crossing(s, e));
        }
        m_Points = std::move(clipped);
    }
}

void SpriteOutline::SimplifyByBudget(int target)
{
    using namespace SpriteOutlineSimplification;
    const std::vector<OutlinePoint>& p = m_Snapshot;
    const int n = int(p.size());
    auto farthestFrom = [&](int origin) {
        int farthest = 0;
        float best = -1.0f;
        for (int i = 0; i < n; ++i)
        {
            const float dx = p[size_t(i)].x - p[size_t(origin)].x, dy = p[size_t(i)].y - p[size_t(origin)].y;
            const float distance = std::sqrt(dx * dx + dy * dy);
            if (distance >= best)
            {
                best = distance;
                farthest = i;
            }
        }
        return farthest;
    };
    auto span = [&](int from, int to) {
        Span result{from, to, -1, 0};
        float best = -1.0f;
        for (int i = from; i != to; i = (i + 1) % n)
        {
            const float distance = DistanceToSegment(p[size_t(i)], p[size_t(from)], p[size_t(to)]);
            // The start itself is measured too, at distance 0, so a stretch that is not empty
            // always yields a point. On a tie the later point wins.
            if (distance >= best)
            {
                best = distance;
                result.point = i;
            }
            ++result.walked;
        }
        return result;
    };
    // The farthest point from point 0, and then the farthest from that one, serve as two anchors
    // that cut the closed contour into two stretches.
    const int d = farthestFrom(0);
    const int e = farthestFrom(d);
    std::vector<Span> heap;
    auto push = [&heap](const Span& s) {
        if (s.point < 0)
            return;
        heap.push_back(s);
        std::push_heap(heap.begin(), heap.end(), FewerWalked);
    };
    std::vector<bool> kept(size_t(n), false);
    push(span(d, e));
    push(span(e, d));
    kept[size_t(d)] = kept[size_t(e)] = true;
    // The anchors already use two places, so a target of 7 allows five more points, and a target
    // below 5 allows two. The stretch with the most points is split first; distance only decides
    // where it is split.
    for (int budget = target < 5 ? 2 : target - 2; !heap.empty(); --budget)
    {
        std::pop_heap(heap.begin(), heap.end(), FewerWalked);
        const Span top = heap.back();
        heap.pop_back();
        kept[size_t(top.point)] = true;
        if (budget == 1)
            break;
        push(span(top.from, top.point));
        push(span(top.point, top.to));
    }
    std::vector<OutlinePoint> points;
    // Collecting by index restores contour order, whatever order the points were chosen in.
    for (int i = 0; i < n; ++i)
        if (kept[size_t(i)])
            points.push_back(p[size_t(i)]);
    m_Points = std::move(points);
}
