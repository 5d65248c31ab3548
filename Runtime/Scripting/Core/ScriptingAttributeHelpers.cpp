// The attribute queries, as static calls of "QuarnEngine.AttributeHelperEngine" with the class's System.Type.
#include "Runtime/Scripting/Core/ScriptingAttributeHelpers.h"

#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"

namespace
{
/// Calls the helper with the System.Type of the class; null without the helper, the class or on an exception.
ScriptingObjectPtr CallWithType(ScriptingMethodPtr helper, ScriptingClassPtr klass)
{
    if (helper == nullptr || klass == nullptr)
        return nullptr;
    ScriptingInvocation invocation(helper);
    invocation.arguments.AddObject(GetScriptingTypeObject(klass));
    ScriptingExceptionPtr raised = nullptr;
    return invocation.Invoke(raised);
}
} // namespace

ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr scriptClass)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    return GetScriptingClassFromSystemType(
        CallWithType(common.attributeHelperEngineGetParentTypeDisallowingMultipleInclusion, scriptClass));
}

ScriptingArrayPtr GetRequiredComponents(ScriptingClassPtr scriptClass)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    return CallWithType(common.attributeHelperEngineGetRequiredComponents, scriptClass);
}
