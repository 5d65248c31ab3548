// IPhysics2D: what the layers below 2D physics ask of it (the fixed step and the per-frame pass of the player
// loop, the managed form of a 2D contact handed to a script's collision message), and the registration the
// module makes at start-up.
#pragma once

#include "Runtime/Objects/Services/ScriptingTypes.h"

class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
    /// Steps the world once, writes the poses back and reports the contacts to scripts.
    virtual void FixedUpdate() = 0;
    /// Moves the transforms of interpolated bodies between the last two fixed-step poses.
    virtual void DynamicUpdate() = 0;
    /// The managed QuarnEngine.Collision2D of a queued 2D contact record; null when none can be made.
    virtual ScriptingObjectPtr ConvertContactToCollision2D(void* contact) = 0;
};

/// The registered module, or null.
IPhysics2D* GetIPhysics2D();
/// Registers the module (null removes it); the caller keeps ownership.
void SetIPhysics2D(IPhysics2D* module);
