// IPhysics: what the scripting layer asks of the 3D physics module (the managed form of a collision handed
// to a script's collision message), and the registration the module makes at start-up.
#pragma once

#include "Runtime/Objects/Services/ScriptingTypes.h"

class IPhysics
{
public:
    virtual ~IPhysics() = default;
    /// The managed QuarnEngine.Collision of a native collision record; null when none can be made.
    virtual ScriptingObjectPtr ConvertCollisionToScripting(void* collision) = 0;
};

/// The registered module, or null.
IPhysics* GetIPhysics();
/// Registers the module (null removes it); the caller keeps ownership.
void SetIPhysics(IPhysics* module);
