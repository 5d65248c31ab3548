// The internal-call table: native functions registered under managed member names such as
// "QuarnEngine.Transform::INTERNAL_get_position".
#pragma once

#include <string>
#include <vector>

namespace tollan
{
class Method;

/// A native function, stored untyped; the caller knows its signature.
using InternalCallFunction = const void*;

/// Registers the function under the name; a later registration of the same name replaces it. Null or
/// empty names and null functions are refused (logged). Any thread.
void RegisterInternalCall(const char* name, InternalCallFunction function);
/// The function registered under the full text; failing that, under the text before its first "(".
/// Null when neither is registered.
InternalCallFunction FindInternalCall(const char* name);

/// Every registered name, sorted.
std::vector<std::string> GetInternalCallNames();
/// The function registered under exactly this name; no fallback.
InternalCallFunction FindInternalCallExact(const char* name);

/// The full name an internal-call method binds under ("QuarnEngine.Transform::INTERNAL_get_position(
/// QuarnEngine.Vector3&)"): the one its declaration gave, else the one its signature gives; "" for other
/// methods and null.
std::string GetMethodInternalCallName(const Method* method);
/// The full name the method's class, name and parameter types give, whatever the declaration said.
std::string BuildMethodInternalCallName(const Method* method);
/// What a C++ call site of an internal call does when its slot stayed null at sealing: raises
/// System.MissingMethodException "The internal call <name> is not registered.".
[[noreturn]] void RaiseMissingInternalCall(const char* name);
} // namespace tollan
