// Physics2DManager: the 2D physics module object. Keeps every simulated rigidbody in one of 64 lists by the
// depth of its transform, steps the world once per fixed step, writes the bodies' poses back parent-first,
// moves interpolated bodies between fixed steps, and has the listener report the contacts to scripts.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Physics2D/Interface/IPhysics2D.h"
#include "Runtime/Core/Containers/BodyList.h"

class Collider2D;
class Joint2D;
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
    bool GetRayIntersectionFirstHit(const Vector3f& origin, const Vector3f& direction, int32_t layerMask,
                                    RaycastHit2D& hit, float distance) override;
    int32_t BatchedCircleCasts(const dynamic_array<CircleCastRequest2D>& requests, CircleCastResult2D* results,
                               int32_t layerMask, int32_t lastIndex) override;

    // Queries of the world (Queries/): they read it only. A distance of +infinity is unbounded (100000 units,
    // fractions scaled back by as much); an unbounded depth range is -infinity to +infinity.

    /// The colliders containing the point, in ascending depth, into `results` (emptied first); their number.
    int32_t OverlapPoint(const Vector2f& point, int32_t layerMask, dynamic_array<Collider2D*>& results,
                         float minimumDepth, float maximumDepth);
    /// The overlapping collider of lowest depth, or null.
    Collider2D* OverlapCircle(const Vector2f& point, float radius, int32_t layerMask, float minimumDepth,
                              float maximumDepth);
    /// Every collider along the segment, nearest hit each, appended in ascending fraction; their number.
    int32_t LinecastAll(const Vector2f& start, const Vector2f& end, int32_t layerMask, int32_t flags,
                        dynamic_array<RaycastHit2D>& results, float minimumDepth, float maximumDepth);
    /// The nearest hits along the ray, at most `capacity` of them copied into `hits`; their number (0 for a
    /// capacity of 0 or less).
    int32_t Raycast(const Vector2f& origin, const Vector2f& direction, int32_t layerMask, int32_t flags,
                    RaycastHit2D* hits, int32_t capacity, float distance, float minimumDepth, float maximumDepth);
    /// Every hit along the ray, appended to `results`; their number.
    int32_t RaycastAll(const Vector2f& origin, const Vector2f& direction, int32_t layerMask, int32_t flags,
                       dynamic_array<RaycastHit2D>& results, float distance, float minimumDepth, float maximumDepth);
    /// The nearest circle-cast hits, at most `capacity` copied into `hits`; their number (0 for a capacity of 0
    /// or less, a radius of at most 1e-4, or an origin, direction or radius that is not finite).
    int32_t CircleCast(const Vector2f& origin, const Vector2f& direction, int32_t layerMask, RaycastHit2D* hits,
                       int32_t capacity, float radius, float distance, float minimumDepth, float maximumDepth);
    /// The colliders a 3D ray crosses, each where it pierces the collider's depth plane, in the ray's order of
    /// depth, into `results` (emptied first); their number.
    int32_t GetRayIntersection(const Vector3f& origin, const Vector3f& direction, int32_t layerMask,
                               dynamic_array<RaycastHit2D>& results, float distance);

    /// Files the rigidbody by the depth of its transform (at most 63), at the end of that list.
    void AddRigidbody(Rigidbody2D& body);
    void RemoveRigidbody(Rigidbody2D& body);

    /// Links the joint into the joints the fixed step tests for breaking (unlinking it first); unlinks it.
    void AddBreakableJoint(Joint2D& joint);
    void RemoveBreakableJoint(Joint2D& joint);
    bool IsBreakableJoint(Joint2D& joint) const;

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
    /// Breaks the breakable joints whose reaction over the step exceeds a threshold.
    void BreakJoints(float step);

    std::unordered_set<uint64_t, PairHash> m_IgnoredPairs;
    BodyList<Rigidbody2D> m_DepthLists[kDepthListCount];
    BodyList<Rigidbody2D> m_Interpolated;
    BodyList<Joint2D> m_BreakableJoints;
    dynamic_array<ClassIDType> m_ColliderClasses;
    bool m_TransformMessagesEnabled = true;
    bool m_InterpolationListDirty = true;
    uint64_t m_StepCount = 0;

    friend class Rigidbody2D;
};
