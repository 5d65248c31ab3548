// Queries on managed classes and type objects that engine code outside the scripting layer makes: names,
// the subclass test and the conversions between a class and its System.Type object.
#pragma once

#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingTypes.h"

/// The class's name without namespace; "" for null.
const char* GetScriptingClassName(ScriptingClassPtr klass);
/// The class's namespace, "" for the global namespace and for null.
const char* GetScriptingClassNamespace(ScriptingClassPtr klass);
/// True when `klass` is `base` or derives from it (interfaces included); false when either is null.
bool IsScriptingClassSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base);
/// The class a managed System.Type object describes; null for null.
ScriptingClassPtr GetScriptingClassFromSystemType(ScriptingObjectPtr typeObject);
/// The managed System.Type object describing the class; null for null.
ScriptingObjectPtr GetScriptingTypeObject(ScriptingClassPtr klass);
