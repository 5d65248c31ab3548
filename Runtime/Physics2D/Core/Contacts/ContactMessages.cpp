/*
 * Delivers queued pair records to script receivers and builds the managed collision object for
 * them. SendContactMessages picks one message per record and offers it to up to four components. A
 * trigger message carries the other side's collider, a collision message a pointer to the record
 * itself, which ConvertContactToCollision2D turns into a managed object through
 * MakeCollision2DView. The record's `flipped` byte ties the two together, as it tells the
 * conversion which side is being served.
 */
#include "Runtime/Physics2D/Core/Contacts/ContactMessages.h"

#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/Collider2D.h"
#include "Runtime/Physics2D/Core/Scripting/Physics2DScriptClasses.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"

namespace
{
/// The collider as a receiver of its own: none when its rigidbody sits on the same game object.
Collider2D* ColliderReceiver(Collider2D* collider, const Rigidbody2D* rigidbody)
{
    // Both components would pass the message to the same game object, which would then get it
    // twice.
    if (collider != nullptr && rigidbody != nullptr && rigidbody->GetGameObjectPtr() == collider->GetGameObjectPtr())
        return nullptr;
    return collider;
}

// A null receiver is an ordinary case: a side without a rigidbody, or a collider that
// ColliderReceiver left out.
void Send(Quarn::Component* receiver, const MessageDescriptor& message, void* data, int32_t kind)
{
    if (receiver == nullptr || receiver->GetGameObjectPtr() == nullptr)
        return;
    MessageArgument argument = MessageArgument::FromPointer(data, kind);
    receiver->SendNativeMessage(message, argument);
}

bool Stopped(const ContactPairRecord& record, bool changeStops)
{
    return changeStops && (record.state == kContactDead || record.state == kContactSuspended);
}
} // namespace

Collision2DView MakeCollision2DView(const ContactPairRecord& record)
{
    Collision2DView view;
    // The record holds the normal from A to B and B's velocity minus A's. With a stored normal of
    // (0, 1), side A sees (0, -1) and side B (0, 1), so each sees it pointing towards itself.
    const float sign = record.flipped ? -1.0f : 1.0f;
    if (record.flipped)
    {
        view.rigidbody = record.rigidbodyB;
        view.collider = record.colliderB;
        view.otherCollider = record.colliderA;
    }
    else
    {
        view.rigidbody = record.rigidbodyA;
        view.collider = record.colliderA;
        view.otherCollider = record.colliderB;
    }
    view.normal = {sign * record.normal[0], sign * record.normal[1]};
    view.relativeVelocity = {sign * record.relativeVelocity[0], sign * record.relativeVelocity[1]};
    // Clamped to the two elements of `points`, which bounds the loop below for both arrays.
    view.pointCount = record.pointCount < 0 ? 0 : record.pointCount > 2 ? 2 : record.pointCount;
    for (int i = 0; i < view.pointCount; ++i)
        view.points[i] = {record.points[i][0], record.points[i][1]};
    view.enabled = record.enabled != 0;
    return view;
}

void SendContactMessages(dynamic_array<ContactPairRecord>& pending)
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const bool changeStops = settings != nullptr && settings->GetChangeStopsCallbacks();
    // Scripts may mark records in place; the list is not reallocated while they run.
    for (size_t i = 0; i < pending.size(); ++i)
    {
        ContactPairRecord& record = pending[i];
        if (record.state == kContactDead)
            continue;
        // Read once, so that a script marking the record between two receivers does not change
        // which message the others get.
        const int32_t state = record.state;
        const bool trigger = record.trigger != 0;
        const MessageDescriptor& message = state == kContactEnter ? (trigger ? kOnTriggerEnter2D : kOnCollisionEnter2D)
                                           : state == kContactExit ? (trigger ? kOnTriggerExit2D : kOnCollisionExit2D)
                                                                    : (trigger ? kOnTriggerStay2D : kOnCollisionStay2D);
        Quarn::Component* receivers[4] = {record.rigidbodyA, ColliderReceiver(record.colliderA, record.rigidbodyA),
                                          record.rigidbodyB, ColliderReceiver(record.colliderB, record.rigidbodyB)};
        for (int k = 0; k < 4; ++k)
        {
            // The rule is about changes made while the record is being sent, so the check starts
            // after the first receiver.
            if (k > 0 && Stopped(record, changeStops))
                break;
            if (trigger)
                Send(receivers[k], message, k < 2 ? record.colliderB : record.colliderA, Collider2D::kClassID);
            else
            {
                // Receivers 0 and 1 are side A's and see B as the other party; 2 and 3 are side
                // B's and see A.
                record.flipped = k < 2 ? 1 : 0;
                Send(receivers[k], message, &record, kMessageKindCollision2D);
            }
        }
        // Matters when the loop breaks off while side A is served, which leaves the byte at 1.
        record.flipped = 0;
    }
}

namespace
{
/// A contact point as scripts hold it.
struct ManagedContactPoint2D
{
    // Written straight into the elements of a managed array, so the order and sizes of these
    // fields must match the managed struct.
    Vector2f point;
    Vector2f normal;
    ScriptingObjectPtr collider;
    ScriptingObjectPtr otherCollider;
};

// Writes at a byte offset taken from the script class layout. T is deduced from the argument, so
// the value passed must have exactly the field's type.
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

ScriptingObjectPtr ConvertContactToManagedCollision2D(const ContactPairRecord& record)
{
    const Physics2DScriptClasses& layout = GetPhysics2DScriptClasses();
    if (layout.collision2D == nullptr)
        return nullptr;
    const Collision2DView view = MakeCollision2DView(record);
    ScriptingObjectPtr collision = NewScriptingObject(layout.collision2D);
    if (collision == nullptr)
        return nullptr;
    // Both wrappers are fetched once and shared by the contact points.
    ScriptingObjectPtr collider = WrapperOrNull(view.collider);
    ScriptingObjectPtr own = WrapperOrNull(view.otherCollider);
    constexpr int32_t kPointSize = int32_t(sizeof(ManagedContactPoint2D));
    // If the array cannot be made, the loop does not run and the collision is still returned, with
    // null contacts.
    ScriptingArrayPtr contacts = NewScriptingArray(layout.contactPoint2D, kPointSize, view.pointCount);
    for (int32_t i = 0; contacts != nullptr && i < view.pointCount; ++i)
        *static_cast<ManagedContactPoint2D*>(GetScriptingArrayElementAddress(contacts, i, kPointSize)) =
            ManagedContactPoint2D{view.points[i], view.normal, collider, own};
    SetCollisionField(collision, layout.rigidbody, WrapperOrNull(view.rigidbody));
    SetCollisionField(collision, layout.collider, collider);
    SetCollisionField(collision, layout.contacts, static_cast<ScriptingObjectPtr>(contacts));
    SetCollisionField(collision, layout.relativeVelocity, view.relativeVelocity);
    SetCollisionField(collision, layout.enabled, view.enabled);
    return collision;
}

// `contact` is the record pointer that SendContactMessages gives as message data. The view follows
// the record as it stands, so the conversion has to happen during the send, while `flipped` fits
// the receiver.
ScriptingObjectPtr Physics2DManager::ConvertContactToCollision2D(void* contact)
{
    if (contact == nullptr)
        return nullptr;
    return ConvertContactToManagedCollision2D(*static_cast<const ContactPairRecord*>(contact));
}
