/*
 * Turns a kept contact record into what a script receives in two stages. MakeCollisionView picks
 * the receiver's side and flips the vectors to match, touching no managed memory.
 * ConvertCollisionToScript then builds the managed contact array and collision object from that
 * view, writing the fields at the offsets held by PhysicsScriptClasses.
 */
#include "Runtime/Physics/Contacts/CollisionToScript.h"

#include "Runtime/Physics/Bodies/Rigidbody.h"
#include "Runtime/Physics/Colliders/Collider.h"
#include "Runtime/Physics/Contacts/PhysicsScriptClasses.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"

namespace
{
int32_t InstanceIDOf(const Collider* collider)
{
    return collider != nullptr ? int32_t(collider->GetInstanceID()) : 0;
}

// Writes raw bytes at the offset with no check: the offset must be a resolved one and T must have
// the managed field's exact layout.
template <class T>
void SetCollisionField(ScriptingObjectPtr object, int32_t offset, const T& value)
{
    *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + offset) = value;
}

ScriptingObjectPtr WrapperOrNull(::Object* object)
{
    return object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr;
}
} // namespace

CollisionView MakeCollisionView(const CollisionRecord& record)
{
    // Any value other than 1 counts as side 0, so both indices stay within the two-element arrays.
    const int self = record.receivingSide == 1 ? 1 : 0;
    const int other = 1 - self;
    CollisionView view;
    view.otherBody = record.bodies[other];
    view.otherCollider = record.colliders[other];
    view.impulse = record.impulse;
    // The record stores body 0's velocity minus body 1's; the view holds the other party's minus
    // the receiver's. A stored (3,0,0) reaches side 1 unchanged and side 0 as (-3,0,0). The
    // impulse above is the same for both sides.
    view.relativeVelocity = self == 1 ? record.relativeVelocity : -record.relativeVelocity;
    view.contactCount = record.contactCount < CollisionRecord::kMaxContacts ? record.contactCount
                                                                             : CollisionRecord::kMaxContacts;
    for (uint32_t i = 0; i < view.contactCount; ++i)
    {
        const ContactRecord& contact = record.contacts[i];
        ScriptContactPoint& point = view.contacts[i];
        point.point = contact.point;
        point.normal = self == 1 ? -contact.normal : contact.normal;
        point.thisColliderInstanceID = InstanceIDOf(contact.colliders[self]);
        point.otherColliderInstanceID = InstanceIDOf(contact.colliders[other]);
    }
    return view;
}

ScriptingObjectPtr ConvertCollisionToScript(const CollisionRecord& record)
{
    const PhysicsScriptClasses& layout = GetPhysicsScriptClasses();
    // Fill sets this class only after the contact point class and all five offsets were found, so
    // this one test covers everything used below.
    if (layout.collision == nullptr)
        return nullptr;
    const CollisionView view = MakeCollisionView(record);
    ScriptingObjectPtr body = WrapperOrNull(view.otherBody);
    ScriptingObjectPtr collider = WrapperOrNull(view.otherCollider);
    constexpr int32_t kPointSize = int32_t(sizeof(ScriptContactPoint));
    ScriptingArrayPtr contacts = NewScriptingArray(layout.contactPoint, kPointSize, view.contactCount);
    if (contacts == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < view.contactCount; ++i)
        *static_cast<ScriptContactPoint*>(GetScriptingArrayElementAddress(contacts, i, kPointSize)) = view.contacts[i];
    ScriptingObjectPtr collision = NewScriptingObject(layout.collision);
    if (collision == nullptr)
        return nullptr;
    SetCollisionField(collision, layout.impulse, view.impulse);
    SetCollisionField(collision, layout.relativeVelocity, view.relativeVelocity);
    SetCollisionField(collision, layout.rigidbody, body);
    SetCollisionField(collision, layout.collider, collider);
    SetCollisionField(collision, layout.contacts, static_cast<ScriptingObjectPtr>(contacts));
    return collision;
}
