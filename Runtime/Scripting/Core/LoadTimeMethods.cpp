// Load-time methods: lookup by name and the call through a scripting invocation.
#include "Runtime/Scripting/Core/LoadTimeMethods.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingMethodQueries.h"

bool InvokeLoadTimeMethod(const char* assembly, const char* nameSpace, const char* className, const char* methodName)
{
    if (className == nullptr || methodName == nullptr)
        return false;
    ScriptingClassPtr klass = FindScriptingClass(assembly != nullptr ? assembly : "",
                                                 nameSpace != nullptr ? nameSpace : "", className);
    if (klass == nullptr)
        return false;
    ScriptingMethodPtr method = FindScriptingMethodInHierarchy(klass, methodName, kScriptingMethodAny);
    if (method == nullptr)
        return false;
    // Called without target and arguments: a method that needs either would read what the call does not pass.
    if (IsScriptingMethodInstance(method) || GetScriptingMethodParamCount(method) != 0)
    {
        ErrorString(FormatString("The load-time method %s.%s takes a target or arguments and is not called",
                                 className, methodName));
        return false;
    }
    ScriptingInvocationNoArgs invocation(method);
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(exception);
    return true;
}
