/*
 * Turns the outlines of a 2D polygon collider into convex Box2D shapes and attaches them to a
 * body. Everything starts from m_Points, which is filled by loading, by fitting a sprite or by
 * SetPath. Create gets the body and the matrix, DecomposePaths maps and tessellates the outlines
 * into pieces of at most b2_maxPolygonVertices corners, and CreateFixtures receives the result.
 * SetPath, also reached through the collider update message, changes the points and then recreates
 * the shapes, so the two stay in step.
 */
#include "Runtime/Physics2D/Colliders/PolygonCollider2D.h"

#include <box2d/box2d.h>

#include <cmath>
#include <vector>

#include "Platform/Tessellator/PolygonTessellator.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Physics2D/Colliders/ColliderTransfer.h"
#include "Runtime/Physics2D/Colliders/PointPaths.h"
#include "Runtime/Physics2D/Colliders/PolygonValidity.h"
#include "Runtime/Physics2D/Settings/Physics2DSettings.h"

namespace
{
constexpr TransferMetaFlags kPolygonFlags = TransferMetaFlags(0x10);

// Squared to spare the square root, so it may only be compared with a squared tolerance.
float DistanceSquared(const Vector2f& a, const Vector2f& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}
} // namespace

template <class TransferFunction> void TransferPolygon2D(Polygon2D& polygon, TransferFunction& transfer)
{
    transfer.Transfer(polygon.GetPaths(), "m_Paths");
}

/// The stored form of a polygon: its paths as "m_Paths".
struct Polygon2DTransfer
{
    static const char* GetTypeString() { return "Polygon2D"; }
    // Borrowed from the collider, so reading through this wrapper fills the collider's points
    // directly.
    Polygon2D* polygon;
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TransferPolygon2D(*polygon, transfer); }
};

PolygonCollider2D::PolygonCollider2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode)
{
    m_Points.Clear();
}

PolygonCollider2D::~PolygonCollider2D() = default;

void PolygonCollider2D::InitializeClass()
{
    // Handlers can only be added while registration is open; when the class is initialized at
    // another time, this step is skipped.
    if (IsMessageHandlerRegistrationOpen())
        AddComponentMessageHandler(kClassID, kOnUpdateCollider2D, &PolygonCollider2D::OnUpdateCollider, 100010);
}

void PolygonCollider2D::Reset()
{
    Collider2D::Reset();
    m_Points.Clear();
}

void PolygonCollider2D::ResetFromContext()
{
    // Fit the outline of the sprite drawn on this game object, as an editor would.
    if (const Quarn::GameObject* go = GetGameObjectPtr())
        if (auto* renderer = static_cast<SpriteRenderer*>(go->FindComponentOfExactClass(SpriteRenderer::kClassID)))
            if (Sprite* sprite = renderer->GetSprite())
            {
                Polygon2D::GenerateFromSprite(m_Points, *sprite, {0.0f, 0.0f}, 200, true, 0.25f);
                // A fit can yield no path at all; only a usable one ends here, everything else
                // falls through to the pentagon.
                if (m_Points.GetPathCount() > 0)
                    return;
            }
    // Without renderer bounds or a sprite outline to fit, the collider becomes the fallback pentagon.
    m_Points.SetRegularPolygon(5, {1.0f, 1.0f}, {0.0f, 0.0f});
}

template <class TransferFunction> void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    // The base fields come first; this order is part of the stored layout.
    Collider2D::Transfer(transfer);
    Polygon2DTransfer points{&m_Points};
    transfer.Transfer(points, "m_Points", kPolygonFlags);
}

QUARN_DEFINE_OBJECT_TRANSFERS(PolygonCollider2D)

void PolygonCollider2D::SetPath(int index, const Polygon2D::Path& points)
{
    m_Points.SetPath(index, points);
    Recreate(true, nullptr);
}

namespace
{
/// What the library's polygon set does once it has the hull (which ValidPolygonHull computed the same way):
/// the vertices, the outward edge normals and the centroid of the triangles fanned from the first vertex.
void SetFromHull(b2PolygonShape& shape, const Vector2f* hull, int count)
{
    shape.m_count = count;
    const b2Vec2 origin(hull[0].x, hull[0].y);
    b2Vec2 centroid(0.0f, 0.0f);
    float area = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const Vector2f& next = hull[(i + 1) % count];
        const b2Vec2 vertex(hull[i].x, hull[i].y);
        const b2Vec2 edge(next.x - hull[i].x, next.y - hull[i].y);
        shape.m_vertices[i] = vertex;
        // The cross product gives (edge.y, -edge.x), the right-hand side of the edge, which is
        // outward only for a counter-clockwise hull. The bottom edge (1, 0) gives (0, -1),
        // pointing down.
        shape.m_normals[i] = b2Cross(edge, 1.0f);
        shape.m_normals[i].Normalize();
        const b2Vec2 p2 = vertex - origin;
        const b2Vec2 p3 = b2Vec2(next.x, next.y) - origin;
        // The first and last rounds have a corner at the origin vertex and add zero area, so
        // `count` rounds sum count - 2 real triangles.
        const float triangleArea = 0.5f * b2Cross(p2, p3);
        area += triangleArea;
        centroid += triangleArea * (1.0f / 3.0f) * (p2 + p3);
    }
    // Needs a hull with non-zero area. For the unit square the two triangles add (1/3, 1/6) and
    // (1/6, 1/3) over a total area of 1, giving (0.5, 0.5).
    shape.m_centroid = (1.0f / area) * centroid + origin;
}
} // namespace

// Appends to `shapes` without clearing it and returns how many were added. A bad path or piece is
// dropped on its own while the others still count; 0 means that nothing usable was left.
int PolygonCollider2D::DecomposePaths(const Polygon2D& polygon, const Matrix4x4f& matrix, const Vector2f& offset,
                                      float radius, std::vector<b2PolygonShape>& shapes)
{
    PolygonTessellator tessellator;
    bool anyContour = false;
    for (const Polygon2D::Path& path : polygon.GetPaths())
    {
        if (path.size() < 3)
            continue;
        TemporaryPoints kept{path.size()};
        bool rejected = false;
        for (const Vector2f& point : path)
        {
            // The offset is added before the matrix, so it is scaled and rotated along with the
            // points.
            const Vector3f p = matrix.MultiplyPoint3({point.x + offset.x, point.y + offset.y, 0.0f});
            // The limit is a distance of 1e6, squared. NaN needs the separate test because it
            // compares false with any limit. One bad point rejects the whole path, as leaving it
            // out would change the outline.
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
                p.x * p.x + p.y * p.y + p.z * p.z > 1e12f)
            {
                rejected = true;
                break;
            }
            const Vector2f q{p.x, p.y};
            // Compared with the last point kept, not the last one read, so a long run of close
            // points is thinned out instead of collapsing into one.
            if (kept.size() != 0 && DistanceSquared(q, kept.back()) <= kPolygonWeldDistanceSquared)
                continue;
            kept.push_back(q);
        }
        if (rejected || kept.size() < 3)
            continue;
        // Takes the points as packed x, y floats, while the count is in points. All kept paths go
        // into one tessellation, so they are combined rather than cut up separately.
        tessellator.AddContour(&kept.data()->x, int(kept.size()));
        anyContour = true;
    }
    if (!anyContour || !tessellator.Tessellate(b2_maxPolygonVertices))
        return 0;

    int made = 0;
    const int* elements = tessellator.GetElements();
    const float* vertices = tessellator.GetVertices();
    for (int p = 0; p < tessellator.GetPolygonCount(); ++p)
    {
        Vector2f piece[b2_maxPolygonVertices];
        int count = 0;
        for (int k = 0; k < b2_maxPolygonVertices; ++k)
        {
            // Each polygon takes a fixed stride of b2_maxPolygonVertices entries, and a negative
            // index ends a shorter one. With a limit of 8, polygon 2 starts at entry 16.
            const int index = elements[p * b2_maxPolygonVertices + k];
            if (index < 0)
                break;
            const Vector2f v{vertices[2 * index], vertices[2 * index + 1]};
            if (count != 0 && DistanceSquared(v, piece[count - 1]) <= kPolygonWeldDistanceSquared)
                continue;
            piece[count++] = v;
        }
        Vector2f hull[b2_maxPolygonVertices];
        // Welding can leave fewer than three corners, which skips the hull test; a hull count of 0
        // drops the piece.
        const int hullCount = count < 3 ? 0 : ValidPolygonHull(piece, count, hull);
        if (hullCount == 0)
            continue;
        b2PolygonShape shape;
        SetFromHull(shape, hull, hullCount);
        // SetFromHull leaves the radius alone, so it is set here from the caller's value.
        shape.m_radius = radius;
        shapes.push_back(shape);
        ++made;
    }
    return made;
}

void PolygonCollider2D::Create(const Rigidbody2D* ignoreRigidbody)
{
    // The path count is tested before path 0 is read. The first path decides: with two points or
    // fewer in it, no shape is made even if later paths are larger.
    if (!HasActiveGameObject() || m_Points.GetPathCount() == 0 || m_Points.GetPath(0).size() <= 2)
        return;
    Matrix4x4f matrix;
    b2Body* body = CalculateBodyRelativeMatrix(ignoreRigidbody, matrix);
    std::vector<b2PolygonShape> pieces;
    const int count = DecomposePaths(m_Points, matrix, GetOffset(), GetPhysics2DPolygonRadius(), pieces);
    if (count == 0)
        return;
    TemporaryBuffer<b2Shape*> shapes{size_t(count)};
    // Pointers are taken only now that `pieces` has stopped growing, since a push_back could move
    // its elements; `pieces` must outlive the CreateFixtures call.
    for (int i = 0; i < count; ++i)
        shapes[size_t(i)] = &pieces[size_t(i)];
    b2FixtureDef definition;
    CreateFixtures(matrix, definition, body, shapes.data(), count);
}

void PolygonCollider2D::OnUpdateCollider(Object* receiver, int32_t, MessageArgument* argument)
{
    auto* collider = dynamic_cast<PolygonCollider2D*>(receiver);
    if (collider == nullptr || argument == nullptr || argument->value.pointerValue == nullptr)
        return;
    // The argument is an untyped pointer, so whoever sends this message must pass a PointPathList.
    const auto& paths = *static_cast<const PointPathList*>(argument->value.pointerValue);
    if (paths.empty())
        return;
    // Only the first path of the message is used, and it replaces path 0.
    collider->SetPath(0, paths[0]);
}

QUARN_REGISTER_CLASS(PolygonCollider2D, PolygonCollider2D, &PolygonCollider2D::InitializeClass, nullptr, nullptr)
