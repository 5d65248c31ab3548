// The kit's top object: made over a foundation for the kit's version, it makes scenes, materials, actors and
// exclusive box and capsule shapes. Null on failure.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/PhysicsKit/Material.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Types.h"

namespace PhysicsKit
{
class Foundation;
class RigidActor;
class RigidDynamic;
class RigidStatic;
class Shape;

struct ToleranceScale
{
    float length = 1, mass = 1000, speed = 10;
};

class Physics
{
public:
    Physics(Foundation& foundation, const ToleranceScale& scale) : m_Foundation(foundation), m_Scale(scale) {}
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    Foundation& GetFoundation() { return m_Foundation; }
    const ToleranceScale& GetToleranceScale() const { return m_Scale; }

    Scene* CreateScene(const SceneDesc& desc);
    void ReleaseScene(Scene* scene);
    uint32_t GetNbScenes() const { return static_cast<uint32_t>(m_Scenes.size()); }
    /// Null for a negative or non-finite value.
    Material* CreateMaterial(float staticFriction, float dynamicFriction, float restitution);
    void ReleaseMaterial(Material* material);
    /// Null for a non-finite pose.
    RigidDynamic* CreateRigidDynamic(const Pose& pose);
    RigidStatic* CreateRigidStatic(const Pose& pose);
    /// An exclusive box shape; null for half extents that are not positive and finite.
    Shape* CreateBoxShape(const Vec3& halfExtents, Material& material, uint32_t flags);
    /// An exclusive capsule along the shape's x axis; null for a radius that is not positive and finite or a
    /// half height that is negative or not finite.
    Shape* CreateCapsuleShape(float radius, float halfHeight, Material& material, uint32_t flags);
    /// Actors not released by their callers are freed with the kit object.
    void ForgetActor(RigidActor& actor);

private:
    template <typename Actor> Actor* CreateActor(const Pose& pose);

    Foundation& m_Foundation;
    ToleranceScale m_Scale;
    std::vector<std::unique_ptr<Scene>> m_Scenes;
    std::vector<std::unique_ptr<Material>> m_Materials;
    std::vector<RigidActor*> m_Actors;
};

/// Null for another version or without a foundation.
Physics* CreatePhysics(uint32_t version, Foundation* foundation, const ToleranceScale& scale);
void ReleasePhysics(Physics* physics);
/// The kit's extensions (mass helpers); false without a kit.
bool InitExtensions(Physics* physics);
void CloseExtensions();
} // namespace PhysicsKit
