// PolygonTessellator: turns closed contours of 2D points into convex polygons of at most a given number of
// vertices, filling by the odd winding rule (a region covered twice is a hole). The triangles of the system
// tessellator are merged, in the order they come, into the newest earlier polygon they extend convexly across
// a shared edge, found through a map from each polygon edge to its polygon (full polygons are passed over; a
// triangles-only tessellation merges nothing); a single convex contour that fits one polygon is taken as it is.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

/// Cuts closed contours (x, y pairs each) into triangles by the non-zero winding rule: `vertices` gets x, y
/// pairs and `triangles` three indices into them per triangle. False when the system tessellator failed.
bool TessellateNonZeroTriangles(const std::vector<std::vector<float>>& contours, std::vector<float>& vertices,
                                std::vector<int>& triangles);

class PolygonTessellator
{
public:
    static constexpr int kMaxPolygonSize = 8;

    PolygonTessellator();
    ~PolygonTessellator();
    PolygonTessellator(const PolygonTessellator&) = delete;
    PolygonTessellator& operator=(const PolygonTessellator&) = delete;

    /// Fills by the non-zero winding rule (a region covered twice stays filled) instead of the odd one.
    void SetNonZeroWinding(bool nonZero);
    /// Adds one closed contour of `count` points, `x, y` pairs 8 bytes apart. The caller keeps the values
    /// finite; contours of fewer than 3 points are ignored.
    void AddContour(const float* points, int count);
    /// Tessellates the contours added since the last call into convex polygons of at most `maxPolygonSize`
    /// (3 to 8) vertices; false when the system tessellator failed (no polygons then).
    bool Tessellate(int maxPolygonSize = kMaxPolygonSize);

    int GetPolygonCount() const { return int(m_Polygons.size() / size_t(m_PolygonSize)); }
    /// `maxPolygonSize` vertex indices per polygon, -1 after the last vertex of a shorter one.
    const int* GetElements() const { return m_Polygons.data(); }
    /// x, y of every vertex the indices name: the contours' points in order, then the crossing points.
    const float* GetVertices() const { return m_Vertices.data(); }
    int GetVertexCount() const { return int(m_Vertices.size() / 2); }

private:
    struct Triangle
    {
        int v[3];
    };
    static void Begin(unsigned int type, void* self);
    static void Vertex(void* vertex, void* self);
    static void Combine(const double coords[3], void* data[4], const float weight[4], void** out, void* self);
    static void EdgeFlag(unsigned char flag, void* self);
    static void Error(unsigned int code, void* self);

    bool TakeSingleConvexContour(int maxPolygonSize);
    /// Puts the triangle's corners counter-clockwise; false for one without area (NaN included).
    bool TurnCounterClockwise(Triangle& triangle) const;
    void MergeTriangles(int maxPolygonSize);
    float Cross(int o, int a, int b) const;

    void* m_Tess;
    std::vector<float> m_Vertices;
    std::vector<size_t> m_ContourStarts;
    std::vector<int> m_Polygons;
    std::vector<Triangle> m_Triangles;
    int m_Pending[3] = {0, 0, 0};
    int m_PendingCount = 0;
    int m_PolygonSize = kMaxPolygonSize;
    bool m_Failed = false;
    /// The vertices belong to the last tessellation; the next contour starts a new set.
    bool m_Consumed = false;
};
