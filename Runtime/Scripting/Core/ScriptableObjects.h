// ScriptableObjects: scriptable objects made from scripts: by managed class, by script class name, and for a
// managed object a script constructed with `new` (which should have used CreateInstance). Each is a
// MonoBehaviour without a game object, with a new instance ID, reset and woken at once. Main thread.
#pragma once

#include "Runtime/Objects/Services/ScriptingTypes.h"

/// A scriptable object of the class; with `awake` it is reset and woken. Its managed instance, or null for
/// a null class.
ScriptingObjectPtr CreateScriptableObjectFromClass(ScriptingClassPtr klass, bool awake);
/// A scriptable object of the registered script whose full class name is the text. Null with a logged error
/// when there is no such script, it is not a scriptable-object script, or it has no class.
ScriptingObjectPtr CreateScriptableObjectByName(const char* className);
/// For a managed object constructed by a script: nothing when it already has an instance ID; else logs the
/// warning that CreateInstance should be used and makes a scriptable object that adopts it.
void CreateScriptableObjectForManaged(ScriptingObjectPtr managedObject);
