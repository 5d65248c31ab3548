// Clipping a polygon at a directed line, one step of the classic clipper, with the side, crossing and winding
// tests it stands on.
#include <cmath>
#include <span>
#include <vector>

#include "Game/Game.h"
#include "Game/Water/PolygonClipping.h"
#include "ScriptingAPI/SDK/Script.h"

namespace Game
{
namespace QE = QuarnEngine;

namespace polygon_clipper
{
float Cross(QE::Vector2 a, QE::Vector2 b)
{
    return a.x * b.y - a.y * b.x;
}

/// PolygonClipper::IsInside of the edge from `from` to `to`: a point on the line, or one whose side has no
/// value, is inside.
bool IsInsideOf(QE::Vector2 from, QE::Vector2 to, QE::Vector2 point)
{
    return !(Cross(to - from, point - to) > 0.0f);
}

void ClipInto(std::span<const QE::Vector2> subject, QE::Vector2 a, QE::Vector2 b, std::vector<QE::Vector2>& kept)
{
    kept.clear();
    if (subject.empty())
        QE::RaiseIndexOutOfRange();
    QE::Vector2 prev = subject.back();
    for (const QE::Vector2 cur : subject)
    {
        const bool prevInside = IsInsideOf(a, b, prev);
        QE::Vector2 crossing{};
        if (IsInsideOf(a, b, cur))
        {
            if (!prevInside && PolygonClipper::Intersect(prev, cur, a, b, &crossing))
                kept.push_back(crossing);
            kept.push_back(cur);
        }
        else if (prevInside && PolygonClipper::Intersect(prev, cur, a, b, &crossing))
            kept.push_back(crossing);
        prev = cur;
    }
}

bool IsClockwise(std::span<const QE::Vector2> points)
{
    if (points.size() < 3)
        return true;
    for (size_t i = 2; i < points.size(); ++i)
    {
        const float c = Cross(points[1] - points[0], points[i] - points[1]);
        if (c < 0.0f)
            return true;
        if (c > 0.0f)
            return false;
    }
    return true;
}
} // namespace polygon_clipper

void PolygonEdge::Construct(float fromX, float fromY, float toX, float toY)
{
    from = QE::Vector2{fromX, fromY};
    to = QE::Vector2{toX, toY};
}

bool PolygonClipper::Side(QE::Ref<PolygonEdge> edge, float x, float y, bool* value)
{
    QE::Ref<PolygonEdge> checked(edge);
    const float c = polygon_clipper::Cross(checked->to - checked->from, QE::Vector2{x, y} - checked->to);
    if (c < 0.0f)
    {
        *value = false;
        return true;
    }
    if (c > 0.0f)
    {
        *value = true;
        return true;
    }
    return false;
}

bool PolygonClipper::IsInside(QE::Ref<PolygonEdge> edge, float x, float y)
{
    bool side = false;
    return Side(edge, x, y, &side) ? !side : true;
}

bool PolygonClipper::IsNearlyZero(double x)
{
    return std::fabs(x) <= 1e-9;
}

bool PolygonClipper::Intersect(QE::Vector2 p1, QE::Vector2 p2, QE::Vector2 q1, QE::Vector2 q2, QE::Vector2* point)
{
    const QE::Vector2 r = p2 - p1;
    const QE::Vector2 s = q2 - q1;
    const float den = polygon_clipper::Cross(r, s);
    if (IsNearlyZero(den))
        return false;
    const float t = polygon_clipper::Cross(q1 - p1, s) / den;
    *point = p1 + r * t;
    return true;
}

QE::ArrayRef<::QuarnEngine::Vector2> PolygonClipper::Clip(QE::ArrayRef<::QuarnEngine::Vector2> subject, QE::ArrayRef<::QuarnEngine::Vector2> line)
{
    QE::ArrayRef<QE::Vector2> points(subject);
    QE::ArrayRef<QE::Vector2> through(line);
    const QE::Vector2 a = through[0];
    const QE::Vector2 b = through[1];
    // An empty subject raises here, as reading its last point does.
    const QE::Vector2 last = points[static_cast<int64_t>(points.Length()) - 1];
    static_cast<void>(last);
    // The kept points gather in one buffer per thread, reused by every clip: no native allocation per call.
    thread_local std::vector<QE::Vector2> kept;
    polygon_clipper::ClipInto(std::span<const QE::Vector2>(points.begin(), points.end()), a, b, kept);
    QE::ArrayRef<QE::Vector2> result = QE::ArrayRef<QE::Vector2>::New(static_cast<int32_t>(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i)
        result[static_cast<int64_t>(i)] = kept[i];
    return result;
}

bool PolygonClipper::IsClockwise(QE::ArrayRef<::QuarnEngine::Vector2> points)
{
    QE::ArrayRef<QE::Vector2> list(points);
    return polygon_clipper::IsClockwise(std::span<const QE::Vector2>(list.begin(), list.end()));
}
} // namespace Game
