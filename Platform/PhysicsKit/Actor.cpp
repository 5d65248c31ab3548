/*
 * Wraps a Bullet rigid body and a compound shape as an actor that owns its shapes. The body's
 * transform is the actor's pose times the mass frame, and the compound's children are offset by
 * the inverse of that frame, so both must change together. Changes to shapes, pose or gravity are
 * passed on to the scene when there is one. Dynamic actors keep their own mass, flags and sleep
 * counter and copy them to Bullet. BeforeStep and AfterStep are meant to bracket the solver's
 * step: the first turns a kinematic target into velocity, the second decides about sleep.
 */
#include "Platform/PhysicsKit/Actor.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btTransformUtil.h>
#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/Convert.h"
#include "Platform/PhysicsKit/Physics.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Shape.h"

namespace PhysicsKit
{
// Zero mass makes the body static in Bullet, and RigidDynamic sets its real mass afterwards. The
// body keeps a plain pointer to the compound, which is declared before it and so is destroyed
// after it.
RigidActor::RigidActor(ActorType type, const Pose& pose) : m_Type(type), m_Compound(new btCompoundShape(false, 0))
{
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, m_Compound.get(), btVector3(0, 0, 0));
    info.m_startWorldTransform = ToBt(pose);
    info.m_friction = 0.5f;
    m_Body.reset(new btRigidBody(info));
    m_Body->setUserPointer(this);
    // Sleep is counted by the kit, not by the solver library.
    m_Body->forceActivationState(DISABLE_DEACTIVATION);
}

// The actor owns its attached shapes. Each is unlinked first, so that it no longer points at a
// dying actor when it is deleted.
RigidActor::~RigidActor()
{
    for (Shape* shape : m_Shapes)
    {
        shape->AttachTo(nullptr);
        delete shape;
    }
}

// Undoes the mass frame. With a centre of mass at (1, 0, 0) and an unrotated body at (5, 0, 0),
// the actor is at (4, 0, 0).
Pose RigidActor::GetGlobalPose() const { return FromBt(m_Body->getWorldTransform() * ToBt(MassFrame()).inverse()); }

void RigidActor::SetGlobalPose(const Pose& pose)
{
    m_Body->setWorldTransform(ToBt(pose) * ToBt(MassFrame()));
    // Both transforms are set, so the jump leaves no gap between them that could be taken for
    // motion.
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    if (m_Scene)
        m_Scene->ActorMoved(*this);
}

bool RigidActor::AttachShape(Shape& shape)
{
    if (shape.GetActor())
        return false;
    shape.AttachTo(this);
    m_Shapes.push_back(&shape);
    ShapesChanged();
    return true;
}

void RigidActor::DetachShape(Shape& shape)
{
    auto it = std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
    if (it == m_Shapes.end())
        return;
    // The scene is told while the shape is still listed and still points at this actor. After the
    // erase the actor no longer deletes the shape, so the caller has to.
    if (m_Scene)
        m_Scene->ShapeRemoved(*this, shape);
    m_Shapes.erase(it);
    shape.AttachTo(nullptr);
    ShapesChanged();
}

void RigidActor::SetActorFlags(uint32_t flags)
{
    m_ActorFlags = flags;
    if (m_Type == ActorType::Dynamic)
    {
        // Changes the one gravity bit and keeps Bullet's other flags. The body still holds the
        // gravity given to it earlier, so the scene has to apply it again.
        m_Body->setFlags((flags & ActorFlag::DisableGravity) ? (m_Body->getFlags() | BT_DISABLE_WORLD_GRAVITY)
                                                             : (m_Body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY));
        if (m_Scene)
            m_Scene->ApplyGravity(*this);
    }
}

void RigidActor::RebuildCompound()
{
    while (m_Compound->getNumChildShapes() > 0)
        m_Compound->removeChildShapeByIndex(m_Compound->getNumChildShapes() - 1);
    // The body's transform already contains the mass frame, so its inverse here cancels it and the
    // shapes stay at their local poses relative to the actor.
    btTransform toShapes = ToBt(MassFrame()).inverse();
    for (Shape* shape : m_Shapes)
        m_Compound->addChildShape(toShapes * ToBt(shape->GetLocalPose()), shape->Backend());
    // Adding children only grows the compound's box, so it is recomputed to shrink after a
    // removal.
    m_Compound->recalculateLocalAabb();
}

void RigidActor::ShapesChanged()
{
    RebuildCompound();
    if (m_Scene)
        m_Scene->ActorShapesChanged(*this);
}

// The scene and the owner drop their pointers before the delete. The actor must not be used after
// this call.
void RigidActor::Release()
{
    if (m_Scene)
        m_Scene->RemoveActor(*this);
    if (m_Owner)
        m_Owner->ForgetActor(*this);
    delete this;
}

RigidDynamic::RigidDynamic(const Pose& pose) : RigidActor(ActorType::Dynamic, pose)
{
    m_Body->setDamping(m_LinearDamping, m_AngularDamping);
    UpdateBackendMass();
}

void RigidDynamic::UpdateBackendMass()
{
    bool kinematic = (m_BodyFlags & BodyFlag::Kinematic) != 0;
    // Bullet treats zero mass as immovable. m_Mass and m_Inertia keep the real values, so they
    // come back when the kinematic flag is cleared.
    m_Body->setMassProps(kinematic ? 0 : m_Mass, kinematic ? btVector3(0, 0, 0) : ToBt(m_Inertia));
    // setMassProps marks a body of zero mass as static, so the flags are corrected after it and
    // not before.
    int flags = m_Body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    m_Body->setCollisionFlags(kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT : flags);
    m_Body->updateInertiaTensor();
}

void RigidDynamic::SetMass(float mass)
{
    // Written as a negation so that NaN is refused too. The old mass stays.
    if (!(mass > 0) || !std::isfinite(mass))
        return;
    m_Mass = mass;
    UpdateBackendMass();
}

void RigidDynamic::SetMassSpaceInertiaTensor(const Vec3& inertia)
{
    // Zero is allowed on an axis: Bullet then uses a zero inverse, and torque doesn't turn the
    // body about it.
    if (!(inertia.x >= 0 && inertia.y >= 0 && inertia.z >= 0) || !std::isfinite(inertia.x + inertia.y + inertia.z))
        return;
    m_Inertia = inertia;
    UpdateBackendMass();
}

void RigidDynamic::SetCMassLocalPose(const Pose& pose)
{
    // Read before m_CMass changes, because the getter uses it. For an actor at the origin and a
    // new centre at (0, 1, 0), the body moves to (0, 1, 0) and the children shift by -1 in y, so
    // the shapes stay in place.
    Pose global = GetGlobalPose();
    m_CMass = pose;
    RebuildCompound();
    m_Body->setWorldTransform(ToBt(global) * ToBt(m_CMass));
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    if (m_Scene)
        m_Scene->ActorShapesChanged(*this);
}

Vec3 RigidDynamic::GetLinearVelocity() const { return FromBt(m_Body->getLinearVelocity()); }
Vec3 RigidDynamic::GetAngularVelocity() const { return FromBt(m_Body->getAngularVelocity()); }

void RigidDynamic::SetLinearVelocity(const Vec3& velocity, bool wake)
{
    m_Body->setLinearVelocity(ToBt(velocity));
    if (wake)
        WakeUp();
}

void RigidDynamic::SetAngularVelocity(const Vec3& velocity, bool wake)
{
    m_Body->setAngularVelocity(ToBt(velocity));
    if (wake)
        WakeUp();
}

void RigidDynamic::SetLinearDamping(float damping)
{
    if (!(damping >= 0))
        return;
    m_LinearDamping = damping;
    // Bullet sets both dampings in one call, so the other value is passed along unchanged.
    m_Body->setDamping(m_LinearDamping, m_AngularDamping);
}

void RigidDynamic::SetAngularDamping(float damping)
{
    if (!(damping >= 0))
        return;
    m_AngularDamping = damping;
    m_Body->setDamping(m_LinearDamping, m_AngularDamping);
}

void RigidDynamic::SetRigidBodyFlags(uint32_t flags)
{
    m_BodyFlags = flags;
    // A target left pending would otherwise still move the body once it is dynamic.
    if (!(flags & BodyFlag::Kinematic))
        m_HasTarget = false;
    UpdateBackendMass();
    // Zero switches Bullet's continuous detection off; it is enabled again below if the flag asks
    // for it.
    m_Body->setCcdMotionThreshold(0);
    if (flags & BodyFlag::EnableContinuous)
    {
        btVector3 min, max;
        m_Compound->getAabb(btTransform::getIdentity(), min, max);
        btVector3 size = max - min;
        // Half the smallest extent of the shapes attached at this moment. Extents of 2, 1 and 4
        // give a motion threshold of 0.5 and a swept sphere of 0.45, which fits inside the body.
        float radius = 0.5f * std::max(0.0f, std::min({size.x(), size.y(), size.z()}));
        if (radius > 0)
        {
            m_Body->setCcdMotionThreshold(radius);
            m_Body->setCcdSweptSphereRadius(radius * 0.9f);
        }
    }
}

bool RigidDynamic::SetKinematicTarget(const Pose& target)
{
    if (!(m_BodyFlags & BodyFlag::Kinematic))
        return false;
    // Nothing moves yet. A second target set before the step replaces this one.
    m_Target = target;
    m_HasTarget = true;
    WakeUp();
    return true;
}

bool RigidDynamic::GetKinematicTarget(Pose& target) const
{
    if (!m_HasTarget)
        return false;
    target = m_Target;
    return true;
}

void RigidDynamic::WakeUp(float wakeCounter)
{
    m_Sleeping = false;
    m_WakeCounter = wakeCounter;
    m_Body->forceActivationState(DISABLE_DEACTIVATION);
}

void RigidDynamic::PutToSleep()
{
    m_Sleeping = true;
    m_WakeCounter = 0;
    m_Body->setLinearVelocity(btVector3(0, 0, 0));
    m_Body->setAngularVelocity(btVector3(0, 0, 0));
    m_Body->clearForces();
    // Forced, because the plain setter doesn't leave DISABLE_DEACTIVATION. If Bullet later changes
    // this state, the step methods notice and wake the actor.
    m_Body->forceActivationState(ISLAND_SLEEPING);
}

void RigidDynamic::SetSolverIterationCounts(uint32_t position, uint32_t velocity)
{
    // Out-of-range counts are clamped rather than refused: 0 becomes 1 and 300 becomes 255.
    m_PositionIterations = std::clamp(position, 1u, 255u);
    m_VelocityIterations = std::clamp(velocity, 1u, 255u);
}

void RigidDynamic::BeforeStep(float dt)
{
    if (m_Sleeping && m_Body->getActivationState() != ISLAND_SLEEPING)
        WakeUp(); // touched by an awake body
    // With no time to move in, the target stays pending; the velocity below is a distance divided
    // by dt.
    if (!m_HasTarget || dt <= 0)
        return;
    // The target is reached over the step; the velocity lets the solver push what is in the way.
    btTransform from = m_Body->getWorldTransform();
    // The target is an actor pose, so the mass frame turns it into a body transform. Moving 0.5
    // units in a step of 0.02 gives a velocity of 25.
    btTransform to = ToBt(m_Target) * ToBt(m_CMass);
    btVector3 linear, angular;
    btTransformUtil::calculateVelocity(from, to, dt, linear, angular);
    m_Body->setLinearVelocity(linear);
    m_Body->setAngularVelocity(angular);
    m_Body->setWorldTransform(to);
    m_Body->setInterpolationWorldTransform(from);
    m_HasTarget = false;
}

void RigidDynamic::AfterStep(float dt)
{
    if (m_Sleeping)
    {
        if (m_Body->getActivationState() != ISLAND_SLEEPING)
            WakeUp();
        return;
    }
    if (m_BodyFlags & BodyFlag::Kinematic)
    {
        // The velocity served one step only. Cleared, it doesn't carry into a step without a new
        // target, and the energy below is zero, so an idle kinematic body falls asleep too.
        m_Body->setLinearVelocity(btVector3(0, 0, 0));
        m_Body->setAngularVelocity(btVector3(0, 0, 0));
    }
    // Kinetic energy per unit mass, as the sleep threshold is given.
    btVector3 v = m_Body->getLinearVelocity(), w = m_Body->getAngularVelocity();
    float angular = m_Mass > 0 ? (m_Inertia.x * w.x() * w.x() + m_Inertia.y * w.y() * w.y() + m_Inertia.z * w.z() * w.z()) / m_Mass : 0;
    // A speed of 0.2 without spin gives 0.02, above the default threshold of 0.005, and refills
    // the counter.
    float energy = 0.5f * (v.length2() + angular);
    if (energy >= m_SleepThreshold)
    {
        m_WakeCounter = 0.4f;
        return;
    }
    // Only time spent below the threshold without a break counts: from 0.4, steps of 0.02 take
    // about 20 to reach sleep.
    m_WakeCounter -= dt;
    if (m_WakeCounter <= 0)
        PutToSleep();
}
} // namespace PhysicsKit
