// Managed calls with the exception caught, kept and logged.
#include "Runtime/Scripting/Core/ScriptingInvocation.h"

#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/Object.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingExceptionLog.h"
#include "Runtime/Scripting/Core/ScriptingMethodQueries.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"

// Runs managed methods through the runtime's invoke and turns a raised exception into a null
// result plus an exception pointer. The constructors settle method and target; the Invoke
// overloads then pass through InvokeWith, which applies the exception policy in one place. The
// typed and quiet variants build on Invoke, so they log in the same way. InvokeScriptingMethod
// goes straight to the runtime and leaves no record in an invocation.
ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(ScriptingMethodPtr method) : method(method)
{
}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(const char* assembly, const char* nameSpace,
                                                     const char* className, const char* methodName)
    : method(FindScriptingMethod(assembly, nameSpace, className, methodName))
{
}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(ScriptingClassPtr klass, const char* methodName)
    : method(FindScriptingMethodByName(klass, methodName, -1))
{
}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(ScriptingObjectPtr target, const char* methodName)
    : method(FindScriptingMethodByName(tollan::GetObjectClass(target), methodName, -1)), object(target)
{
}

ScriptingObjectPtr ScriptingInvocationNoArgs::InvokeWith(void* const* argumentPointers, int32_t argumentCount,
                                                         bool convertArguments, ScriptingExceptionPtr& raised)
{
    // Cleared first because the caller's slot may still hold an earlier exception, and the test
    // after the call takes a non-null value as a failure.
    raised = nullptr;
    ScriptingObjectPtr result;
    // Only the converting form receives the argument count. The plain form gets bare pointers, so
    // their number and types must already fit the method's parameters.
    if (convertArguments)
        result = tollan::InvokeWithObjects(method, object,
                                           reinterpret_cast<tollan::Object**>(const_cast<void**>(argumentPointers)),
                                           argumentCount, &raised);
    else
        result = tollan::Invoke(method, object, argumentPointers, &raised);
    // Stored before the test, so a normal return also wipes the exception of the previous call.
    exception = raised;
    if (raised == nullptr)
        return result;
    if (logException)
        LogScriptingException(raised, objectInstanceIDContextForException, "");
    return nullptr;
}

ScriptingObjectPtr ScriptingInvocationNoArgs::Invoke(ScriptingExceptionPtr& raised)
{
    return InvokeWith(nullptr, 0, false, raised);
}

ScriptingObjectPtr ScriptingInvocation::Invoke(ScriptingExceptionPtr& raised, bool convertArguments)
{
    return InvokeWith(arguments.InArgs(), arguments.Count(), convertArguments, raised);
}

bool ScriptingInvocation::Check() const
{
    // Compares counts only; an argument of the wrong type still passes.
    return arguments.Count() == GetScriptingMethodParamCount(method);
}

bool ScriptingInvocation::InvokeBool(ScriptingExceptionPtr& raised)
{
    ScriptingObjectPtr result = Invoke(raised);
    // Both tests must come before the unboxing: a void method returns null without raising
    // anything.
    if (raised != nullptr || result == nullptr)
        return false;
    return *static_cast<const bool*>(tollan::Unbox(result));
}

int32_t ScriptingInvocation::InvokeInt(ScriptingExceptionPtr& raised)
{
    ScriptingObjectPtr result = Invoke(raised);
    if (raised != nullptr || result == nullptr)
        return 0;
    return *static_cast<const int32_t*>(tollan::Unbox(result));
}

void ScriptingInvocation::AdjustArgumentCount()
{
    const int32_t parameters = GetScriptingMethodParamCount(method);
    // With three arguments and a one-parameter method the count drops from 3 to 1. Too few
    // arguments are not padded, so Check() still fails then.
    if (arguments.count > parameters)
        arguments.count = parameters;
}

ScriptingObjectPtr ScriptingInvocation::InvokeIfValid()
{
    if (!Check())
        return nullptr;
    ScriptingExceptionPtr raised = nullptr;
    return Invoke(raised);
}

ScriptingObjectPtr ScriptingInvocation::InvokeQuiet()
{
    ScriptingExceptionPtr raised = nullptr;
    return Invoke(raised);
}

ScriptingObjectPtr InvokeWithObjectArgument(ScriptingMethodPtr method, ::Object* object)
{
    ScriptingInvocation invocation(method);
    // A null wrapper is still added as an argument, which keeps the count at one.
    invocation.arguments.AddObject(GetOrCreateScriptingWrapper(object));
    ScriptingExceptionPtr raised = nullptr;
    return invocation.Invoke(raised);
}

ScriptingObjectPtr InvokeScriptingMethod(ScriptingMethodPtr method, ScriptingObjectPtr target,
                                         const ScriptingArguments& arguments, ScriptingExceptionPtr& raised)
{
    // The slot is not cleared here and the argument count is not passed on, so the caller must
    // supply matching arguments.
    return tollan::Invoke(method, target, arguments.InArgs(), &raised);
}
