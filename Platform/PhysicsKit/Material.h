// A surface material: static and dynamic friction and restitution, shared by the shapes that name it.
#pragma once

#include <cstdint>

namespace PhysicsKit
{
class Material
{
public:
    Material(float staticFriction, float dynamicFriction, float restitution)
        : m_Static(staticFriction), m_Dynamic(dynamicFriction), m_Restitution(restitution)
    {
    }
    float GetStaticFriction() const { return m_Static; }
    float GetDynamicFriction() const { return m_Dynamic; }
    float GetRestitution() const { return m_Restitution; }
    void SetStaticFriction(float value) { m_Static = value; }
    void SetDynamicFriction(float value) { m_Dynamic = value; }
    void SetRestitution(float value) { m_Restitution = value; }
    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    void* userData = nullptr;

private:
    float m_Static, m_Dynamic, m_Restitution;
    uint32_t m_Flags = 0;
};
} // namespace PhysicsKit
