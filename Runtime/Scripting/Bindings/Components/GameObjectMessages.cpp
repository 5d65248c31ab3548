// The receiver step and the upward and broadcast walks.
#include "Runtime/Scripting/Bindings/Components/GameObjectMessages.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"

using Quarn::GameObject;
using Quarn::Transform;

namespace
{
/// The game object of an instance ID while it exists; null once it is gone.
GameObject* LiveGameObject(InstanceID id)
{
    ::Object* object = Object::IDToPointer(id);
    // An ID can resolve to an object of another class, so the class ID is compared before the
    // downcast; anything but a game object counts as gone.
    return object != nullptr && object->GetClassID() == GameObject::kClassID ? static_cast<GameObject*>(object)
                                                                             : nullptr;
}

/// The receiver step; `destroyed` tells whether a receiver destroyed the game object.
bool SendToReceivers(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument, bool& destroyed)
{
    destroyed = false;
    // Only this game object's own receivers are skipped. The walks below carry on past it: an
    // inactive child does not stop the upward walk, and an inactive parent's children are still
    // queued.
    if (!gameObject.IsActive())
        return false;
    // The ID is taken before the first receiver runs, because the reference cannot be read once a
    // receiver has destroyed the game object.
    const InstanceID id = gameObject.GetInstanceID();
    bool called = false;
    // The list is read afresh at every index: receivers may add or remove components.
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != MonoBehaviour::kClassID)
            continue;
        auto& behaviour = static_cast<MonoBehaviour&>(gameObject.GetComponentAtIndex(i));
        // A behaviour without a managed instance has no object to call the method on.
        if (behaviour.GetInstance() == nullptr)
            continue;
        ScriptingMethodPtr method = behaviour.FindMethod(methodName);
        if (method == nullptr)
            continue;
        behaviour.InvokeAndStartCoroutine(method, argument);
        called = true;
        // This has to come before the loop's condition, which would read the component count of a
        // destroyed game object.
        if (LiveGameObject(id) == nullptr)
        {
            destroyed = true;
            return true;
        }
    }
    return called;
}

// Null for a root or a game object without a transform, which ends the upward walk.
GameObject* ParentOf(GameObject& gameObject)
{
    const auto* transform = static_cast<const Transform*>(gameObject.FindTransform());
    const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    return parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
}
} // namespace

bool ScriptingSendMessage(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    bool destroyed = false;
    return SendToReceivers(gameObject, methodName != nullptr ? methodName : "", argument, destroyed);
}

bool ScriptingSendMessageUpwards(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    bool called = false;
    GameObject* current = &gameObject;
    while (current != nullptr)
    {
        const InstanceID id = current->GetInstanceID();
        bool destroyed = false;
        called |= SendToReceivers(*current, methodName != nullptr ? methodName : "", argument, destroyed);
        // The pointer is looked up again after the receivers ran. The parent is read only then, so
        // a receiver that moves the game object sends the walk on to the new parent.
        current = LiveGameObject(id);
        if (current == nullptr)
            break;
        current = ParentOf(*current);
    }
    return called;
}

bool ScriptingBroadcastMessage(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    const char* name = methodName != nullptr ? methodName : "";
    bool called = false;
    // Pending game objects, last to visit first, so the walk is depth first in child order without recursion.
    dynamic_array<InstanceID> pending(kMemTempAlloc);
    dynamic_array<InstanceID> children(kMemTempAlloc);
    pending.push_back(gameObject.GetInstanceID());
    while (!pending.empty())
    {
        // A game object destroyed while it waited on the stack resolves to null and is dropped;
        // its siblings still get their turn.
        GameObject* current = LiveGameObject(pending.back());
        pending.pop_back();
        if (current == nullptr)
            continue;
        bool destroyed = false;
        called |= SendToReceivers(*current, name, argument, destroyed);
        // The transform of a destroyed game object cannot be read, so its children are not queued.
        if (destroyed)
            continue;
        const auto* transform = static_cast<const Transform*>(current->FindTransform());
        if (transform == nullptr)
            continue;
        children.clear();
        for (const Transform* child : transform->GetChildren())
            children.push_back(child->GetGameObjectPtr() != nullptr ? child->GetGameObjectPtr()->GetInstanceID()
                                                                    : kInstanceIDNone);
        // Pushed backwards, so that the first child is popped first: children A, B, C go on as C,
        // B, A. A's own children then land above B and are visited before it.
        for (size_t i = children.size(); i-- > 0;)
            pending.push_back(children[i]);
    }
    return called;
}
