// Wrappers, arrays and attribute queries while no managed runtime runs: no managed object exists.
#include "Runtime/Scripting/ScriptingWrappers.h"

ScriptingObjectPtr GetOrCreateScriptingWrapper(Object*)
{
    return nullptr;
}

InstanceID GetInstanceIDFromScriptingWrapper(ScriptingObjectPtr)
{
    return kInstanceIDNone;
}

int32_t GetScriptingArrayLength(ScriptingObjectPtr)
{
    return 0;
}

ScriptingObjectPtr GetScriptingArrayElement(ScriptingObjectPtr, int32_t)
{
    return nullptr;
}

ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr)
{
    return nullptr;
}

ScriptingObjectPtr GetRequiredComponents(ScriptingClassPtr)
{
    return nullptr;
}
