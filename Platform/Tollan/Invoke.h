// Calling managed methods: argument pointers or argument objects in, result object and exception out.
#pragma once

#include <cstdint>

namespace tollan
{
class Method;
struct Object;

/// Calls the method on `target` (ignored for static methods) with one pointer per parameter: the address of
/// a value argument, the reference itself for a reference argument, the variable's address for a
/// by-reference argument. Gives the result (a value result boxed; null for void). A managed exception, and
/// every bad call (null method, no implementation, null or wrong target, missing argument pointers), ends
/// with null and the exception in `*exception`; with a null `exception` the exception is raised on to the
/// caller instead. The slot is cleared when the call succeeds.
Object* Invoke(const Method* method, Object* target, void* const* arguments, Object** exception);

/// The converting form: one object per parameter. A value parameter takes a boxed value of exactly its class
/// (null: the zero value); a reference parameter any object of its class or null; a by-reference parameter's
/// new value is written back into `arguments`. A count other than the parameter count gives
/// System.Reflection.TargetParameterCountException, an argument of the wrong class System.ArgumentException.
Object* InvokeWithObjects(const Method* method, Object* target, Object** arguments, int32_t count,
                          Object** exception);
} // namespace tollan
