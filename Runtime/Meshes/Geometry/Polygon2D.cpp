/*
 * Keeps the polygon's paths as a list of point arrays that the setters replace a whole path at a
 * time, checking the index before writing. Both SetPath forms end in the pointer version, which
 * does the bounds check and the copy.
 */
#include "Runtime/Meshes/Geometry/Polygon2D.h"

#include <cmath>

#include "Runtime/Core/Logging/Log.h"

Polygon2D::Polygon2D()
{
    Reset();
}

void Polygon2D::Reset()
{
    m_Paths.resize(1);
    m_Paths[0] = Path();
    Path& path = m_Paths[0];
    path.reserve(4);
    path.push_back({-1.0f, -1.0f});
    path.push_back({-1.0f, 1.0f});
    path.push_back({1.0f, 1.0f});
    path.push_back({1.0f, -1.0f});
}

size_t Polygon2D::GetTotalPointCount() const
{
    size_t count = 0;
    for (const Path& path : m_Paths)
        count += path.size();
    return count;
}

void Polygon2D::SetPathCount(size_t count)
{
    m_Paths.resize(count);
}

void Polygon2D::SetPath(int index, const Path& points)
{
    // Setting a path to itself returns here, because the copy below would otherwise read the very
    // array it is overwriting.
    if (index >= 0 && size_t(index) < m_Paths.size() && &m_Paths[size_t(index)] == &points)
        return;
    SetPath(index, points.data(), points.size());
}

void Polygon2D::SetPath(int index, const Vector2f* points, size_t count)
{
    if (index == 0 && m_Paths.empty())
        m_Paths.resize(1);
    else if (index < 0 || size_t(index) >= m_Paths.size())
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    m_Paths[size_t(index)].assign(points, points + count);
}

void Polygon2D::SetRegularPolygon(int count, const Vector2f& radius, const Vector2f& center)
{
    m_Paths.clear();
    m_Paths.resize(1);
    // A count of zero or less becomes 0, which leaves one empty path.
    const size_t n = count > 0 ? size_t(count) : 0;
    Path& path = m_Paths[0];
    if (!path.resize_uninitialized(n))
        return;
    const float step = 6.2831855f / float(count);
    float angle = 0.0f;
    for (size_t k = 0; k < n; ++k)
    {
        // With count 4, radius (1, 1) and center (0, 0) this gives, up to rounding, (0, 1), (1,
        // 0), (0, -1), (-1, 0).
        path[k] = {center.x + radius.x * std::sin(angle), center.y + radius.y * std::cos(angle)};
        angle = step + angle;
    }
}
