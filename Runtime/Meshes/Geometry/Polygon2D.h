// Polygon2D: a 2D polygon of one or more closed paths (outer boundaries, holes, islands), each an ordered list
// of points whose last point joins back to the first. Colliders keep their shape in one; outlines of sprites
// are written into one.
#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2f.h"

class Sprite;

class Polygon2D
{
public:
    using Path = dynamic_array<Vector2f>;
    using Paths = std::vector<Path>;

    /// The default shape.
    Polygon2D();

    /// One path: (-1, -1), (-1, 1), (1, 1), (1, -1).
    void Reset();
    /// Removes every path.
    void Clear() { m_Paths.clear(); }

    size_t GetPathCount() const { return m_Paths.size(); }
    const Path& GetPath(size_t index) const { return m_Paths[index]; }
    Path& GetPath(size_t index) { return m_Paths[index]; }
    /// The number of points over every path.
    size_t GetTotalPointCount() const;

    /// New paths are empty.
    void SetPathCount(size_t count);
    /// Replaces path `index` by a copy of `points`; index 0 on an empty polygon first makes the path. An index
    /// outside the paths logs "Failed setting path. Index is out of bounds." and changes nothing.
    void SetPath(int index, const Path& points);
    void SetPath(int index, const Vector2f* points, size_t count);
    /// One `count`-gon inscribed in the ellipse of per-axis radii `radius` about `center`: point k at angle
    /// k * 2 pi / count clockwise from straight up (the step is added up, so its rounding accumulates).
    void SetRegularPolygon(int count, const Vector2f& radius, const Vector2f& center);

    /// Replaces the paths by the sprite's outline in its local units (alpha above `alphaTolerance`, holes
    /// when `holeDetection`, `detail` as the sprite's outline takes it), each point moved by `offset`.
    static void GenerateFromSprite(Polygon2D& polygon, Sprite& sprite, const Vector2f& offset, int alphaTolerance,
                                   bool holeDetection, float detail);

    Paths& GetPaths() { return m_Paths; }
    const Paths& GetPaths() const { return m_Paths; }

    static const char* GetTypeString() { return "Polygon2D"; }

private:
    Paths m_Paths;
};
