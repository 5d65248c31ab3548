// The internal-call table: managed member names mapped to the native functions that implement them, kept
// by the managed runtime.
#pragma once

/// A native implementation, stored untyped; the caller knows its signature.
using InternalCallFunction = const void*;

/// Registers the native function of a managed member named like "QuarnEngine.GameObject::SetActive".
/// A later registration of the same name replaces the earlier one. Null or empty names and null functions
/// are refused with a logged error. Any thread.
void RegisterInternalCall(const char* name, InternalCallFunction function);
/// The registered function of a name, or null.
InternalCallFunction FindInternalCall(const char* name);

/// Installs the binding driver: the program's function that calls the registration function of every
/// binding it links, each registering one internal call. Null removes it.
void SetInternalCallDriver(void (*driver)());
/// Runs the installed binding driver (nothing without one); the scripting runtime's start runs it once.
void RegisterAllInternalCalls();
