/*
 * Creates the first scene's two cameras, a full-view main one and a small map in the corner, and
 * lists the sorting layers. Both cameras are made through one helper that places them and records
 * failures; the constructor then sets what differs. The object owns their game objects until it is
 * destroyed, and others can look them up by name to attach components before they are written.
 */
#include "Tools/DataBuilder/Levels/SceneCameras.h"
#include "Tools/DataBuilder/Levels/BuilderGameObjects.h"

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
        // Orthographic size is half the visible height, so this shows 10 units from bottom to top.
        main->SetOrthographicSize(5.0f);
        main->SetDepth(0.0f);
        main->SetClearFlags(2);
        main->SetBackgroundColor(ColorRGBA{0.36f, 0.62f, 0.85f, 1.0f});
    }
    if (auto* map = static_cast<Camera*>(MakeCamera("Map Camera")))
    {
        // The higher depth makes the map draw after the main camera, and so on top of it.
        map->SetDepth(1.0f);
        // The map spans 0.72 to 0.98 of the screen on both axes, leaving a margin of 0.02 at the
        // right and top.
        map->SetNormalizedViewportRect(Rectf{0.72f, 0.72f, 0.26f, 0.26f});
        map->SetClearFlags(2);
        map->SetBackgroundColor(ColorRGBA{0.1f, 0.1f, 0.2f, 1.0f});
    }
}

SceneCameraObjects::~SceneCameraObjects()
{
    DestroyBuilderGameObjects(m_GameObjects);
}

Object* SceneCameraObjects::MakeCamera(const char* name)
{
    const BuilderGameObject made = MakeBuilderGameObject(name, m_GameObjects);
    // A camera is added only when the transform exists, because it is needed for the position
    // below.
    Object* camera = made.transform != nullptr ? AddBuilderComponent(made.gameObject, Camera::kClassID) : nullptr;
    if (camera == nullptr)
    {
        m_Valid = false;
        return nullptr;
    }
    // Both look at the scene from in front of it.
    made.transform->SetLocalPosition({0.0f, 0.0f, -10.0f});
    return camera;
}

Object* SceneCameraObjects::FindGameObject(const char* name) const
{
    return FindBuilderGameObject(m_GameObjects, name);
}

int64_t SceneCameraObjects::AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const
{
    return AddBuilderGameObjects(scene, m_GameObjects, firstPathID);
}

TagManager::SortingLayerList SceneCameraObjects::SortingLayers()
{
    TagManager::SortingLayerList layers;
    // Layers draw in list order, not by ID: "Default" keeps ID 0 yet lies between the background
    // and the foreground.
    layers.push_back(SortingLayerEntry{LabelledString("Background"), kBackgroundLayerID});
    layers.push_back(SortingLayerEntry{LabelledString("Default"), 0});
    layers.push_back(SortingLayerEntry{LabelledString("Foreground"), kForegroundLayerID});
    return layers;
}
