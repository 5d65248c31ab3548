/*
 * Turns a list of points into a row of two-sided box2d edge fixtures. The points come from Reset,
 * from stored data through Transfer, or from SetPoints, which the update message also goes
 * through. SetPoints stores them and calls Recreate. Create maps them into body space, drops
 * near-duplicates, builds the edges in temporary buffers and hands them to CreateFixtures.
 */
#include "Runtime/Physics2D/Core/Colliders/EdgeCollider2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Physics2D/Core/Colliders/ColliderTransfer.h"
#include "Runtime/Physics2D/Core/Colliders/PointPaths.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"

namespace
{
// Squared, so no root is needed: a gap of 0.007 gives 0.000049 and is welded, while 0.0071 gives
// 0.00005041 and is kept.
constexpr float kEdgeWeldDistanceSquared = 5.0249997e-5f;
constexpr TransferMetaFlags kPointsFlags = TransferMetaFlags(0x10);
} // namespace

EdgeCollider2D::EdgeCollider2D(MemoryLabel label, ObjectCreationMode mode)
    : Collider2D(label, mode), m_Points(kMemDynamicArray)
{
}

EdgeCollider2D::~EdgeCollider2D() = default;

void EdgeCollider2D::InitializeClass()
{
    if (IsMessageHandlerRegistrationOpen())
        AddComponentMessageHandler(kClassID, kOnUpdateCollider2D, &EdgeCollider2D::OnUpdateCollider, 100010);
}

void EdgeCollider2D::Reset()
{
    Collider2D::Reset();
    m_Points.clear();
    m_Points.push_back({-0.5f, 0.0f});
    m_Points.push_back({0.5f, 0.0f});
}

template <class TransferFunction> void EdgeCollider2D::Transfer(TransferFunction& transfer)
{
    Collider2D::Transfer(transfer);
    transfer.Transfer(m_Points, "m_Points", kPointsFlags);
}

QUARN_DEFINE_OBJECT_TRANSFERS(EdgeCollider2D)

bool EdgeCollider2D::SetPoints(const Vector2f* points, size_t count)
{
    // Refused before m_Points is touched, so the old line and its fixtures stay.
    if (count < 2)
        return false;
    m_Points.assign(points, points + count);
    Recreate(true, nullptr);
    return true;
}

void EdgeCollider2D::Create(const Rigidbody2D* ignoreRigidbody)
{
    // Cleared before the early returns, so a build that stops there reports 0 and not the count of
    // an earlier one.
    m_KeptPointCount = 0;
    if (!HasActiveGameObject() || m_Points.size() < 2)
        return;
    Matrix4x4f matrix;
    b2Body* body = CalculateBodyRelativeMatrix(ignoreRigidbody, matrix);
    TemporaryPoints kept{m_Points.size()};
    for (const Vector2f& point : m_Points)
    {
        // Welding happens after this mapping, so a matrix that halves lengths brings points 0.01
        // apart to 0.005 and merges them. m_Points itself keeps them all.
        const Vector2f p = TransformPoint(matrix, point);
        // A point that is not finite would stop the library: the line gets no fixtures.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
        if (kept.size() != 0)
        {
            // The comparison is with the last kept point, so short steps add up: with x at 0,
            // 0.005 and 0.01 the second is dropped and the third kept.
            const Vector2f& last = kept.back();
            const float dx = p.x - last.x, dy = p.y - last.y;
            if (dx * dx + dy * dy <= kEdgeWeldDistanceSquared)
                continue;
        }
        kept.push_back(p);
    }
    if (kept.size() < 2)
        return;
    // The library's chains collide from one side only: the line is made of two-sided edges instead, one fixture
    // each, which the contact listener counts as one pair per collider.
    const int edgeCount = int(kept.size()) - 1;
    // Both buffers end with this call, so the shape pointers must not be used after CreateFixtures
    // returns.
    TemporaryBuffer<b2EdgeShape> edges{size_t(edgeCount)};
    TemporaryBuffer<b2Shape*> shapes{size_t(edgeCount)};
    const float radius = GetPhysics2DPolygonRadius();
    for (int i = 0; i < edgeCount; ++i)
    {
        // The buffer is raw memory, so each edge has to be constructed in place before it is used.
        b2EdgeShape* edge = new (&edges[size_t(i)]) b2EdgeShape();
        edge->SetTwoSided(b2Vec2(kept[size_t(i)].x, kept[size_t(i)].y), b2Vec2(kept[size_t(i) + 1].x, kept[size_t(i) + 1].y));
        edge->m_radius = radius;
        shapes[size_t(i)] = edge;
    }
    m_KeptPointCount = int(kept.size());
    b2FixtureDef definition;
    CreateFixtures(matrix, definition, body, shapes.data(), edgeCount);
}

void EdgeCollider2D::OnUpdateCollider(Object* receiver, int32_t, MessageArgument* argument)
{
    auto* collider = dynamic_cast<EdgeCollider2D*>(receiver);
    if (collider == nullptr || argument == nullptr || argument->value.pointerValue == nullptr)
        return;
    const auto& paths = *static_cast<const PointPathList*>(argument->value.pointerValue);
    if (paths.empty())
        return;
    // Only the first path is used, and one of fewer than 2 points changes nothing because
    // SetPoints refuses it.
    collider->SetPoints(paths[0].data(), paths[0].size());
}

QUARN_REGISTER_CLASS(EdgeCollider2D, EdgeCollider2D, &EdgeCollider2D::InitializeClass, nullptr, nullptr)
