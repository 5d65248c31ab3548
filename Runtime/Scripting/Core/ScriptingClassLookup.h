// Managed classes and methods found by name: assembly file, namespace, class and method. Missing names give
// null (an empty method handle); the logging forms also report them.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Services/ScriptingTypes.h"

/// Filter bits of FindScriptingMethodWithFlags.
enum ScriptingMethodSearchFlags : uint32_t
{
    kScriptingMethodAny = 0,
    /// Instance methods only.
    kScriptingMethodInstanceOnly = 1,
    /// Static methods only.
    kScriptingMethodStaticOnly = 2,
    /// Methods without parameters only.
    kScriptingMethodNoParameters = 4,
    /// The class alone, not its bases.
    kScriptingMethodThisClassOnly = 8,
};

/// The class of that namespace and name from the core library or the loaded assemblies, in that order (the
/// scripting manager's search; the assembly name does not narrow it); null when none has it, no message.
ScriptingClassPtr FindScriptingClass(const char* assembly, const char* nameSpace, const char* name);
/// The same; when null, logs the error "Unable to find type [assembly]namespace.name".
ScriptingClassPtr FindScriptingClassOrLog(const char* assembly, const char* nameSpace, const char* name);
/// The class, then its method of that name (any parameter count, bases searched); null when either is
/// missing, no message.
ScriptingMethodPtr FindScriptingMethod(const char* assembly, const char* nameSpace, const char* className,
                                       const char* methodName);
/// The same; when null, logs the error "Unable to find method name in [assembly]namespace.class".
ScriptingMethodPtr FindScriptingMethodOrLog(const char* assembly, const char* nameSpace, const char* className,
                                            const char* methodName);

/// FindScriptingMethodWithFlags with no filter; a parameter count of -1 accepts any.
ScriptingMethodPtr FindScriptingMethodByName(ScriptingClassPtr klass, const char* name, int32_t parameterCount);
/// The first method of the class, in the runtime's order, whose name equals `name` exactly, whose parameter
/// count matches (-1: any), which is not an open generic method and which passes the filter bits; without a
/// match the parent is searched in turn unless kScriptingMethodThisClassOnly is set. Null when none.
ScriptingMethodPtr FindScriptingMethodWithFlags(ScriptingClassPtr klass, const char* name, int32_t parameterCount,
                                                uint32_t flags);
/// Any parameter count, bases searched unless the flags forbid it; null for a null class.
ScriptingMethodPtr FindScriptingMethodInHierarchy(ScriptingClassPtr klass, const char* name, uint32_t flags);
/// Searches the class alone, then each base in turn, stopping before `stopClass` (which is not searched) or
/// at the root.
ScriptingMethodPtr FindScriptingMethodBelow(const char* name, ScriptingClassPtr klass, ScriptingClassPtr stopClass);
/// Walks up the base chain while the class is an open generic definition other than `stopClass`.
ScriptingClassPtr SkipScriptingGenericDefinitions(ScriptingClassPtr klass, ScriptingClassPtr stopClass);

/// The engine class of that name: the first of the namespaces "QuarnEngine", "QuarnEngine.Audio" and
/// "QuarnEngine.Experimental.Director" of "QuarnEngine.dll" that has it; null otherwise.
ScriptingClassPtr FindScriptingEngineClass(const char* name);
