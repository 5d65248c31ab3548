// The runtime's own exceptions: made from a core exception class and a printf-style message.
#pragma once

namespace tollan
{
class Class;
struct Object;

/// A new exception of the core class with the formatted message; null when even that cannot be allocated.
Object* NewCoreException(Class* klass, const char* format, ...) __attribute__((format(printf, 2, 3)));
/// Hands a failure to the caller: into the slot when there is one (giving null), raised on otherwise.
Object* FailInto(Object** exception, Object* error);
/// An instance of the class with its finalizer registered, no constructor and no checks; null on exhaustion.
Object* AllocateInstance(Class* klass);
} // namespace tollan
