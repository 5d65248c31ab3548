// The native side of the managed game-object constructor and of AddComponent with a managed type.
#include "Runtime/Scripting/Core/GameObjectScriptEntries.h"

#include <string>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingManager.h"
#include "Runtime/Scripting/Core/ScriptingWrappers.h"

using Quarn::Component;
using Quarn::GameObject;

// The default name replaces only null; an empty string is passed on as it is. The trailing nullptr
// ends the list of component names.
GameObject* CreateGameObjectForScript(const char* name)
{
    return CreateGameObjectWithComponents(name != nullptr ? name : "New Game Object", "Transform", nullptr);
}

ScriptingObjectPtr AddComponentWithScriptType(GameObject& gameObject, ScriptingObjectPtr managedType)
{
    ScriptingClassPtr klass = GetScriptingClassFromSystemType(managedType);
    if (klass == nullptr)
    {
        WarningString("AddComponent asking for invalid type");
        return nullptr;
    }

    // Taken before the add, because afterwards the reference may point to a destroyed object and
    // could no longer be asked for its ID.
    const InstanceID gameObjectID = gameObject.GetInstanceID();
    // AddComponent gets this string to write its reason for refusing into; it is logged at the end
    // when no component came back.
    std::string error;
    Component* component = nullptr;
    // Classes derived from MonoBehaviour are added as the one native class MonoBehaviour, with the
    // managed class passed along. Other classes must have a native class of their own.
    if (IsScriptingClassSubclassOf(klass, GetCommonScriptingClasses().monoBehaviour))
    {
        // A class without a registered script gets one first, because binding by class goes
        // through the registered script when the manager finds one.
        ScriptingManager* manager = GetScriptingManagerPtr();
        if (manager == nullptr || manager->FindScriptForClass(klass) == nullptr)
            CreateMonoScriptForClass(klass);
        component = AddComponent(&gameObject, MonoBehaviour::kClassID, klass, &error);
    }
    else
    {
        const char* className = GetScriptingClassName(klass);
        // The lookup uses the bare class name without its namespace, so a managed engine class is
        // found only when its native class has the same name. The result -1 means there is none.
        const ClassIDType classID = Object::ClassNameToClassID(className);
        if (classID == -1)
        {
            WarningString(FormatString("AddComponent asking for \"%s\" which is not a Quarn engine type.", className));
            return nullptr;
        }
        component = AddComponent(&gameObject, classID, nullptr, &error);
    }

    if (component != nullptr)
        return GetOrCreateScriptingWrapper(component);

    // Script code run while adding may have destroyed the game object.
    const InstanceID context = Object::FindInstanceIDInMap(gameObjectID) != nullptr ? gameObjectID : kInstanceIDNone;
    // If the object is gone, the message is logged with kInstanceIDNone, so it does not refer to
    // an ID that no longer resolves.
    LogMessageAt(error, __LINE__, kLogModeLog, context);
    return nullptr;
}
