// The query engine: the search kind of the asked type, the walk over the hierarchy and the result forms.
#include "Runtime/Scripting/Bindings/Components/ComponentQueries.h"

#include <string>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Registry/ClassRegistry.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/Conventions/ManagedResults.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoScript.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingExceptions.h"
#include "Runtime/Scripting/Core/ScriptingManager.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"

using Quarn::Component;
using Quarn::GameObject;
using Quarn::Transform;

namespace
{
/// How components are matched against the asked type.
enum class SearchKind
{
    // The type has a class ID of its own, so class IDs alone decide the match.
    kNativeClass,
    // A class without an ID that is no interface; only MonoBehaviour components can match it.
    kScriptClass,
    // Can be matched by scripts and by native components whose managed class implements it.
    kInterface,
};

// classID is meaningful only for kNativeClass and is -1 otherwise; klass is what the other two
// kinds compare with.
struct Matcher
{
    SearchKind kind;
    ClassIDType classID;
    ScriptingClassPtr klass;

    // The caller supplies the class ID that the game object holds for this component; the casts
    // below depend on the two belonging together.
    bool Matches(ClassIDType componentClassID, Component& component) const
    {
        switch (kind)
        {
        case SearchKind::kNativeClass:
            return IsDerivedFromClassID(componentClassID, classID);
        case SearchKind::kScriptClass:
            // This test has to come before the cast, because only a MonoBehaviour has a script
            // class to ask for.
            if (componentClassID != MonoBehaviour::kClassID)
                return false;
            return ScriptingClassHasParent(static_cast<MonoBehaviour&>(component).GetClass(), klass);
        case SearchKind::kInterface:
        {
            ScriptingClassPtr componentClass = nullptr;
            // A script is judged by its own class, since every script component shares the one
            // MonoBehaviour ID. Any other component is judged by the managed class registered for
            // its ID; without a scripting manager it does not match.
            if (componentClassID == MonoBehaviour::kClassID)
                componentClass = static_cast<MonoBehaviour&>(component).GetClass();
            else if (ScriptingManager* manager = GetScriptingManagerPtr())
                componentClass = manager->ClassForClassID(componentClassID);
            return componentClass != nullptr && IsScriptingClassSubclassOf(componentClass, klass);
        }
        }
        return false;
    }
};

// -1 stands for a null class and a missing manager as well as for a class without an ID, so
// callers treat all three alike.
ClassIDType ClassIDForScriptingClass(ScriptingClassPtr klass)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr && klass != nullptr ? manager->GetClassIDForScriptingClass(klass) : -1;
}

// The ID lookup comes first, so a class with an ID is never matched by the slower class
// comparisons. klass can be null here, because ScriptingGetComponentsOfType classifies it before
// testing it.
Matcher Classify(ScriptingClassPtr klass)
{
    const ClassIDType classID = ClassIDForScriptingClass(klass);
    if (classID != -1)
        return {SearchKind::kNativeClass, classID, klass};
    if (IsScriptingClassInterface(klass))
        return {SearchKind::kInterface, -1, klass};
    return {SearchKind::kScriptClass, -1, klass};
}

/// Collects matches in visiting order; stops after the first in first-only mode.
struct Collector
{
    // Held by reference, so the matcher must outlive the collector; both are locals of
    // ScriptingGetComponentsOfType.
    const Matcher& matcher;
    bool firstOnly;
    dynamic_array<::Object*> matches{kMemTempAlloc};

    /// False once the first match of a first-only query is found.
    bool Visit(const GameObject& gameObject)
    {
        for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Component& component = gameObject.GetComponentAtIndex(i);
            if (!matcher.Matches(gameObject.GetComponentClassIDAtIndex(i), component))
                continue;
            matches.push_back(&component);
            if (firstOnly)
                return false;
        }
        // Matches found in an all-results query do not stop the walk.
        return true;
    }
};

GameObject* ParentGameObject(const GameObject& gameObject)
{
    // A transform of another class (a stand-in) counts as a root, as in the game object's own walk.
    const Transform* transform = dynamic_cast<const Transform*>(gameObject.FindTransform());
    // A missing transform, a missing parent and a parent without a game object all end in null,
    // which ends the walk in WalkParents.
    const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    return parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
}

void WalkParents(GameObject& start, bool includeInactive, Collector& collector)
{
    // The start object is the first level and obeys the same active test as its ancestors. An
    // inactive level is skipped, but the climb goes on above it.
    for (GameObject* level = &start; level != nullptr; level = ParentGameObject(*level))
        if ((includeInactive || level->IsActive()) && !collector.Visit(*level))
            return;
}

/// Depth first in child order; a child and its subtree are entered when the child is active itself or
/// inactive ones are included. Walked with its own stack, so deep hierarchies cannot exhaust the thread's.
void WalkChildren(GameObject& start, bool includeInactive, Collector& collector)
{
    // One entry per open transform on the path; next is the index of the child to enter when the
    // walk returns to it.
    struct Level
    {
        const Transform* transform;
        int32_t next;
    };
    // The start object is visited whatever its active state, unlike in WalkParents.
    if (!collector.Visit(start))
        return;
    dynamic_array<Level> stack(kMemTempAlloc);
    if (const Transform* transform = dynamic_cast<const Transform*>(start.FindTransform()))
        stack.push_back({transform, 0});
    while (!stack.empty())
    {
        // This reference points into the stack and may dangle after the push_back at the end of
        // the loop, so next is advanced before that push and level is not used after it. For A
        // with children B and C, and D under B, the visits run A, B, D, C.
        Level& level = stack.back();
        if (level.next >= level.transform->GetChildrenCount())
        {
            stack.pop_back();
            continue;
        }
        const Transform& child = level.transform->GetChild(level.next++);
        GameObject* childObject = child.GetGameObjectPtr();
        // Skipping here leaves out the whole subtree, since the child is never pushed. The test
        // reads the child's own switch, so an inactive start object does not hide its children.
        if (childObject == nullptr || !(includeInactive || childObject->IsSelfActive()))
            continue;
        if (!collector.Visit(*childObject))
            return;
        stack.push_back({&child, 0});
    }
}
} // namespace

ScriptingObjectPtr ScriptingGetComponentsOfType(const ComponentQueryRequest& request)
{
    if (request.systemType == nullptr)
        RaiseArgumentException("Type cannot be null.");
    ScriptingClassPtr klass = GetScriptingClassFromSystemType(request.systemType);
    const Matcher matcher = Classify(klass);
    Collector collector{matcher, request.firstOnly};
    // An unresolved class or a missing game object is no error: the query runs with no matches and
    // gives null, an empty array or an empty fill of the list, depending on the form asked for.
    if (klass != nullptr && request.gameObject != nullptr)
    {
        // Without recursion only the object itself is visited, and includeInactive has no effect.
        if (!request.recursive)
            collector.Visit(*request.gameObject);
        else if (request.direction == kQueryParents)
            WalkParents(*request.gameObject, request.includeInactive, collector);
        else if (request.direction == kQueryChildren)
            WalkChildren(*request.gameObject, request.includeInactive, collector);
    }

    // First-only wins over the other result forms: resultList and typedResult are not looked at.
    if (request.firstOnly)
        return collector.matches.empty() ? nullptr : GetOrCreateScriptingWrapper(collector.matches[0]);
    // An untyped result is built with Component as its element class, whatever type was searched
    // for.
    ScriptingClassPtr elementClass = request.typedResult ? klass : GetCommonScriptingClasses().component;
    const int32_t count = int32_t(collector.matches.size());
    if (request.resultList == nullptr)
        return CreateScriptingArrayOfObjects(elementClass, collector.matches.data(), count);
    // In the list form the matches travel in the caller's list, and the return value is null.
    FillScriptingListWithObjects(request.resultList, elementClass, collector.matches.data(), count, true);
    return nullptr;
}

ScriptingObjectPtr ScriptingGetComponentFast(GameObject& gameObject, ScriptingObjectPtr systemType)
{
    const ClassIDType classID = ClassIDForScriptingClass(GetScriptingClassFromSystemType(systemType));
    // Scripts and interfaces have no ID to search by, so they take the general query in first-only
    // mode.
    if (classID == -1)
    {
        ComponentQueryRequest request;
        request.gameObject = &gameObject;
        request.systemType = systemType;
        request.firstOnly = true;
        request.includeInactive = true;
        request.typedResult = true;
        return ScriptingGetComponentsOfType(request);
    }
    // IDs outside the slot range are answered with null before the component search sees them.
    if (classID < 0 || classID >= kClassIDSlotCount)
        return nullptr;
    return TwinOf(gameObject.FindComponentDerivedFrom(classID));
}

ScriptingObjectPtr ScriptingGetComponentByName(GameObject& gameObject, const char* typeName)
{
    const std::string name = typeName != nullptr ? typeName : "";
    const ClassIDType classID = Object::ClassNameToClassID(name.c_str());
    // A name that belongs to a native class which is not a component falls through to the script
    // search below. A component class name is settled here: if the object has none, scripts of the
    // same name are not tried.
    if (classID != -1 && IsDerivedFromClassID(classID, ClassIDOf("Component")))
        return GetOrCreateScriptingWrapper(gameObject.FindComponentDerivedFrom(classID));

    ScriptingClassPtr klass = nullptr;
    ScriptingManager* manager = GetScriptingManagerPtr();
    // The manager's scripts are asked first. Only if none has this name are the object's own
    // behaviours compared by full class name; that loop runs to the end, so the last match
    // supplies the class.
    if (MonoScript* script = manager != nullptr ? manager->FindScriptByFullName(name.c_str()) : nullptr)
        klass = script->GetClass();
    else if (!name.empty())
        for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
            if (gameObject.GetComponentClassIDAtIndex(i) == MonoBehaviour::kClassID)
            {
                auto& behaviour = static_cast<MonoBehaviour&>(gameObject.GetComponentAtIndex(i));
                if (behaviour.GetScriptFullClassName() == name)
                    klass = behaviour.GetClass();
            }
    // Also reached when a script was found but has no class.
    if (klass == nullptr)
        return nullptr;
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (gameObject.GetComponentClassIDAtIndex(i) == MonoBehaviour::kClassID)
        {
            ScriptingObjectPtr instance = static_cast<MonoBehaviour&>(gameObject.GetComponentAtIndex(i)).GetInstance();
            // Behaviours without a managed instance are passed over. Derived classes count, so
            // asking for "Enemy" can return a Boss that extends Enemy; the first one in component
            // order is returned.
            if (instance != nullptr && IsScriptingClassSubclassOf(GetScriptingObjectClass(instance), klass))
                return instance;
        }
    return nullptr;
}
