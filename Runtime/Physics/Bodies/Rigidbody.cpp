/*
 * Keeps a body's settings in serialized fields and in a physics actor, and carries changes from
 * one to the other. Loading and deactivation go through CreateActor, which builds an actor or
 * swaps it for one with the other in-scene state; the setters store a field and forward it while
 * an actor exists. Mass, kinematic state and constraints meet in UpdateMassDistribution, because
 * computing inertia anew undoes frozen axes. Transform changes arrive as messages and end in the
 * actor's pose. Colliders hang their shapes on the actor, so these are detached before it is
 * released.
 */
#include "Runtime/Physics/Bodies/Rigidbody.h"

#include <cmath>
#include <string>
#include <vector>

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/MassExtensions.h"
#include "Platform/PhysicsKit/Physics.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Scene/TransformOf.h"
#include "Runtime/Physics/Colliders/Collider.h"
#include "Runtime/Physics/Filtering/CollisionFilter.h"
#include "Runtime/Physics/Glue/KitConvert.h"
#include "Runtime/Physics/Manager/PhysicsKitObjects.h"
#include "Runtime/Physics/Manager/PhysicsManager.h"
#include "Runtime/Physics/Step/InterpolationRecord.h"

namespace
{
constexpr int32_t kBodyTransferVersion = 2;
constexpr int32_t kLoadedFromDisk = 1;
constexpr int32_t kActivatedAtRunTime = 8;

/// A number read from data, or its default (logged) when it is not a finite one.
float Repaired(float value, float fallback, const char* name, int32_t instanceID)
{
    // NaN and both infinities are replaced; every finite number passes, also a negative one.
    if (std::isfinite(value))
        return value;
    ErrorStringObject(std::string("Rigidbody ") + name + " is not a finite number; it is set to its default.", instanceID);
    return fallback;
}

// Goes depth first, a parent before its children. A transform without a game object gets no
// message, yet its children are still visited.
void SendToHierarchy(Quarn::Transform& transform, const MessageDescriptor& message)
{
    MessageArgument argument;
    if (Quarn::GameObject* go = transform.GetGameObjectPtr())
        go->SendNativeMessage(message, argument);
    for (Quarn::Transform* child : transform.GetChildren())
        SendToHierarchy(*child, message);
}
} // namespace

void SendForceRecreateColliderToHierarchy(Quarn::Component& component)
{
    if (Quarn::Transform* transform = Quarn::TransformOf(component))
        SendToHierarchy(*transform, kForceRecreateCollider);
}

Rigidbody::Rigidbody(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode), m_OrderingNode(this)
{
}

// Only the interpolation record is freed here. The actor goes in ReleaseBeforeDestroy, which also
// detaches the colliders' shapes.
Rigidbody::~Rigidbody()
{
    FreeInterpolationRecord();
}

void Rigidbody::InitializeClass()
{
    if (!IsMessageHandlerRegistrationOpen())
        return;
    AddComponentMessageHandler(kClassID, kOnTransformChanged, &Rigidbody::OnTransformChanged, 100000);
}

// Static entry for the message table: it turns the receiver back into a body and passes on the
// change mask held in the argument's integer. Another type of receiver or a null argument is
// ignored.
void Rigidbody::OnTransformChanged(Object* receiver, int32_t, MessageArgument* argument)
{
    if (auto* body = dynamic_cast<Rigidbody*>(receiver); body != nullptr && argument != nullptr)
        body->TransformChanged(argument->value.intValue);
}

void Rigidbody::TransformChanged(int32_t mask)
{
    // While the manager has transform messages switched off, the whole change is dropped, the
    // reordering included. Without a manager they count as enabled.
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_Actor == nullptr || (manager != nullptr && !manager->GetTransformMessagesEnabled()))
        return;
    // The two tests are independent: a mask of 0x20 only relinks the node by depth, 1 only moves
    // the actor, and 0x21 does both.
    if ((mask & 0x20) != 0)
        UpdateOrderingNode();
    if ((mask & 3) == 0)
        return;
    Quarn::Transform* transform = Quarn::TransformOf(*this);
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    // One component that is not finite discards the whole pose, and the actor keeps the one it
    // has.
    if (!IsFinite(position) || !IsFinite(rotation))
        return;
    const PhysicsKit::Pose pose{ToKit(rotation), ToKit(position)};
    // A kinematic body in the scene also gets the pose as its target, and bit 0 reports this
    // through IsKinematicTargetPending until it is cleared. The global pose is set in either case.
    if (m_IsKinematic && m_InScene)
    {
        m_Actor->SetKinematicTarget(pose);
        m_PendingBits |= 1u;
    }
    m_Actor->SetGlobalPose(pose);
    WakeUp();
}

void Rigidbody::Reset()
{
    Component::Reset();
    // Without an actor the fields are all there is to reset. With one, the setters further down
    // are used so that the actor follows.
    if (m_Actor == nullptr)
    {
        m_Mass = 1.0f;
        m_Drag = 0.0f;
        m_AngularDrag = 0.05f;
        m_UseGravity = true;
        m_IsKinematic = false;
        m_Constraints = 0;
        m_CollisionDetection = 0;
        m_Interpolate = kInterpolateNone;
        return;
    }
    SetMass(1.0f);
    SetAngularDrag(0.05f);
    SetDrag(0.0f);
    SetConstraints(0);
    SetIsKinematic(false);
    WakeUp();
    SetUseGravity(true);
    SetCollisionDetectionMode(0);
    m_Interpolate = kInterpolateNone;
    UpdateInterpolationRecord();
}

void Rigidbody::CheckConsistency()
{
    Component::CheckConsistency();
    const int32_t id = GetInstanceID();
    // The repair has to come before the clamp: NaN < kMinMass is false, so NaN would pass the
    // clamp unchanged. A stored mass of 0 becomes 1e-7.
    m_Mass = Repaired(m_Mass, 1.0f, "m_Mass", id);
    m_Drag = Repaired(m_Drag, 0.0f, "m_Drag", id);
    m_AngularDrag = Repaired(m_AngularDrag, 0.05f, "m_AngularDrag", id);
    m_Mass = m_Mass < kMinMass ? kMinMass : m_Mass;
    if (m_Interpolate > kExtrapolate)
        m_Interpolate = kInterpolateNone;
    if (m_CollisionDetection < 0 || m_CollisionDetection > 2)
        m_CollisionDetection = 0;
}

// The kinematic state goes first because SetMass branches on it. SetConstraints returns at once
// here, since it is handed the value already stored; the constraints reach a non-kinematic actor
// through SetMass, whose UpdateMassDistribution applies them.
void Rigidbody::ApplySettingsToActor()
{
    SetIsKinematic(m_IsKinematic);
    SetMass(m_Mass);
    SetDrag(m_Drag);
    SetAngularDrag(m_AngularDrag);
    SetUseGravity(m_UseGravity);
    SetCollisionDetectionMode(m_CollisionDetection);
    SetConstraints(m_Constraints);
}

void Rigidbody::CreateActor(bool inScene)
{
    if (m_Actor != nullptr && m_InScene == inScene)
        return;
    PhysicsKit::Physics* sdk = GetPhysicsSDK();
    PhysicsKit::Scene* scene = GetDynamicsScene();
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    if (sdk == nullptr || scene == nullptr)
        return;
    // The new actor is made before the old one is touched, so when creation fails the body keeps
    // its old actor, shapes and in-scene state.
    PhysicsKit::RigidDynamic* actor = sdk->CreateRigidDynamic(PhysicsKit::Pose{});
    if (actor == nullptr)
        return;
    const int32_t solverCount = manager != nullptr ? manager->GetSolverIterationCount() : 6;
    const float sleepThreshold = manager != nullptr ? manager->GetSleepThreshold() : 0.005f;
    actor->SetSolverIterationCounts(uint32_t(solverCount), 1);
    actor->SetSleepThreshold(sleepThreshold);
    actor->userData = this;
    // What only the old actor knows is read before ReleaseActor destroys it. m_Actor must point to
    // the new actor before SetVelocity and SetAngularVelocity, which do nothing without one.
    if (PhysicsKit::RigidDynamic* old = m_Actor)
    {
        const PhysicsKit::Vec3 velocity = old->GetLinearVelocity();
        const PhysicsKit::Vec3 angularVelocity = old->GetAngularVelocity();
        const uint32_t positionIterations = old->GetPositionIterations();
        const float oldSleepThreshold = old->GetSleepThreshold();
        const PhysicsKit::Pose pose = old->GetGlobalPose();
        ReleaseActor(true);
        m_InScene = inScene;
        m_Actor = actor;
        m_Actor->SetGlobalPose(pose);
        SetVelocity(FromKit(velocity));
        SetAngularVelocity(FromKit(angularVelocity));
        m_Actor->SetSolverIterationCounts(positionIterations, 1);
        m_Actor->SetSleepThreshold(oldSleepThreshold);
        ApplySettingsToActor();
    }
    else
    {
        m_InScene = inScene;
        m_Actor = actor;
        // A first actor has no shapes to derive inertia from, so it starts with 1 on each axis
        // until UpdateMassDistribution runs with a simulation shape attached.
        m_Actor->SetMassSpaceInertiaTensor({1.0f, 1.0f, 1.0f});
        m_Actor->SetMass(m_Mass);
        m_Actor->SetLinearDamping(m_Drag);
        m_Actor->SetAngularDamping(m_AngularDrag);
        m_Actor->SetActorFlags(m_UseGravity ? 0u : PhysicsKit::ActorFlag::DisableGravity);
        m_Actor->SetRigidBodyFlags(m_IsKinematic ? PhysicsKit::BodyFlag::Kinematic : 0u);
    }
    if (inScene)
    {
        scene->AddActor(*m_Actor);
        // The report bits of the shapes are worked out from the messages the game object handles;
        // a body without a game object uses a mask of 0.
        NotificationMaskChanged(GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetSupportedMessageMask() : 0);
    }
    UpdateInterpolationRecord();
}

void Rigidbody::ReleaseActor(bool reattachColliders)
{
    if (m_Actor != nullptr)
    {
        // The colliders are copied out first, because releasing a shape can change the actor's own
        // shape list while it is being walked.
        std::vector<Collider*> colliders;
        colliders.reserve(m_Actor->GetShapes().size());
        for (PhysicsKit::Shape* shape : m_Actor->GetShapes())
            if (Collider* collider = ColliderOfShape(shape))
                colliders.push_back(collider);
        for (Collider* collider : colliders)
            collider->ReleaseShape();
        m_Actor->Release();
        m_Actor = nullptr;
        // m_Actor is already null at this point, so a collider being created again cannot pick up
        // the released actor from this body.
        if (reattachColliders)
            for (Collider* collider : colliders)
                if (collider->IsActive() && collider->GetEnabled())
                    collider->Create(this);
        FreeInterpolationRecord();
        // No shape made for an earlier mode is left on this body, so the stored mode counts as
        // applied and setting it again rebuilds nothing.
        m_AppliedCollisionDetection = m_CollisionDetection;
    }
    m_OrderingNode.Unlink();
}

void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    // A kinematic body gets just its mass; inertia and constraints are worked out when
    // SetIsKinematic makes it dynamic and calls this again.
    if (m_IsKinematic)
    {
        m_Actor->SetMass(m_Mass);
        return;
    }
    // One shape that is not a trigger is enough to compute inertia from the shapes. With triggers
    // alone, or no shapes, the fallback puts the centre of mass at the actor's origin with unit
    // inertia.
    bool simulationShape = false;
    for (const PhysicsKit::Shape* shape : m_Actor->GetShapes())
        simulationShape = simulationShape || (shape->GetFlags() & PhysicsKit::ShapeFlag::Trigger) == 0;
    if (simulationShape)
        PhysicsKit::SetMassAndUpdateInertia(*m_Actor, m_Mass);
    else
    {
        // Only the position of the mass frame is cleared; its rotation stays.
        PhysicsKit::Pose frame = m_Actor->GetCMassLocalPose();
        frame.p = {0.0f, 0.0f, 0.0f};
        m_Actor->SetCMassLocalPose(frame);
        m_Actor->SetMass(m_Mass);
        m_Actor->SetMassSpaceInertiaTensor({1.0f, 1.0f, 1.0f});
    }
    // Both branches above have written a full inertia tensor, which wipes the zeros that lock
    // frozen axes, so these are put back last.
    if (m_Constraints != 0)
        ApplyConstraints();
}

// Ties the centre of mass, not the actor's origin, to the transform on frozen position axes, and
// locks frozen rotation axes by zeroing their inertia. Axes that are not frozen keep the actor's
// own values.
void Rigidbody::ApplyConstraints()
{
    if (m_Actor == nullptr)
        return;
    const int32_t c = m_Constraints;
    Quarn::Transform* transform = Quarn::TransformOf(*this);
    if (transform == nullptr)
        return;
    const PhysicsKit::Pose actorPose = m_Actor->GetGlobalPose();
    const PhysicsKit::Pose massFrame = m_Actor->GetCMassLocalPose();
    Vector3f transformPosition;
    Quaternionf transformRotation;
    transform->GetPositionAndRotation(transformPosition, transformRotation);
    const Vector3f fromTransform = transformPosition + RotateVectorByQuat(transformRotation, FromKit(massFrame.p));
    const Vector3f fromActor = FromKit(actorPose.p) + RotateVectorByQuat(FromKit(actorPose.q), FromKit(massFrame.p));
    // With x frozen, the transform's centre at x = 2 and the actor's at (2.3, 5, 1), the result is
    // (2, 5, 1) and the velocity along x becomes 0.
    Vector3f centre = fromActor;
    Vector3f velocity = FromKit(m_Actor->GetLinearVelocity());
    if (c & kFreezePositionX)
        centre.x = fromTransform.x, velocity.x = 0.0f;
    if (c & kFreezePositionY)
        centre.y = fromTransform.y, velocity.y = 0.0f;
    if (c & kFreezePositionZ)
        centre.z = fromTransform.z, velocity.z = 0.0f;
    if (!m_IsKinematic)
        m_Actor->SetLinearVelocity(ToKit(velocity), false);
    // The mask is 112 = 16 + 32 + 64, so a single frozen rotation axis is enough to enter.
    if (c & kFreezeRotation)
    {
        // The inertia tensor is given along the axes of the mass frame, so the angular velocity is
        // turned into that frame, edited there and turned back. The frozen axes are therefore
        // those of the mass frame, not of the world.
        const Quaternionf frame = FromKit(actorPose.q) * FromKit(massFrame.q);
        Vector3f omega = RotateVectorByQuat(Conjugate(frame), FromKit(m_Actor->GetAngularVelocity()));
        Vector3f inertia = FromKit(m_Actor->GetMassSpaceInertiaTensor());
        bool changed = false;
        const struct
        {
            int32_t bit;
            float Vector3f::*axis;
        } axes[] = {{kFreezeRotationX, &Vector3f::x}, {kFreezeRotationY, &Vector3f::y}, {kFreezeRotationZ, &Vector3f::z}};
        // An axis whose inertia is already 0 is skipped. If no axis is left to lock, neither
        // inertia nor angular velocity is written.
        for (const auto& a : axes)
            if ((c & a.bit) && inertia.*a.axis > 0.0f)
            {
                inertia.*a.axis = 0.0f;
                omega.*a.axis = 0.0f;
                changed = true;
            }
        if (changed)
        {
            m_Actor->SetMassSpaceInertiaTensor(ToKit(inertia));
            if (!m_IsKinematic)
                m_Actor->SetAngularVelocity(ToKit(RotateVectorByQuat(frame, omega)), true);
        }
    }
    // The actor's origin such that its centre of mass sits at the constrained point.
    const Vector3f origin = centre - RotateVectorByQuat(FromKit(actorPose.q), FromKit(massFrame.p));
    m_Actor->SetGlobalPose({actorPose.q, ToKit(origin)});
}

void Rigidbody::SetMass(float mass)
{
    // NaN is refused before the clamp because both comparisons would be false and let it through.
    // Infinity is clamped like any large number: it is stored as 1e9, while 0 or a negative mass
    // becomes 1e-7.
    if (std::isnan(mass))
    {
        ErrorStringObject("Rigidbody mass must be a number.", GetInstanceID());
        return;
    }
    m_Mass = mass < kMinMass ? kMinMass : mass > kMaxMass ? kMaxMass : mass;
    UpdateMassDistribution();
}

float Rigidbody::GetMass() const
{
    return m_Actor != nullptr ? m_Actor->GetMass() : m_Mass;
}

void Rigidbody::SetDrag(float drag)
{
    if (!std::isfinite(drag))
        return;
    // The field keeps the value as given, even a negative one; only the damping handed to the
    // actor is held at 0 or above. SetAngularDrag works the same way.
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->SetLinearDamping(drag < 0.0f ? 0.0f : drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    if (!std::isfinite(drag))
        return;
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->SetAngularDamping(drag < 0.0f ? 0.0f : drag);
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    // The field changes before any collider is told to rebuild, so code calling GetIsKinematic
    // meanwhile sees the new state. If the actor's flag already matches, no rebuild follows.
    m_IsKinematic = kinematic;
    if (m_Actor == nullptr)
        return;
    const uint32_t flags = m_Actor->GetRigidBodyFlags();
    if (((flags & PhysicsKit::BodyFlag::Kinematic) != 0) == kinematic)
        return;
    // The order differs by direction so that the colliders rebuild while the actor is kinematic
    // both times: the flag is set before the message, but cleared only after it.
    if (kinematic)
    {
        m_Actor->SetRigidBodyFlags(flags | PhysicsKit::BodyFlag::Kinematic);
        if (m_InScene)
            SendForceRecreateColliderToHierarchy(*this);
    }
    else
    {
        if (m_InScene)
            SendForceRecreateColliderToHierarchy(*this);
        // The flags are read again, so a change made while the colliders were rebuilding is not
        // overwritten with the earlier copy.
        m_Actor->SetRigidBodyFlags(m_Actor->GetRigidBodyFlags() & ~PhysicsKit::BodyFlag::Kinematic);
    }
    UpdateInterpolationRecord();
    UpdateMassDistribution();
    m_IsKinematic = (m_Actor->GetRigidBodyFlags() & PhysicsKit::BodyFlag::Kinematic) != 0;
    // A target set under the former state no longer counts as pending.
    m_PendingBits &= ~1u;
    if (!m_IsKinematic)
        WakeUp();
}

void Rigidbody::SetUseGravity(bool useGravity)
{
    if (m_Actor != nullptr)
    {
        // A sleeping body would not start to fall when gravity comes back, so it is woken;
        // switching gravity off wakes nothing.
        if (useGravity)
            WakeUp();
        const uint32_t flags = m_Actor->GetActorFlags() & ~PhysicsKit::ActorFlag::DisableGravity;
        m_Actor->SetActorFlags(flags | (useGravity ? 0u : PhysicsKit::ActorFlag::DisableGravity));
    }
    m_UseGravity = useGravity;
}

void Rigidbody::SetConstraints(int32_t constraints)
{
    if (constraints == m_Constraints)
        return;
    // Wakes the body only when some axis is released: from 18 to 16 leaves bit 2 over, while from
    // 16 to 18 leaves nothing.
    if ((m_Constraints & ~constraints) != 0)
        WakeUp();
    m_Constraints = constraints;
    // ApplyConstraints alone only turns inertia to 0, so a released axis would stay locked; the
    // full tensor has to be computed first.
    UpdateMassDistribution();
}

void Rigidbody::SetCollisionDetectionMode(int32_t mode)
{
    if (mode < 0 || mode > 2)
        return;
    m_CollisionDetection = mode;
    // m_CollisionDetection is the mode asked for, m_AppliedCollisionDetection the one the shapes
    // were last rebuilt for. Without an actor only the first is stored.
    if (mode == m_AppliedCollisionDetection || m_Actor == nullptr)
        return;
    m_AppliedCollisionDetection = mode;
    // Recreate can change the shape list, so the colliders are gathered before the first one is
    // rebuilt.
    std::vector<Collider*> colliders;
    for (PhysicsKit::Shape* shape : m_Actor->GetShapes())
        if (Collider* collider = ColliderOfShape(shape))
            colliders.push_back(collider);
    for (Collider* collider : colliders)
        collider->Recreate();
}

void Rigidbody::SetInterpolation(uint8_t mode)
{
    m_Interpolate = mode > uint8_t(kExtrapolate) ? uint8_t(kInterpolateNone) : mode;
    UpdateInterpolationRecord();
}

// Does nothing outside the scene or for a kinematic body, so callers need not test for either.
void Rigidbody::WakeUp()
{
    if (m_Actor != nullptr && m_InScene && !m_IsKinematic)
        m_Actor->WakeUp();
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor != nullptr && m_Actor->IsSleeping();
}

// Without an actor this and the getters below answer with neutral values, such as the origin or
// the identity rotation, and not with the transform's pose.
Vector3f Rigidbody::GetPosition() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetGlobalPose().p) : Vector3f{0.0f, 0.0f, 0.0f};
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetGlobalPose().q) : Quaternionf{0.0f, 0.0f, 0.0f, 1.0f};
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetLinearVelocity()) : Vector3f{0.0f, 0.0f, 0.0f};
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor == nullptr || !IsFinite(velocity))
        return;
    // A velocity of (3, 4, 5) with kFreezePositionY reaches the actor as (3, 0, 5).
    Vector3f v = velocity;
    if (m_Constraints & kFreezePositionX)
        v.x = 0.0f;
    if (m_Constraints & kFreezePositionY)
        v.y = 0.0f;
    if (m_Constraints & kFreezePositionZ)
        v.z = 0.0f;
    m_Actor->SetLinearVelocity(ToKit(v), true);
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->GetAngularVelocity()) : Vector3f{0.0f, 0.0f, 0.0f};
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr && IsFinite(velocity))
        m_Actor->SetAngularVelocity(ToKit(velocity), true);
}

void Rigidbody::FreeInterpolationRecord()
{
    if (m_InterpolationRecord == nullptr)
        return;
    QuarnDelete(m_InterpolationRecord, kMemPhysics);
    m_InterpolationRecord = nullptr;
}

// The record exists only while the body interpolates, is in the scene and has a manager. Switching
// between kInterpolate and kExtrapolate keeps the same record.
void Rigidbody::UpdateInterpolationRecord()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_Interpolate != kInterpolateNone && m_InScene && manager != nullptr)
    {
        if (m_InterpolationRecord == nullptr)
        {
            m_InterpolationRecord = QUARN_NEW(InterpolationRecord, kMemPhysics)(this);
            manager->LinkInterpolationRecord(*m_InterpolationRecord);
        }
        return;
    }
    FreeInterpolationRecord();
}

void Rigidbody::UpdateOrderingNode()
{
    // The node is taken out first because its list depends on the transform's depth, which may
    // have changed. Outside the scene it stays unlinked.
    m_OrderingNode.Unlink();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    Quarn::Transform* transform = Quarn::TransformOf(*this);
    if (m_InScene && manager != nullptr && transform != nullptr)
        manager->LinkOrderingNode(transform->GetDepth(), m_OrderingNode);
}

void Rigidbody::AwakeAfterLoad(int32_t mode)
{
    Component::AwakeAfterLoad(mode);
    const bool active = IsActive();
    // Returns early when an actor with the right in-scene state exists, so fields changed since
    // then reach it only through ApplySettingsToActor, which runs unless the mode has the
    // loaded-from-disk bit.
    CreateActor(active);
    if ((mode & kLoadedFromDisk) == 0 && m_Actor != nullptr)
        ApplySettingsToActor();
    UpdateInterpolationRecord();
    if (active && m_Actor != nullptr)
    {
        Quarn::Transform* transform = Quarn::TransformOf(*this);
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        if (IsFinite(position) && IsFinite(rotation))
        {
            const PhysicsKit::Pose pose{ToKit(rotation), ToKit(position)};
            if (m_IsKinematic && m_InScene)
            {
                m_Actor->SetKinematicTarget(pose);
                m_PendingBits |= 1u;
            }
            m_Actor->SetGlobalPose(pose);
            WakeUp();
        }
    }
    if (!m_IsKinematic)
        m_PendingBits &= ~1u;
    // Sent after the actor exists and has its pose, so that colliders in the hierarchy can attach
    // to it as they rebuild.
    if (mode & kActivatedAtRunTime)
        SendForceRecreateColliderToHierarchy(*this);
    UpdateOrderingNode();
}

void Rigidbody::Deactivate(int32_t mode)
{
    Component::Deactivate(mode);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetRigidbodyTriggerPairs(*this);
    // Swaps to an actor outside the scene, which carries the velocities over to the next
    // activation. Mode 2 skips this and leaves the actor as it is, so the node is unlinked
    // separately below.
    if (mode != 2)
        CreateActor(false);
    m_OrderingNode.Unlink();
}

void Rigidbody::NotificationMaskChanged(uint32_t mask)
{
    if (m_Actor == nullptr)
        return;
    for (PhysicsKit::Shape* shape : m_Actor->GetShapes())
    {
        // Filter data set anew makes the kit filter the shape's pairs again, ending their touches.
        PhysicsKit::FilterData data = shape->GetSimulationFilterData();
        const uint32_t word0 = (data.word0 & CollisionFilter::kLayerBits) | CollisionFilter::ReportBits(mask);
        // An unchanged word is not written back, since even identical data would have the pairs
        // filtered again and their touches ended.
        if (word0 == data.word0)
            continue;
        data.word0 = word0;
        shape->SetSimulationFilterData(data);
    }
    if ((mask & kTriggerStayMessageBit) != 0)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->TrackRigidbodyTriggerStay(*this);
}

void Rigidbody::ReleaseBeforeDestroy()
{
    // Passing false releases the shapes without creating them again elsewhere.
    ReleaseActor(false);
    Component::ReleaseBeforeDestroy();
}

template <class TransferFunction> void Rigidbody::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.SetVersion(kBodyTransferVersion);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    // The three fields before this take one byte each, so the stream is padded before the
    // four-byte constraints.
    transfer.Align();
    bool olderLayout = false;
    // Version 1 held one flag for all rotation axes: true becomes 112 and false 0. Only tolerant
    // readers can meet that layout; the other transfers use the current one.
    if constexpr (TransferFunction::kIsTolerantReading)
        olderLayout = transfer.IsVersion(1);
    if (olderLayout)
    {
        bool freezeRotation = false;
        transfer.Transfer(freezeRotation, "m_FreezeRotation");
        m_Constraints = freezeRotation ? kFreezeRotation : 0;
    }
    else
        transfer.Transfer(m_Constraints, "m_Constraints");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}

QUARN_DEFINE_OBJECT_TRANSFERS(Rigidbody)

QUARN_REGISTER_CLASS(Rigidbody, Rigidbody, &Rigidbody::InitializeClass, nullptr, nullptr)
