#include "Platform/Tessellator/PolygonTessellator.h"

#include <GL/glu.h>

#include <cmath>
#include <cstdint>

namespace
{
using Callback = void(GLAPIENTRY*)();

void* AsPointer(int index)
{
    return reinterpret_cast<void*>(intptr_t(index));
}

int AsIndex(void* pointer)
{
    return int(reinterpret_cast<intptr_t>(pointer));
}
} // namespace

PolygonTessellator::PolygonTessellator() : m_Tess(gluNewTess())
{
    GLUtesselator* tess = static_cast<GLUtesselator*>(m_Tess);
    if (tess == nullptr)
        return;
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tess, 0.0, 0.0, 1.0);
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&PolygonTessellator::Begin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&PolygonTessellator::Vertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&PolygonTessellator::Combine));
    // With an edge-flag callback the tessellator gives separate triangles only (no fans or strips).
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&PolygonTessellator::EdgeFlag));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&PolygonTessellator::Error));
}

PolygonTessellator::~PolygonTessellator()
{
    if (m_Tess != nullptr)
        gluDeleteTess(static_cast<GLUtesselator*>(m_Tess));
}

void PolygonTessellator::SetNonZeroWinding(bool nonZero)
{
    if (m_Tess != nullptr)
        gluTessProperty(static_cast<GLUtesselator*>(m_Tess), GLU_TESS_WINDING_RULE,
                        nonZero ? GLU_TESS_WINDING_NONZERO : GLU_TESS_WINDING_ODD);
}

void PolygonTessellator::AddContour(const float* points, int count)
{
    if (count < 3)
        return;
    if (m_Consumed)
    {
        m_Vertices.clear();
        m_Consumed = false;
    }
    m_ContourStarts.push_back(m_Vertices.size() / 2);
    m_Vertices.insert(m_Vertices.end(), points, points + size_t(count) * 2);
}

void PolygonTessellator::Begin(unsigned int, void* self)
{
    static_cast<PolygonTessellator*>(self)->m_PendingCount = 0;
}

void PolygonTessellator::Vertex(void* vertex, void* self)
{
    PolygonTessellator& tess = *static_cast<PolygonTessellator*>(self);
    tess.m_Pending[tess.m_PendingCount++] = AsIndex(vertex);
    if (tess.m_PendingCount == 3)
    {
        tess.m_Triangles.push_back({{tess.m_Pending[0], tess.m_Pending[1], tess.m_Pending[2]}});
        tess.m_PendingCount = 0;
    }
}

void PolygonTessellator::Combine(const double coords[3], void*[4], const float[4], void** out, void* self)
{
    PolygonTessellator& tess = *static_cast<PolygonTessellator*>(self);
    *out = AsPointer(int(tess.m_Vertices.size() / 2));
    tess.m_Vertices.push_back(float(coords[0]));
    tess.m_Vertices.push_back(float(coords[1]));
}

void PolygonTessellator::EdgeFlag(unsigned char, void*) {}

void PolygonTessellator::Error(unsigned int, void* self)
{
    static_cast<PolygonTessellator*>(self)->m_Failed = true;
}

float PolygonTessellator::Cross(int o, int a, int b) const
{
    const float* v = m_Vertices.data();
    const float ax = v[2 * a] - v[2 * o], ay = v[2 * a + 1] - v[2 * o + 1];
    const float bx = v[2 * b] - v[2 * o], by = v[2 * b + 1] - v[2 * o + 1];
    return ax * by - ay * bx;
}

bool PolygonTessellator::TakeSingleConvexContour(int maxPolygonSize)
{
    if (m_ContourStarts.size() != 1)
        return false;
    const int count = int(m_Vertices.size() / 2);
    if (count > maxPolygonSize)
        return false;
    // Every turn the same way, and the turns add up to one revolution (a star turns twice).
    float sign = 0.0f;
    double turning = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const int a = i, b = (i + 1) % count, c = (i + 2) % count;
        const float cross = Cross(a, b, c);
        if (cross == 0.0f || (sign != 0.0f && (cross > 0.0f) != (sign > 0.0f)))
            return false;
        sign = cross;
        const float* v = m_Vertices.data();
        const double e1x = v[2 * b] - v[2 * a], e1y = v[2 * b + 1] - v[2 * a + 1];
        const double e2x = v[2 * c] - v[2 * b], e2y = v[2 * c + 1] - v[2 * b + 1];
        turning += std::atan2(e1x * e2y - e1y * e2x, e1x * e2x + e1y * e2y);
    }
    if (std::fabs(turning) > 3.0 * M_PI)
        return false;
    for (int i = 0; i < maxPolygonSize; ++i)
        m_Polygons.push_back(i < count ? i : -1);
    return true;
}

void PolygonTessellator::MergeTriangles(int maxPolygonSize)
{
    const size_t size = size_t(maxPolygonSize);
    std::vector<int> counts;
    for (Triangle triangle : m_Triangles)
    {
        const float area = Cross(triangle.v[0], triangle.v[1], triangle.v[2]);
        if (!(area != 0.0f))
            continue;
        if (area < 0.0f)
            std::swap(triangle.v[1], triangle.v[2]);
        bool merged = false;
        // Newest pieces first: the triangles of a sweep mostly extend the piece just built.
        for (size_t piece = counts.size(); piece-- > 0 && !merged;)
        {
            int* p = &m_Polygons[piece * size];
            const int n = counts[piece];
            if (n >= maxPolygonSize)
                continue;
            for (int i = 0; i < n && !merged; ++i)
            {
                const int a = p[i], b = p[(i + 1) % n];
                for (int k = 0; k < 3; ++k)
                {
                    // The shared edge runs the other way round in the triangle.
                    if (triangle.v[k] != b || triangle.v[(k + 1) % 3] != a)
                        continue;
                    const int t = triangle.v[(k + 2) % 3];
                    const int before = p[(i + n - 1) % n], after = p[(i + 2) % n];
                    if (Cross(before, a, t) < 0.0f || Cross(t, b, after) < 0.0f)
                        break;
                    for (int j = n; j > i + 1; --j)
                        p[j] = p[j - 1];
                    p[i + 1] = t;
                    ++counts[piece];
                    merged = true;
                    break;
                }
            }
        }
        if (merged)
            continue;
        counts.push_back(3);
        const size_t at = m_Polygons.size();
        m_Polygons.resize(at + size, -1);
        m_Polygons[at] = triangle.v[0];
        m_Polygons[at + 1] = triangle.v[1];
        m_Polygons[at + 2] = triangle.v[2];
    }
}

bool PolygonTessellator::Tessellate(int maxPolygonSize)
{
    maxPolygonSize = maxPolygonSize < 3 ? 3 : maxPolygonSize > kMaxPolygonSize ? kMaxPolygonSize : maxPolygonSize;
    m_PolygonSize = maxPolygonSize;
    m_Polygons.clear();
    m_Triangles.clear();
    m_Failed = false;
    GLUtesselator* tess = static_cast<GLUtesselator*>(m_Tess);
    if (tess == nullptr)
        return false;
    m_Consumed = true;
    if (m_ContourStarts.empty())
        return true;
    if (TakeSingleConvexContour(maxPolygonSize))
    {
        m_ContourStarts.clear();
        return true;
    }

    // The system tessellator reads the coordinates until the polygon ends: they live in one block.
    const size_t pointCount = m_Vertices.size() / 2;
    std::vector<double> coords(pointCount * 3, 0.0);
    for (size_t i = 0; i < pointCount; ++i)
    {
        coords[3 * i] = m_Vertices[2 * i];
        coords[3 * i + 1] = m_Vertices[2 * i + 1];
    }
    gluTessBeginPolygon(tess, this);
    for (size_t c = 0; c < m_ContourStarts.size(); ++c)
    {
        const size_t first = m_ContourStarts[c];
        const size_t last = c + 1 < m_ContourStarts.size() ? m_ContourStarts[c + 1] : pointCount;
        gluTessBeginContour(tess);
        for (size_t i = first; i < last; ++i)
            gluTessVertex(tess, &coords[3 * i], AsPointer(int(i)));
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    m_ContourStarts.clear();
    if (m_Failed)
    {
        m_Triangles.clear();
        return false;
    }
    MergeTriangles(maxPolygonSize);
    m_Triangles.clear();
    return true;
}

bool TessellateNonZeroTriangles(const std::vector<std::vector<float>>& contours, std::vector<float>& vertices,
                                std::vector<int>& triangles)
{
    vertices.clear();
    triangles.clear();
    PolygonTessellator tessellator;
    tessellator.SetNonZeroWinding(true);
    for (const std::vector<float>& contour : contours)
        tessellator.AddContour(contour.data(), int(contour.size() / 2));
    if (!tessellator.Tessellate(3))
        return false;
    vertices.assign(tessellator.GetVertices(), tessellator.GetVertices() + 2 * size_t(tessellator.GetVertexCount()));
    triangles.assign(tessellator.GetElements(), tessellator.GetElements() + 3 * size_t(tessellator.GetPolygonCount()));
    return true;
}
