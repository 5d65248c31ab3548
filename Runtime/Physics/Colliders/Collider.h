// Collider: the base of the 3D colliders. It owns one shape of the physics kit, hung on the actor of the
// nearest active Rigidbody of its hierarchy or, without one, on a static actor of its own; keeps the shape's
// flags, filter data and pose current through enabling, activation, layer, trigger and parent changes, and
// answers its world bounds. Subclasses give the geometry.
#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/Types.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Physics/Manager/PhysicMaterialName.h"

namespace PhysicsKit
{
class RigidActor;
class Shape;
} // namespace PhysicsKit
class Rigidbody;
struct MessageArgument;

class Collider : public Quarn::Component
{
    QUARN_DECLARE_CLASS(Collider, Quarn::Component)

public:
    struct Bounds
    {
        Vector3f center;
        Vector3f extents;
    };

    Collider(MemoryLabel label, ObjectCreationMode mode);
    ~Collider() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void AwakeAfterLoad(int32_t mode) override;
    void Deactivate(int32_t mode) override;
    void NotificationMaskChanged(uint32_t mask) override;

    static void InitializeClass();

    // The collider's own slots.
    virtual void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    virtual bool SupportsMaterial() const { return true; }
    virtual bool SupportsTrigger() const { return true; }
    virtual void SetIsTrigger(bool trigger);
    virtual bool GetIsTrigger() const { return m_IsTrigger; }
    /// The body whose actor carries the shape; null for a static collider or without a shape.
    virtual Rigidbody* GetRigidbody() const;
    virtual Bounds GetBounds() const;
    /// Builds the shape (releasing an old one first) on the body found without `excluded`, or a static actor.
    virtual void Create(const Rigidbody* excluded) = 0;
    virtual void ScaleChanged() = 0;
    virtual void ReleaseShape();
    virtual void Recreate();
    virtual void CreateIfNeeded();
    /// The world pose the shape takes: the transform's position and rotation, no scale.
    virtual void CalculateWorldPose(Vector3f& position, Quaternionf& rotation) const;
    virtual void TransformChanged(int32_t mask);
    virtual void UpdateStaticActorPose();

    /// The active Rigidbody on this game object, else on the nearest active ancestor, that is not `excluded`.
    Rigidbody* FindAttachedRigidbody(const Rigidbody* excluded) const;
    void UpdateAttachedRigidbodyMass();
    /// Words 0 of both filter data take the game object's current layer.
    void ApplyLayer();
    void SetCollisionsDisabled(bool disabled);
    void SetMaterial(PhysicMaterial* material);
    PhysicsKit::Shape* GetShape() const { return m_Shape; }
    float GetContactOffset() const { return m_ContactOffset; }

protected:
    /// Makes the box shape of these half extents on the attached body's actor or a static actor of its own.
    void CreateShapeAndActor(const PhysicsKit::Vec3& halfExtents, const Rigidbody* excluded);
    /// Places the shape relative to `body` from the world pose; false (logged) when that is not finite.
    bool UpdateShapeLocalPose(const Rigidbody& body);

private:
    static void OnLayersChanged(Object* receiver, int32_t messageID, MessageArgument* argument);
    static void OnForceRecreate(Object* receiver, int32_t messageID, MessageArgument* argument);
    static void OnTransformChanged(Object* receiver, int32_t messageID, MessageArgument* argument);
    bool CreateShapeOn(PhysicsKit::RigidActor& actor, const PhysicsKit::Vec3& halfExtents, int collisionDetection,
                       bool collisionsDisabled, uint32_t reportBits);
    void UpdateShapeFlags();

    PPtr<PhysicMaterial> m_Material;
    PhysicsKit::Shape* m_Shape = nullptr;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
    float m_ContactOffset = 0.0f;
};

/// The collider a shape belongs to (its user data), or null.
Collider* ColliderOfShape(const PhysicsKit::Shape* shape);
