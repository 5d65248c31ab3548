// Physics2DScriptClasses: the managed classes 2D physics hands to scripts (the collision record, its contact
// points and the raycast hit) with the collision's field offsets. Looked up on first use and again each time
// the scripting layer resolves its classes anew (a restarted managed runtime), freed when it drops them.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Services/ScriptingTypes.h"

struct Physics2DScriptClasses
{
    /// Null when the image lacks the class or one of the fields below (logged).
    ScriptingClassPtr collision2D = nullptr;
    ScriptingClassPtr contactPoint2D = nullptr;
    ScriptingClassPtr raycastHit2D = nullptr;
    int32_t rigidbody = -1, collider = -1, contacts = -1, relativeVelocity = -1, enabled = -1;
};

/// The current record (main thread only); built at the first call.
const Physics2DScriptClasses& GetPhysics2DScriptClasses();
