// CircleCollider2D: a circle of `m_Radius` about the collider's offset; under a non-uniform scale it takes the
// larger axis (no ellipse).
#pragma once

#include "Runtime/Physics2D/Core/Colliders/Collider2D.h"

class CircleCollider2D : public Collider2D
{
    QUARN_DECLARE_CLASS(CircleCollider2D, Collider2D)

public:
    CircleCollider2D(MemoryLabel label, ObjectCreationMode mode);
    ~CircleCollider2D() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void Reset() override;
    /// The radius in [1e-4, 1000000]; one that is not a number becomes 0.5.
    void CheckConsistency() override;
    void Create(const Rigidbody2D* ignoreRigidbody) override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);

private:
    float m_Radius = 0.5f;
};
