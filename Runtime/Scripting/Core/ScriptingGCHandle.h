// Garbage-collector handles: pinned 32-bit handles that keep managed objects alive from memory the
// collector does not scan (native objects, records of the engine).
#pragma once

#include <cstdint>

#include "Runtime/Objects/Services/ScriptingTypes.h"

/// A new pinned handle for `object`; 0 for a null object or when no handle can be made. Any thread.
ScriptingGCHandle NewScriptingGCHandle(ScriptingObjectPtr object);
/// Releases a handle; 0 is ignored, a handle that is not live is reported and ignored.
void FreeScriptingGCHandle(ScriptingGCHandle handle);
/// The object a live handle keeps alive; null for 0 and for freed or invalid handles.
ScriptingObjectPtr GetScriptingGCHandleTarget(ScriptingGCHandle handle);
