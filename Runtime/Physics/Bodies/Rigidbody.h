// Rigidbody: the component that makes its game object a simulated rigid body. It owns one dynamic actor of the
// physics kit, keeps the serialized body settings and pushes them into the actor, lends the actor to the
// colliders of its hierarchy, and takes part in the fixed step through its depth-ordered list node and, while
// interpolating, its interpolation record.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/BodyList.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Scene/Component.h"

namespace PhysicsKit
{
class RigidDynamic;
}
struct InterpolationRecord;
struct MessageArgument;

class Rigidbody : public Quarn::Component
{
    QUARN_DECLARE_CLASS(Rigidbody, Quarn::Component)

public:
    enum Constraints : int32_t
    {
        kFreezePositionX = 2,
        kFreezePositionY = 4,
        kFreezePositionZ = 8,
        kFreezeRotationX = 16,
        kFreezeRotationY = 32,
        kFreezeRotationZ = 64,
        kFreezeRotation = 112,
    };
    enum Interpolation : uint8_t
    {
        kInterpolateNone = 0,
        kInterpolate = 1,
        kExtrapolate = 2,
    };
    static constexpr float kMinMass = 1e-7f;
    static constexpr float kMaxMass = 1e9f;

    Rigidbody(MemoryLabel label, ObjectCreationMode mode);
    ~Rigidbody() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void Reset() override;
    /// Mass at least 1e-7; values that are not finite (mass, drags) take their defaults, logged; modes out of
    /// range go to 0.
    void CheckConsistency() override;
    void AwakeAfterLoad(int32_t mode) override;
    void Deactivate(int32_t mode) override;
    void NotificationMaskChanged(uint32_t mask) override;
    void ReleaseBeforeDestroy() override;

    static void InitializeClass();

    /// Makes sure an actor exists whose in-scene state is `inScene`; a new actor keeps the old one's
    /// velocities, solver counts and sleep threshold.
    void CreateActor(bool inScene);
    /// Releases the actor; with `reattachColliders` its active colliders go to another body or become static.
    void ReleaseActor(bool reattachColliders);
    void UpdateMassDistribution();
    void ApplyConstraints();
    void UpdateInterpolationRecord();
    void UpdateOrderingNode();

    PhysicsKit::RigidDynamic* GetActor() const { return m_Actor; }
    bool IsInScene() const { return m_InScene; }
    /// Clamps to [1e-7, 1e9]; a mass that is not a number is refused.
    void SetMass(float mass);
    float GetMass() const;
    void SetDrag(float drag);
    void SetAngularDrag(float drag);
    void SetIsKinematic(bool kinematic);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetUseGravity(bool useGravity);
    void SetConstraints(int32_t constraints);
    int32_t GetConstraints() const { return m_Constraints; }
    void SetCollisionDetectionMode(int32_t mode);
    int32_t GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetInterpolation(uint8_t mode);
    uint8_t GetInterpolation() const { return m_Interpolate; }
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void WakeUp();
    bool IsSleeping() const;

    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    Vector3f GetVelocity() const;
    /// Drops the frozen position axes.
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);

    bool IsKinematicTargetPending() const { return (m_PendingBits & 1u) != 0; }
    void ClearKinematicTargetPending() { m_PendingBits &= ~1u; }
    BodyListNode<Rigidbody>& GetOrderingNode() { return m_OrderingNode; }
    InterpolationRecord* GetInterpolationRecord() const { return m_InterpolationRecord; }

private:
    static void OnTransformChanged(Object* receiver, int32_t messageID, MessageArgument* argument);
    void TransformChanged(int32_t mask);
    void SendForceRecreateColliders();
    void FreeInterpolationRecord();
    void ApplySettingsToActor();

    BodyListNode<Rigidbody> m_OrderingNode;
    PhysicsKit::RigidDynamic* m_Actor = nullptr;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_InScene = false;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    bool m_DetectCollisions = true;
    int32_t m_Constraints = 0;
    int32_t m_CollisionDetection = 0;
    int32_t m_AppliedCollisionDetection = 0;
    uint8_t m_Interpolate = kInterpolateNone;
    uint32_t m_PendingBits = 0;
    InterpolationRecord* m_InterpolationRecord = nullptr;
};

/// Sends the native "ForceRecreateCollider" message to the transform's game object and every descendant's.
void SendForceRecreateColliderToHierarchy(Quarn::Component& component);
