#include "Platform/Tessellator/PolygonTessellator.h"

#include <GL/glu.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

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

namespace
{
/// The pieces' directed edges, each to the piece it bounds: an open-addressing multimap that only grows. An
/// edge a piece gave up stays listed; a lookup checks the piece still has it.
class EdgePieces
{
public:
    explicit EdgePieces(size_t inserts)
    {
        size_t capacity = 16;
        while (capacity < 2 * inserts)
            capacity *= 2;
        m_Slots.assign(capacity, Slot{kEmpty, 0});
    }
    void Insert(int a, int b, int piece)
    {
        const uint64_t key = Key(a, b);
        size_t slot = Start(key);
        while (m_Slots[slot].key != kEmpty)
            slot = (slot + 1) & (m_Slots.size() - 1);
        m_Slots[slot] = {key, piece};
    }
    /// Calls `visit` with every piece listed under the edge a -> b.
    template <class Visit> void ForEach(int a, int b, Visit visit) const
    {
        const uint64_t key = Key(a, b);
        for (size_t slot = Start(key); m_Slots[slot].key != kEmpty; slot = (slot + 1) & (m_Slots.size() - 1))
            if (m_Slots[slot].key == key)
                visit(m_Slots[slot].piece);
    }

private:
    static constexpr uint64_t kEmpty = ~uint64_t(0);
    struct Slot
    {
        uint64_t key;
        int piece;
    };
    static uint64_t Key(int a, int b) { return (uint64_t(uint32_t(a)) << 32) | uint32_t(b); }
    size_t Start(uint64_t key) const
    {
        key ^= key >> 31;
        key *= 0x9E3779B97F4A7C15ull;
        key ^= key >> 29;
        return size_t(key) & (m_Slots.size() - 1);
    }
    std::vector<Slot> m_Slots;
};

/// A piece edge a triangle could join across: the piece, where the edge starts in it and the triangle's edge.
struct MergeCandidate
{
    int piece;
    int at;
    int edge;
};
} // namespace

bool PolygonTessellator::TurnCounterClockwise(Triangle& triangle) const
{
    const float area = Cross(triangle.v[0], triangle.v[1], triangle.v[2]);
    if (!(area != 0.0f))
        return false;
    if (area < 0.0f)
        std::swap(triangle.v[1], triangle.v[2]);
    return true;
}

void PolygonTessellator::MergeTriangles(int maxPolygonSize)
{
    const size_t size = size_t(maxPolygonSize);
    // Triangles only: nothing merges, each triangle is a piece of its own.
    if (maxPolygonSize <= 3)
    {
        m_Polygons.reserve(m_Triangles.size() * size);
        for (Triangle triangle : m_Triangles)
        {
            if (!TurnCounterClockwise(triangle))
                continue;
            m_Polygons.insert(m_Polygons.end(), triangle.v, triangle.v + 3);
            m_Polygons.resize(m_Polygons.size() + size - 3, -1);
        }
        return;
    }
    // A triangle joins the newest piece that has one of its edges the other way round and stays convex with it,
    // trying a piece's edges in their order: the pieces are those of a search of every earlier piece in turn,
    // found through the edges instead.
    std::vector<int> counts;
    EdgePieces edges(3 * m_Triangles.size());
    for (Triangle triangle : m_Triangles)
    {
        if (!TurnCounterClockwise(triangle))
            continue;
        MergeCandidate candidates[8];
        int candidateCount = 0;
        for (int k = 0; k < 3; ++k)
        {
            const int a = triangle.v[(k + 1) % 3], b = triangle.v[k];
            edges.ForEach(a, b, [&](int piece) {
                const int n = counts[size_t(piece)];
                if (n >= maxPolygonSize || candidateCount == 8)
                    return;
                const int* p = &m_Polygons[size_t(piece) * size];
                for (int i = 0; i < n; ++i)
                    if (p[i] == a && p[(i + 1) % n] == b)
                    {
                        candidates[candidateCount++] = {piece, i, k};
                        return;
                    }
            });
        }
        // Newest piece first, then the piece's edges in their order (a handful of candidates at most).
        for (int c = 1; c < candidateCount; ++c)
            for (int d = c; d > 0; --d)
            {
                const MergeCandidate& x = candidates[d];
                const MergeCandidate& y = candidates[d - 1];
                if (!(x.piece != y.piece ? x.piece > y.piece : x.at < y.at))
                    break;
                std::swap(candidates[d], candidates[d - 1]);
            }
        bool merged = false;
        for (int c = 0; c < candidateCount && !merged; ++c)
        {
            const MergeCandidate& candidate = candidates[c];
            int* p = &m_Polygons[size_t(candidate.piece) * size];
            const int n = counts[size_t(candidate.piece)];
            const int i = candidate.at;
            const int a = p[i], b = p[(i + 1) % n];
            const int t = triangle.v[(candidate.edge + 2) % 3];
            const int before = p[(i + n - 1) % n], after = p[(i + 2) % n];
            if (Cross(before, a, t) < 0.0f || Cross(t, b, after) < 0.0f)
                continue;
            for (int j = n; j > i + 1; --j)
                p[j] = p[j - 1];
            p[i + 1] = t;
            ++counts[size_t(candidate.piece)];
            edges.Insert(a, t, candidate.piece);
            edges.Insert(t, b, candidate.piece);
            merged = true;
        }
        if (merged)
            continue;
        const int piece = int(counts.size());
        counts.push_back(3);
        const size_t at = m_Polygons.size();
        m_Polygons.resize(at + size, -1);
        for (int k = 0; k < 3; ++k)
        {
            m_Polygons[at + size_t(k)] = triangle.v[k];
            edges.Insert(triangle.v[k], triangle.v[(k + 1) % 3], piece);
        }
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
