// Managed wrappers of native objects as engine code outside the scripting layer uses them, the managed
// attribute queries of script classes, and managed arrays.
#pragma once

#include <cstdint>

#include "Runtime/Objects/ObjectTypes.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class Object;

/// The object's managed wrapper, created and bound on first use; null when none can be made.
ScriptingObjectPtr GetOrCreateScriptingWrapper(Object* object);
/// The instance ID stored in a managed engine object; 0 for null.
InstanceID GetInstanceIDFromScriptingWrapper(ScriptingObjectPtr wrapper);

/// Number of elements of a managed array; 0 for null.
int32_t GetScriptingArrayLength(ScriptingObjectPtr array);
/// Element i of a managed array of objects; null outside the array.
ScriptingObjectPtr GetScriptingArrayElement(ScriptingObjectPtr array, int32_t index);

/// The class, among the script class and its bases, whose attributes forbid a second component of it on
/// one game object; null when none.
ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr scriptClass);
/// The managed array of System.Type objects the script class's attributes require beside it; null when none.
ScriptingObjectPtr GetRequiredComponents(ScriptingClassPtr scriptClass);
