// An exclusive shape: one geometry (a box of half extents, or a capsule of a radius and a half height along its
// x axis) on one actor, at a local pose, with its flags, contact offset, material and the filter data for
// simulation and for queries.
#pragma once

#include "Platform/PhysicsKit/Types.h"

class btCollisionShape;

namespace PhysicsKit
{
class Material;
class RigidActor;

enum class GeometryType
{
    Box,
    Capsule
};

class Shape
{
public:
    Shape(const Vec3& halfExtents, Material& material, uint32_t flags);
    /// A capsule: a cylinder of `halfHeight` each side of the centre along x, capped by hemispheres.
    Shape(float radius, float halfHeight, Material& material, uint32_t flags);
    ~Shape();
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    GeometryType GetGeometryType() const { return m_Type; }
    /// A box's half extents; a capsule's local bounds (half height + radius, radius, radius).
    Vec3 GetHalfExtents() const;
    /// Changes a box's half extents (nothing for a capsule).
    void SetHalfExtents(const Vec3& halfExtents);
    float GetCapsuleRadius() const { return m_Radius; }
    float GetCapsuleHalfHeight() const { return m_HalfHeight; }
    /// Changes a capsule's size (nothing for a box).
    void SetCapsule(float radius, float halfHeight);
    Pose GetLocalPose() const { return m_LocalPose; }
    void SetLocalPose(const Pose& pose);
    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags);
    float GetContactOffset() const { return m_ContactOffset; }
    void SetContactOffset(float offset);
    Material& GetMaterial() const { return *m_Material; }
    void SetMaterial(Material& material) { m_Material = &material; }
    FilterData GetSimulationFilterData() const { return m_SimulationFilter; }
    void SetSimulationFilterData(const FilterData& data);
    FilterData GetQueryFilterData() const { return m_QueryFilter; }
    void SetQueryFilterData(const FilterData& data) { m_QueryFilter = data; }
    RigidActor* GetActor() const { return m_Actor; }
    float GetVolume() const;
    /// The moments of inertia about the shape's centre in its own frame at unit density.
    Vec3 GetUnitInertia() const;
    /// Frees the shape; an attached one is detached first.
    void Release();

    void* userData = nullptr;

    btCollisionShape* Backend() const { return m_Backend; }
    void AttachTo(RigidActor* actor) { m_Actor = actor; }

private:
    void Changed();

    GeometryType m_Type = GeometryType::Box;
    Vec3 m_HalfExtents;
    float m_Radius = 0, m_HalfHeight = 0;
    Material* m_Material;
    uint32_t m_Flags;
    Pose m_LocalPose;
    float m_ContactOffset = 0.02f;
    FilterData m_SimulationFilter, m_QueryFilter;
    RigidActor* m_Actor = nullptr;
    btCollisionShape* m_Backend;
};
} // namespace PhysicsKit
