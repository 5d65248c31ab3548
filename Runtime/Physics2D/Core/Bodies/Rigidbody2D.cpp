/*
 * Keeps one Box2D body in step with a component's stored settings and its transform. The setters
 * check and store a value first and then push it into the body if there is one, so settings made
 * without a body take effect when CreateBody builds its definition. Mass, inertia and the
 * position-freezing joints go in together through ResetMassData, which has to run again after a
 * change that makes the library recompute mass. Transform messages enter through TransformChanged,
 * which tells real teleports from poses the simulation wrote itself. Creating and destroying the
 * body, and rebuilding its mass or joints, need an unlocked world and are skipped while it is
 * locked.
 */
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Messages/AnimatorMoveRecord.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Bodies/WeightlessFixtures.h"
#include "Runtime/Physics2D/Core/Colliders/Collider2D.h"
#include "Runtime/Physics2D/Core/Joints/Joint2D.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"
#include "Runtime/Physics2D/Core/World/Physics2DHelpers.h"

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr TransferMetaFlags kMassFlags = TransferMetaFlags(0x1);
constexpr TransferMetaFlags kConstraintsFlags = TransferMetaFlags(0x400001);

// NaN fails both comparisons and comes back unchanged, so the setters and CheckConsistency deal
// with it before they call this.
float ClampValue(float value, float low, float high)
{
    return value < low ? low : value > high ? high : value;
}


// Negative drags become 0 and huge ones, infinity included, become 1e6. NaN passes through, as in
// ClampValue.
float Drag(float value)
{
    return value < 0.0f ? 0.0f : value > 1e6f ? 1e6f : value;
}

/// A number read from data, or its default (logged) when it is not one.
float Repaired(float value, float fallback, const char* name, int32_t instanceID)
{
    // Infinities are left alone here because the clamps in CheckConsistency bring them into range;
    // NaN would slip through those clamps.
    if (!std::isnan(value))
        return value;
    ErrorStringObject(std::string("Rigidbody2D ") + name + " is not a number; it is set to its default.", instanceID);
    return fallback;
}
} // namespace

float ZAngleOfRotation(const Quaternionf& q)
{
    // q and -q are the same rotation, so the sign is moved to make w non-negative, which keeps the
    // angle within -pi to pi. With z = 0.7071 and w = -0.7071, z becomes -0.7071, atan2 gives
    // -pi/4 and the result is -pi/2, not 3pi/2.
    const float z = q.w < 0.0f ? -q.z : q.z;
    return 2.0f * std::atan2(z, std::fabs(q.w));
}

Rigidbody2D* FindActiveRigidbody2DInParents(Quarn::GameObject* gameObject, const Rigidbody2D* skip)
{
    Quarn::Transform* transform = TransformOf(gameObject);
    for (; transform != nullptr; transform = transform->GetParent())
    {
        Quarn::GameObject* go = transform->GetGameObjectPtr();
        // An inactive object is passed over but does not end the walk; its ancestors are still
        // examined.
        if (go == nullptr || !go->IsActive())
            continue;
        auto* body = static_cast<Rigidbody2D*>(go->FindComponentOfExactClass(Rigidbody2D::kClassID));
        // When the body found is `skip`, the search goes on upwards, so the caller gets the next
        // body above it or null.
        if (body != nullptr && body != skip)
            return body;
    }
    return nullptr;
}

Rigidbody2D::Rigidbody2D(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_DepthNode(this), m_InterpolationNode(this)
{
}

// The Box2D body is not released here; ReleaseBeforeDestroy has to run first, since the body holds
// a raw pointer to this component.
Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::InitializeClass()
{
    if (!IsMessageHandlerRegistrationOpen())
        return;
    AddComponentMessageHandler(kClassID, kOnTransformChanged, &Rigidbody2D::OnTransformChanged, 100000);
    AddComponentMessageHandler(kClassID, kOnLayersChanged, &Rigidbody2D::OnLayersChanged, 0);
    AddComponentMessageHandler(kClassID, kOnAnimatorMoveBuiltin, &Rigidbody2D::OnAnimatorMoveBuiltin, 100006);
}

// Only the stored fields change; an existing body keeps its old settings until they are pushed, as
// AwakeAfterLoad does.
void Rigidbody2D::Reset()
{
    Component::Reset();
    m_UseAutoMass = false;
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_IsKinematic = false;
    m_Interpolate = kInterpolateNone;
    m_SleepingMode = 1;
    m_CollisionDetection = 0;
    m_Constraints = 0;
}

// Works on the stored fields alone. NaN is replaced first because the range tests below cannot
// catch it; a stored mass of 0 ends up as 1e-4, so a dynamic body does not get zero mass.
void Rigidbody2D::CheckConsistency()
{
    Component::CheckConsistency();
    const int32_t id = GetInstanceID();
    m_Mass = Repaired(m_Mass, 1.0f, "m_Mass", id);
    m_LinearDrag = Repaired(m_LinearDrag, 0.0f, "m_LinearDrag", id);
    m_AngularDrag = Repaired(m_AngularDrag, 0.05f, "m_AngularDrag", id);
    m_GravityScale = Repaired(m_GravityScale, 1.0f, "m_GravityScale", id);
    m_Mass = m_Mass < 1e-4f ? 1e-4f : m_Mass > 1e6f ? 1e6f : m_Mass;
    m_LinearDrag = Drag(m_LinearDrag);
    m_AngularDrag = Drag(m_AngularDrag);
    m_GravityScale = ClampValue(m_GravityScale, -1e6f, 1e6f);
    // Out-of-range modes fall back to the defaults that Reset uses, not to the nearest valid mode.
    if (m_Interpolate > 2)
        m_Interpolate = kInterpolateNone;
    if (m_SleepingMode > 2)
        m_SleepingMode = 1;
    if (m_CollisionDetection > 1)
        m_CollisionDetection = 0;
}

template <class TransferFunction> void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.SetVersion(2);
    // The fields below are plain values with no object references, so a remapping pass has nothing
    // to visit beyond the base class.
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else
    {
        transfer.Transfer(m_UseAutoMass, "m_UseAutoMass", kMassFlags);
        transfer.Align();
        transfer.Transfer(m_Mass, "m_Mass", kMassFlags);
        transfer.Transfer(m_LinearDrag, "m_LinearDrag");
        transfer.Transfer(m_AngularDrag, "m_AngularDrag");
        transfer.Transfer(m_GravityScale, "m_GravityScale");
        transfer.Transfer(m_IsKinematic, "m_IsKinematic");
        transfer.Transfer(m_Interpolate, "m_Interpolate");
        transfer.Transfer(m_SleepingMode, "m_SleepingMode");
        transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
        transfer.Align();
        transfer.Transfer(m_Constraints, "m_Constraints", kConstraintsFlags);
        if constexpr (TransferFunction::kIsTolerantReading)
        {
            // Older records kept the rotation freeze as a separate bool. It is folded into
            // m_Constraints, which must have been read already: 3 with the flag true becomes 7,
            // and 7 with the flag false becomes 3.
            if (transfer.IsVersionAtMost(1))
            {
                // Absent from the record, the flag leaves the constraints as they were read.
                bool fixedAngle = (m_Constraints & kFreezeRotation) != 0;
                transfer.Transfer(fixedAngle, "m_FixedAngle");
                m_Constraints = fixedAngle ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation);
            }
        }
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(Rigidbody2D)

void Rigidbody2D::CreateBody()
{
    // Calling this again is harmless while a body exists. A locked world cannot create bodies, so
    // the component then stays without one until a later call.
    b2World* world = GetPhysics2DWorld();
    if (m_Body != nullptr || world == nullptr || world->IsLocked())
        return;
    b2BodyDef definition;
    definition.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    definition.linearDamping = m_LinearDrag;
    definition.angularDamping = m_AngularDrag;
    // Mode 0 forbids sleep, mode 1 allows it and starts awake, mode 2 allows it and starts asleep.
    definition.allowSleep = m_SleepingMode != 0;
    definition.awake = m_SleepingMode != 2;
    definition.fixedRotation = IsFrozenRotation();
    definition.bullet = m_CollisionDetection == 1;
    definition.enabled = true;
    // Lets code that holds only the library body get back to this component; the component must
    // therefore outlive the body.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    definition.gravityScale = m_GravityScale;
    Quarn::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive())
        if (Quarn::Transform* transform = TransformOf(*this))
        {
            Vector3f position;
            Quaternionf rotation;
            transform->GetPositionAndRotation(position, rotation);
            const float angle = ZAngleOfRotation(rotation);
            // A pose that is not finite would stop the library: the body starts at the origin instead.
            if (std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(angle))
            {
                // Seeds the pose that TransformChanged later compares against to recognise a real
                // move.
                m_LastWrittenPose = {position, rotation};
                definition.position.Set(position.x, position.y);
                definition.angle = angle;
            }
        }
    m_Body = world->CreateBody(&definition);
    // The new body has no fixtures yet, so this installs the stored mass (or 1 with auto-mass) and
    // inertia 1 unless rotation is frozen, then builds the freezing joints.
    ResetMassData();
    m_HasStartPose = false;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->AddRigidbody(*this);
}

// Sums the fixtures' mass, centre and inertia, then rescales the inertia to m_Mass. It does not
// test the world lock itself; ResetMassData and UpdateConstraints do so before calling it.
void Rigidbody2D::InstallMass()
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    float mass = 0.0f, inertia = 0.0f;
    b2Vec2 centroid(0.0f, 0.0f);
    for (const b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        // Sensors and zero-density fixtures add neither mass nor inertia, and do not shift the
        // centre.
        if (fixture->GetDensity() == 0.0f || fixture->IsSensor())
            continue;
        b2MassData data;
        fixture->GetMassData(&data);
        mass += data.mass;
        // Weighted by mass: fixtures of mass 2 at x = 0 and mass 1 at x = 3 give a centroid sum of
        // 3, and dividing by the total mass 3 puts the centre at x = 1.
        centroid += data.mass * data.center;
        inertia += data.I;
    }
    b2Vec2 center(0.0f, 0.0f);
    // With no contributing fixture the centre stays at the body origin, and mass 1 keeps the
    // division below defined.
    if (mass > 0.0f)
        center = (1.0f / mass) * centroid;
    else
        mass = 1.0f;
    // Auto-mass overwrites the stored m_Mass, so GetMass reports the computed value and the ratio
    // m_Mass / mass below is 1.
    if (m_UseAutoMass)
        m_Mass = mass = ClampValue(mass, 1e-4f, 1e6f);
    b2MassData data;
    data.mass = m_Mass;
    data.center = center;
    data.I = 0.0f;
    if (!IsFrozenRotation())
    {
        // Inertia 1 stands in when the fixtures yield no usable value, so a body without weighted
        // fixtures can still turn.
        float used = 1.0f;
        if (inertia > 0.0f)
        {
            // Parallel-axis theorem: fixture inertia is about the body origin, and mass times
            // squared distance moves it to the centre. With total inertia 9, mass 3 and the centre
            // at x = 1 this gives 6; for m_Mass = 6 it scales to 12, the offset below is 6, and
            // data.I becomes 18.
            const float aboutCenter = inertia - mass * b2Dot(center, center);
            const float scaled = (m_Mass / mass) * aboutCenter;
            if (std::isfinite(scaled) && scaled > 0.0f)
                used = scaled;
        }
        // The library takes the inertia about the body origin and asserts that the part about the centre is
        // positive after its own subtraction.
        const float offset = m_Mass * b2Dot(center, center);
        data.I = used + offset;
        // In float, a small inertia can vanish beside a large offset: 1e9 + 1 is stored as 1e9,
        // and the difference is 0. Passing 0 avoids the library's assertion, and the body then
        // does not rotate.
        if (!(data.I - offset > 0.0f))
            data.I = 0.0f;
    }
    m_Body->SetMassData(&data);
}

void Rigidbody2D::ResetMassData()
{
    if (m_Body == nullptr || !IsPhysics2DWorldUnlocked())
        return;
    // Mass goes first because the freezing joints are anchored at the world centre of mass, which
    // this step can move.
    InstallMass();
    UpdateConstraints(false);
}

// Drops both freezing joints and builds them anew at the current centre of mass, so it must follow
// anything that moves the body or its centre. With `release` true the old joints go and none
// replace them.
void Rigidbody2D::UpdateConstraints(bool release)
{
    b2World* world = GetPhysics2DWorld();
    if (m_Body == nullptr || world == nullptr || world->IsLocked())
        return;
    if (m_Body->IsFixedRotation() != IsFrozenRotation())
    {
        // The library resets the mass on this change: the mass rule goes in again.
        CallWithWeightlessFixtures(*m_Body, [&] { m_Body->SetFixedRotation(IsFrozenRotation()); });
        InstallMass();
    }
    for (b2Joint** joint : {&m_FreezeX, &m_FreezeY})
    {
        if (*joint != nullptr)
            world->DestroyJoint(*joint);
        *joint = nullptr;
    }
    if (release)
        return;
    b2Body* ground = GetPhysics2DGroundBody();
    if (ground == nullptr)
        return;
    // A wheel joint blocks motion across its axis and leaves travel along it free. Freezing X
    // therefore uses the Y axis, and freezing Y uses the X axis.
    const struct
    {
        int32_t bit;
        b2Vec2 axis;
        b2Joint** joint;
    } freezes[] = {{kFreezePositionX, b2Vec2(0.0f, 1.0f), &m_FreezeX}, {kFreezePositionY, b2Vec2(1.0f, 0.0f), &m_FreezeY}};
    for (const auto& freeze : freezes)
    {
        if ((m_Constraints & freeze.bit) == 0)
            continue;
        b2WheelJointDef definition;
        definition.Initialize(ground, m_Body, m_Body->GetWorldCenter(), freeze.axis);
        // By default the library stops jointed bodies from colliding, which would cut this body
        // off from any fixtures on the ground body.
        definition.collideConnected = true;
        // With motor and spring both at zero the joint adds no drive or suspension along the axis
        // and leaves rotation free.
        definition.enableMotor = false;
        definition.maxMotorTorque = 0.0f;
        definition.motorSpeed = 0.0f;
        definition.stiffness = 0.0f;
        definition.damping = 0.0f;
        *freeze.joint = world->CreateJoint(&definition);
    }
}

// Creates a missing body on an active object, then pushes settings and refreshes colliders
// according to the mode bits. Mode 0 pushes the settings and refilters, mode 1 does neither, and
// mode 4 recreates the colliders and refilters without pushing the settings.
void Rigidbody2D::AwakeAfterLoad(int32_t mode)
{
    Component::AwakeAfterLoad(mode);
    Quarn::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive() && m_Body == nullptr)
        CreateBody();
    if ((mode & 1) == 0 && (mode & 4) == 0)
    {
        // SetMass refuses with a warning under auto-mass, so that case goes straight to the mass
        // rule.
        if (m_UseAutoMass)
            ResetMassData();
        else
            SetMass(m_Mass);
        m_LinearDrag = Drag(m_LinearDrag);
        m_AngularDrag = Drag(m_AngularDrag);
        if (m_Body != nullptr)
        {
            m_Body->SetLinearDamping(m_LinearDrag);
            // While the angular velocity is held the body's damping is left alone;
            // RestoreHeldAngularVelocity puts the stored drag back.
            if (!m_AngularVelocityHeld)
                m_Body->SetAngularDamping(m_AngularDrag);
        }
        SetGravityScale(m_GravityScale);
        SetIsKinematic(m_IsKinematic);
        m_HasStartPose = false;
        if (m_Body != nullptr)
            m_Body->SetBullet(m_CollisionDetection == 1);
        SetSleepingMode(m_SleepingMode);
    }
    // Runs after CreateBody above, so the body is already in place when the colliders are made
    // again.
    if ((mode & 4) != 0)
        RecreateCollidersInHierarchy();
    if (mode == 0 || (mode & 4) != 0 || (mode & 16) != 0)
        RefilterAttachedColliders();
}

void Rigidbody2D::Deactivate(int32_t mode)
{
    Component::Deactivate(mode);
    DestroyBody(mode);
}

void Rigidbody2D::ReleaseBeforeDestroy()
{
    // The body goes while the component is still whole, since the teardown uses its game object,
    // colliders and contacts.
    DestroyBody(0);
    Component::ReleaseBeforeDestroy();
}

// Takes the body apart in order: colliders, contacts, freezing joints, joint components, then the
// body itself. Does nothing when there is no body or the world is locked.
void Rigidbody2D::DestroyBody(int32_t)
{
    b2World* world = GetPhysics2DWorld();
    if (m_Body == nullptr || world == nullptr || world->IsLocked())
        return;
    if (m_Body->GetFixtureList() != nullptr)
    {
        dynamic_array<Collider2D*> colliders(kMemTempAlloc);
        // The colliders are gathered into a separate array first, because the calls below change
        // the fixture list being walked.
        GetAttachedColliders(colliders);
        const bool active = GetGameObjectPtr() != nullptr && GetGameObjectPtr()->IsActive();
        for (Collider2D* collider : colliders)
        {
            if (active)
                collider->Recreate(false, this);
            else
                collider->DestroyFixtures(false);
        }
    }
    Physics2DManager* manager = GetPhysics2DManager();
    if (manager != nullptr)
        manager->RemoveRigidbodyContacts(*this);
    // Releasing the freezing joints now keeps them out of the joint walk below and clears their
    // pointers before the library destroys the body's remaining joints.
    UpdateConstraints(true);
    // The joint components let go of their library joints before the body takes them along.
    for (b2JointEdge* edge = m_Body->GetJointList(); edge != nullptr;)
    {
        b2Joint* joint = edge->joint;
        // The edge is stored inside the joint, so the next one must be read before the joint is
        // destroyed.
        edge = edge->next;
        if (Joint2D* component = Joint2D::FromJoint(joint))
            component->DestroyJoint(0);
    }
    world->DestroyBody(m_Body);
    // A null m_Body is what the other methods test, so later calls turn into no-ops or merely
    // store their value.
    m_Body = nullptr;
    if (manager != nullptr)
        manager->RemoveRigidbody(*this);
    else
    {
        m_DepthNode.Unlink();
        m_InterpolationNode.Unlink();
    }
}

void Rigidbody2D::SetMass(float mass)
{
    if (m_UseAutoMass)
    {
        WarningStringObject("Mass cannot be set on the rigid-body when it is using auto-mass.", GetInstanceID());
        return;
    }
    // NaN leaves the previous mass in place; other values are clamped, so 0 becomes 1e-4.
    if (std::isnan(mass))
        return;
    m_Mass = ClampValue(mass, 1e-4f, 1e6f);
    ResetMassData();
}

// Turning auto-mass off keeps the last computed value: if it gave 3, m_Mass stays 3 until SetMass
// changes it.
void Rigidbody2D::SetUseAutoMass(bool value)
{
    m_UseAutoMass = value;
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    // The fixtures' densities follow the rule; they are made again.
    for (Collider2D* collider : colliders)
        collider->Recreate(true, nullptr);
    // Comes after the colliders are made again, because the mass rule reads the new fixtures'
    // densities.
    ResetMassData();
}

void Rigidbody2D::SetLinearDrag(float drag)
{
    if (std::isnan(drag))
        return;
    m_LinearDrag = Drag(drag);
    if (m_Body != nullptr)
        m_Body->SetLinearDamping(m_LinearDrag);
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    if (std::isnan(drag))
        return;
    m_AngularDrag = Drag(drag);
    // A held angular velocity keeps its current damping; the new drag is stored and applied by
    // RestoreHeldAngularVelocity.
    if (m_Body != nullptr && !m_AngularVelocityHeld)
        m_Body->SetAngularDamping(m_AngularDrag);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    if (std::isnan(scale))
        return;
    m_GravityScale = ClampValue(scale, -1e6f, 1e6f);
    if (m_Body == nullptr)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    // A sleeping body would not react to the new gravity, so it is woken; a scale of 0 gives it no
    // reason to wake.
    if (m_GravityScale != 0.0f)
        WakeUp();
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Body == nullptr || !IsPhysics2DWorldUnlocked())
        return;
    const b2BodyType type = kinematic ? b2_kinematicBody : b2_dynamicBody;
    if (m_Body->GetType() != type)
    {
        // Changing the type makes the library recompute the mass, so ResetMassData follows to
        // restore this component's rule and joints.
        CallWithWeightlessFixtures(*m_Body, [&] { m_Body->SetType(type); });
        ResetMassData();
    }
    WakeUp();
    if (!kinematic)
        return;
    // The spin being held lives in m_HeldAngularVelocity, so that is what is cleared; otherwise
    // the old spin would come back on restore.
    if (m_AngularVelocityHeld)
    {
        m_HeldAngularVelocity = 0.0f;
        return;
    }
    if (m_Body->GetType() != b2_staticBody)
        m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    if (!IsFrozenRotation())
        m_Body->SetAngularVelocity(0.0f);
}

void Rigidbody2D::SetSleepingMode(uint8_t mode)
{
    m_SleepingMode = mode;
    if (m_Body == nullptr)
        return;
    // Modes 1 and 2 act alike on an existing body; they differ only in whether CreateBody starts
    // it awake.
    if (mode == 0)
    {
        m_Body->SetSleepingAllowed(false);
        WakeUp();
    }
    else
        m_Body->SetSleepingAllowed(true);
}

void Rigidbody2D::SetInterpolation(uint8_t mode)
{
    m_Interpolate = mode > 2 ? uint8_t(kInterpolateNone) : mode;
    // Registers the body again so that the manager sees the new mode; without a body, CreateBody
    // registers it later.
    if (Physics2DManager* manager = GetPhysics2DManager(); manager != nullptr && m_Body != nullptr)
        manager->AddRigidbody(*this);
}

void Rigidbody2D::SetCollisionDetection(uint8_t mode)
{
    m_CollisionDetection = mode > 1 ? 0 : mode;
    if (m_Body != nullptr)
        m_Body->SetBullet(m_CollisionDetection == 1);
}

void Rigidbody2D::SetConstraints(int32_t constraints)
{
    m_Constraints = constraints;
    // The whole mass rule runs, not just the joints, because freezing or freeing rotation also
    // changes the inertia. A value of 5 freezes X and rotation.
    ResetMassData();
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr)
        return {};
    const b2Vec2 v = m_Body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (m_Body == nullptr || m_Body->GetType() == b2_staticBody || !Finite(velocity))
        return;
    // A zero velocity does not wake a sleeping body.
    if (velocity.x != 0.0f || velocity.y != 0.0f)
        WakeUp();
    m_Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody2D::GetAngularVelocity() const
{
    if (m_Body == nullptr)
        return 0.0f;
    // The held value is in radians per second like the body's own, so one conversion serves both:
    // 1.5708 reads as 90.
    return (m_AngularVelocityHeld ? m_HeldAngularVelocity : m_Body->GetAngularVelocity()) * kRadiansToDegrees;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    if (m_Body == nullptr || !std::isfinite(degreesPerSecond))
        return;
    const float omega = degreesPerSecond * kDegreesToRadians;
    // Tested before the frozen-rotation check, so a held value can be changed without touching the
    // body.
    if (m_AngularVelocityHeld)
    {
        m_HeldAngularVelocity = omega;
        return;
    }
    if (m_Body->GetType() == b2_staticBody || IsFrozenRotation())
        return;
    if (omega != 0.0f)
        WakeUp();
    m_Body->SetAngularVelocity(omega);
}

void Rigidbody2D::AddForce(const Vector2f& force, int mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody || !Finite(force))
        return;
    WakeUp();
    // A force acts over the next step, while an impulse changes the velocity at once: impulse 6 on
    // mass 2 adds 3.
    if (mode == 0)
        m_Body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
    else
        m_Body->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
}

// `point` is in world space; a force whose line misses the centre of mass also turns the body.
void Rigidbody2D::AddForceAtPosition(const Vector2f& force, const Vector2f& point, int mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody || !Finite(force) || !Finite(point))
        return;
    WakeUp();
    if (mode == 0)
        m_Body->ApplyForce(b2Vec2(force.x, force.y), b2Vec2(point.x, point.y), true);
    else
        m_Body->ApplyLinearImpulse(b2Vec2(force.x, force.y), b2Vec2(point.x, point.y), true);
}

void Rigidbody2D::AddTorque(float torque, int mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody || !std::isfinite(torque))
        return;
    WakeUp();
    // Either form acts through the inertia, so it has no effect on a body whose rotation is
    // frozen.
    if (mode == 0)
        m_Body->ApplyTorque(torque, true);
    else
        m_Body->ApplyAngularImpulse(torque, true);
}

Vector2f Rigidbody2D::GetPointVelocity(const Vector2f& point) const
{
    if (m_Body == nullptr)
        return {};
    const b2Vec2 v = m_Body->GetLinearVelocity();
    const float w = m_Body->GetAngularVelocity();
    const b2Vec2 c = m_Body->GetWorldCenter();
    // Linear velocity plus the spin crossed with the arm from the centre of mass. With v = (1, 0),
    // w = 2 and a point 3 above the centre, the result is (1 - 2 * 3, 0) = (-5, 0).
    return {v.x - w * (point.y - c.y), v.y + w * (point.x - c.x)};
}

bool Rigidbody2D::IsSleeping() const
{
    // Having no body counts as not sleeping.
    return m_Body != nullptr && !m_Body->IsAwake();
}

bool Rigidbody2D::IsSimulated() const
{
    return m_Body != nullptr && m_Body->IsEnabled();
}

void Rigidbody2D::SetSleeping(bool asleep)
{
    if (m_Body == nullptr)
        return;
    // Putting a Box2D body to sleep also clears its velocities and pending forces, so waking it
    // does not resume the old motion.
    if (asleep)
        m_Body->SetAwake(false);
    else
        WakeUp();
}

void Rigidbody2D::WakeUp()
{
    // Waking an already awake body would restart its sleep timer, and repeated calls could then
    // keep it from ever falling asleep.
    if (m_Body != nullptr && !m_Body->IsAwake())
        m_Body->SetAwake(true);
}

int Rigidbody2D::GetAttachedColliders(dynamic_array<Collider2D*>& colliders) const
{
    int count = 0;
    if (m_Body == nullptr)
        return 0;
    for (const b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        Collider2D* collider = Collider2D::FromFixture(fixture);
        bool known = false;
        // Entries already in the caller's array count as known. Fixtures owned by A, A and B add A
        // and B and return 2; if A was there before, only B is added and the result is 1.
        for (Collider2D* other : colliders)
            known = known || other == collider;
        if (collider != nullptr && !known)
        {
            colliders.push_back(collider);
            ++count;
        }
    }
    return count;
}

void Rigidbody2D::RecreateCollidersInHierarchy()
{
    Quarn::Transform* root = TransformOf(*this);
    if (root == nullptr)
        return;
    // The lambda receives itself as a parameter in order to recurse. An inactive object ends its
    // whole branch, while a child with its own rigidbody is still visited.
    auto visit = [](auto& self, Quarn::Transform& transform) -> void {
        Quarn::GameObject* go = transform.GetGameObjectPtr();
        if (go == nullptr || !go->IsActive())
            return;
        for (int32_t i = 0; i < go->GetComponentCount(); ++i)
            if (IsDerivedFromClassID(go->GetComponentClassIDAtIndex(i), Collider2D::kClassID))
            {
                auto& collider = static_cast<Collider2D&>(go->GetComponentAtIndex(i));
                if (collider.GetEnabled())
                    collider.Recreate(false, nullptr);
            }
        for (Quarn::Transform* child : transform.GetChildren())
            self(self, *child);
    };
    visit(visit, *root);
}

void Rigidbody2D::RefilterAttachedColliders()
{
    if (m_Body == nullptr)
        return;
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    // Disabled colliders, those used by an effector and those without fixtures are passed over.
    for (Collider2D* collider : colliders)
        if (collider->GetEnabled() && !collider->GetUsedByEffector() && !collider->GetFixtures().empty())
            collider->RefilterFixtures();
    WakeUp();
}

void Rigidbody2D::ResetInvalidBody()
{
    if (m_Body == nullptr || !IsPhysics2DWorldUnlocked())
        return;
    m_Body->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
    if (m_Body->GetType() != b2_staticBody)
    {
        m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        if (!IsFrozenRotation())
            m_Body->SetAngularVelocity(0.0f);
    }
    // The freezing joints were anchored at the old position and would pull the body back, so they
    // are rebuilt at the origin.
    UpdateConstraints(false);
}

void Rigidbody2D::RestoreHeldAngularVelocity()
{
    if (!m_AngularVelocityHeld || m_Body == nullptr)
        return;
    // From here on the getters and setters work on the body's own spin again.
    m_AngularVelocityHeld = false;
    if (m_Body->GetType() != b2_staticBody && !IsFrozenRotation())
    {
        if (m_HeldAngularVelocity != 0.0f)
            WakeUp();
        m_Body->SetAngularVelocity(m_HeldAngularVelocity);
    }
    // The drag may have been changed while the velocity was held, so the stored value is applied
    // now.
    m_Body->SetAngularDamping(m_AngularDrag);
}

void Rigidbody2D::OnTransformChanged(Object* receiver, int32_t, MessageArgument* argument)
{
    if (auto* body = dynamic_cast<Rigidbody2D*>(receiver); body != nullptr && argument != nullptr)
        body->TransformChanged(argument->value.intValue);
}

void Rigidbody2D::OnAnimatorMoveBuiltin(Object* receiver, int32_t, MessageArgument* argument)
{
    auto* body = dynamic_cast<Rigidbody2D*>(receiver);
    // The record comes in through the message argument and is also the reply: `handled` is set
    // only once the body has taken the step.
    auto* record = argument != nullptr ? static_cast<AnimatorMoveBuiltinRecord*>(argument->value.pointerValue) : nullptr;
    if (body == nullptr || record == nullptr || body->m_Body == nullptr)
        return;
    // The body takes the step; the simulation carries it to the transform.
    const b2Vec2 position = body->m_Body->GetPosition();
    // The position is a delta but the rotation is absolute: a body at (1, 2) with delta (0.5, 0)
    // moves to (1.5, 2), and its angle is replaced.
    const b2Vec2 moved(position.x + record->deltaPosition.x, position.y + record->deltaPosition.y);
    const float angle = ZAngleOfRotation(record->rotation);
    if (!std::isfinite(moved.x) || !std::isfinite(moved.y) || !std::isfinite(angle))
        return;
    body->m_Body->SetTransform(moved, angle);
    body->WakeUp();
    record->handled = true;
}

void Rigidbody2D::OnLayersChanged(Object* receiver, int32_t, MessageArgument*)
{
    if (auto* body = dynamic_cast<Rigidbody2D*>(receiver))
        body->WakeUp();
}

void Rigidbody2D::TransformChanged(int32_t mask)
{
    if (m_Body == nullptr || !IsPhysics2DWorldUnlocked())
        return;
    Physics2DManager* manager = GetPhysics2DManager();
    const bool messagesEnabled = manager == nullptr || manager->GetTransformMessagesEnabled();
    // With transform messages off, changes made while m_WritingTransform is set are ignored, as
    // are those on an awake non-kinematic body, whose pose the simulation drives.
    if (!messagesEnabled && (m_WritingTransform || (m_Body->GetType() != b2_kinematicBody && m_Body->IsAwake())))
        return;
    if ((mask & 0x20) != 0 && manager != nullptr)
        manager->AddRigidbody(*this);
    const bool positionChanged = (mask & 1) != 0;
    const bool rotationChanged = (mask & 2) != 0;
    if (!positionChanged && !rotationChanged)
        return; // A scale change leaves the body as it is; its joints are those of the freezing constraints.
    Quarn::Transform* transform = TransformOf(*this);
    if (transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    bool teleport = positionChanged;
    // An interpolated transform may trail the body, so a position within 1e-4 of the last written
    // pose is not taken as a move. From x = 2, a change to 2.00005 is ignored and one to 2.001
    // teleports; z is not compared.
    if (teleport && m_HasStartPose && m_Interpolate == kInterpolate &&
        std::fabs(position.x - m_LastWrittenPose.position.x) <= 1e-4f &&
        std::fabs(position.y - m_LastWrittenPose.position.y) <= 1e-4f)
        teleport = false;
    // Whichever part did not change keeps the body's own value instead of the transform's.
    b2Vec2 newPosition = m_Body->GetPosition();
    float newAngle = m_Body->GetAngle();
    if (positionChanged)
        newPosition.Set(position.x, position.y);
    if (rotationChanged)
        newAngle = ZAngleOfRotation(rotation);
    // A pose that is not finite would stop the library: the body goes back to the origin instead.
    if (!std::isfinite(newPosition.x) || !std::isfinite(newPosition.y) || !std::isfinite(newAngle))
    {
        ResetInvalidBody();
        return;
    }
    m_LastWrittenPose = {position, rotation};
    if (rotationChanged || teleport)
    {
        m_Body->SetTransform(newPosition, newAngle);
        RefilterAttachedColliders();
        // The joints are anchored in the world, so they must be rebuilt after the body has moved.
        UpdateConstraints(false);
    }
    if (messagesEnabled)
    {
        if (teleport)
        {
            m_HasStartPose = false;
            // All three poses are set to the new place, so interpolation does not sweep the object
            // across the jump.
            m_StartPose = m_EndPose = m_LastWrittenPose;
        }
        if (rotationChanged)
            RestoreHeldAngularVelocity();
    }
}

QUARN_REGISTER_CLASS(Rigidbody2D, Rigidbody2D, &Rigidbody2D::InitializeClass, nullptr, nullptr)
