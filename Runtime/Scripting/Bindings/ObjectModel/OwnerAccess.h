// What the component and game-object bindings share: the owning game object of a component `this`, the
// twin of a game object's transform, and the single-lookup form that hands its result back through a slot.
#pragma once

#include "Runtime/Objects/Services/ScriptingTypes.h"

namespace Quarn
{
class GameObject;
} // namespace Quarn

/// The game object of the component behind `self`: a null or destroyed `self` raises the empty
/// null-reference exception, a component without game object QuarnEngine.QuarnException "The component is not
/// attached to any game object!".
Quarn::GameObject& GetOwnerOrThrow(ScriptingObjectPtr self);
/// The twin of the game object's first component (its transform); null when the list is empty.
ScriptingObjectPtr GetTransformTwin(const Quarn::GameObject& gameObject);
/// The fast single look-up of `type` on the game object `find` gives (which may raise), written into the
/// pointer-sized slot that ends at `slotEnd` and returned. When `find` raises, null is stored first.
ScriptingObjectPtr GetComponentIntoSlot(ScriptingObjectPtr self, ScriptingObjectPtr type, void* slotEnd,
                                        Quarn::GameObject& (*find)(ScriptingObjectPtr self));
