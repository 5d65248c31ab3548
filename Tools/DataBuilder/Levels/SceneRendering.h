// SceneRendering: the first scene's render settings (flat ambient of a grey-blue sky, fog off), a game scene's
// render settings (its ambient and sky), and the lightmap settings every scene stores (no baked lightmaps, the
// GI settings' defaults, an empty GI mapping unless the scene has realtime GI).
#pragma once

#include <cstdint>

class GISceneMapping;
class LightmapSettings;
class Object;
class RenderSettings;
class SerializedFileWriter;
struct LevelRenderLook;

class SceneRenderingObjects
{
public:
    /// The class registry must be up with the render-settings class registered.
    SceneRenderingObjects();
    ~SceneRenderingObjects();
    SceneRenderingObjects(const SceneRenderingObjects&) = delete;
    SceneRenderingObjects& operator=(const SceneRenderingObjects&) = delete;

    bool IsValid() const { return m_Settings != nullptr && m_GameSettings != nullptr && m_Lightmaps != nullptr; }
    /// The settings the scene stores, for the other object sets to complete; null when not made.
    RenderSettings* GetSettings() const { return m_Settings; }
    /// The render settings at `firstPathID`; the next free path ID.
    int64_t AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const;
    /// The lightmap settings at `pathID` (the scene's first free one), with `mapping` as their GI mapping when
    /// given (else an empty one) and realtime GI on or off, until the next call, so that the scene's file is
    /// written with them; false when they were not made.
    /// A game scene's render settings at `pathID`, the defaults but for `look`'s ambient and sky material, until
    /// the next call, so that the scene's file is written with them; false when they were not made.
    bool AddGameSceneSettings(SerializedFileWriter& scene, int64_t pathID, const LevelRenderLook& look) const;
    bool AddLightmapSettings(SerializedFileWriter& scene, int64_t pathID, const GISceneMapping* mapping = nullptr,
                             bool realtimeGI = true) const;

private:
    RenderSettings* m_Settings = nullptr;
    RenderSettings* m_GameSettings = nullptr;
    LightmapSettings* m_Lightmaps = nullptr;
};
