/*
 * Turns a rectangle of a texture into outlines, a mesh that fills them, their bounds and a UV
 * transform. GenerateSpriteOutline drives the work: it clamps the rectangle, takes one list of
 * outlines from the given paths or from a SpriteOutlineTracer, and derives the path, mesh and
 * bounds outputs from that list. Outlines stay in region pixels counted from the clamped corner
 * until the pivot is subtracted on output. Triangulation goes through a shared function pointer,
 * so SetOutlineTessellator has to run before a mesh can be made. ExtractMeshOutline goes the other
 * way, from a finished mesh back to a path.
 */
#include "Runtime/Meshes/Sprites/Outline/SpriteOutlineGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Meshes/Sprites/Outline/OutlineTessellator.h"
#include "Runtime/Meshes/Sprites/Outline/SpriteOutlineTracer.h"
#include "Runtime/Textures/Texture2D.h"

namespace SpriteOutlineGeneration
{
OutlineTessellatorFunction gTessellator = nullptr;
// The requested extrusion is clamped to 1..32, so a request of 0 still grows the traced shape by
// one pixel.
constexpr int kMaxExtrude = 32;
// Mesh indices are 16 bits wide, so the last vertex they can name is 65535.
constexpr size_t kMaxSpriteVertices = 65536;

/// floor or ceil of a rectangle edge as an int; false when it is not finite or far outside any texture.
bool EdgeToInt(double edge, bool up, int& out)
{
    if (!std::isfinite(edge))
        return false;
    const double rounded = up ? std::ceil(edge) : std::floor(edge);
    // Converting a double outside the range of int is undefined, so the limit has to be tested
    // before the cast.
    if (rounded < -1e9 || rounded > 1e9)
        return false;
    out = int(rounded);
    return true;
}

// Projects p onto the segment, clamps the position t to the ends and compares the remaining
// distance. From (0,0) to (4,0), the point (2,0) gives t = 0.5 and distance 0, while (5,0) gives t
// = 1.25, clamped to 1, and distance 1, so a spike past the end does not count as near. A segment
// of no length falls back to the distance to a.
bool PointNearSegment(const OutlinePoint& p, const OutlinePoint& a, const OutlinePoint& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float lengthSquared = dx * dx + dy * dy;
    float t = lengthSquared > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey) <= 1e-4f;
}

/// Counts undirected edges in open addressing: power-of-two buckets from 32, doubled when the count reaches
/// half of them, probed in steps of 1, 2, 3 ... from the hashed bucket. The bucket order decides where a
/// walk over the boundary starts.
class MeshEdgeCounter
{
public:
    struct Entry
    {
        int32_t a = -1;
        int32_t b = -1;
        int32_t count = 0;
    };

    MeshEdgeCounter() : m_Buckets(32) {}

    // An edge keeps the direction of its first use, and a later use in either direction only
    // raises the count. ExtractMeshOutline relies on that direction to chain edges. A negative a
    // marks a free bucket, so vertex indices must not be negative.
    void Add(int32_t a, int32_t b)
    {
        Entry& entry = Find(a, b);
        if (entry.a < 0)
        {
            entry = {a, b, 1};
            // Growing at half full guarantees free buckets, without which Find would not end for a
            // new edge. The 16th distinct edge turns 32 buckets into 64. The entry is written
            // first because Grow replaces the storage it refers to.
            if (++m_Count >= m_Buckets.size() / 2)
                Grow();
        }
        else
            ++entry.count;
    }
    const std::vector<Entry>& GetBuckets() const { return m_Buckets; }

private:
    static uint32_t Hash(int32_t a, int32_t b)
    {
        // Ordering the two indices gives both directions of an edge the same hash. Up to 65536
        // buckets the mask keeps only the larger index, so edges 3-7 and 5-7 both start at bucket
        // 7 and are told apart by probing.
        return (uint32_t(std::min(a, b)) << 16) | uint32_t(std::max(a, b));
    }
    Entry& Find(int32_t a, int32_t b)
    {
        const size_t mask = m_Buckets.size() - 1;
        size_t bucket = Hash(a, b) & mask;
        for (size_t step = 1;; ++step)
        {
            Entry& entry = m_Buckets[bucket];
            if (entry.a < 0 || (entry.a == a && entry.b == b) || (entry.a == b && entry.b == a))
                return entry;
            bucket = (bucket + step) & mask;
        }
    }
    void Grow()
    {
        std::vector<Entry> old(m_Buckets.size() * 2);
        // After the swap Find works on the doubled, empty table, and each old entry is placed
        // again under the new mask with its count intact.
        old.swap(m_Buckets);
        for (const Entry& entry : old)
            if (entry.a >= 0)
                Find(entry.a, entry.b) = entry;
    }

    std::vector<Entry> m_Buckets;
    size_t m_Count = 0;
};
} // namespace SpriteOutlineGeneration

void SetOutlineTessellator(OutlineTessellatorFunction function)
{
    SpriteOutlineGeneration::gTessellator = function;
}

OutlineTessellatorFunction GetOutlineTessellator()
{
    return SpriteOutlineGeneration::gTessellator;
}

bool ClampSpriteRectToTexture(int textureWidth, int textureHeight, const Rectf& rect, int& x0, int& y0, int& x1,
                              int& y1)
{
    using SpriteOutlineGeneration::EdgeToInt;
    x0 = y0 = x1 = y1 = 0;
    if (!EdgeToInt(rect.x, false, x0) || !EdgeToInt(rect.y, false, y0) ||
        !EdgeToInt(double(rect.x + rect.width), true, x1) || !EdgeToInt(double(rect.y + rect.height), true, y1))
        return true;
    // Tested before the cuts below, which would hide an edge too far out. On a texture 4 wide, a
    // right edge of 4.5 rounds up to 5, passes as 4 + 1, and is then cut to 4.
    const bool invalid = x0 < 0 || y0 < 0 || y1 > textureHeight + 1 || x1 > textureWidth + 1;
    x1 = std::min(x1, textureWidth);
    y1 = std::min(y1, textureHeight);
    // A reversed region (a negative size, or a rectangle starting past the texture's edge) has no pixels
    // to copy: nothing sound could be traced from it.
    return invalid || x1 < x0 || y1 < y0;
}

void RemoveCollinearPoints(std::vector<OutlinePoint>& points)
{
    using SpriteOutlineGeneration::PointNearSegment;
    if (points.size() >= 3)
    {
        // One pass: a point between the last one kept and the next is dropped while it lies on their segment.
        std::vector<OutlinePoint> kept{points[0]};
        OutlinePoint pending = points[1];
        for (size_t k = 2; k < points.size(); ++k)
        {
            // The test runs against the last kept point, so a straight run collapses in one pass:
            // (0,0), (1,0), (2,0), (2,2) loses only (1,0).
            if (!PointNearSegment(pending, kept.back(), points[k]))
                kept.push_back(pending);
            pending = points[k];
        }
        kept.push_back(pending);
        points = std::move(kept);
    }
    // The pass above treats the list as open and never tests its first and last points. These two
    // checks close the seam, each needing three points so that at least two remain.
    if (points.size() >= 3 && PointNearSegment(points.front(), points.back(), points[1]))
        points.erase(points.begin());
    if (points.size() >= 3 && PointNearSegment(points.back(), points[points.size() - 2], points.front()))
        points.pop_back();
}

// Edges inside the mesh are shared and reach a count of 2. For triangles 0 1 2 and 0 2 3 the edge
// between 0 and 2 is counted twice, which leaves 0-1, 1-2, 2-3 and 3-0 as the boundary.
void ExtractMeshOutline(const std::vector<uint16_t>& indices, const std::vector<SpriteVertex>& vertices,
                        Polygon2D::Path& path)
{
    SpriteOutlineGeneration::MeshEdgeCounter edges;
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        const int32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        edges.Add(i0, i1);
        edges.Add(i1, i2);
        edges.Add(i2, i0);
    }
    std::vector<std::pair<int32_t, int32_t>> boundary;
    for (const auto& entry : edges.GetBuckets())
        if (entry.a >= 0 && entry.count == 1)
            boundary.push_back({entry.a, entry.b});
    // Puts at position k an edge that starts where the previous one ends: (0,1), (2,3), (1,2)
    // becomes (0,1), (1,2), (2,3). When none fits, the edge already at k stays and starts a new
    // run, so separate loops end up one after another in the same path.
    for (size_t k = 1; k < boundary.size(); ++k)
        for (size_t m = k; m < boundary.size(); ++m)
            if (boundary[m].first == boundary[k - 1].second)
            {
                std::swap(boundary[k], boundary[m]);
                break;
            }
    path.clear();
    path.reserve(boundary.size());
    for (const auto& edge : boundary)
    {
        // A stored mesh naming a vertex it does not have contributes no point for it.
        if (size_t(edge.first) >= vertices.size())
            continue;
        const Vector3f& pos = vertices[size_t(edge.first)].pos;
        path.push_back({pos.x, pos.y});
    }
}

void TriangulateOutlines(const std::vector<SpriteOutline>& outlines, std::vector<Vector2f>& vertices,
                         std::vector<uint32_t>& indices, bool roundVertices)
{
    if (outlines.empty())
        return;
    // From here on a missing or failing tessellator leaves both outputs empty, which
    // GenerateSpriteOutline takes as no new mesh.
    vertices.clear();
    indices.clear();
    const OutlineTessellatorFunction tessellate = SpriteOutlineGeneration::gTessellator;
    if (tessellate == nullptr)
        return;
    std::vector<std::vector<float>> contours;
    for (const SpriteOutline& outline : outlines)
    {
        std::vector<OutlinePoint> points = outline.GetPoints();
        RemoveCollinearPoints(points);
        if (points.empty())
            continue;
        std::vector<float>& coords = contours.emplace_back();
        for (const OutlinePoint& point : points)
        {
            coords.push_back(point.x);
            coords.push_back(point.y);
        }
    }
    std::vector<float> positions;
    std::vector<int> triangles;
    if (!tessellate(contours, positions, triangles))
        return;
    const int vertexCount = int(positions.size() / 2);
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        for (size_t corner = 0; corner < 3; ++corner)
        {
            const int element = triangles[t + corner];
            if (element < 0 || element >= vertexCount)
                continue;
            const Vector2f position{positions[2 * size_t(element)], positions[2 * size_t(element) + 1]};
            // Corners within 1e-5 on both axes share the first matching vertex. The search is
            // linear, so its cost grows with the square of the vertex count.
            size_t found = 0;
            while (found < vertices.size() && !(std::fabs(vertices[found].x - position.x) <= 1e-5f &&
                                                std::fabs(vertices[found].y - position.y) <= 1e-5f))
                ++found;
            if (found == vertices.size())
                vertices.push_back(position);
            indices.push_back(uint32_t(found));
        }
    // Rounding comes after the merge, so vertices that land on the same whole pixel here remain
    // separate entries.
    if (roundVertices)
        for (Vector2f& vertex : vertices)
            vertex = {std::floor(vertex.x + 0.5f), std::floor(vertex.y + 0.5f)};
}

void GenerateSpriteOutline(Texture2D* texture, const Rectf& rect, const Vector2f& pivotOffset, int alphaTolerance,
                           bool holeDetection, int extrude, int simplifyMode, bool useGivenPaths,
                           float pixelsPerUnit, float detail, Polygon2D::Paths* paths,
                           std::vector<SpriteVertex>* meshVertices, std::vector<uint16_t>* meshIndices,
                           Rectf* meshRect, Vector4f* uvTransform)
{
    if (texture == nullptr)
        return;
    const int textureWidth = texture->GetDataWidth(), textureHeight = texture->GetDataHeight();
    int x0, y0, x1, y1;
    if (ClampSpriteRectToTexture(textureWidth, textureHeight, rect, x0, y0, x1, y1))
        return;
    const int w = x1 - x0, h = y1 - y0;
    // C and D are the pivot in region pixels, corrected for the fraction lost when the edge was
    // rounded down. With rect.x = 10.5, width 4 and no pivot offset, x0 is 10, w is 5 and C is 2.5
    // - 0.5 = 2.
    const float C = (float(w) * 0.5f + pivotOffset.x) - (rect.x - float(x0));
    const float D = (float(h) * 0.5f + pivotOffset.y) - (rect.y - float(y0));
    if (uvTransform != nullptr)
        *uvTransform = Vector4f{pixelsPerUnit, C + rect.x, pixelsPerUnit, D + rect.y};

    std::vector<SpriteOutline> outlines;
    bool traced = false;
    if (paths != nullptr && useGivenPaths && !paths->empty())
    {
        for (const Polygon2D::Path& path : *paths)
        {
            std::vector<OutlinePoint> points(path.size());
            for (size_t i = 0; i < path.size(); ++i)
            {
                points[i].x = path[i].x - rect.x;
                points[i].y = path[i].y - rect.y;
            }
            outlines.push_back(SpriteOutline::FromGivenPoints(std::move(points), w, h));
        }
    }
    else
    {
        // The copy of the whole texture lives only in the inner block, so its memory is released
        // before tracing starts.
        std::vector<ColorRGBA32> region(size_t(w) * size_t(h));
        {
            const size_t texels = size_t(std::max(textureWidth, 0)) * size_t(std::max(textureHeight, 0));
            std::vector<ColorRGBA32> whole(texels);
            // Texture sizes stay far below what an int counts.
            if (!texture->GetPixels32(0, whole.data(), int(std::min<size_t>(texels, size_t(INT32_MAX)))))
            {
                ErrorString("Sprite outline generation failed - could not read texture pixel data. Did you forget "
                            "to make the texture readable?");
                return;
            }
            // Clamping has kept the region inside the texture, so each row copy stays in bounds.
            // With a texture 8 wide, x0 = 2 and y0 = 3, the first row starts at texel 26.
            for (int y = 0; y < h; ++y)
                std::copy_n(whole.begin() + ptrdiff_t(size_t(x0) + size_t(y0 + y) * size_t(textureWidth)), w,
                            region.begin() + ptrdiff_t(size_t(y) * size_t(w)));
        }
        const int grow = std::clamp(extrude, 1, SpriteOutlineGeneration::kMaxExtrude);
        // Detail is the opposite of the simplification amount: 0.75 becomes 0.25, and 1 or more
        // becomes 0. A negative value passes through unchanged because Trace reads it as a request
        // to choose the amount itself.
        const float amount = detail >= 0.0f ? 1.0f - std::min(detail, 1.0f) : detail;
        SpriteOutlineTracer tracer;
        tracer.Trace(region.data(), w, h, alphaTolerance, holeDetection, grow, simplifyMode, amount, 1.0f);
        outlines = std::move(tracer.GetOutlines());
        traced = true;
    }

    // Paths the caller supplied are left untouched; only traced outlines replace the list.
    if (paths != nullptr && traced)
    {
        paths->resize(outlines.size());
        for (size_t i = 0; i < outlines.size(); ++i)
        {
            std::vector<OutlinePoint> points = outlines[i].GetPoints();
            RemoveCollinearPoints(points);
            Polygon2D::Path path(kMemDynamicArray);
            path.reserve(points.size());
            for (const OutlinePoint& point : points)
                path.push_back({point.x - C, point.y - D});
            (*paths)[i] = std::move(path);
        }
    }

    if (meshVertices != nullptr && meshIndices != nullptr)
    {
        std::vector<Vector2f> vertices;
        std::vector<uint32_t> indices;
        TriangulateOutlines(outlines, vertices, indices, !useGivenPaths);
        if (vertices.size() > SpriteOutlineGeneration::kMaxSpriteVertices)
            ErrorString("Sprite outline generation made more vertices than a sprite mesh can index; the mesh is "
                        "left as it was.");
        else if (!indices.empty())
        {
            meshIndices->resize(indices.size());
            // Reading the list backwards reverses the winding of each triangle: 0 1 2 3 4 5
            // becomes 5 4 3 2 1 0. The narrowing loses nothing, since the vertex count was checked
            // above.
            for (size_t i = 0; i < indices.size(); ++i)
                (*meshIndices)[i] = uint16_t(indices[indices.size() - 1 - i]);
            meshVertices->resize(vertices.size());
            for (size_t i = 0; i < vertices.size(); ++i)
                (*meshVertices)[i] = SpriteVertex{
                    Vector3f{(vertices[i].x - C) / pixelsPerUnit, (vertices[i].y - D) / pixelsPerUnit, 0.0f}, {}};
        }
    }

    if (meshRect != nullptr)
    {
        if (outlines.empty())
            *meshRect = Rectf{0.0f, 0.0f, float(w), float(h)};
        else
        {
            // Starting from opposite extremes lets the first outline set all four bounds. The
            // result stays in region pixels, without the pivot shift.
            float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
            for (const SpriteOutline& outline : outlines)
            {
                minX = std::min(minX, outline.GetMinX());
                minY = std::min(minY, outline.GetMinY());
                maxX = std::max(maxX, outline.GetMaxX());
                maxY = std::max(maxY, outline.GetMaxY());
            }
            *meshRect = Rectf{minX, minY, maxX - minX, maxY - minY};
        }
    }
}
