// The contact messages to scripts: which message each queued pair record gives, which game objects receive it
// and in which order, and the collision each receiver sees (the other party, with the normal pointing from the
// other party towards itself).
#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Physics2D/Core/Contacts/ContactPairRecord.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

/// A collision as one receiver sees it.
struct Collision2DView
{
    /// The other party's rigidbody (null when it has none) and collider.
    Rigidbody2D* rigidbody = nullptr;
    Collider2D* collider = nullptr;
    /// The receiver's own collider.
    Collider2D* otherCollider = nullptr;
    Vector2f normal;
    /// The receiver's contact-point velocity minus the other party's.
    Vector2f relativeVelocity;
    int32_t pointCount = 0;
    Vector2f points[2];
    bool enabled = false;
};

/// Side A's view while the record's `flipped` byte is set, side B's otherwise.
Collision2DView MakeCollision2DView(const ContactPairRecord& record);

/// Sends the queued records in order: trigger messages to rigidbody A's game object, collider A's, rigidbody
/// B's and collider B's (a collider on its rigidbody's game object is served once); collision messages the same
/// way with the record flipped for side A. With the settings' change-stops-callbacks rule, a record that became
/// Dead or Suspended during its sends gets no more.
void SendContactMessages(dynamic_array<ContactPairRecord>& pending);

/// The managed QuarnEngine.Collision2D of a record; null when the managed class is missing.
ScriptingObjectPtr ConvertContactToManagedCollision2D(const ContactPairRecord& record);
