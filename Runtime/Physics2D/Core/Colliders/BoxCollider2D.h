// BoxCollider2D: a rectangle of `m_Size` about the collider's offset; under a sheared or non-uniformly scaled
// transform it becomes a parallelogram.
#pragma once

#include "Runtime/Physics2D/Core/Colliders/Collider2D.h"

class BoxCollider2D : public Collider2D
{
    QUARN_DECLARE_CLASS(BoxCollider2D, Collider2D)

public:
    BoxCollider2D(MemoryLabel label, ObjectCreationMode mode);
    ~BoxCollider2D() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void Reset() override;
    /// A size that is not finite becomes (1, 1); each side at least 1e-4.
    void CheckConsistency() override;
    void Create(const Rigidbody2D* ignoreRigidbody) override;

    const Vector2f& GetSize() const { return m_Size; }
    void SetSize(const Vector2f& size);

private:
    Vector2f m_Size{1.0f, 1.0f};
};
