// Destroying objects: the checked immediate destroy, the removal test of components, game-object subtree
// destruction and the delayed destroy.
#include "Runtime/Objects/Lifecycle/DestroyObject.h"

#include <cstdint>
#include <unordered_set>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Lifecycle/BatchDelete.h"
#include "Runtime/Objects/Lifecycle/ComponentRequirements.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Services/ScriptingServices.h"

using Quarn::Component;
using Quarn::ComponentPair;
using Quarn::GameObject;
using Quarn::Transform;

namespace
{
/// Plain byte used on the main thread.
uint8_t gImmediateDestroyForbidden = 0;

constexpr int32_t kDeactivateForComponentRemoval = 1;
constexpr int32_t kDeactivateForDestruction = 2;
constexpr int32_t kDestroyDelayedMode = kDelayedCallFixedStep | kDelayedCallUpdate | kDelayedCallRunOnClear;

const char* const kDestroyedMultipleTimes =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char* const kGameObjectInActivation = "Cannot destroy GameObject while it is being activated or deactivated.";

Transform* GetTransform(const GameObject& gameObject)
{
    return dynamic_cast<Transform*>(gameObject.FindTransform());
}

/// Calls `visit` with each transform in the game object's list. Normally there is one; stored data can leave
/// a prefab with several (the load repair keeps them), each with a hierarchy of its own. The list is read by
/// index after every call: calls that send messages may have their receivers change it.
template <class Visit> void ForEachTransform(const GameObject& gameObject, Visit&& visit)
{
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const ComponentPair& entry = gameObject.GetComponentList()[size_t(i)];
        if (entry.classID != GameObject::kTransformClassID && entry.classID != GameObject::kRectTransformClassID)
            continue;
        if (auto* transform = dynamic_cast<Transform*>(entry.component))
            visit(*transform);
    }
}

bool HasSeveralTransforms(const GameObject& gameObject)
{
    int32_t count = 0;
    ForEachTransform(gameObject, [&count](Transform&) { ++count; });
    return count > 1;
}

bool IsParentInActivation(const GameObject& gameObject)
{
    Transform* transform = GetTransform(gameObject);
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    GameObject* parentObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    return parentObject != nullptr && parentObject->IsActivationRunning();
}

/// A child game object and its ID when the walk copied the child list.
struct ChildRef
{
    GameObject* gameObject;
    InstanceID id;
};

/// Appends the game objects of the children of each of the game object's transforms, copied: script
/// callbacks during the walks may change the lists. False when they could not all be stored.
bool AppendChildGameObjects(const GameObject& gameObject, dynamic_array<ChildRef>& children)
{
    bool stored = true;
    ForEachTransform(gameObject, [&](Transform& transform) {
        for (Transform* child : transform.GetChildren())
        {
            if (child != nullptr && child->GetGameObjectPtr() != nullptr &&
                !children.push_back({child->GetGameObjectPtr(), child->GetGameObjectPtr()->GetInstanceID()}))
                stored = false;
        }
    });
    return stored;
}

/// Child transforms without a game object are not destroyed with the parent: they are cut off from it first,
/// so that none keeps pointing at a freed parent.
void DetachChildrenWithoutGameObject(const GameObject& gameObject)
{
    dynamic_array<Transform*> orphans(kMemTempAlloc);
    ForEachTransform(gameObject, [&](Transform& transform) {
        for (Transform* child : transform.GetChildren())
            if (child != nullptr && child->GetGameObjectPtr() == nullptr && child->GetParent() == &transform)
                orphans.push_back(child);
    });
    for (Transform* orphan : orphans)
        orphan->DetachFromDestroyedParent();
}

/// Cuts each of a collected game object's transforms from its parent, unless that parent is a transform of
/// `walkParent`, the game object whose children the walk is visiting: its list was copied already and it is
/// freed right after its children. Stored data can leave a game object with several transforms, each below
/// another parent; any other parent would keep listing a freed transform, whether it stays or is met later in
/// the walk (which would read the freed child then). The cut sends nothing: no callback runs mid-walk.
void CutFromParentsOutsideTheWalk(const GameObject& gameObject, const GameObject& walkParent)
{
    ForEachTransform(gameObject, [&walkParent](Transform& transform) {
        const Transform* parent = transform.GetParent();
        if (parent != nullptr && parent->GetGameObjectPtr() != &walkParent)
            transform.RemoveFromParent(false);
    });
}

/// False for a copied child that a callback destroyed since the copy was taken.
bool StillExists(const ChildRef& child)
{
    return Object::FindInstanceIDInMap(child.id) == child.gameObject;
}

/// Pre-order: notifies every game object that is not in activation and counts it with its components.
/// Walked with an explicit stack of the children still to visit, each child list copied after its game
/// object's callbacks ran and pushed last child first, so the children come off in order, each subtree
/// before the next sibling, as in a recursion.
void PrepareForDestruction(GameObject& root, int32_t& count)
{
    dynamic_array<ChildRef> pending(kMemTempAlloc);
    dynamic_array<ChildRef> children(kMemTempAlloc);
    GameObject* next = &root;
    for (bool first = true;; first = false)
    {
        GameObject& gameObject = *next;
        if (gameObject.IsActivationRunning())
            ErrorStringObject(kGameObjectInActivation, gameObject.GetInstanceID());
        else if (!first && gameObject.IsBeingDestroyed())
        {
            // Met again, below another of a game object's transforms: notified already. Several transforms
            // can also lead back to a game object on the way, the root included.
        }
        else
        {
            gameObject.WillDestroyGameObject();
            count += gameObject.GetComponentCount() + 1;
            children.clear();
            AppendChildGameObjects(gameObject, children);
            for (size_t i = children.size(); i > 0; --i)
                pending.push_back(children[i - 1]);
        }
        next = nullptr;
        while (next == nullptr && !pending.empty())
        {
            const ChildRef child = pending.back();
            pending.pop_back();
            if (StillExists(child))
                next = child.gameObject;
        }
        if (next == nullptr)
            return;
    }
}

/// One game object of the collection walk: the range of its copied children in the walk's child list, and
/// the next one to visit.
struct CollectStep
{
    GameObject* gameObject;
    size_t begin;
    size_t next;
};

/// Starts a game object of the collection walk: one in activation is cut off from its parent and stays;
/// for any other, its transforms are cut from parents outside the walk (below the root, whose transforms left
/// their parents already), its children are copied and a step is pushed. False when nothing was pushed.
bool BeginCollecting(GameObject& gameObject, const GameObject* walkParent, dynamic_array<ChildRef>& children,
                     dynamic_array<CollectStep>& steps,
                     std::unordered_set<const GameObject*>& collectedWithSeveralTransforms)
{
    if (gameObject.IsActivationRunning())
    {
        // Its parent is freed with the batch, so the survivor must not keep pointing at it.
        ForEachTransform(gameObject, [](Transform& transform) { transform.DetachFromDestroyedParent(); });
        ErrorStringObject(kGameObjectInActivation, gameObject.GetInstanceID());
        return false;
    }
    // Only a game object with several transforms can be met again, below another of them; its components are
    // in the batch already then.
    if (HasSeveralTransforms(gameObject) && !collectedWithSeveralTransforms.insert(&gameObject).second)
        return false;
    if (walkParent != nullptr)
        CutFromParentsOutsideTheWalk(gameObject, *walkParent);
    DetachChildrenWithoutGameObject(gameObject);
    const size_t begin = children.size();
    AppendChildGameObjects(gameObject, children);
    if (steps.push_back({&gameObject, begin, begin}))
        return true;
    children.resize_uninitialized(begin);
    return false;
}

/// Post-order: children first, then each component and the game object itself join the batch. A game
/// object in activation is cut off from its parent instead and stays. Walked with an explicit stack; the
/// children of the game objects on it are kept in one list, each game object's at the end while it is
/// the one being walked.
void CollectForDestruction(GameObject& root, DeleteBatch& batch)
{
    dynamic_array<ChildRef> children(kMemTempAlloc);
    dynamic_array<CollectStep> steps(kMemTempAlloc);
    std::unordered_set<const GameObject*> collectedWithSeveralTransforms;
    BeginCollecting(root, nullptr, children, steps, collectedWithSeveralTransforms);
    while (!steps.empty())
    {
        CollectStep& top = steps.back();
        if (top.next < children.size())
        {
            const ChildRef child = children[top.next++];
            if (StillExists(child))
                BeginCollecting(*child.gameObject, top.gameObject, children, steps, collectedWithSeveralTransforms);
            continue;
        }
        GameObject& gameObject = *top.gameObject;
        children.resize_uninitialized(top.begin);
        steps.pop_back();
        for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            if (Component* component = gameObject.GetComponentList()[size_t(i)].component)
                AddToDeleteBatch(component, batch);
        }
        AddToDeleteBatch(&gameObject, batch);
    }
}

/// The name shown for a component in the removal message.
std::string GetComponentDisplayName(const Component& component)
{
    ScriptingServices& scripting = GetScriptingServices();
    if (scripting.IsScriptComponent(component))
        return scripting.GetBehaviourScriptClassName(component) + " (Script)";
    return Object::ClassIDToClassName(component.GetDynamicClassID());
}

bool IsSameKind(const Component& component, const ComponentPair& entry)
{
    if (entry.component == &component)
        return true;
    ScriptingServices& scripting = GetScriptingServices();
    if (scripting.IsScriptComponent(component))
    {
        ScriptingClassPtr scriptClass = scripting.GetBehaviourScriptClass(component);
        return entry.component != nullptr && scriptClass != nullptr &&
               scripting.GetBehaviourScriptClass(*entry.component) == scriptClass;
    }
    return entry.classID == component.GetDynamicClassID();
}

void DestroyComponentWithChecks(Component& component, bool skipDependencyCheck)
{
    if (GetScriptingServices().IsBehaviourBeingDestroyed(component))
    {
        ErrorString(kDestroyedMultipleTimes);
        return;
    }
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        component.OnWillDestroy();
        Object::DeleteObject(&component);
        return;
    }
    if (IsImmediateDestroyForbidden())
    {
        ErrorStringObject("Destroying components immediately is not permitted during physics trigger/contact, "
                          "animation event callbacks or OnValidate. You must use Destroy instead.",
                          component.GetInstanceID());
        return;
    }
    if (gameObject->IsBeingDestroyed())
    {
        ErrorString(kDestroyedMultipleTimes);
        return;
    }
    if (gameObject->IsActivationRunning())
    {
        ErrorStringObject("Cannot destroy Component while GameObject is being activated or deactivated.",
                          gameObject->GetInstanceID());
        return;
    }
    if (!skipDependencyCheck)
    {
        std::string error;
        if (!CanRemoveComponent(&component, &error))
        {
            if (!error.empty())
                ErrorStringObject(error, component.GetInstanceID());
            return;
        }
    }
    if (component.GetDynamicClassID() == GameObject::kRectTransformClassID)
    {
        ErrorStringObject(FormatString("Can't destroy RectTransform component of '%s'. If you want to destroy the "
                                       "game object, please call 'Destroy' on the game object instead. Destroying "
                                       "the RectTransform component is not allowed.",
                                       gameObject->GetName()),
                          component.GetInstanceID());
        return;
    }

    // Script callbacks below may destroy the component; each step checks that its ID still resolves to it.
    const InstanceID id = component.GetInstanceID();
    Object* const self = &component;
    if (gameObject->IsActive())
    {
        component.Deactivate(kDeactivateForComponentRemoval);
        if (Object::FindInstanceIDInMap(id) != self)
            return;
    }
    component.OnWillDestroy();
    if (Object::FindInstanceIDInMap(id) != self)
        return;
    // The owner is read again: a callback may have moved the component.
    gameObject = component.GetGameObjectPtr();
    const int32_t index = gameObject != nullptr ? gameObject->GetComponentIndex(&component) : -1;
    if (index < 0)
        ErrorString("Component Removing internal failure");
    else
        gameObject->RemoveComponentAtIndex(index);
    // The removal notifies the other components, which may have destroyed this one already.
    if (Object::FindInstanceIDInMap(id) != self)
        return;
    // A Transform goes alone only when the checks are skipped (the unload at shutdown): it leaves its parent
    // and its children, which would otherwise keep a freed link.
    if (auto* transform = dynamic_cast<Transform*>(&component))
    {
        while (transform->GetChildrenCount() > 0)
            transform->GetChild(transform->GetChildrenCount() - 1).DetachFromDestroyedParent();
        transform->RemoveFromParent(false);
    }
    Object::DeleteObject(&component);
}

void DestroyGameObjectWithChecks(GameObject& gameObject)
{
    if (IsImmediateDestroyForbidden())
    {
        ErrorStringObject("Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                          "animation event callbacks or OnValidate. You must use Destroy instead.",
                          gameObject.GetInstanceID());
        return;
    }
    if (gameObject.IsBeingDestroyed())
    {
        ErrorString(kDestroyedMultipleTimes);
        return;
    }
    if (gameObject.IsActivationRunning() || IsParentInActivation(gameObject))
    {
        ErrorStringObject(kGameObjectInActivation, gameObject.GetInstanceID());
        return;
    }
    DestroyGameObjectImmediate(&gameObject);
}

void DestroyDelayedCall(Object* object, void*)
{
    DestroyObjectWithChecks(object, false);
}
} // namespace

void SetImmediateDestroyForbidden(bool forbidden)
{
    gImmediateDestroyForbidden = forbidden ? 1 : 0;
}

bool IsImmediateDestroyForbidden()
{
    return gImmediateDestroyForbidden != 0;
}

void DestroyObjectWithChecks(Object* object, bool skipDependencyCheck)
{
    if (object == nullptr)
        return;
    if (Component* component = dynamic_cast<Component*>(object))
    {
        DestroyComponentWithChecks(*component, skipDependencyCheck);
        return;
    }
    if (GameObject* gameObject = dynamic_cast<GameObject*>(object))
    {
        DestroyGameObjectWithChecks(*gameObject);
        return;
    }
    if (IsDerivedFromClassID(object->GetDynamicClassID(), ClassIDOf("AssetBundle")))
    {
        ErrorStringObject("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to "
                          "destroy an AssetBundle.",
                          object->GetInstanceID());
        return;
    }
    Object::DeleteObject(object);
}

bool CanRemoveComponent(Component* component, std::string* error)
{
    if (error != nullptr)
        error->clear();
    GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr || gameObject->GetComponentIndex(component) < 0)
        return false;

    const ClassIDType classID = component->GetDynamicClassID();
    if (classID == GameObject::kTransformClassID)
    {
        if (error != nullptr)
            *error = FormatString("Can't destroy Transform component of '%s'. If you want to destroy the game "
                                  "object, please call 'Destroy' on the game object instead. Destroying the "
                                  "transform component is not allowed.",
                                  gameObject->GetName());
        return false;
    }

    std::string dependents;
    int32_t sameKind = 0;
    for (const ComponentPair& entry : gameObject->GetComponentList())
    {
        if (ComponentClassSetContains(GetComponentRequirements(entry.classID), classID))
        {
            if (!dependents.empty())
                dependents += ", ";
            dependents += Object::ClassIDToClassName(entry.classID);
        }
        if (IsSameKind(*component, entry))
            ++sameKind;
    }
    if (sameKind < 2 && !dependents.empty())
    {
        if (error != nullptr)
            *error = FormatString("Can't remove %s because %s depends on it",
                                  GetComponentDisplayName(*component).c_str(), dependents.c_str());
        return false;
    }
    return true;
}

void DestroyGameObjectImmediate(GameObject* gameObject)
{
    if (gameObject == nullptr)
        return;
    gameObject->Deactivate(kDeactivateForDestruction);

    int32_t count = 0;
    PrepareForDestruction(*gameObject, count);
    ForEachTransform(*gameObject, [](Transform& transform) { transform.RemoveFromParent(true); });
    if (count == 0)
        return;

    DeleteBatch batch;
    OpenDeleteBatch(batch, count);
    CollectForDestruction(*gameObject, batch);
    CommitDeleteBatch(batch);
}

void DestroyObjectDelayed(Object* object, float delay)
{
    if (object == nullptr)
        return;
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
    {
        ErrorStringObject("Destroy with a delay needs the delayed-call manager, which is not loaded",
                          object->GetInstanceID());
        return;
    }
    manager->ScheduleCall(&DestroyDelayedCall, object->GetInstanceID(), nullptr, nullptr, kDestroyDelayedMode, delay,
                          0.0f);
}
