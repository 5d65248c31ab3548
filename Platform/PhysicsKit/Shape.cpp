#include "Platform/PhysicsKit/Shape.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "Platform/PhysicsKit/Actor.h"

namespace PhysicsKit
{
Shape::Shape(const Vec3& halfExtents, Material& material, uint32_t flags)
    : m_HalfExtents(halfExtents), m_Material(&material), m_Flags(flags),
      m_Backend(new btBoxShape(btVector3(halfExtents.x, halfExtents.y, halfExtents.z)))
{
    m_Backend->setMargin(0);
}

Shape::~Shape() { delete m_Backend; }

void Shape::Changed()
{
    if (m_Actor)
        m_Actor->ShapesChanged();
}

void Shape::SetHalfExtents(const Vec3& halfExtents)
{
    m_HalfExtents = halfExtents;
    delete m_Backend;
    m_Backend = new btBoxShape(btVector3(halfExtents.x, halfExtents.y, halfExtents.z));
    m_Backend->setMargin(0);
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
    if (m_Actor)
        m_Actor->DetachShape(*this);
    delete this;
}
} // namespace PhysicsKit
