// The polygon collider's decomposition of random paths into convex pieces: the input is read as a path
// count, then per path a point count and points, each point either taken as two raw floats (NaN, infinities
// and far values included) or, by its first byte, as a repeat of the previous point, a point on the line of
// the previous two, or a point on a small grid. Every piece handed back must be one the physics library's
// live assertions accept: 3 to 8 finite vertices, no edge shorter than its epsilon and an area above it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <box2d/box2d.h>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Meshes/Geometry/Polygon2D.h"
#include "Runtime/Physics2D/Core/Colliders/PolygonCollider2D.h"
#include "fuzz/FuzzRuntime.h"

namespace
{
struct Input
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    uint8_t Byte() { return at < size ? data[at++] : 0; }
    float Float()
    {
        uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
        float value;
        std::memcpy(&value, bytes, 4);
        return value;
    }
};

Vector2f NextPoint(Input& input, const Polygon2D::Path& path)
{
    const uint8_t kind = input.Byte();
    const size_t n = path.size();
    switch (kind % 5)
    {
    case 0:
        if (n != 0)
            return path.back();
        break;
    case 1:
        if (n >= 2)
        {
            const Vector2f a = path[n - 2], b = path[n - 1];
            return {b.x + (b.x - a.x), b.y + (b.y - a.y)};
        }
        break;
    case 2:
        return {float(int8_t(input.Byte())) * 0.25f, float(int8_t(input.Byte())) * 0.25f};
    default:
        break;
    }
    const float x = input.Float();
    return {x, input.Float()};
}

/// The conditions the library's polygon set asserts, applied to the vertices handed over: 3 to 8 of them (finite,
/// as the broad phase's boxes must be), every edge longer than its epsilon and the area of the triangles fanned
/// from the first vertex above it. Nearly collinear vertices (slivers) are accepted, as the library accepts them.
bool Accepted(const b2PolygonShape& shape)
{
    const int count = shape.m_count;
    if (count < 3 || count > b2_maxPolygonVertices)
        return false;
    const b2Vec2 origin = shape.m_vertices[0];
    float area = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const b2Vec2& a = shape.m_vertices[i];
        const b2Vec2& b = shape.m_vertices[(i + 1) % count];
        if (!std::isfinite(a.x) || !std::isfinite(a.y))
            return false;
        if ((b - a).LengthSquared() <= b2_epsilon * b2_epsilon)
            return false;
        area += 0.5f * b2Cross(a - origin, b - origin);
    }
    return area > b2_epsilon;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzRuntime(true);
    Input input{data, size};
    Polygon2D polygon;
    const size_t pathCount = input.Byte() % 5;
    polygon.SetPathCount(pathCount);
    for (size_t p = 0; p < pathCount; ++p)
    {
        Polygon2D::Path path;
        const size_t pointCount = input.Byte() % 40;
        for (size_t k = 0; k < pointCount; ++k)
            path.push_back(NextPoint(input, path));
        polygon.SetPath(int(p), path);
    }
    Matrix4x4f matrix;
    matrix.SetIdentity();
    std::vector<b2PolygonShape> shapes;
    const int made = PolygonCollider2D::DecomposePaths(polygon, matrix, {0.0f, 0.0f}, 0.01f, shapes);
    if (made != int(shapes.size()))
        __builtin_trap();
    for (const b2PolygonShape& shape : shapes)
    {
        if (!Accepted(shape))
            __builtin_trap();
        // The library's own mass computation asserts a positive area. (Its polygon set is not asked again: given
        // a hull in hull order rather than the piece it was wrapped from, the wrap can run another way in
        // nearly collinear cases, and the collider hands the library the hull, never the piece.)
        b2MassData mass;
        shape.ComputeMass(&mass, 1.0f);
    }
    return 0;
}
