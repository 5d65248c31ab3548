// The scripting manager's queries used outside the scripting layer: scripts by class and by class name,
// the managed class that stands for a native class, and the creation of a script for a class.
#pragma once

#include "Runtime/Objects/ObjectTypes.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class MonoScript;

class ScriptingManager
{
public:
    /// The registered script of the class; null for null or when none is registered.
    MonoScript* FindScriptForClass(ScriptingClassPtr klass) const;
    /// The registered script whose class has this name; null when none.
    MonoScript* FindScriptForClassName(const char* className) const;
    /// The managed engine class that stands for the native class; null when none.
    ScriptingClassPtr GetManagedClassForClassID(ClassIDType classID) const;
};

/// The scripting manager; null while none is loaded (always, until the managed runtime runs).
ScriptingManager* GetScriptingManagerPtr();

/// A new script object for the class: registered with an ID, reset, initialized from the class and
/// awakened. Null for a null class.
MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass);
