/*
 * Reduces a small point set to its convex hull and turns down sets that would leave a degenerate
 * polygon. Points are welded first, then the hull is walked as indices into the welded array, and
 * last its edges and area are measured. The caller's buffer is written only after the final check,
 * so a result of 0 leaves it untouched. IsValidPolygon takes the same path with a scratch buffer.
 */
#include "Runtime/Physics2D/Core/Colliders/PolygonValidity.h"

#include <cmath>

namespace
{
constexpr int kMaxVertices = 8;
constexpr float kEpsilonSquared = 1.4210855e-14f;
constexpr float kEpsilon = 1.1920929e-7f;

float PointDistanceSquared(const Vector2f& a, const Vector2f& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}
} // namespace

int ValidPolygonHull(const Vector2f* points, int count, Vector2f* hullPoints)
{
    if (count < 3 || count > kMaxVertices)
        return 0;
    Vector2f kept[kMaxVertices];
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        bool unique = true;
        // Compares with kept points only: of x = 0, 0.002 and 0.004 on a line, 0.002 is welded to
        // 0, and 0.004 stays because it is far enough from 0.
        for (int j = 0; j < n && unique; ++j)
            unique = PointDistanceSquared(points[i], kept[j]) >= kPolygonWeldDistanceSquared;
        if (unique)
            kept[n++] = points[i];
    }
    if (n < 3)
        return 0;

    int start = 0;
    for (int i = 1; i < n; ++i)
        if (kept[i].x > kept[start].x || (kept[i].x == kept[start].x && kept[i].y < kept[start].y))
            start = i;
    int hull[kMaxVertices];
    int m = 0;
    int current = start;
    for (;;)
    {
        // Ends a walk that has not come back to its start before it would write past the end of
        // `hull`.
        if (m == kMaxVertices)
            return 0;
        hull[m++] = current;
        int next = 0;
        for (int j = 1; j < n; ++j)
        {
            if (next == current)
            {
                next = j;
                continue;
            }
            const float rx = kept[next].x - kept[current].x, ry = kept[next].y - kept[current].y;
            const float vx = kept[j].x - kept[current].x, vy = kept[j].y - kept[current].y;
            const float c = rx * vy - ry * vx;
            // A negative cross product puts j clockwise of the candidate, so j replaces it. On a
            // tie the farther point wins, which leaves out points lying along an edge.
            if (c < 0.0f || (c == 0.0f && vx * vx + vy * vy > rx * rx + ry * ry))
                next = j;
        }
        current = next;
        if (next == start)
            break;
    }
    if (m < 3)
        return 0;
    for (int i = 0; i < m; ++i)
        if (PointDistanceSquared(kept[hull[i]], kept[hull[(i + 1) % m]]) <= kEpsilonSquared)
            return 0;
    // The area as the library sums it: triangles fanned from the first hull point.
    const Vector2f& s = kept[hull[0]];
    float area = 0.0f;
    for (int i = 0; i < m; ++i)
    {
        const Vector2f& a = kept[hull[i]];
        const Vector2f& b = kept[hull[(i + 1) % m]];
        const float e1x = a.x - s.x, e1y = a.y - s.y, e2x = b.x - s.x, e2y = b.y - s.y;
        area += 0.5f * (e1x * e2y - e1y * e2x);
    }
    // Infinite coordinates can get through the comparisons above, so the sum itself must be
    // finite.
    if (!std::isfinite(area) || area <= kEpsilon)
        return 0;
    for (int i = 0; i < m; ++i)
        hullPoints[i] = kept[hull[i]];
    return m;
}

bool IsValidPolygon(const Vector2f* points, int count)
{
    Vector2f hull[kMaxVertices];
    return ValidPolygonHull(points, count, hull) != 0;
}
