/*
 * Turns the two stored anchors, kept in unscaled local units, into the body-frame points a joint
 * definition takes. Subclasses call ComputeLocalAnchors from Create, before CreateJoint, and that
 * call may also write the connected anchor back. The setters store first and then rebuild a live
 * joint, because Create reads the stored fields.
 */
#include "Runtime/Physics2D/Core/Joints/AnchoredJoint2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Joints/Joint2DTransfer.h"
#include "Runtime/Physics2D/Core/World/Physics2DHelpers.h"

namespace
{
// A missing component or transform counts as scale (1, 1), which leaves an anchor unchanged.
Vector2f PlanarLossyScale(const Quarn::Component* component)
{
    const Quarn::Transform* transform = component != nullptr ? TransformOf(*component) : nullptr;
    if (transform == nullptr)
        return {1.0f, 1.0f};
    const Vector3f scale = transform->GetLossyScale();
    return {scale.x, scale.y};
}
} // namespace

AnchoredJoint2D::AnchoredJoint2D(MemoryLabel label, ObjectCreationMode mode) : Joint2D(label, mode) {}

AnchoredJoint2D::~AnchoredJoint2D() = default;

void AnchoredJoint2D::Reset()
{
    Joint2D::Reset();
    m_Anchor = {0.0f, 0.0f};
    m_ConnectedAnchor = {0.0f, 0.0f};
    m_AutoConfigureConnectedAnchor = true;
}

void AnchoredJoint2D::CheckConsistency()
{
    Joint2D::CheckConsistency();
    if (!Finite(m_Anchor))
        m_Anchor = {0.0f, 0.0f};
    if (!Finite(m_ConnectedAnchor))
        m_ConnectedAnchor = {0.0f, 0.0f};
}

QUARN_DEFINE_OBJECT_TRANSFERS(AnchoredJoint2D)

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    // Box2D's joint takes its local anchors at creation, so a live one is rebuilt; false keeps
    // state saved for the same connection, such as a hinge's rest angle.
    if (m_Joint != nullptr)
        RecreateJoint(false);
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = anchor;
    if (m_Joint != nullptr)
        RecreateJoint(false);
}

void AnchoredJoint2D::ComputeLocalAnchors(Vector2f& localA, Vector2f& localB)
{
    const Vector2f ownScale = PlanarLossyScale(this);
    localA = {m_Anchor.x * ownScale.x, m_Anchor.y * ownScale.y};
    Rigidbody2D* connected = m_ConnectedRigidBody;
    const Vector2f connectedScale = connected != nullptr ? PlanarLossyScale(connected) : Vector2f{1.0f, 1.0f};
    b2Body* a = GetOwnBody();
    // m_CreatedOnce stops later rebuilds in play mode from moving the connected anchor to wherever
    // the bodies are by then.
    if (!m_AutoConfigureConnectedAnchor || m_CreatedOnce || a == nullptr)
    {
        localB = {m_ConnectedAnchor.x * connectedScale.x, m_ConnectedAnchor.y * connectedScale.y};
        return;
    }
    const b2Vec2 world = b2Mul(a->GetTransform(), b2Vec2(localA.x, localA.y));
    b2Body* b = connected != nullptr ? GetConnectedB2Body() : nullptr;
    if (b == nullptr)
    {
        localB = m_ConnectedAnchor = {world.x, world.y};
        return;
    }
    const b2Vec2 local = b2MulT(b->GetTransform(), world);
    localB = {local.x, local.y};
    // Divided by the scale so that the stored value multiplies back to the same point later. With
    // localA (2, 0), own body at (3, 0) and connected body at (10, 0), both unrotated, world is
    // (5, 0) and local (-5, 0); a connected scale of (2, 1) stores (-2.5, 0).
    m_ConnectedAnchor = {local.x / connectedScale.x, local.y / connectedScale.y};
}

float AnchoredJoint2D::GetAnchorDistance(const Vector2f& localA, const Vector2f& localB) const
{
    b2Body* a = GetOwnBody();
    b2Body* b = GetConnectedB2Body();
    if (a == nullptr || b == nullptr)
        return 0.0f;
    const b2Vec2 worldA = b2Mul(a->GetTransform(), b2Vec2(localA.x, localA.y));
    const b2Vec2 worldB = b2Mul(b->GetTransform(), b2Vec2(localB.x, localB.y));
    return (worldB - worldA).Length();
}

QUARN_REGISTER_CLASS(AnchoredJoint2D, AnchoredJoint2D, nullptr, nullptr, nullptr)
