// Physics2DManager: the 2D physics module object. Keeps every simulated rigidbody in one of 64 lists by the
// depth of its transform, steps the world once per fixed step, writes the bodies' poses back parent-first,
// moves interpolated bodies between fixed steps, and has the listener report the contacts to scripts.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Physics2D/Interface/IPhysics2D.h"
#include "Runtime/Physics2D/World/BodyList.h"

class Collider2D;
class Rigidbody2D;

class Physics2DManager : public IPhysics2D
{
public:
    static constexpr int kDepthListCount = 64;

    Physics2DManager();
    ~Physics2DManager() override;

    void FixedUpdate() override;
    void DynamicUpdate() override;
    ScriptingObjectPtr ConvertContactToCollision2D(void* contact) override;

    /// Files the rigidbody by the depth of its transform (at most 63), at the end of that list.
    void AddRigidbody(Rigidbody2D& body);
    void RemoveRigidbody(Rigidbody2D& body);

    void SetColliderContactsState(Collider2D& collider, int32_t state);
    void RemoveColliderContacts(Collider2D& collider);
    void RemoveRigidbodyContacts(Rigidbody2D& body);

    /// Whether the pair must never collide; false for a null or the same collider twice.
    bool IsIgnoredPair(const Collider2D* a, const Collider2D* b) const;
    void AddIgnoredPair(const Collider2D* a, const Collider2D* b);
    void RemoveIgnoredPairsOf(const Collider2D* collider);

    /// Switches the colliders' (and so the rigidbodies' reactions to) transform messages while physics writes
    /// the transforms itself.
    void SetTransformMessagesEnabled(bool enabled);
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }

    /// How many times the world was stepped.
    uint64_t GetStepCount() const { return m_StepCount; }

private:
    struct PairHash
    {
        size_t operator()(uint64_t key) const { return std::hash<uint64_t>()(key); }
    };
    static uint64_t PairKey(const Collider2D* a, const Collider2D* b);
    void WriteBack();

    std::unordered_set<uint64_t, PairHash> m_IgnoredPairs;
    BodyList<Rigidbody2D> m_DepthLists[kDepthListCount];
    BodyList<Rigidbody2D> m_Interpolated;
    dynamic_array<ClassIDType> m_ColliderClasses;
    bool m_TransformMessagesEnabled = true;
    bool m_InterpolationListDirty = true;
    uint64_t m_StepCount = 0;

    friend class Rigidbody2D;
};
