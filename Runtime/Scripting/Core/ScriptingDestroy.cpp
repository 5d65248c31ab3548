#include "Runtime/Scripting/Core/ScriptingDestroy.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"

namespace
{
/// The object registered under `id` now; a script callback may have destroyed it (deletion is synchronous).
Object* FindLive(InstanceID id)
{
    return id != kInstanceIDNone ? Object::FindInstanceIDInMap(id) : nullptr;
}

/// Disables the behaviours of the game object with this ID. Each OnDisable may destroy anything, so the
/// behaviours are taken as IDs first and each is found again before its call.
void DisableBehavioursOf(InstanceID gameObjectID)
{
    auto* go = dynamic_cast<Quarn::GameObject*>(FindLive(gameObjectID));
    if (go == nullptr)
        return;
    dynamic_array<InstanceID> behaviours(kMemTempAlloc);
    for (int32_t i = 0; i < go->GetComponentCount(); ++i)
        if (dynamic_cast<Behaviour*>(&go->GetComponentAtIndex(i)) != nullptr)
            behaviours.push_back(go->GetComponentAtIndex(i).GetInstanceID());
    for (InstanceID id : behaviours)
        if (auto* behaviour = dynamic_cast<Behaviour*>(FindLive(id)))
            behaviour->SetEnabled(false);
}

/// The IDs of the game objects of the transform children of the game object with this ID.
void CollectChildGameObjects(InstanceID gameObjectID, dynamic_array<InstanceID>& children)
{
    auto* go = dynamic_cast<Quarn::GameObject*>(FindLive(gameObjectID));
    auto* transform = go != nullptr ? dynamic_cast<Quarn::Transform*>(go->FindTransform()) : nullptr;
    if (transform == nullptr)
        return;
    for (Quarn::Transform* child : transform->GetChildren())
        if (child != nullptr && child->GetGameObjectPtr() != nullptr)
            children.push_back(child->GetGameObjectPtr()->GetInstanceID());
}
} // namespace

void ScriptingDestroyObject(InstanceID instanceID, float delay)
{
    if (!IsInPlayMode())
    {
        ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you "
                    "really want to destroy something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr)
        return;
    if (!(delay > 0.0f))
    {
        // The OnDisable calls below may destroy the object, its parent or a sibling at once: after each, only
        // IDs are trusted.
        if (auto* behaviour = dynamic_cast<Behaviour*>(object))
            behaviour->SetEnabled(false);
        else if (dynamic_cast<Quarn::GameObject*>(object) != nullptr)
        {
            DisableBehavioursOf(instanceID);
            // One level down only: grandchildren run until the destruction.
            dynamic_array<InstanceID> children(kMemTempAlloc);
            CollectChildGameObjects(instanceID, children);
            for (InstanceID child : children)
                DisableBehavioursOf(child);
        }
        object = FindLive(instanceID);
        if (object == nullptr)
            return;
    }
    DestroyObjectDelayed(object, delay);
}

void ScriptingDestroyObjectImmediate(Object* object, bool)
{
    DestroyObjectWithChecks(object, false);
}
