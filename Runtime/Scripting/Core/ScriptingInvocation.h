// Calls from native code into managed methods. A managed exception never unwinds into native code: it is
// caught at the call, kept in the invocation, handed to the caller and (by default) logged with its
// managed stack trace and the context object.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"
#include "Runtime/Scripting/Core/ScriptingArguments.h"

class Object;

/// One managed call without arguments: a method, a target (null for static methods) and the exception
/// policy. Built on the stack on the calling thread (which must be attached), invoked once or more.
class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs() = default;
    explicit ScriptingInvocationNoArgs(ScriptingMethodPtr method);
    /// The method found by name (no message when absent; test `method` before invoking).
    ScriptingInvocationNoArgs(const char* assembly, const char* nameSpace, const char* className,
                              const char* methodName);
    /// The method of that name with any parameter count, base classes searched.
    ScriptingInvocationNoArgs(ScriptingClassPtr klass, const char* methodName);
    /// The method of that name in the target's class, called on the target.
    ScriptingInvocationNoArgs(ScriptingObjectPtr target, const char* methodName);

    /// Calls the method. The result is the returned object (values boxed; null for void methods and after
    /// an exception); `exception` receives the raised exception or null.
    virtual ScriptingObjectPtr Invoke(ScriptingExceptionPtr& exception);
    /// Whether the call can be made as set up; always true without arguments.
    virtual bool Check() const { return true; }

    ScriptingMethodPtr method = nullptr;
    ScriptingObjectPtr object = nullptr;
    /// The object named in the log entry of an exception (0: none).
    InstanceID objectInstanceIDContextForException = kInstanceIDNone;
    bool logException = true;
    /// The exception of the last call; null when it returned normally.
    ScriptingExceptionPtr exception = nullptr;

protected:
    /// The common call: the runtime's invoke (or its converting form), then the exception policy.
    ScriptingObjectPtr InvokeWith(void* const* argumentPointers, int32_t argumentCount, bool convertArguments,
                                  ScriptingExceptionPtr& raised);
};

/// One managed call with up to ten arguments.
class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    ScriptingInvocation() = default;
    explicit ScriptingInvocation(ScriptingMethodPtr method) : ScriptingInvocationNoArgs(method) {}
    ScriptingInvocation(const char* assembly, const char* nameSpace, const char* className, const char* methodName)
        : ScriptingInvocationNoArgs(assembly, nameSpace, className, methodName)
    {
    }
    ScriptingInvocation(ScriptingClassPtr klass, const char* methodName) : ScriptingInvocationNoArgs(klass, methodName) {}
    ScriptingInvocation(ScriptingObjectPtr target, const char* methodName)
        : ScriptingInvocationNoArgs(target, methodName)
    {
    }

    ScriptingObjectPtr Invoke(ScriptingExceptionPtr& raised) override { return Invoke(raised, false); }
    /// With `convertArguments` every argument pointer is taken as an argument object (boxed values) and the
    /// runtime converts them to the parameters.
    ScriptingObjectPtr Invoke(ScriptingExceptionPtr& raised, bool convertArguments);
    /// True when the argument count equals the method's parameter count.
    bool Check() const override;

    /// True when no exception was raised and the boolean result is true.
    bool InvokeBool(ScriptingExceptionPtr& raised);
    /// The 32-bit integer result; 0 after an exception or without a result.
    int32_t InvokeInt(ScriptingExceptionPtr& raised);
    /// Lowers the argument count to the method's parameter count when it is larger.
    void AdjustArgumentCount();
    /// Null without calling when Check() fails; otherwise invokes with an exception slot of its own.
    ScriptingObjectPtr InvokeIfValid();
    /// Invokes with an exception slot of its own, without the check.
    ScriptingObjectPtr InvokeQuiet();

    ScriptingArguments& Arguments() { return arguments; }
    const ScriptingArguments& Arguments() const { return arguments; }

    ScriptingArguments arguments;
};

/// A static call with one argument: the managed wrapper of a native object (null when it has none).
ScriptingObjectPtr InvokeWithObjectArgument(ScriptingMethodPtr method, ::Object* object);
/// A direct call with the argument pointers of `arguments`; the exception goes to `raised`, nothing is logged.
ScriptingObjectPtr InvokeScriptingMethod(ScriptingMethodPtr method, ScriptingObjectPtr target,
                                         const ScriptingArguments& arguments, ScriptingExceptionPtr& raised);
