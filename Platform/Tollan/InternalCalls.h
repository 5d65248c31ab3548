// The internal-call table: native functions registered under managed member names such as
// "QuarnEngine.Transform::INTERNAL_get_position".
#pragma once

namespace tollan
{
/// A native function, stored untyped; the caller knows its signature.
using InternalCallFunction = const void*;

/// Registers the function under the name; a later registration of the same name replaces it. Null or
/// empty names and null functions are refused (logged). Any thread.
void RegisterInternalCall(const char* name, InternalCallFunction function);
/// The function registered under the full text; failing that, under the text before its first "(".
/// Null when neither is registered.
InternalCallFunction FindInternalCall(const char* name);
} // namespace tollan
