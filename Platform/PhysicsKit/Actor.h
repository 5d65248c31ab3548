// Rigid actors: a static one at a pose, or a dynamic one with velocities, damping, a kinematic mode and
// target, sleep, solver counts and a mass frame. The solver body sits at the centre of mass; the actor's
// shapes are children of a compound placed relative to that frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/PhysicsKit/Types.h"

class btRigidBody;
class btCompoundShape;

namespace PhysicsKit
{
class Physics;
class Scene;
class Shape;

class RigidActor
{
public:
    virtual ~RigidActor();
    RigidActor(const RigidActor&) = delete;
    RigidActor& operator=(const RigidActor&) = delete;

    ActorType GetType() const { return m_Type; }
    Pose GetGlobalPose() const;
    void SetGlobalPose(const Pose& pose);
    /// Attaches an exclusive shape that belongs to no actor yet; false otherwise.
    bool AttachShape(Shape& shape);
    void DetachShape(Shape& shape);
    const std::vector<Shape*>& GetShapes() const { return m_Shapes; }
    Scene* GetScene() const { return m_Scene; }
    uint32_t GetActorFlags() const { return m_ActorFlags; }
    void SetActorFlags(uint32_t flags);
    /// Removes the actor from its scene and frees it with its shapes.
    void Release();

    void* userData = nullptr;

    btRigidBody* Backend() const { return m_Body.get(); }
    void ShapesChanged();
    void SetScene(Scene* scene) { m_Scene = scene; }
    void SetOwner(Physics* owner) { m_Owner = owner; }

protected:
    RigidActor(ActorType type, const Pose& pose);
    /// The shapes' frame relative to the solver body (the inverse of the mass frame).
    virtual Pose MassFrame() const { return {}; }
    void RebuildCompound();

    ActorType m_Type;
    std::vector<Shape*> m_Shapes;
    std::unique_ptr<btCompoundShape> m_Compound;
    std::unique_ptr<btRigidBody> m_Body;
    Scene* m_Scene = nullptr;
    Physics* m_Owner = nullptr;
    uint32_t m_ActorFlags = 0;
};

class RigidStatic final : public RigidActor
{
public:
    explicit RigidStatic(const Pose& pose) : RigidActor(ActorType::Static, pose) {}
};

class RigidDynamic final : public RigidActor
{
public:
    explicit RigidDynamic(const Pose& pose);

    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    Vec3 GetMassSpaceInertiaTensor() const { return m_Inertia; }
    void SetMassSpaceInertiaTensor(const Vec3& inertia);
    Pose GetCMassLocalPose() const { return m_CMass; }
    void SetCMassLocalPose(const Pose& pose);

    Vec3 GetLinearVelocity() const;
    void SetLinearVelocity(const Vec3& velocity, bool wake = true);
    Vec3 GetAngularVelocity() const;
    void SetAngularVelocity(const Vec3& velocity, bool wake = true);
    float GetLinearDamping() const { return m_LinearDamping; }
    void SetLinearDamping(float damping);
    float GetAngularDamping() const { return m_AngularDamping; }
    void SetAngularDamping(float damping);
    float GetMaxAngularVelocity() const { return m_MaxAngularVelocity; }
    void SetMaxAngularVelocity(float value) { m_MaxAngularVelocity = value; }

    uint32_t GetRigidBodyFlags() const { return m_BodyFlags; }
    void SetRigidBodyFlags(uint32_t flags);
    /// Moves a kinematic body to the target over the next step; false for a body that isn't kinematic.
    bool SetKinematicTarget(const Pose& target);
    bool GetKinematicTarget(Pose& target) const;

    bool IsSleeping() const { return m_Sleeping; }
    void WakeUp(float wakeCounter = 0.4f);
    void PutToSleep();
    float GetSleepThreshold() const { return m_SleepThreshold; }
    void SetSleepThreshold(float threshold) { m_SleepThreshold = threshold; }
    float GetWakeCounter() const { return m_WakeCounter; }

    void SetSolverIterationCounts(uint32_t position, uint32_t velocity = 1);
    uint32_t GetPositionIterations() const { return m_PositionIterations; }
    uint32_t GetVelocityIterations() const { return m_VelocityIterations; }

    /// The scene's step: applies a pending kinematic target before it, counts sleep after it.
    void BeforeStep(float dt);
    void AfterStep(float dt);

protected:
    Pose MassFrame() const override { return m_CMass; }

private:
    void UpdateBackendMass();

    float m_Mass = 1;
    Vec3 m_Inertia{1, 1, 1};
    Pose m_CMass;
    float m_LinearDamping = 0, m_AngularDamping = 0.05f, m_MaxAngularVelocity = 7;
    uint32_t m_BodyFlags = 0;
    bool m_HasTarget = false;
    Pose m_Target;
    bool m_Sleeping = false;
    float m_SleepThreshold = 0.005f, m_WakeCounter = 0.4f;
    uint32_t m_PositionIterations = 4, m_VelocityIterations = 1;
};
} // namespace PhysicsKit
