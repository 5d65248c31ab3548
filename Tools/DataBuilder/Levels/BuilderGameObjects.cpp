/*
 * Makes game objects in memory, adds components to them, hangs them below one another, and writes
 * them to a scene or destroys them as a set. The caller's list of objects ties these steps
 * together: making an object appends it, and lookup, writing and destruction walk that list.
 * Objects are handed round as plain Object pointers and cast without a check, so only game objects
 * may be passed in. The sorting layers class stands apart and works through its lifetime, filling
 * the tag manager's slot while it exists.
 */
#include "Tools/DataBuilder/Levels/BuilderGameObjects.h"

#include <cmath>
#include <string>
#include <string_view>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Tools/DataBuilder/Levels/SceneCameras.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

BuilderGameObject MakeBuilderGameObject(const char* name, std::vector<Object*>& owned)
{
    return MakeBuilderGameObject(name, owned, Quarn::Transform::kClassID);
}

BuilderGameObject MakeBuilderGameObject(const char* name, std::vector<Object*>& owned, int transformClassID)
{
    auto* go = static_cast<Quarn::GameObject*>(
        Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (go == nullptr)
    {
        ErrorString(std::string("Data builder: cannot make the game object ") + name);
        return {};
    }
    go->Reset();
    go->SetName(name);
    go->Activate();
    // Listed before the transform is added, so the object is destroyed with the others even when
    // that step fails.
    owned.push_back(go);
    return {go, static_cast<Quarn::Transform*>(AddBuilderComponent(go, transformClassID))};
}

Object* AddBuilderComponent(Object* gameObject, int classID)
{
    if (gameObject == nullptr)
        return nullptr;
    auto* go = static_cast<Quarn::GameObject*>(gameObject);
    std::string error;
    Object* component = AddComponent(go, classID, nullptr, &error);
    if (component == nullptr)
        ErrorString(std::string("Data builder: cannot add a component to ") + go->GetName() + ": " + error);
    return component;
}

void PlaceBuilderTransform(Quarn::Transform& transform, float x, float y, float z, float degrees)
{
    transform.SetLocalPosition({x, y, z});
    // A quaternion holds half the angle, so degrees turn into radians by pi / 360. For 90 degrees,
    // sine and cosine are both about 0.7071.
    const float half = degrees * 3.14159265358979f / 360.0f;
    transform.SetLocalRotation(Quaternionf{0.0f, 0.0f, std::sin(half), std::cos(half)});
}

bool ParentBuilderGameObject(Object* child, Object* parent)
{
    auto* childTransform =
        child != nullptr ? static_cast<Quarn::Transform*>(static_cast<Quarn::GameObject*>(child)->FindTransform()) : nullptr;
    auto* parentTransform =
        parent != nullptr ? static_cast<Quarn::Transform*>(static_cast<Quarn::GameObject*>(parent)->FindTransform()) : nullptr;
    if (childTransform == nullptr || parentTransform == nullptr)
    {
        ErrorString("Data builder: no game object or Transform to hang below another");
        return false;
    }
    childTransform->SetParent(parentTransform, Quarn::kLocalPositionStays);
    return true;
}

// Every entry must be non-null; with duplicate names the first one wins.
Object* FindBuilderGameObject(const std::vector<Object*>& gameObjects, const char* name)
{
    for (Object* object : gameObjects)
        if (static_cast<Quarn::GameObject*>(object)->GetName() == std::string_view(name))
            return object;
    return nullptr;
}

int64_t AddBuilderGameObjects(SerializedFileWriter& scene, const std::vector<Object*>& gameObjects, int64_t firstPathID)
{
    int64_t pathID = firstPathID;
    for (Object* object : gameObjects)
    {
        auto* go = static_cast<Quarn::GameObject*>(object);
        scene.AddObject(pathID++, *go);
        // An object with three components starting at path ID 1 takes 1 to 4, and the next object
        // gets 5.
        for (int i = 0; i < go->GetComponentCount(); ++i)
            scene.AddObject(pathID++, go->GetComponentAtIndex(i));
    }
    return pathID;
}

// The list itself is left as it was, so its pointers must not be used afterwards.
void DestroyBuilderGameObjects(const std::vector<Object*>& gameObjects)
{
    for (Object* go : gameObjects)
        DestroyGameObjectImmediate(static_cast<Quarn::GameObject*>(go));
}

BuilderSortingLayers::BuilderSortingLayers()
{
    // Leaves m_Tags null, by which the destructor knows that the installed manager is not its own
    // to remove.
    if (GetManagerPtrBySlot(kTagManagerSlot) != nullptr)
        return;
    m_Tags = static_cast<TagManager*>(Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (m_Tags == nullptr)
        return;
    m_Tags->Reset();
    // The layers are set before the manager goes into its slot, so whoever finds it there finds
    // them listed.
    m_Tags->SetSortingLayers(SceneCameraObjects::SortingLayers());
    SetManagerInSlot(kTagManagerSlot, m_Tags);
}

BuilderSortingLayers::~BuilderSortingLayers()
{
    if (m_Tags == nullptr)
        return;
    // The slot is emptied first so that it never points at a deleted manager.
    SetManagerInSlot(kTagManagerSlot, nullptr);
    Object::DeleteObject(m_Tags);
}
