/*
 * Makes MonoBehaviours that serve as scriptable objects, starting from a managed class, a script
 * name or an already constructed managed object. The three ways share one sequence: produce the
 * native object, bind its class or script, then reset and awake it. Binding has to come before the
 * awake step, which works on the bound class. The two creating functions return the behaviour's
 * managed instance, while the third ties the native object to the instance it was given.
 */
#include "Runtime/Scripting/Core/ScriptableObjects.h"

#include <string>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoScript.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingManager.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"

namespace
{
/// A MonoBehaviour with a new instance ID, or null.
MonoBehaviour* NewScriptableBehaviour()
{
    // The 0 asks for a new instance ID instead of naming one.
    Object* produced = Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    auto* behaviour = dynamic_cast<MonoBehaviour*>(produced);
    // An object of another type would have no owner once null is returned, so it is deleted here.
    if (behaviour == nullptr && produced != nullptr)
        Object::DeleteObject(produced);
    return behaviour;
}

// `format` must contain exactly one %s, which receives the class name.
void LogCreationError(const char* format, const char* className)
{
    ErrorString(FormatString(format, className));
}
} // namespace

ScriptingObjectPtr CreateScriptableObjectFromClass(ScriptingClassPtr klass, bool awake)
{
    if (klass == nullptr)
        return nullptr;
    MonoBehaviour* behaviour = NewScriptableBehaviour();
    if (behaviour == nullptr)
        return nullptr;
    // No managed instance is handed over here, in contrast to CreateScriptableObjectForManaged,
    // which passes the one it already has.
    behaviour->SetClassAndInstance(klass, nullptr);
    MonoBehaviour::ResetAndAwakeFromCode(*behaviour, awake);
    return behaviour->GetInstance();
}

ScriptingObjectPtr CreateScriptableObjectByName(const char* className)
{
    // Keeps a null name out of the lookup and out of the %s of the messages.
    const char* name = className != nullptr ? className : "";
    ScriptingManager* manager = GetScriptingManagerPtr();
    MonoScript* script = manager != nullptr ? manager->FindScriptByFullName(name) : nullptr;
    if (script == nullptr)
    {
        LogCreationError("Instance of %s couldn't be created because there is no script with that name.", name);
        return nullptr;
    }
    // The three tests run from the general to the specific, so the log names the first cause: no
    // script, wrong kind of script, then no class. The behaviour is produced after them, and a
    // refused request leaves no native object to clean up.
    if (script->GetScriptType() != kScriptableObjectClass)
    {
        LogCreationError("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.",
                         name);
        return nullptr;
    }
    if (script->GetClass() == nullptr)
    {
        LogCreationError("Instance of %s couldn't be created. All script needs to successfully compile first!", name);
        return nullptr;
    }
    MonoBehaviour* behaviour = NewScriptableBehaviour();
    if (behaviour == nullptr)
        return nullptr;
    // Binds through the script asset, so the behaviour refers to its script and not just to a
    // class.
    behaviour->SetScript(PPtr<MonoScript>(script));
    MonoBehaviour::ResetAndAwakeFromCode(*behaviour, true);
    return behaviour->GetInstance();
}

void CreateScriptableObjectForManaged(ScriptingObjectPtr managedObject)
{
    // A nonzero ID means a native object already stands behind the instance; a second one must not
    // adopt it.
    if (managedObject == nullptr || GetInstanceIDFromScriptingWrapper(managedObject) != 0)
        return;
    ScriptingClassPtr klass = GetScriptingObjectClass(managedObject);
    const std::string nameSpace = GetScriptingClassNamespace(klass);
    const char* name = GetScriptingClassName(klass);
    // The dot is written just for a class with a namespace: Item in Game reads "Game.Item must be
    // instantiated ... instead of new Item".
    WarningString(FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.",
                               nameSpace.c_str(), nameSpace.empty() ? "" : ".", name, name));
    MonoBehaviour* behaviour = NewScriptableBehaviour();
    if (behaviour == nullptr)
        return;
    behaviour->SetClassAndInstance(klass, managedObject);
    MonoBehaviour::ResetAndAwakeFromCode(*behaviour, true);
}
