// IPhysics2D: what the scripting layer asks of the 2D physics module (the managed form of a 2D collision
// handed to a script's collision message), and the registration the module makes at start-up.
#pragma once

#include "Runtime/Objects/Services/ScriptingTypes.h"

class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
    /// The managed QuarnEngine.Collision2D of a native 2D collision record; null when none can be made.
    virtual ScriptingObjectPtr ConvertCollision2DToScripting(void* collision) = 0;
};

/// The registered module, or null.
IPhysics2D* GetIPhysics2D();
/// Registers the module (null removes it); the caller keeps ownership.
void SetIPhysics2D(IPhysics2D* module);
