// SceneRendering: the first scene's render settings: flat ambient of a grey-blue sky, fog off.
#pragma once

#include <cstdint>

class Object;
class RenderSettings;
class SerializedFileWriter;

class SceneRenderingObjects
{
public:
    /// The class registry must be up with the render-settings class registered.
    SceneRenderingObjects();
    ~SceneRenderingObjects();
    SceneRenderingObjects(const SceneRenderingObjects&) = delete;
    SceneRenderingObjects& operator=(const SceneRenderingObjects&) = delete;

    bool IsValid() const { return m_Settings != nullptr; }
    /// The settings the scene stores, for the other object sets to complete; null when not made.
    RenderSettings* GetSettings() const { return m_Settings; }
    /// The render settings at `firstPathID`; the next free path ID.
    int64_t AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const;

private:
    RenderSettings* m_Settings = nullptr;
};
