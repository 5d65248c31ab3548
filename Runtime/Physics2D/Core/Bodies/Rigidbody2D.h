// Rigidbody2D: the component that makes a game object a simulated body of the 2D world. It owns one Box2D
// body, keeps its settings (mass, drags, gravity scale, kinematic state, sleeping, continuous collision,
// constraints) and pushes them into the body, follows teleports of its transform, and computes every body's
// mass in place of the library's own rule.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Physics2D/Core/Contacts/ContactPairHeads.h"
#include "Runtime/Core/Containers/BodyList.h"

class b2Body;
class b2Joint;
class Collider2D;
struct MessageArgument;

class Rigidbody2D : public Quarn::Component
{
    QUARN_DECLARE_CLASS(Rigidbody2D, Quarn::Component)

public:
    enum Constraints : int32_t
    {
        kFreezePositionX = 1,
        kFreezePositionY = 2,
        kFreezeRotation = 4,
    };
    enum Interpolation : uint8_t
    {
        kInterpolateNone = 0,
        kInterpolate = 1,
        kExtrapolate = 2,
    };
    struct Pose
    {
        Vector3f position;
        Quaternionf rotation{0.0f, 0.0f, 0.0f, 1.0f};
    };

    Rigidbody2D(MemoryLabel label, ObjectCreationMode mode);
    ~Rigidbody2D() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void Reset() override;
    /// Clamps the stored values; a value that is not a number takes its default.
    void CheckConsistency() override;
    void AwakeAfterLoad(int32_t mode) override;
    void Deactivate(int32_t mode) override;
    /// Releases the body before the component goes.
    void ReleaseBeforeDestroy() override;

    static void InitializeClass();

    void CreateBody();
    b2Body* GetBody() const { return m_Body; }

    /// Installs this system's mass rule on the body (after every library call that resets the mass), then
    /// rebuilds the position-freezing joints.
    void ResetMassData();
    void UpdateConstraints(bool release);

    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    bool GetUseAutoMass() const { return m_UseAutoMass; }
    void SetUseAutoMass(bool value);
    float GetLinearDrag() const { return m_LinearDrag; }
    void SetLinearDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    float GetGravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    uint8_t GetSleepingMode() const { return m_SleepingMode; }
    void SetSleepingMode(uint8_t mode);
    uint8_t GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(uint8_t mode);
    uint8_t GetCollisionDetection() const { return m_CollisionDetection; }
    void SetCollisionDetection(uint8_t mode);
    int32_t GetConstraints() const { return m_Constraints; }
    void SetConstraints(int32_t constraints);

    Vector2f GetVelocity() const;
    void SetVelocity(const Vector2f& velocity);
    /// Degrees per second.
    float GetAngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// Mode 0 force, 1 impulse; dynamic bodies only.
    void AddForce(const Vector2f& force, int mode);
    void AddForceAtPosition(const Vector2f& force, const Vector2f& point, int mode);
    void AddTorque(float torque, int mode);
    Vector2f GetPointVelocity(const Vector2f& point) const;

    bool IsSleeping() const;
    bool IsSimulated() const;
    void SetSleeping(bool asleep);
    /// Wakes the body (awake, sleep time 0) when it sleeps.
    void WakeUp();

    /// The distinct colliders owning the body's fixtures, appended; their count.
    int GetAttachedColliders(dynamic_array<Collider2D*>& colliders) const;
    void RecreateCollidersInHierarchy();
    void RefilterAttachedColliders();
    /// Back to the origin at angle 0 with no velocity.
    void ResetInvalidBody();
    void RestoreHeldAngularVelocity();

    // The fixed step's bookkeeping (Physics2DManager).
    BodyListNode<Rigidbody2D>& GetDepthNode() { return m_DepthNode; }
    BodyListNode<Rigidbody2D>& GetInterpolationNode() { return m_InterpolationNode; }
    /// Where the contact listener keeps the pairs naming the rigidbody (it alone changes them).
    ContactPairHeads& GetContactPairHeads() const { return m_ContactPairs; }
    Pose m_StartPose;
    Pose m_LastWrittenPose;
    Pose m_EndPose;
    float m_HeldAngularVelocity = 0.0f;
    bool m_WritingTransform = false;
    bool m_HasStartPose = false;
    bool m_AngularVelocityHeld = false;

private:
    static void OnTransformChanged(Object* receiver, int32_t messageID, MessageArgument* argument);
    static void OnLayersChanged(Object* receiver, int32_t messageID, MessageArgument* argument);
    /// Root motion of an animator on the game object: the body steps by the delta and turns to the rotation.
    static void OnAnimatorMoveBuiltin(Object* receiver, int32_t messageID, MessageArgument* argument);
    void TransformChanged(int32_t mask);
    void DestroyBody(int32_t mode);
    /// Steps 1-8 of the mass rule.
    void InstallMass();
    bool IsFrozenRotation() const { return (m_Constraints & kFreezeRotation) != 0; }

    float m_Mass = 1.0f;
    float m_LinearDrag = 0.0f;
    float m_AngularDrag = 0.05f;
    float m_GravityScale = 1.0f;
    bool m_IsKinematic = false;
    bool m_UseAutoMass = false;
    int32_t m_Constraints = 0;
    uint8_t m_Interpolate = kInterpolateNone;
    uint8_t m_SleepingMode = 1;
    uint8_t m_CollisionDetection = 0;
    b2Body* m_Body = nullptr;
    b2Joint* m_FreezeX = nullptr;
    b2Joint* m_FreezeY = nullptr;
    BodyListNode<Rigidbody2D> m_DepthNode;
    BodyListNode<Rigidbody2D> m_InterpolationNode;
    mutable ContactPairHeads m_ContactPairs;
};

/// The rigidbody of the game object, else of its nearest ancestor, whose game object is active and that is not
/// `skip`; null when none.
Rigidbody2D* FindActiveRigidbody2DInParents(Quarn::GameObject* gameObject, const Rigidbody2D* skip);

/// The angle about z of a world rotation: 2 atan2(z', |w|) with z' = -z when w < 0.
float ZAngleOfRotation(const Quaternionf& q);
