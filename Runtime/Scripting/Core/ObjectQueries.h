// ObjectQueries: live objects found by managed type, and the native class a managed engine class stands for.
// Main thread.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

/// Modes of FindAllObjectsOfType.
enum FindObjectsMode : int32_t
{
    /// Assets as well as scene objects, hidden objects (hide-flag value 4) excepted.
    kFindObjectsIncludingAssets = 0,
    /// Scene objects only: not from a file, on active game objects, not hidden.
    kFindSceneObjects = 1,
    /// Everything, hidden objects included.
    kFindAllObjects = 2,
};

/// The native class ID of a managed engine class: its own name when that names a native class of the same
/// kind (a script class maps to 114 even when it is named like a native class), else its nearest base's; -1
/// for a class outside "QuarnEngine.Object".
ClassIDType NativeClassIDForScriptingClass(ScriptingClassPtr klass);

/// The twins of every live object of the System.Type's class kept by the mode, in instance-ID order, as an
/// array of that class. Null with a logged error for a null or non-engine type.
ScriptingArrayPtr FindAllObjectsOfType(ScriptingObjectPtr systemType, int32_t mode);
