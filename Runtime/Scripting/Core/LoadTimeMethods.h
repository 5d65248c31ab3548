// The scripting runtime's services to the loading code: the loading thread's attachment to the runtime and
// the call of a load-time method found by name.
#pragma once

/// Finds the class (assembly, namespace, name) and its first method of that name, any parameter count, static
/// or not, base classes searched, and calls it without target and arguments; a managed exception is logged by
/// the call. False, without a message, when the class or the method is missing; false with a logged error when
/// the method found is an instance method or takes parameters (the call has neither to give).
bool InvokeLoadTimeMethod(const char* assembly, const char* nameSpace, const char* className, const char* methodName);
