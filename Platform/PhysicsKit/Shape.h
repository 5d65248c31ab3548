// An exclusive shape: one geometry (a box of half extents for now) on one actor, at a local pose, with its
// flags, contact offset, material and the filter data for simulation and for queries.
#pragma once

#include "Platform/PhysicsKit/Types.h"

class btCollisionShape;

namespace PhysicsKit
{
class Material;
class RigidActor;

class Shape
{
public:
    Shape(const Vec3& halfExtents, Material& material, uint32_t flags);
    ~Shape();
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    Vec3 GetHalfExtents() const { return m_HalfExtents; }
    void SetHalfExtents(const Vec3& halfExtents);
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
    float GetVolume() const { return 8 * m_HalfExtents.x * m_HalfExtents.y * m_HalfExtents.z; }
    /// Frees the shape; an attached one is detached first.
    void Release();

    void* userData = nullptr;

    btCollisionShape* Backend() const { return m_Backend; }
    void AttachTo(RigidActor* actor) { m_Actor = actor; }

private:
    void Changed();

    Vec3 m_HalfExtents;
    Material* m_Material;
    uint32_t m_Flags;
    Pose m_LocalPose;
    float m_ContactOffset = 0.02f;
    FilterData m_SimulationFilter, m_QueryFilter;
    RigidActor* m_Actor = nullptr;
    btCollisionShape* m_Backend;
};
} // namespace PhysicsKit
