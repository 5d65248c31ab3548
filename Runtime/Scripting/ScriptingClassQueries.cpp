// Class queries while no managed runtime is running: no class exists, so every class handle is null and
// only identity holds for the subclass test.
#include "Runtime/Scripting/ScriptingClassQueries.h"

const char* GetScriptingClassName(ScriptingClassPtr)
{
    return "";
}

const char* GetScriptingClassNamespace(ScriptingClassPtr)
{
    return "";
}

bool IsScriptingClassSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return klass != nullptr && klass == base;
}

ScriptingClassPtr GetScriptingClassFromSystemType(ScriptingObjectPtr)
{
    return nullptr;
}

ScriptingObjectPtr GetScriptingTypeObject(ScriptingClassPtr)
{
    return nullptr;
}
