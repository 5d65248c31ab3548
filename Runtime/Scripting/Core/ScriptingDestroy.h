// ScriptingDestroy: the scripts' Destroy with its delay, and DestroyImmediate. Main thread.
#pragma once

#include "Runtime/Objects/Registry/ObjectTypes.h"

class Object;

/// Destroys the object of the instance ID after `delay` seconds. With no delay its behaviours stop at once:
/// a behaviour is disabled, a game object's behaviours and those of its direct children are disabled.
/// Outside play mode only logs; a missing object does nothing.
void ScriptingDestroyObject(InstanceID instanceID, float delay);
/// Destroys the object now (the permission to destroy assets is not checked here).
void ScriptingDestroyObjectImmediate(Object* object, bool allowDestroyingAssets);
