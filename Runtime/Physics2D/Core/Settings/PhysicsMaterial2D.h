// PhysicsMaterial2D: the asset that gives colliders their friction and bounciness.
#pragma once

#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/NamedObject.h"

class PhysicsMaterial2D : public NamedObject
{
    QUARN_DECLARE_CLASS(PhysicsMaterial2D, NamedObject)

public:
    PhysicsMaterial2D(MemoryLabel label, ObjectCreationMode mode);
    ~PhysicsMaterial2D() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// Friction 0.4, bounciness 0.
    void Reset() override;
    /// Both values in [0, 100000]; a value that is not a number takes its default.
    void CheckConsistency() override;

    float GetFriction() const { return m_Friction; }
    void SetFriction(float friction) { m_Friction = friction; }
    float GetBounciness() const { return m_Bounciness; }
    void SetBounciness(float bounciness) { m_Bounciness = bounciness; }

private:
    float m_Friction = 0.4f;
    float m_Bounciness = 0.0f;
};
