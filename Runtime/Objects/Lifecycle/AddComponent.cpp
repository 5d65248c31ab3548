// Adding components: the decision procedure, production of one component and adding by name.
#include "Runtime/Objects/Lifecycle/AddComponent.h"

#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Objects/Lifecycle/ComponentRequirements.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ClassRegistry.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Services/ScriptingServices.h"

using Quarn::Component;
using Quarn::ComponentPair;
using Quarn::GameObject;

namespace
{
/// Hide flag of generated prefabs (flag word bit 17).
constexpr uint32_t kHideFlagGeneratedPrefab = 8;
constexpr char kEngineNamePrefix[] = "QuarnEngine.";

const char* ClassName(ClassIDType classID)
{
    return Object::ClassIDToClassName(classID);
}

void SetError(std::string* error, std::string text)
{
    if (error != nullptr)
        *error = std::move(text);
}

bool IsAbstractClass(ClassIDType classID)
{
    const ClassInfo* info = Object::FindClassInfo(classID);
    return info != nullptr && info->isAbstract;
}

bool PendingHasClassDerivedFrom(const ComponentAddList& pending, ClassIDType classID)
{
    for (const ComponentAddEntry& entry : pending)
    {
        if (IsDerivedFromClassID(entry.classID, classID))
            return true;
    }
    return false;
}

} // namespace

bool CanAddComponent(const GameObject* go, ClassIDType classID)
{
    if (go == nullptr)
        return false;
    if (go->FindComponentDerivedFrom(classID) != nullptr && !DoesComponentAllowMultiple(classID))
        return false;
    return go->FindConflictingComponent(classID) == nullptr;
}

bool CanAutoAddRequiredComponent(const GameObject* go, ClassIDType classID, std::string* error)
{
    if (!IsAbstractClass(classID))
        return true;
    if (error != nullptr)
    {
        dynamic_array<ClassIDType> concrete(kMemTempAlloc);
        Object::FindDerivedClassIDs(classID, concrete, true);
        std::string list;
        for (size_t i = 0; i < concrete.size(); ++i)
        {
            if (i != 0)
                list += " or ";
            list += FormatString("'%s'", ClassName(concrete[i]));
        }
        *error = FormatString("Adding component failed. Add required component of type %s to the game object '%s' "
                              "first.",
                              list.c_str(), go != nullptr ? go->GetName() : "");
    }
    return false;
}

bool CollectComponentsToAdd(GameObject* go, ClassIDType classID, ScriptingClassPtr scriptClass, ComponentAddList& toAdd,
                            ComponentAddList& pending, std::string* error)
{
    if (go == nullptr)
        return false;
    if (go->IsBeingDestroyed())
    {
        SetError(error, "Can't add component to object that is being destroyed.");
        return false;
    }
    const char* className = ClassName(classID);
    if (!IsDerivedFromClassID(classID, Component::kClassID))
    {
        SetError(error, FormatString("Can't add component because '%s' is not derived from Component.", className));
        return false;
    }
    if (Component* existing = go->FindConflictingComponent(classID))
    {
        SetError(error, FormatString("Can't add component '%s' to %s because it conflicts with the existing '%s' "
                                     "derived component!",
                                     className, go->GetName(), Object::GetClassName(existing)));
        return false;
    }
    const ComponentClassSet& conflicts = GetComponentConflicts(classID);
    for (const ComponentAddEntry& entry : pending)
    {
        for (ClassIDType conflict : conflicts)
        {
            if (!IsDerivedFromClassID(entry.classID, conflict))
                continue;
            SetError(error, FormatString("Can't add component '%s' to %s because it conflicts with the '%s' derived "
                                         "component!",
                                         className, go->GetName(), ClassName(conflict)));
            return false;
        }
    }
    if (!CanAddComponent(go, classID))
    {
        SetError(error, FormatString("Can't add component '%s' to %s because such a component is already added to the "
                                     "game object!",
                                     className, go->GetName()));
        return false;
    }
    if (go->IsPersistent() && (go->GetHideFlags() & kHideFlagGeneratedPrefab) != 0)
    {
        SetError(error, FormatString("Can't add component '%s' to %s because the game object is a generated prefab "
                                     "and can only be modified through an AssetPostprocessor.",
                                     className, go->GetName()));
        return false;
    }
    if (IsAbstractClass(classID))
    {
        SetError(error, FormatString("Cannot add component of type '%s' because it is abstract. Add component of type "
                                     "that is derived from '%s' instead.",
                                     className, className));
        return false;
    }

    if (!pending.push_back(ComponentAddEntry{classID, scriptClass}))
        return false;

    // The set may be referred to while the recursion queries other classes; the tables keep it in place.
    const ComponentClassSet& requirements = GetComponentRequirements(classID);
    for (size_t i = 0; i < requirements.size(); ++i)
    {
        const ClassIDType required = requirements[i];
        if (go->FindComponentDerivedFrom(required) != nullptr || PendingHasClassDerivedFrom(pending, required))
            continue;
        if (!CanAutoAddRequiredComponent(go, required, error) ||
            !CollectComponentsToAdd(go, required, nullptr, toAdd, pending, error))
            return false;
    }

    if (classID == ClassIDOf("MonoBehaviour") && scriptClass != nullptr &&
        !GetScriptingServices().CollectScriptComponentsToAdd(*go, scriptClass, toAdd, pending, error))
        return false;

    return toAdd.push_back(ComponentAddEntry{classID, scriptClass});
}

Component* ProduceAndAddComponent(GameObject* go, ClassIDType classID, ScriptingClassPtr scriptClass, MonoScript* script,
                                  std::string* error)
{
    if (go == nullptr)
        return nullptr;
    if (classID == ClassIDOf("Transform") && go->FindComponentOfExactClass(ClassIDOf("Transform")) != nullptr)
    {
        SetError(error, FormatString("Can't add a %s component because one is already added.", ClassName(classID)));
        return nullptr;
    }

    Object* produced = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    Component* component = dynamic_cast<Component*>(produced);
    if (component == nullptr)
    {
        if (produced != nullptr)
            Object::DeleteObject(produced);
        SetError(error, FormatString("Can't add component because the component '%s' can't be produced.",
                                     ClassName(classID)));
        return nullptr;
    }
    const InstanceID componentID = component->GetInstanceID();

    component->Reset();
    go->AddComponentInternal(component);

    ScriptingServices& scripting = GetScriptingServices();
    if (scripting.IsScriptComponent(*component))
    {
        scripting.BindBehaviourScript(*component, script, scriptClass);
        // Script code run by the binding may have destroyed the component.
        if (Object::FindInstanceIDInMap(componentID) != component)
            return nullptr;
    }

    component->Reset();
    component->ResetFromContext();

    if (classID == ClassIDOf("Transform") || classID == ClassIDOf("RectTransform"))
    {
        go->EnsureUniqueTransform(classID == ClassIDOf("Transform"), true);
        // Merging keeps one transform; when that is not the new one, the new one is gone.
        if (Object::FindInstanceIDInMap(componentID) != component)
            return nullptr;
    }

    MessageArgument argument = MessageArgument::FromPointer(component, Component::kClassID);
    go->SendNativeMessage(kOnDidAddComponent, argument);

    component->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    return component;
}

Component* ProduceAndAddComponent(GameObject* go, ClassIDType classID, ScriptingClassPtr scriptClass, std::string* error)
{
    MonoScript* script = scriptClass != nullptr ? GetScriptingServices().FindScriptForClass(scriptClass) : nullptr;
    return ProduceAndAddComponent(go, classID, scriptClass, script, error);
}

Component* AddComponent(GameObject* go, ClassIDType classID, ScriptingClassPtr scriptClass, std::string* error)
{
    if (go == nullptr)
        return nullptr;
    ComponentAddList toAdd(kMemTempAlloc);
    ComponentAddList pending(kMemTempAlloc);
    if (!CollectComponentsToAdd(go, classID, scriptClass, toAdd, pending, error) || toAdd.empty())
        return nullptr;

    Component* component = nullptr;
    for (const ComponentAddEntry& entry : toAdd)
    {
        std::string creationError;
        component = ProduceAndAddComponent(go, entry.classID, entry.scriptClass, error != nullptr ? &creationError : nullptr);
        if (error != nullptr && !creationError.empty())
            *error += creationError;
    }
    return component;
}

Component* AddComponentByName(GameObject* go, const char* name, std::string* error)
{
    if (go == nullptr || name == nullptr)
        return nullptr;
    constexpr size_t kPrefixLength = sizeof(kEngineNamePrefix) - 1;
    if (std::strncmp(name, kEngineNamePrefix, kPrefixLength) == 0)
        name += kPrefixLength;

    const ClassIDType classID = Object::ClassNameToClassID(name);
    if (classID != -1 && IsDerivedFromClassID(classID, Component::kClassID))
        return AddComponent(go, classID, nullptr, error);

    ScriptingServices& scripting = GetScriptingServices();
    if (MonoScript* script = scripting.FindScriptForClassName(name))
        return AddComponent(go, ClassIDOf("MonoBehaviour"), scripting.GetScriptClass(*script), error);

    if (classID == -1)
        SetError(error, FormatString("Can't add component because class '%s' doesn't exist!", name));
    else
        SetError(error, FormatString("Can't add component because '%s' is not derived from Component.", name));
    return nullptr;
}

void AddComponentsV(GameObject* go, const char* first, va_list names)
{
    for (const char* name = first; name != nullptr; name = va_arg(names, const char*))
    {
        std::string error;
        if (AddComponentByName(go, name, &error) == nullptr)
            ErrorString(error);
    }
}

void AddComponents(GameObject* go, const char* first, ...)
{
    if (first == nullptr)
        return;
    va_list names;
    va_start(names, first);
    AddComponentsV(go, first, names);
    va_end(names);
}
