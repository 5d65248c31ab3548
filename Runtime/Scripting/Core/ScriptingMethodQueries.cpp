// Method queries, one runtime operation each.
#include "Runtime/Scripting/Core/ScriptingMethodQueries.h"

#include "Platform/Tollan/Method.h"

// Forwards each query to the runtime and returns its answer unchanged. Nothing is tested or cached
// here, so the results for null or an index out of range are the runtime's own.
const char* GetScriptingMethodName(ScriptingMethodPtr method)
{
    return tollan::GetMethodName(method);
}

// ScriptingInvocation relies on this count to check its arguments and to trim surplus ones.
int32_t GetScriptingMethodParamCount(ScriptingMethodPtr method)
{
    return tollan::GetMethodParamCount(method);
}

ScriptingTypePtr GetScriptingMethodParamType(ScriptingMethodPtr method, int32_t index)
{
    return tollan::GetMethodParamType(method, index);
}

ScriptingTypePtr GetScriptingMethodReturnType(ScriptingMethodPtr method)
{
    return tollan::GetMethodReturnType(method);
}

ScriptingClassPtr GetScriptingMethodClass(ScriptingMethodPtr method)
{
    return tollan::GetMethodClass(method);
}

bool IsScriptingMethodInstance(ScriptingMethodPtr method)
{
    return tollan::IsMethodInstance(method);
}

bool IsScriptingMethodGenericDefinition(ScriptingMethodPtr method)
{
    return tollan::IsMethodGenericDefinition(method);
}

bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass)
{
    return tollan::MethodHasAttribute(method, attributeClass);
}

// The answer depends on the object's class: for a method declared in a base and overridden in the
// object's class, it is the override.
ScriptingMethodPtr GetScriptingVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method)
{
    return tollan::GetVirtualMethod(object, method);
}
