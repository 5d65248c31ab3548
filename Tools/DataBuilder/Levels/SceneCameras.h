// SceneCameras: the cameras of the first scene: the "Main Camera" (orthographic, size 5, clearing to the sky
// colour) and the "Map Camera" drawn after it into a box at the top right, clearing to a dark blue; and the
// sorting layers the scene's renderers draw in ("Background", "Default", "Foreground").
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Objects/Managers/TagManager.h"

class Object;
class SerializedFileWriter;

class SceneCameraObjects
{
public:
    /// The unique IDs of the sorting layers before and after the default one.
    static constexpr uint32_t kBackgroundLayerID = 0x5B1C0A01u;
    static constexpr uint32_t kForegroundLayerID = 0x5B1C0A02u;

    /// The class registry must be up with the camera class registered.
    SceneCameraObjects();
    /// The sprite check's one camera instead (SpriteCheckScene.cpp).
    struct CheckCamera
    {
    };
    explicit SceneCameraObjects(CheckCamera);
    ~SceneCameraObjects();
    SceneCameraObjects(const SceneCameraObjects&) = delete;
    SceneCameraObjects& operator=(const SceneCameraObjects&) = delete;

    bool IsValid() const { return m_Valid; }
    /// The first game object of that name, or null.
    Object* FindGameObject(const char* name) const;
    /// Every game object followed by its components, at path IDs from `firstPathID`; the next free one.
    int64_t AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const;
    /// The three sorting layers, in drawing order.
    static TagManager::SortingLayerList SortingLayers();

private:
    Object* MakeCamera(const char* name);

    std::vector<Object*> m_GameObjects;
    bool m_Valid = true;
};
