// Garbage-collector handles that keep managed objects alive, and the managed engine object's link to its
// native object. Until the managed runtime exists a handle is an entry of a native handle table.
#pragma once

#include <cstdint>

class Object;

/// A managed engine object as the native side sees it: the field that refers back to its native object.
struct ScriptingObject
{
    Object* cachedPtr = nullptr;
};
using ScriptingObjectPtr = ScriptingObject*;

/// Clears or sets the managed object's cached native pointer; null objects are ignored.
inline void SetCachedPtrOnScriptingObject(ScriptingObjectPtr object, Object* native)
{
    if (object != nullptr)
        object->cachedPtr = native;
}

/// Creates a pinned handle that keeps `object` alive; 0 for a null object or when no handle can be made.
uint32_t NewScriptingGCHandle(ScriptingObjectPtr object);
/// Releases a handle made by NewScriptingGCHandle; 0 is ignored, an unknown handle is reported.
void FreeScriptingGCHandle(uint32_t handle);
/// The object a live handle keeps alive; null for 0 and for unknown or released handles.
ScriptingObjectPtr GetScriptingGCHandleTarget(uint32_t handle);
