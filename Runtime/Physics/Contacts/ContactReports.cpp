// The manager's contact and trigger reports: the kit's pairs recorded while the step's results are fetched,
// turned into the scripts' trigger, collision messages after the poses are written back, and the bookkeeping
// of the touching trigger pairs between steps.
#include <cmath>

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Physics/Bodies/Rigidbody.h"
#include "Runtime/Physics/Colliders/Collider.h"
#include "Runtime/Physics/Glue/KitConvert.h"
#include "Runtime/Physics/Manager/PhysicsManager.h"

namespace
{
// A null component, or one without a game object, wants nothing.
bool WantsTriggerStay(const Quarn::Component* component)
{
    const Quarn::GameObject* go = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    return go != nullptr && (go->GetSupportedMessageMask() & kTriggerStayMessageBit) != 0;
}

/// The body a collider's shape hangs on, else the collider itself.
const Quarn::Component* BodyOrSelf(const Collider* collider)
{
    Rigidbody* body = collider->GetRigidbody();
    return body != nullptr ? static_cast<const Quarn::Component*>(body) : collider;
}

/// Whether any of the four game objects of a pair wants "OnTriggerStay".
bool PairWantsTriggerStay(const Collider* trigger, const Collider* other)
{
    return WantsTriggerStay(trigger) || WantsTriggerStay(other) || WantsTriggerStay(BodyOrSelf(other)) ||
           WantsTriggerStay(BodyOrSelf(trigger));
}

// The argument is the collider on the far side of the pair, tagged with the collider class ID so
// the receiver can tell what the pointer is.
void Deliver(Quarn::GameObject* go, const MessageDescriptor& message, Collider* argumentCollider)
{
    if (go == nullptr)
        return;
    MessageArgument argument = MessageArgument::FromPointer(argumentCollider, Collider::kClassID);
    go->SendNativeMessage(message, argument);
}

// Sends one message to between one and four game objects. Take a trigger on Door without a body,
// and a collider on Hand whose body is on Player: Door gets Hand's collider, Player gets Door's,
// and Hand itself gets Door's only if its collider is a trigger too. If Door hung on a body on
// House, House would also get Hand's collider.
void SendTriggerMessage(Collider* trigger, Collider* other, const MessageDescriptor& message)
{
    // Both roots are read before the first delivery, because the scripts it runs may change which
    // body a collider belongs to.
    const Quarn::Component* otherRoot = BodyOrSelf(other);
    const Quarn::Component* triggerRoot = BodyOrSelf(trigger);
    Deliver(trigger->GetGameObjectPtr(), message, other);
    Deliver(otherRoot->GetGameObjectPtr(), message, trigger);
    // Comparing game objects prevents a second delivery when the body and its collider sit on the
    // same one.
    if (otherRoot->GetGameObjectPtr() != other->GetGameObjectPtr() && other->GetIsTrigger())
        Deliver(other->GetGameObjectPtr(), message, trigger);
    if (triggerRoot->GetGameObjectPtr() != trigger->GetGameObjectPtr())
        Deliver(triggerRoot->GetGameObjectPtr(), message, other);
}

Vector3f DynamicVelocity(const PhysicsKit::RigidActor* actor)
{
    // The type test also guards the downcast below: only a dynamic actor has a linear velocity to
    // read here.
    if (actor == nullptr || actor->GetType() != PhysicsKit::ActorType::Dynamic)
        return Vector3f{};
    return FromKit(static_cast<const PhysicsKit::RigidDynamic*>(actor)->GetLinearVelocity());
}

Rigidbody* BodyOfActor(const PhysicsKit::RigidActor* actor)
{
    // The user data is read as a Rigidbody for dynamic actors only; for the rest the side is
    // reported through its collider.
    if (actor == nullptr || actor->GetType() != PhysicsKit::ActorType::Dynamic)
        return nullptr;
    return static_cast<Rigidbody*>(actor->userData);
}
} // namespace

// Records trigger reports without sending anything; ProcessTriggerEnterExit sends the messages
// later. It also retires kept pairs whose shape is gone, since the shape can no longer lead to its
// collider.
void PhysicsManager::OnTrigger(const PhysicsKit::TriggerPair* pairs, uint32_t count)
{
    using PhysicsKit::PairReport::DeletedShape0;
    using PhysicsKit::PairReport::DeletedShape1;
    for (uint32_t i = 0; i < count; ++i)
    {
        const PhysicsKit::TriggerPair& pair = pairs[i];
        TriggerRecord record{pair.status, nullptr, nullptr};
        if ((pair.flags & (DeletedShape0 | DeletedShape1)) != 0)
        {
            // A deleted shape has no user data left to trust: the colliders come from the kept pair.
            const TriggerPairMap::Key key{pair.triggerShape, pair.otherShape};
            bool found = false;
            // Both maps are searched without stopping at the first hit, because TrackTriggerStay
            // can leave the same pair in each of them.
            for (TriggerPairMap* map : {&m_StayPairs, &m_OtherPairs})
            {
                auto entry = map->Entries().find(key);
                if (entry == map->Entries().end() || entry->second.removed)
                    continue;
                record.trigger = entry->second.trigger;
                record.other = entry->second.other;
                // Marked now rather than on processing, so the pair is retired even if the record
                // is later skipped for a collider without a shape.
                map->MarkRemoved(entry);
                found = true;
            }
            // A pair that was never kept, or was already forgotten, has no known colliders, so its
            // report is dropped and no exit message follows.
            if (!found)
                continue;
        }
        else
        {
            record.trigger = ColliderOfShape(pair.triggerShape);
            record.other = ColliderOfShape(pair.otherShape);
        }
        m_TriggerRecords.push_back(record);
    }
}

void PhysicsManager::OnContact(const PhysicsKit::ContactPair* pairs, uint32_t count)
{
    using namespace PhysicsKit::PairReport;
    using namespace PhysicsKit::PairHeaderReport;
    for (uint32_t i = 0; i < count; ++i)
    {
        const PhysicsKit::ContactPair& pair = pairs[i];
        // Everything below reads through the actors and shapes, so a report naming a deleted one
        // is skipped whole, including any touch-lost event it carries.
        if ((pair.headerFlags & (DeletedActor0 | DeletedActor1)) != 0 || (pair.flags & (DeletedShape0 | DeletedShape1)) != 0)
            continue;
        // The slot comes uninitialized, so the whole record is assigned first; the impulse sum
        // further down relies on starting from the default value.
        CollisionRecord& record = *m_CollisionRecords.push_back_uninit();
        record = CollisionRecord{};
        record.events = pair.events;
        for (int side = 0; side < 2; ++side)
        {
            record.bodies[side] = BodyOfActor(pair.actors[side]);
            record.colliders[side] = ColliderOfShape(pair.shapes[side]);
        }
        // Points past the limit count neither as contacts nor towards the impulse: of 20 points
        // the first 16 are used.
        const size_t kept = pair.points.size() < CollisionRecord::kMaxContacts ? pair.points.size()
                                                                                : CollisionRecord::kMaxContacts;
        for (size_t p = 0; p < kept; ++p)
        {
            const PhysicsKit::ContactPoint& point = pair.points[p];
            ContactRecord& contact = record.contacts[p];
            contact.colliders[0] = record.colliders[0];
            contact.colliders[1] = record.colliders[1];
            contact.point = FromKit(point.position);
            contact.normal = FromKit(point.normal);
            // The kit gives a scalar along the normal, so it is turned into a vector before
            // summing: impulses 2 and 3 along (0,1,0) add up to (0,5,0).
            record.impulse += contact.normal * point.impulse;
        }
        record.contactCount = uint32_t(kept);
        record.relativeVelocity = DynamicVelocity(pair.actors[0]) - DynamicVelocity(pair.actors[1]);
    }
}

// The order matters. Enter and exit run first, so a pair found in this step already gets its stay
// message and a lost one gets none. Immediate destruction is forbidden throughout, because the
// records and map entries hold raw pointers to colliders and bodies while scripts run.
void PhysicsManager::ProcessReports()
{
    SetImmediateDestroyForbidden(true);
    ProcessTriggerEnterExit();
    ProcessTriggerStay();
    ProcessCollisions();
    SetImmediateDestroyForbidden(false);
}

void PhysicsManager::ProcessTriggerEnterExit()
{
    // Scripts cannot add records while the list is walked: reports arrive only while results are fetched.
    for (size_t i = 0; i < m_TriggerRecords.size(); ++i)
    {
        const TriggerRecord record = m_TriggerRecords[i];
        // Tested for each record just before use, since a message sent earlier in this loop may
        // have taken a collider's shape away.
        if (record.trigger == nullptr || record.other == nullptr || record.trigger->GetShape() == nullptr ||
            record.other->GetShape() == nullptr)
            continue;
        const TriggerPairMap::Key key{record.trigger->GetShape(), record.other->GetShape()};
        const MessageDescriptor* message = nullptr;
        if (record.status == PhysicsKit::PairFlag::NotifyTouchLost)
        {
            message = &kOnTriggerExit;
            // The pair may sit in both maps once TrackTriggerStay has copied it; leaving one
            // behind would keep a lost pair alive.
            for (TriggerPairMap* map : {&m_StayPairs, &m_OtherPairs})
            {
                auto entry = map->Entries().find(key);
                if (entry != map->Entries().end())
                    map->MarkRemoved(entry);
            }
        }
        else if (record.status == PhysicsKit::PairFlag::NotifyTouchFound)
        {
            message = &kOnTriggerEnter;
            TriggerPairMap& map = PairWantsTriggerStay(record.trigger, record.other) ? m_StayPairs : m_OtherPairs;
            // Kept before the enter message goes out, so a script that causes the pair to be
            // forgotten during that message finds an entry to mark. Inserting also revives a pair
            // marked removed earlier in the step, as when it is lost and found again.
            map.Insert(key, record.trigger, record.other);
        }
        if (message != nullptr)
            SendTriggerMessage(record.trigger, record.other, *message);
    }
    m_TriggerRecords.clear();
}

// Walks the live stay pairs while scripts run. Removal only sets a flag, and std::map iterators
// survive insertion, so the walk stays valid if a message marks or adds pairs.
void PhysicsManager::ProcessTriggerStay()
{
    TriggerPairMap::Map& entries = m_StayPairs.Entries();
    for (auto entry = entries.begin(); entry != entries.end(); ++entry)
    {
        if (entry->second.removed)
            continue;
        Collider* trigger = entry->second.trigger;
        Collider* other = entry->second.other;
        const PhysicsKit::Shape* triggerShape = trigger != nullptr ? trigger->GetShape() : nullptr;
        const PhysicsKit::Shape* otherShape = other != nullptr ? other->GetShape() : nullptr;
        // A collider that has been given another shape since the pair was kept no longer matches
        // the key. Such an entry is stale and is marked instead of being reported.
        if (triggerShape != nullptr && otherShape != nullptr && triggerShape == entry->first.first &&
            otherShape == entry->first.second)
            SendTriggerMessage(trigger, other, kOnTriggerStay);
        else
            m_StayPairs.MarkRemoved(entry);
    }
}

void PhysicsManager::ProcessCollisions()
{
    using namespace PhysicsKit::PairFlag;
    // The array's order is the order of delivery within a record. Events of 12 (4 + 8) send enter
    // to both sides, then stay to both sides.
    const struct
    {
        uint32_t event;
        const MessageDescriptor* message;
    } kinds[] = {{NotifyTouchFound, &kOnCollisionEnter}, {NotifyTouchLost, &kOnCollisionExit},
                 {NotifyTouchPersists, &kOnCollisionStay}};
    for (size_t i = 0; i < m_CollisionRecords.size(); ++i)
    {
        CollisionRecord& record = m_CollisionRecords[i];
        for (const auto& kind : kinds)
        {
            if ((record.events & kind.event) == 0)
                continue;
            for (uint8_t side = 0; side < 2; ++side)
            {
                // MakeCollisionView reads this side, so it must be set before each send. The
                // argument points at the record itself, which is rewritten for the next side and
                // gone once the list is cleared.
                record.receivingSide = side;
                // One object per side is told: the body when there is one, otherwise the collider,
                // so a collider below a body is not messaged separately.
                Quarn::Component* receiver = record.bodies[side] != nullptr
                                                 ? static_cast<Quarn::Component*>(record.bodies[side])
                                                 : record.colliders[side];
                if (receiver == nullptr || receiver->GetGameObjectPtr() == nullptr)
                    continue;
                MessageArgument argument = MessageArgument::FromPointer(&record, kMessageKindCollision);
                receiver->GetGameObjectPtr()->SendNativeMessage(*kind.message, argument);
            }
        }
    }
    m_CollisionRecords.clear();
}

// Must not run while either map is being walked, as this is where entries are really erased.
void PhysicsManager::EraseRemovedPairs()
{
    m_StayPairs.EraseRemoved();
    m_OtherPairs.EraseRemoved();
}

// Copies matching live pairs into the stay map, for objects that begin to want stay messages while
// already touching. The original stays in the other map, which is why exits search both.
template <class Match> void PhysicsManager::TrackTriggerStay(Match match)
{
    for (auto& [key, entry] : m_OtherPairs.Entries())
    {
        // The null tests come before the match, so the matchers passed in may use both colliders
        // unchecked.
        if (entry.removed || entry.trigger == nullptr || entry.other == nullptr || !match(entry))
            continue;
        m_StayPairs.Insert({entry.trigger->GetShape(), entry.other->GetShape()}, entry.trigger, entry.other);
    }
}

// Retires matching pairs without sending an exit message. A later deleted-shape report for such a
// pair finds no live entry in OnTrigger and is dropped.
template <class Match> void PhysicsManager::ForgetTriggerPairs(Match match)
{
    for (TriggerPairMap* map : {&m_OtherPairs, &m_StayPairs})
        for (auto entry = map->Entries().begin(); entry != map->Entries().end(); ++entry)
            if (!entry->second.removed && match(entry->second))
                map->MarkRemoved(entry);
}

void PhysicsManager::TrackColliderTriggerStay(const Collider& collider)
{
    TrackTriggerStay([&](const TriggerPairMap::Entry& entry) { return entry.trigger == &collider || entry.other == &collider; });
}

void PhysicsManager::TrackRigidbodyTriggerStay(const Rigidbody& body)
{
    TrackTriggerStay([&](const TriggerPairMap::Entry& entry)
                     { return entry.trigger->GetRigidbody() == &body || entry.other->GetRigidbody() == &body; });
}

void PhysicsManager::ForgetColliderTriggerPairs(const Collider& collider)
{
    ForgetTriggerPairs([&](const TriggerPairMap::Entry& entry) { return entry.trigger == &collider || entry.other == &collider; });
}

void PhysicsManager::ForgetRigidbodyTriggerPairs(const Rigidbody& body)
{
    ForgetTriggerPairs([&](const TriggerPairMap::Entry& entry)
                       {
                           // Unlike in TrackTriggerStay, entries reach this matcher without a null
                           // test, so it makes its own.
                           return (entry.trigger != nullptr && entry.trigger->GetRigidbody() == &body) ||
                                  (entry.other != nullptr && entry.other->GetRigidbody() == &body);
                       });
}
