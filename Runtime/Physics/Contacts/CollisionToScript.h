// The collision a script's collision message receives: the record seen from its receiving side (the other
// party's body and collider, the relative velocity and normals pointing the receiver's way, this and the other
// collider's instance IDs per contact) and the managed QuarnEngine.Collision made from it.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"
#include "Runtime/Physics/Contacts/CollisionRecord.h"

/// A contact point as scripts hold it (32 bytes); a missing collider has instance ID 0.
struct ScriptContactPoint
{
    Vector3f point;
    Vector3f normal;
    int32_t thisColliderInstanceID = 0;
    int32_t otherColliderInstanceID = 0;
};
static_assert(sizeof(ScriptContactPoint) == 32, "scripts read contact points of 32 bytes");

/// A collision record as its receiving side sees it.
struct CollisionView
{
    Rigidbody* otherBody = nullptr;
    Collider* otherCollider = nullptr;
    Vector3f impulse;
    Vector3f relativeVelocity;
    ScriptContactPoint contacts[CollisionRecord::kMaxContacts];
    uint32_t contactCount = 0;
};

/// Side 1 receiving: side 0 is the other party, normals negated, the relative velocity kept. Side 0
/// receiving: side 1 is the other party, the relative velocity negated, the normals kept.
CollisionView MakeCollisionView(const CollisionRecord& record);

/// The managed QuarnEngine.Collision of a record (an empty contacts array when it has none); null when the
/// managed classes are missing.
ScriptingObjectPtr ConvertCollisionToScript(const CollisionRecord& record);
