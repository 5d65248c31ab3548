// Light probe interpolation: locating a position among the probe cells by walking from a remembered cell, the
// barycentric weights in a tetrahedron or in the hull triangle an open cell projects along its rays, and the
// blend of the cell's probes.
#include <cmath>
#include <utility>

#include "Runtime/Lighting/Probes/LightProbes.h"

namespace
{
/// Column `j` of a matrix stored row by row.
Vector3f Column(const float m[9], int j)
{
    return Vector3f{m[j], m[3 + j], m[6 + j]};
}

/// A real root of t^3 + k2 t^2 + k1 t + k0 = 0.
double CubicRoot(double k2, double k1, double k0)
{
    const double a = k2 / 3.0;
    const double b = k1 / 3.0 - a * a;
    const double c = b * b * b;
    const double d = a * a * a - a * k1 / 2.0 + k0 / 2.0;
    if (c + d * d >= 0.0)
    {
        const double w = std::cbrt(std::sqrt(c + d * d) - d);
        return w != 0.0 ? w - a - b / w : -a;
    }
    const double r = std::sqrt(-c);
    const double angle = std::acos(-d / r);
    const double r3 = std::cbrt(r);
    return (r3 - b / r3) * std::cos(angle / 3.0) - a;
}

/// The root of k2 t^2 + k1 t + k0 = 0 the open cells use (0 without one).
double QuadraticRoot(double k2, double k1, double k0)
{
    if (std::fabs(k2) < 1e-5)
        return std::fabs(k1) > 1e-5 ? -k0 / k1 : 0.0;
    const double e = k1 * k1 - 4.0 * k2 * k0;
    return e < 0.0 ? 0.0 : (std::sqrt(e) - k1) / (2.0 * k2);
}

/// Barycentric coordinates of `p` in the triangle (a, b, c), in the coordinate plane where the triangle's
/// normal is largest.
void TriangleWeights(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p, float w[3])
{
    const Vector3f n = Cross(b - a, c - a);
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // The two coordinates kept.
    auto pick = [&](const Vector3f& v) {
        if (ax >= ay && ax >= az)
            return std::pair<float, float>{v.y, v.z};
        if (ay >= az)
            return std::pair<float, float>{v.z, v.x};
        return std::pair<float, float>{v.x, v.y};
    };
    const auto [ax2, ay2] = pick(a);
    const auto [bx, by] = pick(b);
    const auto [cx, cy] = pick(c);
    const auto [px, py] = pick(p);
    const float det = (bx - ax2) * (cy - ay2) - (cx - ax2) * (by - ay2);
    if (det == 0.0f)
    {
        w[0] = 1.0f, w[1] = w[2] = 0.0f;
        return;
    }
    w[1] = ((px - ax2) * (cy - ay2) - (cx - ax2) * (py - ay2)) / det;
    w[2] = ((bx - ax2) * (py - ay2) - (px - ax2) * (by - ay2)) / det;
    w[0] = 1.0f - w[1] - w[2];
}
} // namespace

void LightProbes::SetTetrahedra(std::vector<Vector3f> positions, std::vector<Vector3f> hullRays,
                                std::vector<LightProbeCell> cells)
{
    m_Positions = std::move(positions);
    m_HullRays = std::move(hullRays);
    m_Cells = std::move(cells);
}

void LightProbes::CellWeights(const LightProbeCell& cell, const Vector3f& p, float w[4], float& parameter) const
{
    const int32_t count = int32_t(m_Positions.size());
    auto position = [&](int32_t i) { return i >= 0 && i < count ? m_Positions[size_t(i)] : Vector3f{0, 0, 0}; };
    auto ray = [&](int32_t i) {
        return i >= 0 && size_t(i) < m_HullRays.size() ? m_HullRays[size_t(i)] : Vector3f{0, 0, 0};
    };
    if (cell.vertices[3] >= 0)
    {
        const Vector3f d = p - position(cell.vertices[3]);
        for (int j = 0; j < 3; ++j)
            w[j] = Dot(Column(cell.matrix, j), d);
        w[3] = 1.0f - w[0] - w[1] - w[2];
        return;
    }
    const Vector3f a = position(cell.vertices[0]), b = position(cell.vertices[1]), c = position(cell.vertices[2]);
    const float side = Dot(p - a, Cross(c - a, b - a));
    if (side < 0.0f)
    {
        // Inside the hull: across the hull face into the tetrahedra.
        w[0] = w[1] = w[2] = 0.0f;
        w[3] = -1.0f;
        parameter = side;
        return;
    }
    const double k2 = cell.extra[0] + Dot(Column(cell.matrix, 0), p);
    const double k1 = cell.extra[1] + Dot(Column(cell.matrix, 1), p);
    const double k0 = cell.extra[2] + Dot(Column(cell.matrix, 2), p);
    const float t = float(cell.vertices[3] == -1 ? CubicRoot(k2, k1, k0) : QuadraticRoot(k2, k1, k0));
    TriangleWeights(a + ray(cell.vertices[0]) * t, b + ray(cell.vertices[1]) * t, c + ray(cell.vertices[2]) * t, p,
                    w);
    w[3] = 0.0f;
    parameter = t;
}

int32_t LightProbes::FindCell(const Vector3f& p, int32_t start, float w[4], float& parameter) const
{
    const int32_t cells = int32_t(m_Cells.size());
    int32_t current = start >= 0 && start < cells ? start : 0;
    int32_t previous = -1, beforePrevious = -1;
    for (int32_t step = 0; step < cells; ++step)
    {
        const LightProbeCell& cell = m_Cells[size_t(current)];
        CellWeights(cell, p, w, parameter);
        if (w[0] >= 0.0f && w[1] >= 0.0f && w[2] >= 0.0f && w[3] >= 0.0f)
            break;
        // Oscillating between two cells, or out of cells to examine: stop here.
        if (current == beforePrevious || step == cells - 1)
            break;
        int smallest = 3;
        if (w[0] < w[1] && w[0] < w[2] && w[0] < w[3])
            smallest = 0;
        else if (w[1] < w[2] && w[1] < w[3])
            smallest = 1;
        else if (w[2] < w[3])
            smallest = 2;
        const int32_t next = cell.neighbours[smallest];
        // A face without a neighbour (a structure cut short) ends the walk on this cell.
        if (next < 0 || next >= cells)
            break;
        beforePrevious = previous;
        previous = current;
        current = next;
    }
    return current;
}

void LightProbes::GetInterpolatedProbe(const Vector3f& p, int32_t& cell, float w[4], float& parameter,
                                       SphericalHarmonicsL2& out, float realtimeScale) const
{
    out = SphericalHarmonicsL2{};
    if (m_Cells.empty() || m_Positions.empty())
    {
        cell = -1;
        w[0] = w[1] = w[2] = w[3] = 0.0f;
        return;
    }
    cell = FindCell(p, cell, w, parameter);
    const LightProbeCell& found = m_Cells[size_t(cell)];
    const int vertices = found.vertices[3] < 0 ? 3 : 4;
    for (int i = 0; i < vertices; ++i)
    {
        SphericalHarmonicsL2 probe;
        GetProbeCoefficients(found.vertices[i], probe, realtimeScale);
        for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
            out.m_Coefficients[k] += probe.m_Coefficients[k] * w[i];
    }
}
