/*
 * Turns a size and a centre into the half extents and the world pose with which the base class
 * builds and places its shape. The setters store a value first and push it to the shape if there
 * is one; otherwise it waits in the member until Create reads it. A new centre is handled as a
 * transform change with a forced bit, so it takes the same path as a moved object. The mass is
 * refreshed last, once geometry and pose are in place.
 */
#include "Runtime/Physics/Colliders/BoxCollider.h"

#include <cfloat>
#include <cmath>

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Scene/TransformOf.h"
#include "Runtime/Physics/Bodies/Rigidbody.h"
#include "Runtime/Physics/Glue/KitConvert.h"

namespace
{
constexpr int32_t kBoxTransferVersion = 2;
constexpr int32_t kPositionBit = 1, kRotationBit = 2, kScaleBit = 8;
// Shifted as unsigned because the bit is the sign bit of int32_t; a mask that holds it is
// negative, so it must be tested with != 0, not > 0.
constexpr int32_t kForcedUpdateBit = int32_t(1u << 31);

// Size 2, scale -3 and multiplier 1 give 3: a mirrored axis keeps a positive extent. Zero gives
// FLT_EPSILON, and so does NaN, since its comparison is false.
float HalfExtent(float size, float scale, float multiplier)
{
    const float half = std::fabs(size * scale * multiplier * 0.5f);
    return half > FLT_EPSILON ? half : FLT_EPSILON;
}
} // namespace

BoxCollider::BoxCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode)
{
}

BoxCollider::~BoxCollider() = default;

void BoxCollider::Reset()
{
    Collider::Reset();
    m_Center = Vector3f{0.0f, 0.0f, 0.0f};
    m_Size = Vector3f{1.0f, 1.0f, 1.0f};
}

void BoxCollider::CheckConsistency()
{
    Collider::CheckConsistency();
    // Values the kit cannot take would poison its geometry and broad phase.
    if (!IsFinite(m_Size))
    {
        ErrorStringObject("BoxCollider size is not finite; it is reset to (1, 1, 1).", GetInstanceID());
        m_Size = Vector3f{1.0f, 1.0f, 1.0f};
    }
    if (!IsFinite(m_Center))
    {
        ErrorStringObject("BoxCollider center is not finite; it is reset to (0, 0, 0).", GetInstanceID());
        m_Center = Vector3f{0.0f, 0.0f, 0.0f};
    }
}

void BoxCollider::AwakeAfterLoad(int32_t mode)
{
    // A shape made before the load takes the loaded size and centre.
    if (GetShape() != nullptr)
    {
        GetShape()->SetHalfExtents(ToKit(GetScaledHalfExtents({1.0f, 1.0f, 1.0f})));
        UpdateAttachedRigidbodyMass();
        // The centre may have changed too. The forced bit refreshes the mass again, now with the
        // new pose.
        TransformChanged(kPositionBit | kRotationBit | kForcedUpdateBit);
    }
    // The base call comes last: it drops the shape if the collider is inactive or disabled, or
    // builds a missing one from the loaded fields.
    Collider::AwakeAfterLoad(mode);
}

Vector3f BoxCollider::GetScaledHalfExtents(const Vector3f& multiplier) const
{
    const Quarn::Transform* transform = Quarn::TransformOf(*this);
    const Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f{1.0f, 1.0f, 1.0f};
    return {HalfExtent(m_Size.x, scale.x, multiplier.x), HalfExtent(m_Size.y, scale.y, multiplier.y),
            HalfExtent(m_Size.z, scale.z, multiplier.z)};
}

void BoxCollider::SetSize(const Vector3f& size)
{
    if (!IsFinite(size))
    {
        ErrorStringObject("BoxCollider size must be finite.", GetInstanceID());
        return;
    }
    // An exact match skips the geometry and mass work.
    if (size.x == m_Size.x && size.y == m_Size.y && size.z == m_Size.z)
        return;
    m_Size = size;
    if (GetShape() == nullptr)
        return;
    GetShape()->SetHalfExtents(ToKit(GetScaledHalfExtents({1.0f, 1.0f, 1.0f})));
    UpdateAttachedRigidbodyMass();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (!IsFinite(center))
    {
        ErrorStringObject("BoxCollider center must be finite.", GetInstanceID());
        return;
    }
    if (center.x == m_Center.x && center.y == m_Center.y && center.z == m_Center.z)
        return;
    m_Center = center;
    if (GetShape() != nullptr)
        TransformChanged(kPositionBit | kRotationBit | kForcedUpdateBit);
}

void BoxCollider::Create(const Rigidbody* excluded)
{
    // Creation overwrites the shape pointer, so the old shape has to go first.
    ReleaseShape();
    CreateShapeAndActor(ToKit(GetScaledHalfExtents({1.0f, 1.0f, 1.0f})), excluded);
}

void BoxCollider::ScaleChanged()
{
    if (GetShape() != nullptr)
        GetShape()->SetHalfExtents(ToKit(GetScaledHalfExtents({1.0f, 1.0f, 1.0f})));
}

void BoxCollider::CalculateWorldPose(Vector3f& position, Quaternionf& rotation) const
{
    const Quarn::Transform* transform = Quarn::TransformOf(*this);
    if (transform == nullptr)
    {
        position = m_Center;
        rotation = Quaternionf{0.0f, 0.0f, 0.0f, 1.0f};
        return;
    }
    // The centre is scaled along with the transform: centre (1, 0, 0) under scale 2 at position
    // (5, 0, 0), unrotated, lands at (7, 0, 0).
    position = transform->TransformPoint(m_Center);
    rotation = transform->GetRotation();
}

void BoxCollider::TransformChanged(int32_t mask)
{
    // A parent change can make the base rebuild the shape, and that can fail, so the shape is
    // fetched again below.
    Collider::TransformChanged(mask);
    if (GetShape() == nullptr)
        return;
    if (mask & kScaleBit)
        ScaleChanged();
    Rigidbody* body = GetRigidbody();
    if (body == nullptr)
    {
        // Runs for a scale change as well, which moves an off-centre box without any pose bit.
        UpdateStaticActorPose();
        return;
    }
    if (UpdateShapeLocalPose(*body))
    {
        PhysicsKit::RigidDynamic* actor = body->GetActor();
        if (actor != nullptr && actor->GetScene() != nullptr && !body->GetIsKinematic())
            actor->WakeUp();
    }
    // A collider on the body's own object moves rigidly with it, so a plain move (mask 3) leaves
    // the mass alone; on a child object the same mask shifts the box relative to the body.
    if ((mask & (kScaleBit | kForcedUpdateBit)) != 0 || body->GetGameObjectPtr() != GetGameObjectPtr())
        UpdateAttachedRigidbodyMass();
}

template <class TransferFunction> void BoxCollider::Transfer(TransferFunction& transfer)
{
    Collider::Transfer(transfer);
    transfer.SetVersion(kBoxTransferVersion);
    bool olderLayout = false;
    if constexpr (TransferFunction::kIsTolerantReading)
        olderLayout = transfer.IsVersion(1);
    if (olderLayout)
    {
        // Older data holds half sizes.
        Vector3f extents = m_Size * 0.5f;
        transfer.Transfer(extents, "m_Extents");
        // Stored extents of (0.5, 1, 2) become size (1, 2, 4).
        m_Size = extents * 2.0f;
    }
    else
        transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Center, "m_Center");
}

QUARN_DEFINE_OBJECT_TRANSFERS(BoxCollider)
QUARN_REGISTER_CLASS(BoxCollider, BoxCollider, nullptr, nullptr, nullptr)
