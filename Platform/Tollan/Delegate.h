// Delegates: a managed reference to a method and its target (static methods have none), single or
// multicast, invoked with the same exception policy as Invoke.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Object.h"

namespace tollan
{
class Class;
class Method;
class Type;

/// Layout of System.MulticastDelegate (System.Delegate has the first two fields): the target at 16 (null for
/// static methods), the method at 24, and for a combined delegate its invocation list at 32 (null otherwise).
struct Delegate : Object
{
    Object* target;
    const Method* method;
    Array* invocationList;
};

/// Makes `Invoke` of a delegate class (derived from System.MulticastDelegate): the delegate's signature,
/// run by the runtime. Null (logged) for a class that is not a delegate class or is sealed already.
Method* DefineDelegateInvoke(Class* delegateClass, std::initializer_list<const Type*> params, const Type* result);
/// The delegate class's `Invoke`; null for other classes.
Method* GetDelegateInvokeMethod(const Class* delegateClass);

/// A delegate of the class for the method: an instance method needs a target of its class (a virtual method
/// binds the target's override), a static one takes none. The method's parameter and result types must be
/// the delegate's. Failures give null and System.ArgumentException in `exception` (raised without a slot).
Delegate* NewDelegate(Class* delegateClass, Object* target, const Method* method, Object** exception = nullptr);
/// The delegate that calls a's methods and then b's; null when both are null. Delegates of different
/// classes give null and System.ArgumentException.
Delegate* CombineDelegates(Delegate* a, Delegate* b, Object** exception = nullptr);
/// `source` without the last occurrence of `value`'s invocation list; null when nothing is left.
Delegate* RemoveDelegate(Delegate* source, Delegate* value);
/// Number of methods a delegate calls; 0 for null.
int32_t GetDelegateInvocationCount(const Delegate* delegate);

/// Calls every method of the delegate in order with the argument pointers (as Invoke takes them) and gives the
/// last result. The first exception ends the call: with `exception` it lands there and null is returned,
/// without it is raised on. A null delegate gives System.NullReferenceException.
Object* InvokeDelegate(Delegate* delegate, void* const* arguments, Object** exception);

/// The constructed delegate class of a generic delegate definition of the core library (Action`1..4, Func`1..5)
/// for the type arguments (a Func's last argument is its result), made on first use; null for bad arguments.
Class* InstantiateDelegate(Class* definition, std::initializer_list<Class*> typeArguments);
} // namespace tollan
