/*
 * Answers a script's search for all objects of a managed type. The managed class is first mapped
 * to a native class ID by walking up its bases; the native objects of that ID are then collected
 * and filtered by mode. Those left get their managed twins, are tested against the requested class
 * itself and go into a managed array. A null result means an unusable type or a failed array
 * creation, while a search without matches gives an empty array.
 */
#include "Runtime/Scripting/Core/ObjectQueries.h"

#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/HideFlags.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"

namespace
{
bool PassesMode(Object& object, int32_t mode)
{
    // Objects flagged as not saved are found only with kFindAllObjects. The remaining tests apply
    // to kFindSceneObjects alone.
    if (mode != kFindAllObjects && (object.GetHideFlags() & kHideFlagDontSave) != 0)
        return false;
    if (mode != kFindSceneObjects)
        return true;
    if (object.IsPersistent())
        return false;
    if (auto* go = dynamic_cast<Quarn::GameObject*>(&object))
        return go->IsActive();
    // Tested before Component, whose branch rejects an object without a game object.
    if (auto* behaviour = dynamic_cast<MonoBehaviour*>(&object))
    {
        // A scriptable object lives without a game object.
        if (behaviour->GetScriptType() == kScriptableObjectClass)
            return true;
        return behaviour->GetGameObjectPtr() != nullptr && behaviour->GetGameObjectPtr()->IsActive();
    }
    if (auto* component = dynamic_cast<Quarn::Component*>(&object))
        return component->GetGameObjectPtr() != nullptr && component->GetGameObjectPtr()->IsActive();
    return true;
}
} // namespace

ClassIDType NativeClassIDForScriptingClass(ScriptingClassPtr klass)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    for (ScriptingClassPtr current = klass; current != nullptr && IsScriptingClassSubclassOf(current, common.object);
         current = GetScriptingParentClass(current))
    {
        const std::string nameSpace = GetScriptingClassNamespace(current);
        std::string name = GetScriptingClassName(current);
        // The native side keeps scriptable objects as MonoBehaviour objects, told apart by their
        // script type, so the search has to use that class.
        if (name == "ScriptableObject" && nameSpace == "QuarnEngine")
            name = "MonoBehaviour";
        const ClassIDType id = Object::ClassNameToClassID(name);
        // A script class named Camera would find the native Camera's ID, but the script derives
        // from MonoBehaviour and the native class does not. The two answers differ, so the walk
        // goes on to the base class.
        const bool scriptLike = IsScriptingClassSubclassOf(current, common.monoBehaviour) ||
                                IsScriptingClassSubclassOf(current, common.scriptableObject);
        // A native class of the other kind (a script named like a native class) does not count.
        if (id >= 0 && Object::FindClassInfo(id) != nullptr && IsDerivedFromClassID(id, MonoBehaviour::kClassID) == scriptLike)
            return id;
    }
    return -1;
}

ScriptingArrayPtr FindAllObjectsOfType(ScriptingObjectPtr systemType, int32_t mode)
{
    ScriptingClassPtr klass = GetScriptingClassFromSystemType(systemType);
    if (klass == nullptr)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const ClassIDType classID = NativeClassIDForScriptingClass(klass);
    if (classID < 0 || Object::FindClassInfo(classID) == nullptr)
    {
        ErrorString(std::string("FindAllObjectsOfType: The type has to be derived from QuarnEngine.Object. Type is ") +
                    GetScriptingClassName(klass) + ".");
        return nullptr;
    }
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfClass(classID, objects, true);
    std::vector<ScriptingObjectPtr> kept;
    kept.reserve(objects.size());
    for (Object* object : objects)
    {
        if (object == nullptr || !PassesMode(*object, mode))
            continue;
        ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(object);
        // The native class ID is coarser than the managed class: scripts Door and Window both map
        // to MonoBehaviour, so a search for Door also collects Window objects, which are dropped
        // here.
        if (wrapper != nullptr && IsScriptingClassSubclassOf(GetScriptingObjectClass(wrapper), klass))
            kept.push_back(wrapper);
    }
    ScriptingArrayPtr array = NewScriptingArray(klass, int32_t(sizeof(void*)), int64_t(kept.size()));
    if (array == nullptr)
        return nullptr;
    for (size_t i = 0; i < kept.size(); ++i)
        SetScriptingArrayObjectElement(array, int64_t(i), kept[i]);
    return array;
}
