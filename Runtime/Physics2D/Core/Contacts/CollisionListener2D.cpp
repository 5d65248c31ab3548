/*
 * Turns Box2D's callbacks for fixture contacts into enter, stay and exit messages for collider
 * pairs. During a step BeginContact and EndContact count touching fixture pairs and move the
 * pair's state, while PreSolve refreshes its contact data. ReportContacts then walks the table,
 * queues copies, settles or erases each record and sends the queue last. Because sending works on
 * copies, removing a collider or rigidbody has to deal with both the table and the queue.
 */
#include "Runtime/Physics2D/Core/Contacts/CollisionListener2D.h"

#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/Collider2D.h"
#include "Runtime/Physics2D/Core/Contacts/ContactMessages.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"

namespace
{
// EndContact asks this of both sides: a missing or inactive game object, or a disabled collider,
// makes the finished pair Dead, so it ends without an exit message.
bool IsLiveAndEnabled(const Collider2D* collider)
{
    return collider->GetGameObjectPtr() != nullptr && collider->GetGameObjectPtr()->IsActive() &&
           collider->GetEnabled();
}

// A missing rigidbody counts as asleep, one without a Box2D body as awake. A sleeping body resting
// on a collider that has no rigidbody therefore gets no stay messages.
bool IsAwake(const Rigidbody2D* rigidbody)
{
    return rigidbody != nullptr && (rigidbody->GetBody() == nullptr || rigidbody->GetBody()->IsAwake());
}

/// Whether any class takes any of the three messages: when none does, sending them reaches no one.
bool AnyClassHandles(const MessageDescriptor& enter, const MessageDescriptor& stay, const MessageDescriptor& exit)
{
    const MessageHandlerTable* table = GetMessageHandlerTable();
    if (table == nullptr)
        return false;
    for (ClassIDType classID = 0; classID < table->GetClassCount(); ++classID)
        if (table->HasBit(classID, enter.messageID) || table->HasBit(classID, stay.messageID) ||
            table->HasBit(classID, exit.messageID))
            return true;
    return false;
}

// Adds the spin about the centre of mass to the linear velocity: with w = 2 and r = (3, 0) the
// point gains (0, 6). A null body stands still.
b2Vec2 PointVelocity(const b2Body* body, const b2Vec2& point)
{
    if (body == nullptr)
        return b2Vec2_zero;
    const b2Vec2 v = body->GetLinearVelocity();
    const float w = body->GetAngularVelocity();
    const b2Vec2 r = point - body->GetWorldCenter();
    return b2Vec2(v.x - w * r.y, v.y + w * r.x);
}
} // namespace

CollisionListener2D::CollisionListener2D() : m_Pending(kMemDynamicArray), m_PendingLinks(kMemDynamicArray) {}

CollisionListener2D::~CollisionListener2D() = default;

// Runs for each fixture pair that starts touching. A pair in Enter or Stay only gains a count. A
// Suspended one resumes as Stay and keeps `reported`, so scripts get no second enter. A new entry,
// or one in another state, starts over as Enter.
void CollisionListener2D::BeginContact(b2Contact* contact)
{
    Collider2D* a = Collider2D::FromFixture(contact->GetFixtureA());
    Collider2D* b = Collider2D::FromFixture(contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return;
    const ContactPairTable::Key key = ContactPairTable::MakeKey(a, b);
    bool resumed = false;
    ContactPairTable::Entry* entry = m_Table.FindEntry(key);
    if (entry != nullptr)
    {
        ContactPairRecord* record = &entry->record;
        record->enabled = contact->IsEnabled() ? 1 : 0;
        if (record->state == kContactEnter || record->state == kContactStay)
        {
            ++record->fixturePairCount;
            return;
        }
        resumed = record->state == kContactSuspended;
    }
    else
        entry = &m_Table.InsertEntry(key);
    ContactPairRecord* record = &entry->record;
    if (!resumed)
        record->reported = 0;
    record->enabled = contact->IsEnabled() ? 1 : 0;
    record->fixturePairCount = 1;
    // Goes through the table because the rigidbodies' own pair lists must follow the change;
    // RemoveRigidbody relies on them. The order here is the fixtures', as for colliderA and
    // colliderB, whereas the key is ordered by instance ID.
    m_Table.SetRigidbodies(*entry, a->GetAttachedRigidbody(false), b->GetAttachedRigidbody(false));
    record->colliderA = a;
    record->colliderB = b;
    record->flipped = 0;
    record->state = resumed ? kContactStay : kContactEnter;
    record->trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor() ? 1 : 0;
    record->pointCount = 0;
    record->relativeVelocity[0] = record->relativeVelocity[1] = 0.0f;
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    contact->SetEnabled(true);
    Collider2D* a = Collider2D::FromFixture(contact->GetFixtureA());
    Collider2D* b = Collider2D::FromFixture(contact->GetFixtureB());
    // A dead pair takes no end (its count starts again when it touches again): the colliders' own flag saves
    // the lookup when a collider's fixtures go away, one lookup in a table of every pair for each contact.
    if (a == nullptr || b == nullptr || a->IsDroppingDeadContacts() || b->IsDroppingDeadContacts())
        return;
    ContactPairRecord* record = m_Table.Find(ContactPairTable::MakeKey(a, b));
    if (record == nullptr)
        return;
    // Only the last fixture pair to part ends the collider pair. With two touching, the first call
    // sees 2, leaves 1 and returns; the second sees 1 and goes on.
    if (record->fixturePairCount-- != 1)
        return;
    if (IsLiveAndEnabled(a) && IsLiveAndEnabled(b))
    {
        // A Suspended pair keeps its state, which the report turns into an exit. One that was
        // never reported becomes ExitBeforeEnter, so a touch that begins and ends between two
        // reports still gives both messages.
        if (record->state != kContactDead && record->state != kContactSuspended)
            record->state = record->reported ? kContactExit : kContactExitBeforeEnter;
    }
    else
        record->state = kContactDead;
}

void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    // What a pre-solve keeps (the enabled flag, the points and velocities) is only for the collisions scripts
    // receive: while no class takes them, the pair is not even looked up.
    if (!m_CollisionsHandled)
        return;
    Collider2D* a = Collider2D::FromFixture(contact->GetFixtureA());
    Collider2D* b = Collider2D::FromFixture(contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return;
    ContactPairRecord* record = m_Table.Find(ContactPairTable::MakeKey(a, b));
    if (record == nullptr)
        return;
    record->enabled = contact->IsEnabled() ? 1 : 0;
    if (record->state != kContactEnter && record->state != kContactStay && record->state != kContactSuspended)
        return;
    const b2Manifold* manifold = contact->GetManifold();
    record->pointCount = manifold->pointCount;
    b2WorldManifold world;
    const b2Fixture* fixtureA = contact->GetFixtureA();
    const b2Fixture* fixtureB = contact->GetFixtureB();
    world.Initialize(manifold, fixtureA->GetBody()->GetTransform(), fixtureA->GetShape()->m_radius,
                     fixtureB->GetBody()->GetTransform(), fixtureB->GetShape()->m_radius);
    record->normal[0] = world.normal.x;
    record->normal[1] = world.normal.y;
    for (int i = 0; i < 2; ++i)
    {
        record->points[i][0] = world.points[i].x;
        record->points[i][1] = world.points[i].y;
        record->separations[i] = world.separations[i];
    }
    // Each fixture's body is its collider's: its rigidbody's, or the ground's for a collider without one.
    const b2Vec2 velocity = PointVelocity(fixtureB->GetBody(), world.points[0]) -
                            PointVelocity(fixtureA->GetBody(), world.points[0]);
    record->relativeVelocity[0] = velocity.x;
    record->relativeVelocity[1] = velocity.y;
}

void CollisionListener2D::PrepareStep()
{
    m_CollisionsHandled = AnyClassHandles(kOnCollisionEnter2D, kOnCollisionStay2D, kOnCollisionExit2D);
    m_TriggersHandled = AnyClassHandles(kOnTriggerEnter2D, kOnTriggerStay2D, kOnTriggerExit2D);
}

// Works on a copy so that the table may change or erase its entry before the messages go out. The
// copy joins the list of each object it names, up to four, and a null rigidbody is passed over.
void CollisionListener2D::Queue(const ContactPairRecord& record, int32_t state)
{
    m_Pending.push_back(record);
    m_Pending.back().state = state;
    m_PendingLinks.push_back(PairSlotLinks());
    const int32_t index = int32_t(m_Pending.size() - 1);
    const void* owners[kPairRoleCount] = {record.colliderA, record.colliderB, record.rigidbodyA, record.rigidbodyB};
    for (int role = 0; role < kPairRoleCount; ++role)
        if (owners[role] != nullptr)
        {
            ContactPairHeads& heads = role < kPairRigidbodyA
                                          ? static_cast<const Collider2D*>(owners[role])->GetContactPairHeads()
                                          : static_cast<const Rigidbody2D*>(owners[role])->GetContactPairHeads();
            LinkPairSlot([this](int32_t i) -> PairSlotLinks& { return m_PendingLinks[size_t(i)]; },
                         PendingHead(heads, owners[role]), index, role);
        }
}

// A slot combines a queue index with the role under which the owner is listed. A head left from
// another pass is reset first, since its index belongs to a queue that has been cleared, and a
// head whose copy does not name the owner is dropped too.
int32_t& CollisionListener2D::PendingHead(ContactPairHeads& heads, const void* owner)
{
    if (heads.pass != m_Pass)
    {
        heads.pass = m_Pass;
        heads.pending = -1;
    }
    // A head of this pass names a copy listing the owner.
    if (heads.pending >= 0)
    {
        const size_t index = size_t(PairSlotIndex(heads.pending));
        const int role = PairSlotRole(heads.pending);
        const ContactPairRecord* copy = index < m_Pending.size() ? &m_Pending[index] : nullptr;
        const void* listed = copy == nullptr                 ? nullptr
                             : role == kPairColliderA       ? static_cast<const void*>(copy->colliderA)
                             : role == kPairColliderB       ? static_cast<const void*>(copy->colliderB)
                             : role == kPairRigidbodyA      ? static_cast<const void*>(copy->rigidbodyA)
                                                            : static_cast<const void*>(copy->rigidbodyB);
        if (listed != owner)
            heads.pending = -1;
    }
    return heads.pending;
}

void CollisionListener2D::ReportContacts()
{
    PrepareStep();
    // The copies of an earlier pass are gone: every owner's queued list starts empty.
    ++m_Pass;
    // Erase only marks a bucket and never rebuilds the table, so erasing during this walk by index
    // skips no entry.
    for (size_t i = 0; i < m_Table.GetBucketCount(); ++i)
    {
        ContactPairTable::Entry* entry = m_Table.LiveEntryAt(i);
        if (entry == nullptr)
            continue;
        ContactPairRecord& record = entry->record;
        switch (record.state)
        {
        case kContactExitBeforeEnter:
            // Touched and parted since the last report: scripts get the Enter here and then,
            // through the fall-through, the Exit.
            Queue(record, kContactEnter);
            record.state = kContactExit;
            [[fallthrough]];
        case kContactSuspended:
        case kContactExit:
            record.state = kContactExit;
            Queue(record, kContactExit);
            m_Table.Erase(*entry);
            break;
        case kContactDead:
            m_Table.Erase(*entry);
            break;
        default:
            // Set even when nothing is queued below, so that a later end becomes a plain Exit and
            // not another Enter with an Exit.
            record.reported = 1;
            // An enter or stay that no class takes is not queued: sending it would reach no one.
            if ((record.trigger ? m_TriggersHandled : m_CollisionsHandled) &&
                (record.state != kContactStay || IsAwake(record.rigidbodyA) || IsAwake(record.rigidbodyB)))
                Queue(record, record.state);
            record.state = kContactStay;
            break;
        }
    }
    // Scripts run in here and may remove colliders or rigidbodies. KillPending then needs the
    // copies and their links, so both arrays are cleared only afterwards.
    SendContactMessages(m_Pending);
    // The capacity stays for the next step.
    m_Pending.clear();
    m_PendingLinks.clear();
}

// Follows one owner's list through the queue. A copy can sit in several lists at once, so the role
// held in each slot picks the link that continues this one. Between reports the queue is empty and
// there is nothing to do.
void CollisionListener2D::KillPending(ContactPairHeads& heads, const void* owner)
{
    if (m_Pending.empty())
        return;
    for (int32_t slot = PendingHead(heads, owner); slot >= 0;
         slot = m_PendingLinks[size_t(PairSlotIndex(slot))].next[PairSlotRole(slot)])
        m_Pending[size_t(PairSlotIndex(slot))].state = kContactDead;
}

void CollisionListener2D::MarkColliderContacts(const Collider2D* collider, ContactPairState state)
{
    m_Table.SetStateOfPairsOf(collider, state);
    KillPending(collider->GetContactPairHeads(), collider);
}

// Has to run while the collider still exists: both calls use the heads stored in it, and erasing
// also unlinks each pair from the other objects it names.
void CollisionListener2D::RemoveCollider(const Collider2D* collider)
{
    m_Table.ErasePairsOf(collider);
    KillPending(collider->GetContactPairHeads(), collider);
}

// The pairs go without an exit being queued. An EndContact that comes later for one of them finds
// no record and returns.
void CollisionListener2D::RemoveRigidbody(const Rigidbody2D* rigidbody)
{
    m_Table.ErasePairsOf(rigidbody);
    KillPending(rigidbody->GetContactPairHeads(), rigidbody);
}
