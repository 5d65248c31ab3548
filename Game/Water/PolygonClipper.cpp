// Clipping a polygon at a directed line, one step of the classic clipper, with the side, crossing and winding
// tests it stands on.
#include <cmath>
#include <vector>

#include "Game/Game.h"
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

tollan::Array* PolygonClipper::Clip(tollan::Array* subject, tollan::Array* line)
{
    QE::ArrayRef<QE::Vector2> points(subject);
    QE::ArrayRef<QE::Vector2> through(line);
    const QE::Vector2 a = through[0];
    const QE::Vector2 b = through[1];
    PolygonEdge* edge = QE::New<PolygonEdge>(a.x, a.y, b.x, b.y);
    // The kept points gather in one buffer per thread, reused by every clip: no native allocation per call.
    thread_local std::vector<QE::Vector2> kept;
    kept.clear();
    QE::Vector2 prev = points[static_cast<int64_t>(points.Length()) - 1];
    for (const QE::Vector2 cur : points)
    {
        const bool prevInside = IsInside(edge, prev.x, prev.y);
        QE::Vector2 crossing{};
        if (IsInside(edge, cur.x, cur.y))
        {
            if (!prevInside && Intersect(prev, cur, a, b, &crossing))
                kept.push_back(crossing);
            kept.push_back(cur);
        }
        else if (prevInside && Intersect(prev, cur, a, b, &crossing))
            kept.push_back(crossing);
        prev = cur;
    }
    QE::ArrayRef<QE::Vector2> result = QE::ArrayRef<QE::Vector2>::New(static_cast<int32_t>(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i)
        result[static_cast<int64_t>(i)] = kept[i];
    return result;
}

bool PolygonClipper::IsClockwise(tollan::Array* points)
{
    QE::ArrayRef<QE::Vector2> list(points);
    if (list.Length() < 3)
        return true;
    PolygonEdge* edge = QE::New<PolygonEdge>(list[0].x, list[0].y, list[1].x, list[1].y);
    for (int32_t i = 2; i < list.Length(); ++i)
    {
        bool right = false;
        if (Side(edge, list[i].x, list[i].y, &right))
            return !right;
    }
    return true;
}
} // namespace Game
