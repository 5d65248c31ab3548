// The script methods the engine calls by itself: a table of names and signature checkers, one entry per
// method slot of a script cache; the parameter check the checkers share; and the networking module's
// callback for methods marked as remote calls.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "Runtime/Objects/Services/ScriptingTypes.h"

class Object;

/// Entries of the table; slots 0 to 27 are used.
constexpr int32_t kScriptMethodTableSize = 29;

/// A signature checker: (method found by name, script class, object whose ID errors carry, or null) → the
/// method to store in the slot, or null to leave the slot empty.
using ScriptMethodChecker = ScriptingMethodPtr (*)(ScriptingMethodPtr method, ScriptingClassPtr scriptClass,
                                                   Object* errorContext);

struct ScriptMethodEntry
{
    /// Method name; null for an unused entry.
    const char* name;
    /// Null: the method must take no parameters.
    ScriptMethodChecker checker;
};

/// Entry `slot` of the table; null outside it.
const ScriptMethodEntry* GetScriptMethodEntry(int32_t slot);
/// Fills one entry (modules at start-up, before any cache is built). A slot outside the table is logged and
/// ignored.
void RegisterScriptMethod(int32_t slot, ScriptMethodChecker checker, const char* name);

/// Checks a method's parameters against the expected classes: the count must match, and each parameter's
/// declared class must be System.Object or a base of (or equal to) the expected class. Logs the reason of a
/// failure as a script signature error and returns false.
bool CheckMethodParameters(ScriptingMethodPtr method, ScriptingClassPtr scriptClass, const ScriptingClassPtr* expected,
                           int32_t count, Object* errorContext);
/// The same for a fixed list of expected classes (used by module checkers).
bool CheckMethodParameters(ScriptingMethodPtr method, ScriptingClassPtr scriptClass,
                           std::initializer_list<ScriptingClassPtr> expected, Object* errorContext);

/// Receives (method name, method) for every instance method of a script class that carries the remote-call
/// attribute, when the class's cache is built.
using RPCAttributeCallback = void (*)(const char* methodName, ScriptingMethodPtr method);
/// Stores the one callback (null removes it); the networking module installs it at start-up.
void RegisterRPCAttributeCallback(RPCAttributeCallback callback);
RPCAttributeCallback GetRPCAttributeCallback();

/// Logs a script signature error: mode 0x804, the error context's instance ID (0 without one) and the
/// scripting manager's instance ID as identifier.
void LogScriptSignatureError(const char* message, Object* errorContext);
