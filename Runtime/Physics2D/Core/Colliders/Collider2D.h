// Collider2D: the abstract base of every 2D collider. It finds the body its fixtures belong to (the nearest
// active rigidbody on its game object or an ancestor, else the world's ground body), turns its shapes from the
// game object's space into that body's space, creates the fixtures with its material, density and trigger flag,
// and rebuilds them whenever something that shapes them changes. The shapes come from the subclasses.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Physics2D/Core/Contacts/ContactPairHeads.h"

class b2Body;
class b2Fixture;
class b2Shape;
struct b2FixtureDef;
class PhysicsMaterial2D;
class Rigidbody2D;
struct MessageArgument;

class Collider2D : public Behaviour
{
    QUARN_DECLARE_CLASS(Collider2D, Behaviour)

public:
    Collider2D(MemoryLabel label, ObjectCreationMode mode);
    ~Collider2D() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void Reset() override;
    /// Density in [0, 1000000]; an offset that is not finite becomes (0, 0).
    void CheckConsistency() override;
    void AwakeAfterLoad(int32_t mode) override;
    void Deactivate(int32_t mode) override;
    /// Drops the fixtures and every contact record naming the collider.
    void ReleaseBeforeDestroy() override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;

    static void InitializeClass();
    /// The collider a fixture belongs to.
    static Collider2D* FromFixture(const b2Fixture* fixture);

    /// Builds the shapes and their fixtures on the body found skipping `ignoreRigidbody`.
    virtual void Create(const Rigidbody2D* ignoreRigidbody) = 0;

    void Recreate(bool suspendContacts, const Rigidbody2D* ignoreRigidbody);
    void DestroyFixtures(bool suspendContacts);
    /// One fixture from `definition` (mass reset), or one per shape of `shapes` (one mass reset after all).
    void CreateFixtures(const Matrix4x4f& matrix, b2FixtureDef& definition, b2Body* body, b2Shape* const* shapes,
                        int shapeCount);
    /// The body the fixtures belong to and the matrix from the collider's space into that body's space.
    b2Body* CalculateBodyRelativeMatrix(const Rigidbody2D* ignoreRigidbody, Matrix4x4f& matrix) const;
    /// (M * (p + offset)).xy
    Vector2f TransformPoint(const Matrix4x4f& matrix, const Vector2f& point) const;

    b2Body* GetAttachedBody() const;
    Rigidbody2D* GetAttachedRigidbody(bool searchHierarchy) const;
    bool OverlapPoint(const Vector2f& point) const;
    AABB GetBounds() const;
    void RefilterFixtures();
    void GetMaterialFrictionAndBounciness(float& friction, float& bounciness) const;

    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    const Vector2f& GetOffset() const { return m_Offset; }
    void SetOffset(const Vector2f& offset);
    /// For loading: the offset changes, the fixtures stay.
    void SetOffsetWithoutRebuild(const Vector2f& offset) { m_Offset = offset; }
    float GetDensity() const { return m_Density; }
    void SetDensity(float density) { m_Density = density; }
    bool GetUsedByEffector() const { return m_UsedByEffector; }
    void SetMaterial(PhysicsMaterial2D* material);
    InstanceID GetMaterialInstanceID() const { return m_Material.GetInstanceID(); }
    const dynamic_array<b2Fixture*>& GetFixtures() const { return m_Fixtures; }
    /// Where the contact listener keeps the collider's pairs (it alone changes them).
    ContactPairHeads& GetContactPairHeads() const { return m_ContactPairs; }
    /// True while the fixtures go away after every pair of the collider was marked dead: the end of one of
    /// their contacts changes no pair then.
    bool IsDroppingDeadContacts() const { return m_DroppingDeadContacts; }

protected:
    /// Whether the game object exists and is active.
    bool HasActiveGameObject() const;

private:
    static void OnTransformChanged(Object* receiver, int32_t messageID, MessageArgument* argument);
    static void OnLayersChanged(Object* receiver, int32_t messageID, MessageArgument* argument);
    void TransformChanged(int32_t mask);
    void WakeTouchingBodies();
    /// Whether a contact of the library involves one of the collider's fixtures.
    bool TouchesAnything() const;
    Vector3f CurrentBodyScale(const b2Body* body) const;

    PPtr<PhysicsMaterial2D> m_Material;
    Vector2f m_Offset;
    float m_Density = 1.0f;
    bool m_IsTrigger = false;
    bool m_UsedByEffector = false;
    dynamic_array<b2Fixture*> m_Fixtures;
    Matrix4x4f m_FixtureMatrix;
    Vector3f m_FixtureBodyScale{0.0f, 0.0f, 0.0f};
    /// Set while a collider is made again: the next fixtures made are compared with the present ones first.
    bool m_KeepMatchingFixtures = false;
    bool m_KeepSuspendsContacts = false;
    bool m_DroppingDeadContacts = false;
    mutable ContactPairHeads m_ContactPairs;
};
