// Load-time methods: lookup by name and the call through a scripting invocation.
#include "Runtime/Scripting/LoadTimeMethods.h"

#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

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
    ScriptingInvocationNoArgs invocation(method);
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(exception);
    return true;
}
