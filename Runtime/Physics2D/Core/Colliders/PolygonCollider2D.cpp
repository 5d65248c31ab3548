#include "Runtime/Physics2D/Core/Colliders/PolygonCollider2D.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/Tessellator/PolygonTessellator.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Physics2D/Core/Colliders/ColliderTransfer.h"
#include "Runtime/Physics2D/Core/Colliders/PointPaths.h"
#include "Runtime/Physics2D/Core/Colliders/PolygonValidity.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"

namespace
{
constexpr TransferMetaFlags kPolygonFlags = TransferMetaFlags(0x10);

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
                if (m_Points.GetPathCount() > 0)
                    return;
            }
    // Without renderer bounds or a sprite outline to fit, the collider becomes the fallback pentagon.
    m_Points.SetRegularPolygon(5, {1.0f, 1.0f}, {0.0f, 0.0f});
}

template <class TransferFunction> void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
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
        shape.m_normals[i] = b2Cross(edge, 1.0f);
        shape.m_normals[i].Normalize();
        const b2Vec2 p2 = vertex - origin;
        const b2Vec2 p3 = b2Vec2(next.x, next.y) - origin;
        const float triangleArea = 0.5f * b2Cross(p2, p3);
        area += triangleArea;
        centroid += triangleArea * (1.0f / 3.0f) * (p2 + p3);
    }
    shape.m_centroid = (1.0f / area) * centroid + origin;
}
} // namespace

namespace
{
/// The library shape of one tessellated piece: its vertices with those welded to the one before dropped, when
/// they pass the validity test. Whether one was appended.
bool AppendPieceShape(const Vector2f* vertices, int vertexCount, float radius, std::vector<b2PolygonShape>& shapes)
{
    Vector2f piece[b2_maxPolygonVertices];
    int count = 0;
    for (int k = 0; k < vertexCount && k < b2_maxPolygonVertices; ++k)
    {
        if (count != 0 && DistanceSquared(vertices[k], piece[count - 1]) <= kPolygonWeldDistanceSquared)
            continue;
        piece[count++] = vertices[k];
    }
    Vector2f hull[b2_maxPolygonVertices];
    const int hullCount = count < 3 ? 0 : ValidPolygonHull(piece, count, hull);
    if (hullCount == 0)
        return false;
    b2PolygonShape shape;
    SetFromHull(shape, hull, hullCount);
    shape.m_radius = radius;
    shapes.push_back(shape);
    return true;
}

/// Whether every point of the path, offset and mapped by `matrix`, is finite and within 1000000 of the origin.
bool PathStaysInRange(const Polygon2D::Path& path, const Matrix4x4f& matrix, const Vector2f& offset)
{
    for (const Vector2f& point : path)
    {
        const Vector3f p = matrix.MultiplyPoint3({point.x + offset.x, point.y + offset.y, 0.0f});
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
            p.x * p.x + p.y * p.y + p.z * p.z > 1e12f)
            return false;
    }
    return true;
}

bool SamePaths(const Polygon2D::Paths& a, const Polygon2D::Paths& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].size() != b[i].size() ||
            (a[i].size() != 0 && std::memcmp(a[i].data(), b[i].data(), a[i].size() * sizeof(Vector2f)) != 0))
            return false;
    return true;
}
} // namespace

namespace
{
/// Cuts the paths marked in `kept` into convex pieces of at most 8 vertices, each point mapped by `map` and one
/// welded to the point kept before it dropped: the pieces' vertices in order, and each one's count.
template <class Map>
void CutPaths(const Polygon2D::Paths& paths, const std::vector<uint8_t>& kept, Map map, std::vector<Vector2f>& vertices,
              std::vector<uint8_t>& counts)
{
    PolygonTessellator tessellator;
    bool anyContour = false;
    for (size_t i = 0; i < paths.size(); ++i)
    {
        if (kept[i] == 0)
            continue;
        TemporaryPoints points{paths[i].size()};
        for (const Vector2f& point : paths[i])
        {
            const Vector2f q = map(point);
            if (points.size() != 0 && DistanceSquared(q, points.back()) <= kPolygonWeldDistanceSquared)
                continue;
            points.push_back(q);
        }
        if (points.size() < 3)
            continue;
        tessellator.AddContour(&points.data()->x, int(points.size()));
        anyContour = true;
    }
    if (!anyContour || !tessellator.Tessellate(b2_maxPolygonVertices))
        return;
    const int* elements = tessellator.GetElements();
    const float* cut = tessellator.GetVertices();
    for (int p = 0; p < tessellator.GetPolygonCount(); ++p)
    {
        uint8_t count = 0;
        for (int k = 0; k < b2_maxPolygonVertices && elements[p * b2_maxPolygonVertices + k] >= 0; ++k, ++count)
        {
            const int index = elements[p * b2_maxPolygonVertices + k];
            vertices.push_back({cut[2 * index], cut[2 * index + 1]});
        }
        counts.push_back(count);
    }
}

/// Which paths take part in a cut: those of at least 3 points that stay in range under `matrix`.
std::vector<uint8_t> PathsInRange(const Polygon2D::Paths& paths, const Matrix4x4f& matrix, const Vector2f& offset)
{
    std::vector<uint8_t> kept(paths.size(), 0);
    for (size_t i = 0; i < paths.size(); ++i)
        kept[i] = paths[i].size() >= 3 && PathStaysInRange(paths[i], matrix, offset) ? 1 : 0;
    return kept;
}

/// Appends the shapes of the pieces, each vertex mapped by `matrix`; their number.
int AppendPieceShapes(const std::vector<Vector2f>& vertices, const std::vector<uint8_t>& counts,
                      const Matrix4x4f* matrix, float radius, std::vector<b2PolygonShape>& shapes)
{
    int made = 0;
    size_t first = 0;
    for (uint8_t count : counts)
    {
        Vector2f mapped[b2_maxPolygonVertices];
        for (uint8_t k = 0; k < count; ++k)
        {
            const Vector2f& v = vertices[first + k];
            if (matrix == nullptr)
                mapped[k] = v;
            else
            {
                const Vector3f p = matrix->MultiplyPoint3({v.x, v.y, 0.0f});
                mapped[k] = {p.x, p.y};
            }
        }
        made += AppendPieceShape(mapped, count, radius, shapes) ? 1 : 0;
        first += count;
    }
    return made;
}
} // namespace

int PolygonCollider2D::DecomposePaths(const Polygon2D& polygon, const Matrix4x4f& matrix, const Vector2f& offset,
                                      float radius, std::vector<b2PolygonShape>& shapes)
{
    std::vector<Vector2f> vertices;
    std::vector<uint8_t> counts;
    CutPaths(polygon.GetPaths(), PathsInRange(polygon.GetPaths(), matrix, offset),
             [&](const Vector2f& point) {
                 const Vector3f p = matrix.MultiplyPoint3({point.x + offset.x, point.y + offset.y, 0.0f});
                 return Vector2f{p.x, p.y};
             },
             vertices, counts);
    return AppendPieceShapes(vertices, counts, nullptr, radius, shapes);
}

void PolygonCollider2D::DecomposeInOwnSpace(const std::vector<uint8_t>& kept)
{
    ++m_DecompositionCount;
    m_PieceVertices.clear();
    m_PieceCounts.clear();
    const Vector2f offset = GetOffset();
    CutPaths(m_Points.GetPaths(), kept,
             [&](const Vector2f& point) { return Vector2f{point.x + offset.x, point.y + offset.y}; }, m_PieceVertices,
             m_PieceCounts);
    m_CutPaths = m_Points.GetPaths();
    m_CutOffset = offset;
    m_CutKept = kept;
    m_HasCut = true;
}

void PolygonCollider2D::Create(const Rigidbody2D* ignoreRigidbody)
{
    if (!HasActiveGameObject() || m_Points.GetPathCount() == 0 || m_Points.GetPath(0).size() <= 2)
        return;
    Matrix4x4f matrix;
    b2Body* body = CalculateBodyRelativeMatrix(ignoreRigidbody, matrix);
    // A path with a point that leaves the range in the body's space is left out of the cut.
    const std::vector<uint8_t> kept = PathsInRange(m_Points.GetPaths(), matrix, GetOffset());
    if (!m_HasCut || kept != m_CutKept || m_CutOffset.x != GetOffset().x || m_CutOffset.y != GetOffset().y ||
        !SamePaths(m_Points.GetPaths(), m_CutPaths))
        DecomposeInOwnSpace(kept);

    std::vector<b2PolygonShape> pieces;
    pieces.reserve(m_PieceCounts.size());
    if (AppendPieceShapes(m_PieceVertices, m_PieceCounts, &matrix, GetPhysics2DPolygonRadius(), pieces) == 0)
        return;
    const int count = int(pieces.size());
    TemporaryBuffer<b2Shape*> shapes{size_t(count)};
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
    const auto& paths = *static_cast<const PointPathList*>(argument->value.pointerValue);
    if (paths.empty())
        return;
    collider->SetPath(0, paths[0]);
}

QUARN_REGISTER_CLASS(PolygonCollider2D, PolygonCollider2D, &PolygonCollider2D::InitializeClass, nullptr, nullptr)
