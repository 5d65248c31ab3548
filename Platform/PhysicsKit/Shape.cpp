/*
 * Keeps a shape's geometry together with the Bullet shape built from it, which this class owns. A
 * size change rebuilds the Bullet shape and then tells the actor through Changed, as do the pose,
 * flag and filter setters. Volume and inertia are worked out from the dimensions alone.
 */
#include "Platform/PhysicsKit/Shape.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include "Platform/PhysicsKit/Actor.h"

namespace PhysicsKit
{
Shape::Shape(const Vec3& halfExtents, Material& material, uint32_t flags)
    : m_HalfExtents(halfExtents), m_Material(&material), m_Flags(flags),
      m_Backend(new btBoxShape(btVector3(halfExtents.x, halfExtents.y, halfExtents.z)))
{
    // Bullet counts a box's margin inside its size, so zero changes the core and not the outer
    // half extents.
    m_Backend->setMargin(0);
}

// Bullet's height is the distance between the cap centres: radius 0.5 and half height 1 give 2,
// and 3 from tip to tip.
Shape::Shape(float radius, float halfHeight, Material& material, uint32_t flags)
    : m_Type(GeometryType::Capsule), m_Radius(radius), m_HalfHeight(halfHeight), m_Material(&material), m_Flags(flags),
      m_Backend(new btCapsuleShapeX(radius, 2 * halfHeight))
{
    // The capsule's radius is its margin: the solver library rounds it by that much.
}

Shape::~Shape() { delete m_Backend; }

Vec3 Shape::GetHalfExtents() const
{
    if (m_Type == GeometryType::Capsule)
        return {m_HalfHeight + m_Radius, m_Radius, m_Radius};
    return m_HalfExtents;
}

float Shape::GetVolume() const
{
    constexpr float kPi = 3.14159265f;
    if (m_Type == GeometryType::Capsule)
        return kPi * m_Radius * m_Radius * (2 * m_HalfHeight) + 4.0f / 3.0f * kPi * m_Radius * m_Radius * m_Radius;
    return 8 * m_HalfExtents.x * m_HalfExtents.y * m_HalfExtents.z;
}

// Taken at density 1 about the shape's own centre, so the mass used is the volume and the local
// pose plays no part. Box half extents 1, 2, 3 have volume 48 and give 208, 160, 80.
Vec3 Shape::GetUnitInertia() const
{
    constexpr float kPi = 3.14159265f;
    if (m_Type == GeometryType::Capsule)
    {
        // The cylinder and the two hemispheres (a sphere's worth) moved out to the cylinder's ends.
        const float r = m_Radius, length = 2 * m_HalfHeight;
        const float cylinder = kPi * r * r * length, sphere = 4.0f / 3.0f * kPi * r * r * r;
        const float axial = cylinder * r * r / 2 + sphere * 2 * r * r / 5;
        // A hemisphere's centre of mass lies 3r/8 beyond its flat face, which brings in the last
        // term. At length 0 the sphere's 2/5 r * r is left.
        const float across = cylinder * (length * length / 12 + r * r / 4) +
                             sphere * (2 * r * r / 5 + length * length / 4 + 3 * length * r / 8);
        return {axial, across, across};
    }
    const float m = GetVolume();
    const Vec3 h = m_HalfExtents;
    return {m / 3 * (h.y * h.y + h.z * h.z), m / 3 * (h.x * h.x + h.z * h.z), m / 3 * (h.x * h.x + h.y * h.y)};
}

void Shape::Changed()
{
    if (m_Actor)
        m_Actor->ShapesChanged();
}

void Shape::SetCapsule(float radius, float halfHeight)
{
    if (m_Type != GeometryType::Capsule)
        return;
    m_Radius = radius;
    m_HalfHeight = halfHeight;
    delete m_Backend;
    m_Backend = new btCapsuleShapeX(radius, 2 * halfHeight);
    Changed();
}

void Shape::SetHalfExtents(const Vec3& halfExtents)
{
    if (m_Type != GeometryType::Box)
        return;
    m_HalfExtents = halfExtents;
    delete m_Backend;
    m_Backend = new btBoxShape(btVector3(halfExtents.x, halfExtents.y, halfExtents.z));
    m_Backend->setMargin(0);
    // Comes last, so the actor is told once the new Bullet shape is in place.
    Changed();
}

void Shape::SetLocalPose(const Pose& pose)
{
    m_LocalPose = pose;
    Changed();
}

void Shape::SetFlags(uint32_t flags)
{
    m_Flags = flags;
    Changed();
}

void Shape::SetContactOffset(float offset)
{
    // Zero, negative and NaN keep the old offset; the actor is not told of a change.
    if (offset > 0)
        m_ContactOffset = offset;
}

void Shape::SetSimulationFilterData(const FilterData& data)
{
    m_SimulationFilter = data;
    Changed();
}

void Shape::Release()
{
    // Detached first, so the actor doesn't keep a shape that is about to be deleted.
    if (m_Actor)
        m_Actor->DetachShape(*this);
    delete this;
}
} // namespace PhysicsKit
