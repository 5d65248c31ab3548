// PhysicsScriptClasses: the managed classes 3D physics hands to scripts (the collision and its contact
// points) with the collision's field offsets. Looked up on first use and again each time the scripting layer
// resolves its classes anew, emptied when it drops them.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Services/ScriptingTypes.h"

struct PhysicsScriptClasses
{
    /// Null when the image lacks the class or one of the fields below (logged).
    ScriptingClassPtr collision = nullptr;
    ScriptingClassPtr contactPoint = nullptr;
    int32_t impulse = -1, relativeVelocity = -1, rigidbody = -1, collider = -1, contacts = -1;
};

/// The current record (main thread only); filled at the first call.
const PhysicsScriptClasses& GetPhysicsScriptClasses();
