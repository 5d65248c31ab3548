// The scripting manager's registry of script assets: registration, and the searches by class and by full
// class name, which drop entries whose script no longer resolves.
#include <string>

#include "Runtime/Scripting/Core/MonoScript.h"
#include "Runtime/Scripting/Core/ScriptingManager.h"

namespace
{
/// The first registered script that satisfies `matches`; entries that no longer resolve are erased.
template <class Predicate> MonoScript* FindRegisteredScript(ScriptingManager::ScriptSet& scripts, Predicate matches)
{
    for (auto it = scripts.begin(); it != scripts.end();)
    {
        Object* object = ResolvePersistentReference(it->GetInstanceID());
        MonoScript* script = object != nullptr && IsDerivedFromClassID(object->GetDynamicClassID(), MonoScript::kClassID)
                                 ? static_cast<MonoScript*>(object)
                                 : nullptr;
        if (script == nullptr)
        {
            it = scripts.erase(it);
            continue;
        }
        if (matches(*script))
            return script;
        ++it;
    }
    return nullptr;
}
} // namespace

void ScriptingManager::RegisterScript(MonoScript* script)
{
    if (script != nullptr)
        m_Scripts.insert(PPtr<MonoScript>(script));
}

MonoScript* ScriptingManager::FindScriptForClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    return FindRegisteredScript(m_Scripts, [klass](const MonoScript& script) { return script.GetClass() == klass; });
}

MonoScript* ScriptingManager::FindScriptByFullName(const char* fullName)
{
    if (fullName == nullptr)
        return nullptr;
    return FindRegisteredScript(m_Scripts,
                                [fullName](const MonoScript& script) { return script.GetScriptFullClassName() == fullName; });
}
