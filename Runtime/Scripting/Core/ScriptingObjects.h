// Managed objects made and inspected from native code: allocation without constructor, the parameterless
// constructor in its three forms, boxing and the class of an object.
#pragma once

#include "Runtime/Objects/Services/ScriptingTypes.h"

/// A zeroed instance of the class, no constructor run; null for a null class or when the allocation raised
/// (interface, abstract or open generic class, exhausted heap).
ScriptingObjectPtr NewScriptingObject(ScriptingClassPtr klass);
/// Runs the object's parameterless constructor; an exception it raises unwinds into the managed caller.
void RunScriptingDefaultConstructor(ScriptingObjectPtr object);
/// Runs the parameterless constructor; false with the exception in `exception` when it raised.
bool RunScriptingDefaultConstructorCatch(ScriptingObjectPtr object, ScriptingExceptionPtr* exception);
/// Runs the parameterless constructor and logs what it raised (no context object); null does nothing.
void RunDefaultConstructorAndLog(ScriptingObjectPtr object);

/// A boxed copy of the value-type data at `data`; null unless the class is a value class.
ScriptingObjectPtr BoxScriptingValue(ScriptingClassPtr valueClass, const void* data);
/// Address of the value inside a boxed object (right after the header); null for null.
void* UnboxScriptingValue(ScriptingObjectPtr object);
/// The class of an object; null for null.
ScriptingClassPtr GetScriptingObjectClass(ScriptingObjectPtr object);
