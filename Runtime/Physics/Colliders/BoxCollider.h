// BoxCollider: an oriented box collider. Its size and centre, with the transform's lossy scale, give the kit's
// box geometry and the shape's pose; changes keep the geometry, the pose and the owning body's mass current.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Physics/Colliders/Collider.h"

class BoxCollider : public Collider
{
    QUARN_DECLARE_CLASS(BoxCollider, Collider)

public:
    BoxCollider(MemoryLabel label, ObjectCreationMode mode);
    ~BoxCollider() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void AwakeAfterLoad(int32_t mode) override;
    void Reset() override;
    /// A size or centre that is not finite takes its default, logged.
    void CheckConsistency() override;

    /// |size × lossy scale × multiplier × 0.5| per axis, at least the float epsilon.
    Vector3f GetScaledHalfExtents(const Vector3f& multiplier) const;
    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);

    void Create(const Rigidbody* excluded) override;
    void ScaleChanged() override;
    /// The world image of the centre and the transform's world rotation; no scale.
    void CalculateWorldPose(Vector3f& position, Quaternionf& rotation) const override;
    void TransformChanged(int32_t mask) override;

private:
    Vector3f m_Center{0.0f, 0.0f, 0.0f};
    Vector3f m_Size{1.0f, 1.0f, 1.0f};
};
