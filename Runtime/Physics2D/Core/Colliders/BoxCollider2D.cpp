/*
 * Places the four corners of the box in its body's space and hands them to the base as one polygon
 * fixture. A new size set from code is tested, clamped and stored before the base's Recreate runs,
 * which comes back into Create here; CheckConsistency only repairs the stored value and rebuilds
 * nothing.
 */
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Physics2D/Core/Colliders/ColliderTransfer.h"
#include "Runtime/Physics2D/Core/Colliders/PolygonValidity.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"

BoxCollider2D::BoxCollider2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode) {}

BoxCollider2D::~BoxCollider2D() = default;

void BoxCollider2D::Reset()
{
    Collider2D::Reset();
    m_Size = {1.0f, 1.0f};
}

void BoxCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    // The finite test has to come first: the clamps below would let an infinite side through and
    // turn NaN into 1e-4.
    if (!std::isfinite(m_Size.x) || !std::isfinite(m_Size.y))
        m_Size = {1.0f, 1.0f};
    m_Size.x = m_Size.x > 1e-4f ? m_Size.x : 1e-4f;
    m_Size.y = m_Size.y > 1e-4f ? m_Size.y : 1e-4f;
}

template <class TransferFunction> void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Collider2D::Transfer(transfer);
    transfer.SetVersion(2);
    TransferFormerCenter(transfer, *this);
    transfer.Transfer(m_Size, "m_Size", kColliderVectorFlags);
}

QUARN_DEFINE_OBJECT_TRANSFERS(BoxCollider2D)

void BoxCollider2D::SetSize(const Vector2f& size)
{
    if (!std::isfinite(size.x) || !std::isfinite(size.y))
        return;
    const float dx = size.x - m_Size.x, dy = size.y - m_Size.y;
    // This is a squared distance, so changes of up to about 1e-5 are dropped: going from 1 to
    // 1.000005 gives 2.5e-11 and keeps the fixtures.
    if (dx * dx + dy * dy <= 9.9999994e-11f)
        return;
    m_Size = {size.x > 1e-4f ? size.x : 1e-4f, size.y > 1e-4f ? size.y : 1e-4f};
    Recreate(true, nullptr);
}

void BoxCollider2D::Create(const Rigidbody2D* ignoreRigidbody)
{
    if (!HasActiveGameObject())
        return;
    Matrix4x4f matrix;
    b2Body* body = CalculateBodyRelativeMatrix(ignoreRigidbody, matrix);
    const float hx = 0.5f * m_Size.x, hy = 0.5f * m_Size.y;
    const Vector2f local[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    Vector2f corners[4];
    b2Vec2 vertices[4];
    for (int i = 0; i < 4; ++i)
    {
        corners[i] = TransformPoint(matrix, local[i]);
        vertices[i].Set(corners[i].x, corners[i].y);
    }
    // Returning here never reaches CreateFixtures. If Recreate has kept the old fixtures for
    // comparison, it finds its flag still set and removes them.
    if (!IsValidPolygon(corners, 4))
        return;
    b2PolygonShape shape;
    shape.Set(vertices, 4);
    shape.m_radius = GetPhysics2DPolygonRadius();
    b2FixtureDef definition;
    definition.shape = &shape;
    CreateFixtures(matrix, definition, body, nullptr, 1);
}

QUARN_REGISTER_CLASS(BoxCollider2D, BoxCollider2D, nullptr, nullptr, nullptr)
