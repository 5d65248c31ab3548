// Creating a game object together with a list of components named by class.
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"

#include <cstdarg>

#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Scene/GameObject.h"

using Quarn::GameObject;

namespace
{
/// Produces the game object, gives it its hide flags when asked, names and awakens it, activates it when
/// asked, then adds the components.
GameObject* CreateGameObject(const char* name, bool activate, const uint32_t* hideFlags, const char* firstComponent,
                             va_list components)
{
    // Producing gives the game object a new runtime instance ID.
    Object* produced = Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    GameObject* go = dynamic_cast<GameObject*>(produced);
    if (go == nullptr)
    {
        if (produced != nullptr)
            Object::DeleteObject(produced);
        return nullptr;
    }
    if (hideFlags != nullptr)
        go->SetHideFlags(*hideFlags);
    go->Reset();
    go->SetName(name != nullptr ? name : "");
    go->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    if (activate)
        go->Activate();
    AddComponentsV(go, firstComponent, components);
    return go;
}
} // namespace

GameObject* CreateGameObjectWithComponents(const char* name, const char* firstComponent, ...)
{
    va_list components;
    va_start(components, firstComponent);
    GameObject* go = CreateGameObject(name, true, nullptr, firstComponent, components);
    va_end(components);
    return go;
}

GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags, const char* firstComponent,
                                          ...)
{
    va_list components;
    va_start(components, firstComponent);
    GameObject* go = CreateGameObject(name, activate, &hideFlags, firstComponent, components);
    va_end(components);
    return go;
}
