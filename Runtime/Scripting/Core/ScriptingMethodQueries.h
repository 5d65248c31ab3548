// Queries on managed methods: name, signature, declaring class, attributes and the override an object runs.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Services/ScriptingTypes.h"

/// "" for null.
const char* GetScriptingMethodName(ScriptingMethodPtr method);
/// 0 for null.
int32_t GetScriptingMethodParamCount(ScriptingMethodPtr method);
/// Type of parameter `index`; null for null or an index out of range.
ScriptingTypePtr GetScriptingMethodParamType(ScriptingMethodPtr method, int32_t index);
/// Return type (System.Void's type for methods without result); null for null.
ScriptingTypePtr GetScriptingMethodReturnType(ScriptingMethodPtr method);
/// Declaring class; null for null.
ScriptingClassPtr GetScriptingMethodClass(ScriptingMethodPtr method);
/// True for instance (non-static) methods.
bool IsScriptingMethodInstance(ScriptingMethodPtr method);
/// An open generic method (generic and not constructed).
bool IsScriptingMethodGenericDefinition(ScriptingMethodPtr method);
/// True when the method carries a custom attribute of `attributeClass` (or of a class derived from it).
bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass);
/// The implementation `object` runs for the virtual or interface method; null when its class has none.
ScriptingMethodPtr GetScriptingVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method);
