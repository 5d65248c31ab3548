// The scripting manager's queries while no managed runtime runs: no manager is loaded and no script is
// registered.
#include "Runtime/Scripting/ScriptingManager.h"

#include "Runtime/Scripting/MonoScript.h"

MonoScript* ScriptingManager::FindScriptForClass(ScriptingClassPtr) const
{
    return nullptr;
}

MonoScript* ScriptingManager::FindScriptForClassName(const char*) const
{
    return nullptr;
}

ScriptingClassPtr ScriptingManager::GetManagedClassForClassID(ClassIDType) const
{
    return nullptr;
}

ScriptingManager* GetScriptingManagerPtr()
{
    return nullptr;
}

MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass)
{
    // Classes only exist inside a running managed runtime.
    return nullptr;
}
