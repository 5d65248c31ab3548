// CollisionListener2D: the world's contact listener. It folds the fixture contacts of a step into one record per
// pair of colliders with a small state machine (Enter, Stay, Exit, ExitBeforeEnter, Suspended, Dead); after the
// step its report pass queues the records and sends them to scripts. Colliders and rigidbodies that are rebuilt,
// disabled or destroyed tell it so that no record outlives its objects; each keeps the heads of its own pairs
// and queued copies, so telling it costs that object's pairs only.
#pragma once

#include <box2d/box2d.h>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Physics2D/Core/Contacts/ContactPairHeads.h"
#include "Runtime/Physics2D/Core/Contacts/ContactPairTable.h"

class CollisionListener2D : public b2ContactListener
{
public:
    CollisionListener2D();
    ~CollisionListener2D() override;

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact*, const b2ContactImpulse*) override {}

    /// Notes whether any class takes the collision and the trigger messages; before each step (pre-solves of a
    /// world whose collisions no one takes keep nothing) and at each report.
    void PrepareStep();
    /// Queues the pairs by state, in bucket order, and sends them to scripts.
    void ReportContacts();
    /// Every live pair naming the collider gets `state`; its queued copies become Dead.
    void MarkColliderContacts(const Collider2D* collider, ContactPairState state);
    void RemoveCollider(const Collider2D* collider);
    void RemoveRigidbody(const Rigidbody2D* rigidbody);

    ContactPairTable& GetTable() { return m_Table; }
    /// The report pass's queue (empty outside it).
    dynamic_array<ContactPairRecord>& GetPending() { return m_Pending; }

private:
    /// Appends a copy of `record` with `state` to the queue, linked into the lists of the objects it names.
    void Queue(const ContactPairRecord& record, int32_t state);
    /// The head of `owner`'s queued copies in this pass.
    int32_t& PendingHead(ContactPairHeads& heads, const void* owner);
    /// The queued copies naming the owner become Dead.
    void KillPending(ContactPairHeads& heads, const void* owner);

    ContactPairTable m_Table;
    dynamic_array<ContactPairRecord> m_Pending;
    /// The queued copies' links, one per copy.
    dynamic_array<PairSlotLinks> m_PendingLinks;
    /// Numbers the report passes, so that no owner's queued list outlives its pass.
    uint64_t m_Pass = 0;
    bool m_CollisionsHandled = true;
    bool m_TriggersHandled = true;
};
