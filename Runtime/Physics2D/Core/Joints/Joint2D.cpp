/*
 * Ties the life of a Box2D joint to that of its component. Loading, registration and setters go
 * through RecreateJoint, which destroys the old joint and, if the component is active and enabled,
 * calls the subclass's Create; that fills a definition and passes it to CreateJoint for the shared
 * fields. The mode given to DestroyJoint carries one bit that matters here, bit 0, telling
 * subclasses to forget state tied to the old connection. m_CreatedOnce limits auto-configuration
 * to the first creation in play mode, until Deactivate clears it.
 */
#include "Runtime/Physics2D/Core/Joints/Joint2D.h"

#include <box2d/box2d.h>

#include <cmath>
#include <limits>
#include <string>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Joints/Joint2DTransfer.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"

namespace
{
constexpr float kUnbreakable = std::numeric_limits<float>::infinity();

Rigidbody2D* OwnRigidbodyOf(const Quarn::Component& component)
{
    Quarn::GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? static_cast<Rigidbody2D*>(go->FindComponentOfExactClass(Rigidbody2D::kClassID)) : nullptr;
}

bool ActiveGameObject(const Quarn::Component* component)
{
    return component != nullptr && component->GetGameObjectPtr() != nullptr && component->GetGameObjectPtr()->IsActive();
}

// Creates the body on demand, so a joint can be built before its rigidbody has made one; the
// result can still be null.
b2Body* BodyOf(Rigidbody2D* rigidbody)
{
    if (rigidbody == nullptr)
        return nullptr;
    if (rigidbody->GetBody() == nullptr)
        rigidbody->CreateBody();
    return rigidbody->GetBody();
}

// NaN becomes unbreakable, and a negative value becomes 0: -5 gives 0, while infinity passes
// through.
float Threshold(float value, const char* field, int32_t instanceID)
{
    value = Joint2DNumberOrDefault(value, kUnbreakable, "Joint2D", field, instanceID);
    return value <= 0.0f ? 0.0f : value;
}
} // namespace

float Joint2DNumberOrDefault(float value, float fallback, const char* className, const char* field, int32_t instanceID)
{
    if (!std::isnan(value))
        return value;
    ErrorStringObject(std::string(className) + " " + field + " is not a number; it is set to its default.", instanceID);
    return fallback;
}

Joint2D::Joint2D(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_BreakForce(kUnbreakable), m_BreakTorque(kUnbreakable), m_BreakableNode(this)
{
}

Joint2D::~Joint2D() = default;

// Relies on CreateJoint having stored a Joint2D pointer in the user data.
Joint2D* Joint2D::FromJoint(const b2Joint* joint)
{
    return joint != nullptr ? reinterpret_cast<Joint2D*>(const_cast<b2Joint*>(joint)->GetUserData().pointer) : nullptr;
}

void Joint2D::Reset()
{
    Behaviour::Reset();
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_EnableCollision = false;
    m_BreakForce = kUnbreakable;
    m_BreakTorque = kUnbreakable;
    m_PreviousConnectedID = 0;
}

void Joint2D::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_BreakForce = Threshold(m_BreakForce, "m_BreakForce", GetInstanceID());
    m_BreakTorque = Threshold(m_BreakTorque, "m_BreakTorque", GetInstanceID());
}

QUARN_DEFINE_OBJECT_TRANSFERS(Joint2D)

void Joint2D::AwakeAfterLoad(int32_t mode)
{
    Behaviour::AwakeAfterLoad(mode);
    const int32_t current = m_ConnectedRigidBody.GetInstanceID();
    // A nonzero mode without bit 4, such as 16, keeps the live joint and only notes the
    // connection; subclasses may then push their values into it.
    if (mode != 0 && (mode & 4) == 0)
    {
        m_PreviousConnectedID = current;
        return;
    }
    // The comparison needs the old ID, so m_PreviousConnectedID is updated only afterwards. A
    // change from 12 to 30 passes true, and a hinge then forgets its rest angle.
    RecreateJoint(current != m_PreviousConnectedID);
    m_PreviousConnectedID = current;
    if (mode != 0)
        return;
    // Box2D asks a joint's collideConnected flag whether its two bodies may touch, so the
    // colliders on both sides are filtered again.
    if (Rigidbody2D* own = OwnRigidbodyOf(*this))
        own->RefilterAttachedColliders();
    if (Rigidbody2D* connected = m_ConnectedRigidBody)
        connected->RefilterAttachedColliders();
}

void Joint2D::Deactivate(int32_t mode)
{
    // Lets the next activation auto-configure anchors and distance again.
    m_CreatedOnce = false;
    DestroyJoint(mode == 1 || mode == 2 ? 1 : 0);
    Behaviour::Deactivate(mode);
}

void Joint2D::ReleaseBeforeDestroy()
{
    // The Box2D joint holds a raw pointer to this object, so it goes before the object does.
    DestroyJoint(1);
    m_BreakableNode.Unlink();
    Behaviour::ReleaseBeforeDestroy();
}

void Joint2D::RegisterWithManager()
{
    RecreateJoint(false);
}

void Joint2D::UnregisterFromManager()
{
    DestroyJoint(0);
}

// Box2D forbids removing joints while it steps. CreateJoint returns early on a locked world too,
// so a rebuild requested during a step leaves the old joint in place.
void Joint2D::DestroyJoint(int32_t)
{
    b2World* world = GetPhysics2DWorld();
    if (m_Joint == nullptr || world == nullptr || world->IsLocked())
        return;
    world->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

void Joint2D::RecreateJoint(bool connectionChanged)
{
    DestroyJoint(connectionChanged ? 1 : 0);
    if (ActiveGameObject(this) && GetEnabled())
        Create();
}

bool Joint2D::CanCreate() const
{
    if (!ActiveGameObject(this))
        return false;
    Rigidbody2D* connected = m_ConnectedRigidBody;
    // No connected rigidbody is fine, since the joint then attaches to the ground body; one that
    // is set but inactive blocks creation.
    return connected == nullptr || ActiveGameObject(connected);
}

b2Body* Joint2D::GetOwnBody() const
{
    return BodyOf(OwnRigidbodyOf(*this));
}

b2Body* Joint2D::GetConnectedB2Body() const
{
    b2Body* body = BodyOf(m_ConnectedRigidBody);
    return body != nullptr ? body : GetPhysics2DGroundBody();
}

void Joint2D::CreateJoint(b2JointDef& definition)
{
    b2World* world = GetPhysics2DWorld();
    if (!ActiveGameObject(this) || world == nullptr || world->IsLocked())
        return;
    b2Body* a = GetOwnBody();
    b2Body* b = GetConnectedB2Body();
    if (a == nullptr || b == nullptr)
        return;
    // Box2D requires two different bodies; this happens when the connected rigidbody is the
    // joint's own.
    if (a == b)
    {
        WarningStringObject(
            FormatString("Cannot create 2D joint on '%s' as it connects to itself.\n", GetGameObjectPtr()->GetName()),
            GetInstanceID());
        return;
    }
    definition.bodyA = a;
    definition.bodyB = b;
    definition.collideConnected = m_EnableCollision;
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_Joint = world->CreateJoint(&definition);
    // Creating a joint does not wake bodies in Box2D, and sleeping ones would not react to it.
    a->SetAwake(true);
    b->SetAwake(true);
    UpdateBreakableRegistration();
    // Stays false outside play mode, so there each creation auto-configures again.
    m_CreatedOnce = IsInPlayMode();
}

Vector2f Joint2D::GetReactionForce(float step) const
{
    // Written as a negation so that a NaN step is refused as well as one below 0.0001.
    if (m_Joint == nullptr || !(step >= 1e-4f))
        return {0.0f, 0.0f};
    // Box2D multiplies the last step's impulse by the inverse step: an impulse of 0.4 over 0.02 s
    // gives 20.
    const b2Vec2 force = m_Joint->GetReactionForce(1.0f / step);
    return {force.x, force.y};
}

float Joint2D::GetReactionTorque(float step) const
{
    if (m_Joint == nullptr || !(step >= 1e-4f))
        return 0.0f;
    return m_Joint->GetReactionTorque(1.0f / step);
}

void Joint2D::UpdateBreakableRegistration()
{
    Physics2DManager* manager = GetPhysics2DManager();
    if (manager == nullptr)
        return;
    // One finite threshold is enough to be listed; a joint with both infinite is taken off.
    if (m_BreakForce != kUnbreakable || m_BreakTorque != kUnbreakable)
        manager->AddBreakableJoint(*this);
    else
        manager->RemoveBreakableJoint(*this);
}

QUARN_REGISTER_CLASS(Joint2D, Joint2D, nullptr, nullptr, nullptr)
