/*
 * Makes one circle fixture whose centre comes from the body-relative matrix but whose radius comes
 * from the transform's lossy scale, since the library's circle has a single radius. The radius is
 * clamped when it is stored and again after scaling, and SetRadius reaches Create through the
 * base's Recreate.
 */
#include "Runtime/Physics2D/Core/Colliders/CircleCollider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Colliders/ColliderTransfer.h"
#include "Runtime/Physics2D/Core/World/Physics2DHelpers.h"

namespace
{
// NaN fails both comparisons and comes back unchanged, so callers test for it first; infinity
// becomes 1000000.
float ClampRadius(float radius)
{
    return radius < 1e-4f ? 1e-4f : radius > 1000000.0f ? 1000000.0f : radius;
}
} // namespace

CircleCollider2D::CircleCollider2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode) {}

CircleCollider2D::~CircleCollider2D() = default;

void CircleCollider2D::Reset()
{
    Collider2D::Reset();
    m_Radius = 0.5f;
}

void CircleCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    if (std::isnan(m_Radius))
        m_Radius = 0.5f;
    m_Radius = ClampRadius(m_Radius);
}

template <class TransferFunction> void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    Collider2D::Transfer(transfer);
    transfer.SetVersion(2);
    TransferFormerCenter(transfer, *this);
    transfer.Transfer(m_Radius, "m_Radius");
}

QUARN_DEFINE_OBJECT_TRANSFERS(CircleCollider2D)

void CircleCollider2D::SetRadius(float radius)
{
    if (std::isnan(radius) || radius == m_Radius)
        return;
    m_Radius = ClampRadius(radius);
    Recreate(true, nullptr);
}

void CircleCollider2D::Create(const Rigidbody2D* ignoreRigidbody)
{
    if (!HasActiveGameObject())
        return;
    Matrix4x4f matrix;
    b2Body* body = CalculateBodyRelativeMatrix(ignoreRigidbody, matrix);
    const Vector2f center = TransformPoint(matrix, {0.0f, 0.0f});
    const Quarn::Transform* transform = TransformOf(*this);
    const Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f{1.0f, 1.0f, 1.0f};
    // Signs are dropped so that mirroring keeps the radius positive: radius 0.5 under scale (2,
    // -3) gives 0.5 * 3 = 1.5.
    const float radius = m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || std::isnan(radius))
        return;
    b2CircleShape shape;
    shape.m_p.Set(center.x, center.y);
    // Scaling can leave the range again: a zero scale gives 0, which is raised to 1e-4, and a huge
    // one is cut to 1000000.
    shape.m_radius = ClampRadius(std::max(radius, 1e-4f));
    b2FixtureDef definition;
    definition.shape = &shape;
    CreateFixtures(matrix, definition, body, nullptr, 1);
}

QUARN_REGISTER_CLASS(CircleCollider2D, CircleCollider2D, nullptr, nullptr, nullptr)
