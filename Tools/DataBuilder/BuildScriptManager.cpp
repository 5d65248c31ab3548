/*
 * Makes the script manager and owns it until destruction. Assembly names go in first, the
 * engine's, then the scripts', then the extra ones, because LoadAssemblies comes after them; the
 * class lookups follow the loading in turn.
 */
#include "Tools/DataBuilder/BuildScriptManager.h"

#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"

BuildScriptManager::BuildScriptManager(const std::vector<SceneScript>& scripts, const std::vector<const char*>& assemblies)
{
    // Made, it takes the scripting-manager slot.
    m_Manager = static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Get() then returns null and the destructor has nothing to delete.
    if (m_Manager == nullptr)
        return;
    m_Manager->Reset();
    NameScriptAssembly(*m_Manager, "QuarnEngine.dll");
    for (const SceneScript& script : scripts)
        NameScriptAssembly(*m_Manager, script.assembly.c_str());
    for (const char* assembly : assemblies)
        NameScriptAssembly(*m_Manager, assembly);
    // Without a scripting domain the manager stays usable for its assembly names, with nothing
    // loaded or mapped.
    if (GetScriptingDomain() == nullptr)
        return;
    m_Manager->LoadAssemblies();
    LookUpCoreScriptingClasses(m_Manager->GetCoreScriptingClasses());
    m_Manager->MapNativeClassesToScriptingClasses();
}

BuildScriptManager::~BuildScriptManager()
{
    // Leaves the slot as it goes.
    if (m_Manager != nullptr)
        Object::DeleteObject(m_Manager);
}
