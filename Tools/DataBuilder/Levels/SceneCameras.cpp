#include "Tools/DataBuilder/Levels/SceneCameras.h"

#include <string>
#include <string_view>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

SceneCameraObjects::SceneCameraObjects()
{
    if (auto* main = static_cast<Camera*>(MakeCamera("Main Camera")))
    {
        main->SetOrthographic(true);
        main->SetOrthographicSize(5.0f);
        main->SetDepth(0.0f);
        main->SetClearFlags(2);
        main->SetBackgroundColor(ColorRGBA{0.36f, 0.62f, 0.85f, 1.0f});
    }
    if (auto* map = static_cast<Camera*>(MakeCamera("Map Camera")))
    {
        map->SetDepth(1.0f);
        map->SetNormalizedViewportRect(Rectf{0.72f, 0.72f, 0.26f, 0.26f});
        map->SetClearFlags(2);
        map->SetBackgroundColor(ColorRGBA{0.1f, 0.1f, 0.2f, 1.0f});
    }
}

SceneCameraObjects::~SceneCameraObjects()
{
    for (Object* go : m_GameObjects)
        DestroyGameObjectImmediate(static_cast<Quarn::GameObject*>(go));
}

Object* SceneCameraObjects::MakeCamera(const char* name)
{
    auto* go = static_cast<Quarn::GameObject*>(
        Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (go == nullptr)
    {
        ErrorString(std::string("Data builder: cannot make the game object ") + name);
        m_Valid = false;
        return nullptr;
    }
    go->Reset();
    go->SetName(name);
    go->Activate();
    m_GameObjects.push_back(go);
    std::string error;
    auto* transform = static_cast<Quarn::Transform*>(AddComponent(go, Quarn::Transform::kClassID, nullptr, &error));
    Object* camera = transform != nullptr ? AddComponent(go, Camera::kClassID, nullptr, &error) : nullptr;
    if (camera == nullptr)
    {
        ErrorString(std::string("Data builder: cannot add a component to ") + name + ": " + error);
        m_Valid = false;
        return nullptr;
    }
    // Both look at the scene from in front of it.
    transform->SetLocalPosition({0.0f, 0.0f, -10.0f});
    return camera;
}

Object* SceneCameraObjects::FindGameObject(const char* name) const
{
    for (Object* object : m_GameObjects)
        if (static_cast<Quarn::GameObject*>(object)->GetName() == std::string_view(name))
            return object;
    return nullptr;
}

int64_t SceneCameraObjects::AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const
{
    int64_t pathID = firstPathID;
    for (Object* object : m_GameObjects)
    {
        auto* go = static_cast<Quarn::GameObject*>(object);
        scene.AddObject(pathID++, *go);
        for (int i = 0; i < go->GetComponentCount(); ++i)
            scene.AddObject(pathID++, go->GetComponentAtIndex(i));
    }
    return pathID;
}

TagManager::SortingLayerList SceneCameraObjects::SortingLayers()
{
    TagManager::SortingLayerList layers;
    layers.push_back(SortingLayerEntry{LabelledString("Background"), kBackgroundLayerID});
    layers.push_back(SortingLayerEntry{LabelledString("Default"), 0});
    layers.push_back(SortingLayerEntry{LabelledString("Foreground"), kForegroundLayerID});
    return layers;
}
